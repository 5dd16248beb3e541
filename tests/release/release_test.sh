#!/usr/bin/env bash
# The release target of this build tree, and the refusals of the steps it runs:
#   release_test.sh BUILD_DIR SOURCE_DIR VERSION SCR32 SCR64
# The target writes BUILD_DIR/release and checks it (packaging/verify-release); the check runs
# again here on what it left. Each packaging step must refuse a saver of another architecture
# or version, and a malformed version, with a message naming what is wrong.
set -euo pipefail
build=$1 source=$2 version=$3 scr32=$4 scr64=$5
work=$(mktemp -d /tmp/orbelia-release-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if ! cmake --build "$build" --target orbelia_release >"$work/release.log" 2>&1; then
  cat "$work/release.log" >&2
  fail "the release target failed"
fi
cat "$work/release.log"
grep -q "^Release $version in " "$work/release.log" || fail "the release printed no summary"
for name in "Orbelia-$version-win64.msi" "Orbelia-$version-win32.msi" \
  "Orbelia-$version-windows.zip" "orbelia_${version}_$(dpkg --print-architecture).deb" SHA256SUMS; do
  grep -Eq "^  $name +[0-9]+ bytes$" "$work/release.log" || fail "the summary lacks $name and its size"
done
"$source/packaging/verify-release" "$build/release" "$version" || fail "the release does not verify"

# A checksum that no longer matches is found.
cp -r "$build/release" "$work/tampered"
printf 'x' >>"$work/tampered/Orbelia-$version-windows.zip"
if "$source/packaging/verify-release" "$work/tampered" "$version" >/dev/null 2>&1; then
  fail "verify-release took a zip that no longer matches its checksum"
fi
echo "ok a changed artefact fails the checksums"

msi=$source/packaging/windows/build-msi
zip=$source/packaging/windows/build-zip
next=$(awk -F. '{print $1 "." $2 "." $3 + 1}' <<<"$version")
# Each: the command, and what its message must say.
cases=(
  "$msi win32 $version $scr64 $work/x.msi|is not the win32 build"
  "$msi win64 $version $scr32 $work/x.msi|is not the win64 build"
  "$msi win64 $next $scr64 $work/x.msi|carries version '$version.0', not $next"
  "$msi arm64 $version $scr64 $work/x.msi|the architecture is win32 or win64, not 'arm64'"
  "$msi win64 1.0 $scr64 $work/x.msi|the version is x.y.z, not '1.0'"
  "$msi win64 $version $source/LICENSE $work/x.msi|not a Windows program"
  "$zip $version $scr64 $scr32 $work/x.zip|is not the x86 build of version $version"
  "$zip $next $scr32 $scr64 $work/x.zip|is not the x86 build of version $next"
  "$zip v1 $scr32 $scr64 $work/x.zip|the version is x.y.z, not 'v1'"
)
for row in "${cases[@]}"; do
  command=${row%%|*} message=${row#*|}
  rc=0
  # shellcheck disable=SC2086
  $command >"$work/out.txt" 2>&1 || rc=$?
  [ $rc -ne 0 ] || fail "accepted: $command"
  grep -qF -- "$message" "$work/out.txt" || fail "$command said: $(cat "$work/out.txt")"
  [ ! -e "$work/x.msi" ] && [ ! -e "$work/x.zip" ] || fail "$command left a package behind"
  echo "ok refused with '$message': ${command#"$source/"}"
done
echo "release: all checks passed"
