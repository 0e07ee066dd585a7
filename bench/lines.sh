#!/usr/bin/env bash
# The properties of --lines, --changed and range formatting on every file of the corpus and of the
# validation sets (lowered first): a range changes only the statements that touch it, ranges that
# cover a file give the whole file, the layout read once gives each range as the whole text would.
#   bench/lines.sh
set -euo pipefail
cd "$(dirname "$0")/.."
target=line_ranges
set -- 1 1
source bench/corpus-file.sh
for set in "$corpus" "$corpus"/../validation/*/; do
  echo "== $(basename "$set"): $(build/bench/line_ranges "$set" | tail -1)"
done
