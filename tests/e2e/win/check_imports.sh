#!/usr/bin/env bash
# Checks that a Windows executable imports only system DLLs (the C++ runtime is linked in).
# Usage: check_imports.sh OBJDUMP EXECUTABLE
set -euo pipefail
objdump=$1
executable=$2
[ -f "$executable" ] || { echo "FAIL: $executable is missing (build its preset)"; exit 1; }

allowed="kernel32.dll user32.dll gdi32.dll advapi32.dll comctl32.dll opengl32.dll glu32.dll msvcrt.dll"
imports=$("$objdump" -p "$executable" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | tr -d '\r')
echo "imports of $executable:"
echo "$imports" | sed 's/^/  /'
status=0
for dll in $imports; do
  case " $allowed " in
    *" $dll "*) ;;
    *) echo "FAIL: imports $dll, which is not a system DLL"; status=1 ;;
  esac
done
# Without these the listing was not read at all.
for dll in kernel32.dll opengl32.dll; do
  echo "$imports" | grep -qx "$dll" || { echo "FAIL: no import of $dll found"; status=1; }
done
[ $status -eq 0 ] && echo "ok: only system DLLs"
exit $status
