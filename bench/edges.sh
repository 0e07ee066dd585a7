#!/usr/bin/env bash
# The speed goals at the edges of the command line's work, wall times as medians:
#   - a one-line file: --keywords=upper against --upper (start-up: nothing built at every start);
#   - 400,000 lines of the corpus with lone CRs against the same lines with LF, in every mode;
#   - one line of a large file (--lines=1000:1000 --keywords=upper --indent) against the whole
#     file, in time and in peak memory (the largest resident set, from /usr/bin/time).
#   bench/edges.sh [SIZE_MB] [RUNS]     (defaults: 47, 5)
set -euo pipefail
cd "$(dirname "$0")/.."
target=zindle
set -- "${1:-47}" "${2:-5}"
source bench/corpus-file.sh
zindle=(build/cli/zindle --no-config)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# A one-line file: the start-up is all there is, timed 20 runs at a time, the two alternating
# (a loaded machine drifts between batches).
printf 'write x.\n' > "$work/one.abap"
twenty() { for ((n = 0; n < 20; n++)); do "${zindle[@]}" "$1" - < "$work/one.abap" > /dev/null; done; }
nanos() { local start end; start=$(date +%s%N); "$@"; end=$(date +%s%N); echo $((end - start)); }
ups=() kws=()
for ((r = 0; r < 11; r++)); do
  ups+=("$(nanos twenty --upper)")
  kws+=("$(nanos twenty --keywords=upper)")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {printf "%.3f", a[int((NR+1)/2)]/1e9}'; }
t_upper=$(median "${ups[@]}")
t_keywords=$(median "${kws[@]}")
echo "one line, 20 runs: --upper ${t_upper}s, --keywords=upper ${t_keywords}s =" \
  "$(ratio "$t_keywords" "$t_upper")x (goal <= 1.1)"

# Lone CR line ends cost what LF costs, in every mode.
tr -d '\r' < "$work/once.abap" > "$work/once.lf"
: > "$work/lf.abap"
while [[ $(wc -l < "$work/lf.abap") -lt 400000 ]]; do cat "$work/once.lf" >> "$work/lf.abap"; done
head -n 400000 "$work/lf.abap" > "$work/lines.abap" && mv "$work/lines.abap" "$work/lf.abap"
tr '\n' '\r' < "$work/lf.abap" > "$work/cr.abap"
printf '%-46s %8s %8s %6s\n' "400,000 lines" LF CR CR/LF
for mode in "--upper" "--keywords=upper" "--indent --keep-case" "--keywords=upper --indent" \
  "--keywords=upper --indent --lines=200000:200010" "--keywords=upper --check --report=lines" \
  "--upper --line-ends=lf"; do
  read -ra options <<< "$mode"
  run() { "${zindle[@]}" "${options[@]}" - < "$1" > /dev/null 2>&1 || true; }
  t_lf=$(median_seconds run "$work/lf.abap")
  t_cr=$(median_seconds run "$work/cr.abap")
  printf '%-46s %8s %8s %6s\n' "$mode" "$t_lf" "$t_cr" "$(ratio "$t_cr" "$t_lf")"
done
echo "(goal: CR/LF <= 1.5 in every mode)"

# One line of the large file against all of it.
whole() { "${zindle[@]}" --keywords=upper --indent - < "$in" > /dev/null; }
one() { "${zindle[@]}" --keywords=upper --indent --lines=1000:1000 - < "$in" > /dev/null; }
t_whole=$(median_seconds whole)
t_one=$(median_seconds one)
peak() { /usr/bin/time -f %M "$@" 2>&1 > /dev/null < "$in" | tail -1; }
m_whole=$(peak "${zindle[@]}" --keywords=upper --indent -)
m_one=$(peak "${zindle[@]}" --keywords=upper --indent --lines=1000:1000 -)
echo "file: $((bytes / 1000000)) MB; whole ${t_whole}s, ${m_whole} kB; --lines=1000:1000" \
  "${t_one}s = $(ratio "$t_one" "$t_whole")x (goal <= 0.5), ${m_one} kB =" \
  "$(ratio "$m_one" "$m_whole")x (goal <= 1)"
