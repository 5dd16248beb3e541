#!/usr/bin/env bash
# The Debian package: built with CPack from this build tree, its control fields and files
# read with dpkg-deb, and the program run from a freshly unpacked copy.
# Usage: deb_package_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d /tmp/orbelia-deb-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack did not build the package"
fi
debs=("$work"/out/orbelia_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one orbelia_*.deb: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = orbelia ] || fail "Package: $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "Architecture: $(field Architecture)"

# What apt pulls in on a clean system: the C and C++ run-times, Xlib and the vendor-neutral
# GL libraries (which bring a GL driver), and nothing that only building or testing needs.
depends=$(field Depends)
echo "Depends: $depends"
allowed=" libc6 libgcc-s1 libstdc++6 libx11-6 libglx0 libopengl0 "
names=" "
IFS=',' read -ra entries <<<"$depends"
for entry in "${entries[@]}"; do
  name=$(awk '{print $1}' <<<"$entry")
  [[ $allowed == *" $name "* ]] || fail "unexpected dependency '$name'"
  names+="$name "
done
for required in libc6 libx11-6 libglx0 libopengl0; do
  [[ $names == *" $required "* ]] || fail "missing dependency $required"
done

# Every file where XScreenSaver, man and the desktop look for it, and nothing else.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $1, $2, $6}' | sort)
expected="-rw-r--r-- root/root ./usr/share/applications/orbelia.desktop
-rw-r--r-- root/root ./usr/share/doc/orbelia/NOTICE
-rw-r--r-- root/root ./usr/share/doc/orbelia/copyright
-rw-r--r-- root/root ./usr/share/man/man6/orbelia.6.gz
-rw-r--r-- root/root ./usr/share/xscreensaver/config/orbelia.xml
-rwxr-xr-x root/root ./usr/libexec/xscreensaver/orbelia"
if [ "$files" != "$expected" ]; then
  printf 'files in the package:\n%s\nexpected:\n%s\n' "$files" "$expected" >&2
  fail "the package's files differ"
fi

dpkg-deb -x "$deb" "$work/root"
program="$work/root/usr/libexec/xscreensaver/orbelia"
file "$program" | grep -q ', stripped' || fail "the program is not stripped: $(file "$program")"
"$program" --help >"$work/help.txt" 2>"$work/help.err" || fail "--help ended with $?"
[ ! -s "$work/help.err" ] || fail "--help wrote to stderr: $(cat "$work/help.err")"
grep -q '^Usage: orbelia' "$work/help.txt" || fail "--help printed: $(cat "$work/help.txt")"
grep -q -- '--focal-length MM' "$work/help.txt" || fail "--help lacks --focal-length"
rc=0
"$program" --delay 100001 >/dev/null 2>&1 || rc=$?
[ "$rc" -eq 2 ] || fail "a delay out of range ended with $rc, not 2"

# One version: the package's, the program's and the manual page's.
version=$(field Version)
[ "$("$program" --version)" = "orbelia $version" ] ||
  fail "--version says '$("$program" --version)', the package $version"
zcat "$work/root/usr/share/man/man6/orbelia.6.gz" | head -1 |
  grep -qF ".TH orbelia 6 \"\" \"Orbelia $version\"" ||
  fail "the manual page's title line does not carry version $version"
# The licences, in Debian's machine-readable format, cover everything NOTICE credits.
"$(dirname "$0")/check_copyright.py" "$work/root/usr/share/doc/orbelia/copyright" \
  "$work/root/usr/share/doc/orbelia/NOTICE" || fail "the copyright file does not hold"
# The desktop entry starts the installed program in a window.
read -r exec_program exec_arguments < <(sed -n 's/^Exec=//p' \
  "$work/root/usr/share/applications/orbelia.desktop")
[ -x "$work/root$exec_program" ] && [ "$exec_arguments" = "--window" ] ||
  fail "the desktop entry runs '$exec_program $exec_arguments'"
echo "deb package: all checks passed"
