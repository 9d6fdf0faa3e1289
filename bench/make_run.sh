#!/usr/bin/env bash
# `make run` on a tree that is built already: from the command to the first
# window on the screen (the program reports it and ends), against 3 s. Nothing
# is configured again and no test program is looked at.
# Usage: bench/make_run.sh [BUILD_DIR]
set -uo pipefail
build=${1:-build}
limit_ms=3000
start=$(date +%s%N)
out=$(QEL_REPORT_FIRST_WINDOW=1 QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
  make --no-print-directory run BUILD_DIR="$build" 2>&1)
rc=$?
ms=$(( ($(date +%s%N) - start) / 1000000 ))
if [ $rc -ne 0 ] || ! grep -q '^first-window-shown' <<< "$out"; then
  echo "$out" >&2
  echo "RESULT|make run on a built tree|≤ ${limit_ms} ms|failed (exit $rc)|-|FALL SHORT"
  exit 1
fi
verdict="FALL SHORT"
[ "$ms" -le "$limit_ms" ] && verdict=PASS
echo "RESULT|make run on a built tree|≤ ${limit_ms} ms|${ms} ms|-|${verdict}"
