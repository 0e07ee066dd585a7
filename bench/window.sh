#!/usr/bin/env bash
# Times Open in the window, until the list shows its last line, against LoadSourceFile alone on
# the same ~200 MB file built from the ABAP corpus, and reports the window's peak memory.
#   bench/window.sh [SIZE_MB] [RUNS]     (defaults: 200, 5)
set -euo pipefail
cd "$(dirname "$0")/.."
target=window_bench
source bench/corpus-file.sh
export QT_QPA_PLATFORM=offscreen
build/bench/window_bench load "$in" >/dev/null  # warm the page cache
loads=() windows=() peaks=() pages=()
for ((i = 0; i < runs; i++)); do
  read -r t _ _ < <(build/bench/window_bench load "$in")
  loads+=("$t")
  read -r t peak lines at_end page < <(build/bench/window_bench window "$in" 2>/dev/null)
  [[ "$at_end" == at-end ]] || { echo "the list did not reach its last line" >&2; exit 1; }
  windows+=("$t") peaks+=("$peak") pages+=("$page")
done
load=$(median "${loads[@]}") window=$(median "${windows[@]}") peak=$(median "${peaks[@]}")
page=$(median "${pages[@]}")
echo "file: $((bytes / 1000000)) MB, $lines lines"
echo "LoadSourceFile alone: ${load}s; Open in the window to the last line: ${window}s"
awk -v l="$load" -v w="$window" -v p="$peak" -v b="$bytes" -v g="$page" 'BEGIN {
  printf "window / load: %.2fx (goal <= 1.5)\n", w / l
  printf "window peak memory: %.0f MB = %.2fx file + %.0f MB (goal <= 1.3x + 80 MB)\n", p, p / (b / 1e6), p - 1.3 * b / 1e6
  printf "one page down, repainted: %.2f ms\n", g }'
