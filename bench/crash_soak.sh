#!/usr/bin/env bash
# The crash test at length: every writing operation (saving an envelope,
# adding a recipient, the batch copy, compaction, backup, restore) killed with
# SIGKILL at random points, ROUNDS times each, each kill followed by the
# program's open path and an integrity check.
# Usage: bench/crash_soak.sh [BUILD_DIR] [ROUNDS]
set -uo pipefail
build=${1:-build}
rounds=${2:-100}
# The crash test class, in the db folder's test program.
test="$build/tests/qel_tests_db"
if [ ! -x "$test" ]; then
  echo "RESULT|crash soak ($rounds kills per operation)|no loss, no refusal|not built|-|FALL SHORT"
  exit 0
fi
log=$(mktemp)
start=$(date +%s)
CRASH_ITERATIONS=$rounds QT_QPA_PLATFORM=offscreen "$test" db_crash_recovery > "$log" 2>&1
rc=$?
seconds=$(( $(date +%s) - start ))
grep -E 'FAIL|kills that left|committed before' "$log" >&2
journals=$(grep -o 'kills that left a journal: [0-9]*' "$log" | grep -o '[0-9]*$')
kills=$(( rounds * 6 ))
if [ $rc -eq 0 ]; then
  verdict=PASS
  measured="$kills kills, ${journals:-0} hot journals, 0 losses (${seconds} s)"
else
  verdict="FALL SHORT"
  measured="failed after ${seconds} s (see $log)"
fi
echo "RESULT|crash soak ($rounds kills per operation)|no loss, no refusal|$measured|-|$verdict"
[ $rc -eq 0 ] && rm -f "$log"
exit 0
