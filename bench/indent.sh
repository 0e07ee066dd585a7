#!/usr/bin/env bash
# How well and how fast `zindle --indent` works: the restore of the corpus, of each validation set
# and of bench/statements (every statement moved to column 0, or by a random amount, then
# re-indented and compared line by line; the lines the check of the originals changes go to
# indent-misses-SET.txt), and the throughput of --indent --keep-case against --upper on a large file
# built from the corpus, runs alternating, standard input to standard output. Each set is measured
# with the layout of SELECTION-SCREEN blocks that most of its blocks have (indent_restore counts
# them).
#   bench/indent.sh [SIZE_MB] [RUNS]     (defaults: 200, 5)
set -euo pipefail
cd "$(dirname "$0")/.."
target=indent_restore
source bench/corpus-file.sh
cmake --build build --target zindle -j "$(nproc)" >/dev/null
for set in "$corpus" "$corpus"/../validation/*/ bench/statements; do
  name=$(basename "$set")
  echo "== $name"
  build/bench/indent_restore "$set" "indent-misses-$name.txt"
done

upper() { build/cli/zindle --upper - < "$in" > /dev/null; }
indent() { build/cli/zindle --indent --keep-case - < "$in" > /dev/null; }
both() { build/cli/zindle --indent --keywords=upper - < "$in" > /dev/null; }
read -r u k o < <(alternating_medians upper indent both)
awk -v u="$u" -v k="$k" -v o="$o" -v b="$bytes" 'BEGIN {
  printf "file: %d MB; --upper: %.3fs (%.0f MB/s); --indent --keep-case: %.3fs (%.0f MB/s) = %.2fx (goal >= 0.5); --indent --keywords=upper: %.3fs (%.0f MB/s)\n",
         b / 1e6, u / 1e9, b / u * 1e3, k / 1e9, b / k * 1e3, u / k, o / 1e9, b / o * 1e3 }'
