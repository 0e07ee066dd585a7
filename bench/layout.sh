#!/usr/bin/env bash
# What the layout rules do, and how fast: bench/layout_check on the corpus and on each validation
# set (the token guarantee, the lines each rule changes by cause, restoration of perturbed files),
# then the throughput of --keywords=upper --indent with --layout=clean against --upper and against
# --keywords=upper --indent alone on a large file built from the corpus, runs alternating,
# standard input to standard output; and with --no-keep-generated, where the class builder's parts
# are formatted too and the keyword style's reading feeds the layout (with them kept, the layout
# reads the parts between them apart).
#   bench/layout.sh [SIZE_MB] [RUNS]     (defaults: 200, 5)
set -euo pipefail
cd "$(dirname "$0")/.."
target=layout_check
source bench/corpus-file.sh
cmake --build build --target zindle -j "$(nproc)" >/dev/null
status=0
for set in "$corpus" "$corpus"/../validation/*/; do
  echo "== $(basename "$set")"
  build/bench/layout_check "$set" | grep -v '^second\|^tokens differ' || status=1
done

upper() { build/cli/zindle --no-config --upper - < "$in" > /dev/null; }
styled() { build/cli/zindle --no-config --keywords=upper --indent - < "$in" > /dev/null; }
clean() { build/cli/zindle --no-config --keywords=upper --indent --layout=clean - < "$in" > /dev/null; }
fed() {
  build/cli/zindle --no-config --no-keep-generated --keywords=upper --indent --layout=clean - \
    < "$in" > /dev/null
}
read -r u s c f < <(alternating_medians upper styled clean fed)
awk -v u="$u" -v s="$s" -v c="$c" -v f="$f" -v b="$bytes" 'BEGIN {
  printf "file: %d MB; --upper: %.3fs (%.0f MB/s); --keywords=upper --indent: %.3fs (%.0f MB/s) = %.2fx; with --layout=clean: %.3fs (%.0f MB/s) = %.2fx (goal >= 0.3); and --no-keep-generated: %.3fs (%.0f MB/s) = %.2fx\n",
         b / 1e6, u / 1e9, b / u * 1e3, s / 1e9, b / s * 1e3, u / s, c / 1e9, b / c * 1e3, u / c,
         f / 1e9, b / f * 1e3, u / f }'
exit $status
