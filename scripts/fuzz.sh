#!/usr/bin/env bash
# Builds the fuzz targets of the import readers with clang (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer) and runs each for SECONDS,
# starting from the checked-in seed corpus (tests/fuzz/corpus), which it never
# changes. A crash, a leak or a sanitizer report fails the run and leaves the
# input in <build>/artifacts.
#
#   scripts/fuzz.sh [SECONDS]        (20 in `make test`, longer by `make fuzz`)
set -euo pipefail
seconds=${1:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}

CC=clang CXX=clang++ cmake -S "$root/tests/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  >/dev/null
cmake --build "$build" -j2
mkdir -p "$build/artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for reader in csv xlsx xls type_file; do
  mkdir -p "$work/$reader"
  echo "fuzz_$reader: ${seconds}s"
  "$build/fuzz_$reader" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
    -max_len=1048576 -print_final_stats=1 -artifact_prefix="$build/artifacts/$reader-" \
    "$work/$reader" "$root/tests/fuzz/corpus/$reader"
done
