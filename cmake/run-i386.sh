#!/bin/sh
# Runs a 32-bit x86 program: natively where the kernel runs 32-bit code, otherwise under
# qemu-i386-static (qemu-user, which needs no binfmt_misc registration when called directly).
# ORBELIA_I386_EMULATE=1 takes qemu even where the kernel would run the program.
# Usage: cmake/run-i386.sh PROGRAM ARGS...
if [ -z "${ORBELIA_I386_EMULATE:-}" ] && /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
  exec "$@"
fi
if ! command -v qemu-i386-static >/dev/null 2>&1; then
  echo "run-i386: this kernel refuses 32-bit programs and qemu-i386-static is missing" \
    "(scripts/setup installs qemu-user-static)" >&2
  exit 1
fi
exec qemu-i386-static "$@"
