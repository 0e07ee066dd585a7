#!/usr/bin/env bash
# The properties of --lines, --changed and range formatting on every file of the corpus and of the
# validation sets (lowered first): a range changes only the statements that touch it, ranges that
# cover a file give the whole file, the layout read once gives each range as the whole text would.
# Then the time of each mode that counts lines, with LF, lone CR and mixed line ends.
#   bench/lines.sh
set -euo pipefail
cd "$(dirname "$0")/.."
target=line_ranges
set -- 1 1
source bench/corpus-file.sh
for set in "$corpus" "$corpus"/../validation/*/; do
  echo "== $(basename "$set"): $(build/bench/line_ranges "$set" | tail -1)"
done

# Line ends of every kind cost what LF costs, in every mode that counts lines: 400,000 lines of
# the corpus with LF, with lone CRs and with the three mixed, medians of 3 (wall time, s).
cmake --build build --target zindle lsp_client -j 3 >/dev/null
runs=3
tr -d '\r' < "$work/once.abap" > "$work/once.lf"
: > "$work/lf.abap"
while [[ $(wc -l < "$work/lf.abap") -lt 400000 ]]; do cat "$work/once.lf" >> "$work/lf.abap"; done
head -n 400000 "$work/lf.abap" > "$work/lines.abap" && mv "$work/lines.abap" "$work/lf.abap"
tr '\n' '\r' < "$work/lf.abap" > "$work/cr.abap"
awk '{ printf "%s%s", $0, (NR % 3 == 0 ? "\r" : NR % 3 == 1 ? "\r\n" : "\n") }' "$work/lf.abap" \
  > "$work/mixed.abap"
zindle=(build/cli/zindle --no-config)
printf '%-8s %10s %10s %10s %10s\n' ends line-ends lines report lsp
for ends in lf cr mixed; do
  f=$work/$ends.abap
  line_ends() { "${zindle[@]}" --upper --line-ends=lf - < "$f" > /dev/null; }
  lines() { "${zindle[@]}" --keywords=upper --indent --lines=200000:200010 - < "$f" > /dev/null; }
  report() { "${zindle[@]}" --keywords=upper --check --report=lines "$f" > /dev/null 2>&1 || true; }
  lsp=$(build/bench/lsp_client build/cli/zindle "$f" 4 --no-config --keywords=upper |
        sed -n 's/^formatting: \([0-9.]*\) ms.*/\1/p')
  printf '%-8s %10s %10s %10s %10s\n' "$ends" "$(median_seconds line_ends)" \
    "$(median_seconds lines)" "$(median_seconds report)" "$(awk "BEGIN { print $lsp / 1000 }")"
done
