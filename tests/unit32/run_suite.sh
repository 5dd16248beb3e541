#!/usr/bin/env bash
# Runs the unit tests of the 32-bit x86 tree (preset x86): the portable code built as the 32-bit
# saver builds it, each test natively where the kernel runs 32-bit programs and under
# qemu-i386-static where it refuses them (cmake/run-i386.sh decides). A tree that is missing or
# holds no test fails the run, so that the suite cannot pass by vanishing.
# Usage: tests/unit32/run_suite.sh X86_TREE
set -euo pipefail
tree=$1
if [ ! -f "$tree/CTestTestfile.cmake" ]; then
  echo "unit32: $tree is not built (build the x86 preset: scripts/build)" >&2
  exit 1
fi
if /lib/ld-linux.so.2 --version >/dev/null 2>&1 && [ -z "${ORBELIA_I386_EMULATE:-}" ]; then
  echo "unit32: 32-bit programs run natively here"
else
  echo "unit32: 32-bit programs run under qemu-i386-static here"
fi
exec ctest --test-dir "$tree" -L '^unit$' --output-on-failure --no-tests=error
