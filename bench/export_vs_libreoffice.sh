#!/usr/bin/env bash
# Exports the same rows twice, side by side: with our ExportGridToSheet and
# with LibreOffice converting a CSV of them to .xls. Prints both times.
# Usage: bench/export_vs_libreoffice.sh [BUILD_DIR] [ROWS]
set -euo pipefail
build=${1:-build}
rows=${2:-65535}
work=$(mktemp -d /tmp/export-vs-lo.XXXXXX)
trap 'rm -rf "$work"' EXIT

"$build/bench/export_sheet" "$rows" "$work/ours.xls" "$work/rows.csv" | tee "$work/ours.log"

mkdir -p "$work/lo"
# A first run creates LibreOffice's profile; the timed run starts warm.
echo '"a","b"' > "$work/warm.csv"
soffice -env:UserInstallation="file://$work/profile" --headless \
  --convert-to xls --outdir "$work/lo" "$work/warm.csv" >/dev/null 2>&1
start=$(date +%s%N)
soffice -env:UserInstallation="file://$work/profile" --headless \
  --infilter="CSV:44,34,76" --convert-to xls --outdir "$work/lo" "$work/rows.csv" >/dev/null 2>&1
end=$(date +%s%N)
test -s "$work/lo/rows.xls"
echo "LibreOffice (soffice --headless --convert-to xls) on the same $rows rows: $(( (end - start) / 1000000 )) ms"
ours=$(sed -n 's/^export of .*: \([0-9]*\) ms$/\1/p' "$work/ours.log")
lo=$(( (end - start) / 1000000 ))
verdict="FALL SHORT"
[ "$ours" -lt "$lo" ] && verdict=PASS
ratio=$(awk -v a="$ours" -v b="$lo" 'BEGIN { printf "%.2f", a / b }')
echo "RESULT|export of $rows rows vs LibreOffice CSV→xls|faster than LibreOffice|$ours ms (LibreOffice $lo ms)|$ratio|$verdict"
