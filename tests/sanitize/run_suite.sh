#!/usr/bin/env bash
# Runs one label's tests of the sanitizer tree (preset asan) with every report fatal:
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer stop the test that triggers
# them, in the test executables and in the programs they start alike. The exception is leak
# checking in the x11 suite: there the program's GL is Mesa's DRI driver, which Mesa unloads
# when the display closes and so before the leak check at exit; its leaks then have no module
# or function a suppression could name, so they could only be let through together with ours.
# The unit and render suites check for leaks, and bench/soak watches the program's memory.
# Usage: tests/sanitize/run_suite.sh ASAN_TREE LABEL
set -euo pipefail
tree=$1
label=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$tree/CTestTestfile.cmake" ]; then
  echo "asan: $tree is not built (build the asan preset: scripts/build)" >&2
  exit 1
fi
leaks=1
[ "$label" = x11 ] && leaks=0
export ASAN_OPTIONS=detect_leaks=$leaks:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$here/lsan.supp:print_suppressions=0
exec ctest --test-dir "$tree" -L "^$label\$" --output-on-failure --no-tests=error
