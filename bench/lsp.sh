#!/usr/bin/env bash
# Times `zindle --lsp` on a 50,000-line file made of corpus files, once in the style, once
# lowered, and once lowered with an off switch around its lines 101 to 200:
# textDocument/formatting over the protocol against `zindle -` on the same file, and a didChange
# of one line followed by a rangeFormatting of that line (the server's answer time as the client
# sees it, pipes included: an upper bound of the server's own).
#   bench/lsp.sh [RUNS] [ROUNDS]     (defaults: 5, 40)
set -euo pipefail
cd "$(dirname "$0")/.."
target=lsp_client
set -- 1 "${1:-5}" "${2:-40}"
source bench/corpus-file.sh
rounds=$3
cmake --build build --target zindle lsp_client -j 3 >/dev/null
style=(--keywords=upper --indent)
head -n 50000 "$work/once.abap" > "$work/raw.abap"
build/cli/zindle --no-config "${style[@]}" - < "$work/raw.abap" > "$work/styled.abap"
tr 'A-Z' 'a-z' < "$work/styled.abap" > "$work/lowered.abap"
{
  head -n 100 "$work/lowered.abap"
  printf '" zindle:off\r\n'
  sed -n 101,200p "$work/lowered.abap"
  printf '" zindle:on\r\n'
  tail -n +201 "$work/lowered.abap"
} > "$work/off.abap"
for kind in styled lowered off; do
  f=$work/$kind.abap
  cli() { build/cli/zindle --no-config "${style[@]}" - < "$f" > /dev/null; }
  t_cli=$(median_seconds cli)
  echo "$kind ($(wc -l < "$f") lines, $(($(stat -c %s "$f") / 1000)) kB): zindle - ${t_cli}s (start-up and the grammar included)"
  echo "  $(build/bench/lsp_client build/cli/zindle "$f" "$rounds" --no-config "${style[@]}")"
done
