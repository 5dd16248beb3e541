#!/usr/bin/env bash
# Runs one fuzz target for a bounded time, as CTest does: the committed seeds first, then
# whatever the target finds, in a working corpus under the build tree (the seeds stay as they
# are). A crash, a sanitizer report, a broken property or an input slower than 10 s fails the
# run; the input that did it is saved in the working folder and its path is printed.
# Usage: fuzz/run.sh FUZZER SEED_DIR WORK_DIR [SECONDS]   (default: $ORBELIA_FUZZ_SECONDS or 30)
set -euo pipefail
fuzzer=$1
seeds=$2
work=$3
seconds=${4:-${ORBELIA_FUZZ_SECONDS:-30}}
if [ ! -x "$fuzzer" ]; then
  echo "fuzz: $fuzzer is not built (build the fuzz preset: scripts/build)" >&2
  exit 1
fi
mkdir -p "$work/corpus"
set +e
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/" "$work/corpus" "$seeds" >"$work/log" 2>&1
rc=$?
set -e
# The figures a person wants to see in the test log: runs, speed, coverage, corpus.
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/log" || true
if [ "$rc" -ne 0 ]; then
  cat "$work/log" >&2
  echo "fuzz: $(basename "$fuzzer") failed (exit code $rc); inputs kept in $work" >&2
fi
exit "$rc"
