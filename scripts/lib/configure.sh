# Sourced by the scripts that configure a build tree.
# shellcheck shell=bash

# configure_tree PRESET [CMAKE OPTIONS...]: configures build/PRESET from its preset, quietly.
# A configure that fails on an existing tree is tried once more on a fresh cache (a tree left by
# an older commit, another generator or a moved checkout); the built objects are kept. A failure
# then prints CMake's output and returns 1.
configure_tree() {
  local preset=$1 tree=build/$1 log status=0
  shift
  log=$(mktemp)
  cmake --preset "$preset" "$@" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] && [ -f "$tree/CMakeCache.txt" ]; then
    echo "configure: $tree could not be configured again; trying once more on a fresh cache" >&2
    rm -rf "$tree/CMakeCache.txt" "$tree/CMakeFiles"
    status=0
    cmake --preset "$preset" "$@" >"$log" 2>&1 || status=$?
  fi
  if [ "$status" -ne 0 ]; then
    cat "$log" >&2
    echo "configure: $tree could not be configured (cmake --preset $preset, exit $status)" >&2
  fi
  rm -f "$log"
  return "$status"
}
