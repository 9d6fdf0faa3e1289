#!/usr/bin/env bash
# Builds the fuzz targets of the import readers with clang (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer) and runs each for SECONDS,
# starting from the checked-in seed corpus (tests/fuzz/corpus), which it never
# changes. A crash, a leak or a sanitizer report fails the run and leaves the
# input in <build>/artifacts.
#
#   scripts/fuzz.sh [SECONDS]            build, then every target (`make fuzz`)
#   scripts/fuzz.sh --build              build only
#   scripts/fuzz.sh --run TARGET SECONDS one target, already built
#
# `make test` builds once and runs each target as a test of its own, so the
# runs overlap with the other tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
targets=(csv xlsx xls type_file)

build_targets() {
  CC=clang CXX=clang++ cmake -S "$root/tests/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    >/dev/null
  cmake --build "$build" -j2
}

run_target() {
  local reader=$1 seconds=$2 work
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  mkdir -p "$build/artifacts"
  echo "fuzz_$reader: ${seconds}s"
  "$build/fuzz_$reader" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
    -max_len=1048576 -print_final_stats=1 -artifact_prefix="$build/artifacts/$reader-" \
    "$work" "$root/tests/fuzz/corpus/$reader"
}

case "${1:-}" in
  --build)
    build_targets
    ;;
  --run)
    run_target "$2" "$3"
    ;;
  *)
    build_targets
    for reader in "${targets[@]}"; do
      run_target "$reader" "${1:-20}"
    done
    ;;
esac
