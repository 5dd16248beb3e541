#!/usr/bin/env bash
# Checks that a Windows executable carries NOTICE byte for byte, as the licences of the
# material it contains ask of binaries.
# Usage: check_notice.sh EXECUTABLE NOTICE
set -euo pipefail
executable=$1
notice=$2
[ -f "$executable" ] || { echo "FAIL: $executable is missing (build its preset)"; exit 1; }
first=$(head -n 1 "$notice")
offset=$(LC_ALL=C grep -obaF -m 1 "$first" "$executable" | head -n 1 | cut -d: -f1) || true
[ -n "$offset" ] || { echo "FAIL: $executable does not carry NOTICE (no '$first')"; exit 1; }
size=$(stat -c %s "$notice")
if ! cmp -s -n "$size" -i "$offset:0" "$executable" "$notice"; then
  echo "FAIL: the NOTICE in $executable at byte $offset differs from $notice"
  exit 1
fi
echo "ok: $executable carries NOTICE ($size bytes at byte $offset)"
