#!/usr/bin/env bash
# Times Load + Save of a large CR LF file built from the ABAP corpus against `tr` and `cat` on the
# same file, in the same run, and prints the median of each and their ratios.
#   bench/throughput.sh [SIZE_MB] [RUNS]     (defaults: 200, 5)
set -euo pipefail
cd "$(dirname "$0")/.."
target=zindle_roundtrip
source bench/corpus-file.sh
echo "file: $((bytes / 1000000)) MB, $(tr -dc '\r' < "$in" | wc -c) lines, from $corpus"

zindle() { build/bench/zindle_roundtrip "$in" "$work/out.abap" 2>/dev/null; }
upper_tr() { tr a-z A-Z < "$in" > "$work/out.tr"; }
plain_cat() { cat "$in" > "$work/out.cat"; }

t_zindle=$(median_seconds zindle)
t_tr=$(median_seconds upper_tr)
t_cat=$(median_seconds plain_cat)
mbps() { awk -v b="$bytes" -v t="$1" 'BEGIN {printf "%.0f MB/s", b / t / 1e6}'; }
echo "Load+Save: ${t_zindle}s ($(mbps "$t_zindle"))"
echo "tr a-z A-Z: ${t_tr}s ($(mbps "$t_tr"))"
echo "cat:        ${t_cat}s ($(mbps "$t_cat"))"
awk -v z="$t_zindle" -v t="$t_tr" -v c="$t_cat" \
  'BEGIN {printf "throughput: %.2fx tr (goal >= 2), %.2fx cat (goal >= 0.5)\n", t / z, c / z}'
build/bench/zindle_roundtrip "$in" "$work/out.abap"
