#!/usr/bin/env bash
# Runs every benchmark and prints one table: figure, target, measured value,
# ratio to its side-by-side baseline, PASS or FALL SHORT.
# Usage: bench/run_all.sh [BUILD_DIR] [--markdown FILE]
set -uo pipefail
build=${1:-build}
markdown=""
if [ "${2:-}" = "--markdown" ]; then
  markdown=${3:-bench/RESULTS.md}
fi
bench="$build/bench"
work=$(mktemp -d /tmp/envelope-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
results="$work/results"
: > "$results"

run() { # title, command...
  local title=$1
  shift
  echo "== $title" >&2
  if ! command -v "$1" >/dev/null 2>&1 && [ ! -x "$1" ]; then
    echo "RESULT|$title|-|not built|-|FALL SHORT" >> "$results"
    return
  fi
  local out="$work/out"
  "$@" > "$out" 2>&1
  local rc=$?
  cat "$out" >&2
  if grep -q '^RESULT|' "$out"; then
    grep '^RESULT|' "$out" >> "$results"
  else
    echo "RESULT|$title|-|failed (exit $rc)|-|FALL SHORT" >> "$results"
  fi
}

run "start-up time" "$bench/startup_time"
run "make run on a built tree" bash bench/make_run.sh "$build"
run "database creation" "$bench/db_create"
run "login verify" "$bench/login_verify"
run "pinyin mnemonic code" "$bench/pinyin" --bench
run "grid from memory" "$bench/grid_bench" 100000
run "grid from a query" "$bench/grid_bench" 100000 --query
run "export vs LibreOffice" bash bench/export_vs_libreoffice.sh "$build" 65535
# A fresh program folder: the pictures beside a new seed database.
mkdir -p "$work/app/QelData"
cp -r "$build/app/Picture" "$work/app/"
run "print an envelope" "$bench/print_envelope" "$work/app/QelData/QelPostData.mdb" "DL号信封" \
  "$work/envelope.pdf" --times 20
if [ -x "$bench/envelope_form_bench" ]; then
  run "envelope form" "$bench/envelope_form_bench"
fi
# The lists on a shared PostgreSQL database against psql, on a private cluster.
run "PostgreSQL lists" bash scripts/test-env.sh "$bench/postgres_lists"
run "server restart" "$bench/server_restart"
# Large generated databases are made once and kept (BENCH_DATA) between runs.
data=${BENCH_DATA:-/tmp/bench-data}
mkdir -p "$data"
recipients_db() { # rows: prints the path of a kept database of that many recipients
  local file="$data/recipients-$1.mdb"
  [ -s "$file" ] || "$bench/make_recipients_db" "$file" "$1" >&2
  echo "$file"
}
if [ -x "$bench/make_recipients_db" ]; then
  "$bench/make_recipients_db" "$work/recipients.mdb" 100000 >&2
  run "recipient list" "$bench/recipients_bench" "$work/recipients.mdb"
  # The kept million: opened in place (only read; the first opening adds the
  # indexes a database of an earlier version lacks).
  run "recipient list at 1M" "$bench/recipients_bench" "$(recipients_db 1000000)" --no-export
  "$bench/make_recipients_db" "$work/recipients-small.mdb" 1000 >&2
  for rows in 100000 1000000; do
    large=$(recipients_db "$rows")
    # A copy: the form's run must not change the kept file.
    cp "$large" "$work/recipients-large.mdb"
    run "envelope form at $rows recipients" "$bench/envelope_form_open" \
      "$work/recipients-large.mdb" "$work/recipients-small.mdb"
    rm -f "$work/recipients-large.mdb"
  done
  # A thousand rows into the kept million's copy: the duplicate check goes
  # through the index on name and organisation.
  cp "$(recipients_db 1000000)" "$work/import-large.mdb"
  run "recipient import into 1M" "$bench/import_recipients" "$work/import-large.mdb" \
    "$work/import-1000.csv" --make 1000 --runs 5
  rm -f "$work"/import-large.mdb*
  run "first touch at 1M" "$bench/first_touch" "$(recipients_db 1000000)"
  # Start-up with the kept million, warm and with its pages evicted.
  run "start-up with 1M" "$bench/startup_time" 7 --large "$(recipients_db 1000000)"
  # The recipients' database beside the pictures, as a program folder holds it.
  cp "$work/recipients.mdb" "$work/app/QelData/batch.mdb"
  run "batch printing" "$bench/batch_print" "$work/app/QelData/batch.mdb" "DL号信封" 500 \
    "$work/batch.pdf"
fi
if [ -x "$bench/history_bench" ]; then
  for rows in 200000 1000000; do
    kept="$data/history-$rows.mdb"
    [ -s "$kept" ] || "$bench/make_history_db" "$kept" "$rows" >&2
    run "history list at $rows" "$bench/history_bench" "$kept"
  done
  # The condition as a clerk meets it: first, warm and right after a save.
  run "history condition at 1M" "$bench/history_first" "$data/history-1000000.mdb"
  # Every searching window in one process: the address book and the history.
  session="$data/session-1000000.mdb"
  [ -s "$session" ] || "$bench/whole_session" --make "$session" "$(recipients_db 1000000)" \
    "$data/history-1000000.mdb" >&2
  run "whole session at 1M" "$bench/whole_session" "$session"
fi
run "recipient import" "$bench/import_recipients" "$work/import.mdb" "$work/import.csv" \
  --make 100000
rm -f "$work"/import.mdb*
# An .xlsx of 100,000 such rows unpacks to more than the reader's 32 MB.
run "recipient import (.xlsx)" "$bench/import_recipients" "$work/import.mdb" "$work/import.xlsx" \
  --make 50000
run "reading any file" "$bench/read_any_file" "$work/any-file"
rm -rf "$work/any-file"
run "backup and restore" "$bench/backup_restore"
run "crash soak" bash bench/crash_soak.sh "$build" "${CRASH_ROUNDS:-50}"

# The table.
print_table() {
  awk -F'|' '
    { fig[NR]=$2; tgt[NR]=$3; val[NR]=$4; rat[NR]=$5; ok[NR]=$6
      if (length($2) > w1) w1 = length($2); if (length($3) > w2) w2 = length($3)
      if (length($4) > w3) w3 = length($4) }
    END {
      printf "%-" w1 "s  %-" w2 "s  %-" w3 "s  %-6s  %s\n", "figure", "target", "measured", "ratio", "verdict"
      for (i = 1; i <= NR; i++)
        printf "%-" w1 "s  %-" w2 "s  %-" w3 "s  %-6s  %s\n", fig[i], tgt[i], val[i], rat[i], ok[i]
    }' "$results"
}
echo
print_table

if [ -n "$markdown" ]; then
  {
    echo "# Benchmark results"
    echo
    echo "Made by \`make bench RESULTS=1\` on $(date -u +%Y-%m-%d) ($(nproc) cores, $(uname -m))."
    echo
    echo "| figure | target | measured | ratio to baseline | verdict |"
    echo "|---|---|---|---|---|"
    awk -F'|' '{ printf "| %s | %s | %s | %s | %s |\n", $2, $3, $4, $5, $6 }' "$results"
  } > "$markdown"
  echo "written to $markdown"
fi
grep -q 'FALL SHORT' "$results" && exit 1
exit 0
