#!/usr/bin/env bash
# How well and how fast `zindle --keywords=upper` works: the restore of the corpus, of each
# validation set and of the bench's own bench/statements (every file's code lowered, restored,
# compared line by line; the misses by cause go to keyword-misses-SET.txt), and the throughput
# against `zindle --upper` on a large file built from the corpus, runs alternating.
#   bench/keywords.sh [SIZE_MB] [RUNS]     (defaults: 200, 5)
set -euo pipefail
cd "$(dirname "$0")/.."
target=keyword_restore
source bench/corpus-file.sh
cmake --build build --target zindle -j "$(nproc)" >/dev/null
for set in "$corpus" "$corpus"/../validation/*/ bench/statements; do
  name=$(basename "$set")
  echo "== $name"
  build/bench/keyword_restore "$set" "keyword-misses-$name.txt"
done

upper() { build/cli/zindle --upper - < "$in" > "$work/out.upper"; }
keywords() { build/cli/zindle --keywords=upper - < "$in" > "$work/out.keywords"; }
read -r u k < <(alternating_medians upper keywords)
awk -v u="$u" -v k="$k" -v b="$bytes" 'BEGIN {
  printf "file: %d MB; --upper: %.3fs (%.0f MB/s); --keywords=upper: %.3fs (%.0f MB/s) = %.2fx (goal >= 0.3)\n",
         b / 1e6, u / 1e9, b / u * 1e3, k / 1e9, b / k * 1e3, u / k }'
