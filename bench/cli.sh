#!/usr/bin/env bash
# Times the command-line program: `zindle -` (literals and line ends kept) on a large file built
# from the corpus against the window's Load + Save of the same file; and `zindle --check` over a
# tree of copies of the corpus with one and two jobs, against `cat` of the same files; then the
# same tree as a git work tree, where git's ignore rules are read for every file it does not track.
#   bench/cli.sh [SIZE_MB] [RUNS] [COPIES]     (defaults: 200, 5, 20)
set -euo pipefail
cd "$(dirname "$0")/.."
target=zindle_roundtrip
source bench/corpus-file.sh
copies=${3:-20}
cmake --build build --target zindle zindle_floor -j "$(nproc)" >/dev/null

tree=$work/tree
for ((c = 0; c < copies; c++)); do mkdir -p "$tree"; cp -r "$corpus" "$tree/copy$c"; done
tree_bytes=$(find "$tree" -name '*.abap' -printf '%s\n' | awk '{s += $1} END {print s}')
tree_files=$(find "$tree" -name '*.abap' | wc -l)

floor() { build/bench/zindle_floor "$in" "$work/out.floor"; }
window() { build/bench/zindle_roundtrip "$in" "$work/out.abap" >/dev/null 2>&1; }
cli_stream() { build/cli/zindle --upper - < "$in" > "$work/out.cli"; }
check_j1() { build/cli/zindle --upper --check -q -j1 "$tree" >/dev/null || true; }
check_j2() { build/cli/zindle --upper --check -q -j2 "$tree" >/dev/null || true; }
cat_tree() { find "$tree" -name '*.abap' -exec cat {} + >/dev/null; }

t_floor=$(median_seconds floor)
t_window=$(median_seconds window)
t_stream=$(median_seconds cli_stream)
t_j1=$(median_seconds check_j1)
t_j2=$(median_seconds check_j2)
t_cat=$(median_seconds cat_tree)
git -C "$tree" init -q
printf 'copy0/\n' > "$tree/.gitignore"
check_git() { build/cli/zindle --upper --check -q -j2 "$tree" >/dev/null || true; }
check_no_ignore() { build/cli/zindle --upper --check -q -j2 --no-ignore --exclude=copy0 "$tree" >/dev/null || true; }
t_untracked=$(median_seconds check_git)
git -C "$tree" add -A
t_git=$(median_seconds check_git)
t_no_ignore=$(median_seconds check_no_ignore)
echo "file: $((bytes / 1000000)) MB; tree: $tree_files files, $((tree_bytes / 1000000)) MB"
awk -v f="$t_floor" -v w="$t_window" -v s="$t_stream" -v j1="$t_j1" -v j2="$t_j2" -v c="$t_cat" -v b="$bytes" \
    -v tb="$tree_bytes" -v g="$t_git" -v u="$t_untracked" -v n="$t_no_ignore" 'BEGIN {
  printf "floor (read, write, fsync, rename): %.3fs; window Load+Save: %.3fs = %.2fx the floor (goal <= 1.5)\n", f, w, w/f
  printf "zindle -: %.3fs (%.0f MB/s) = %.2fx the window path (goal >= 1)\n", s, b/s/1e6, w/s
  printf "zindle --check -j1: %.3fs = %.2fx cat (%.3fs) (goal >= 0.8); -j2: %.3fs = %.2fx -j1 (goal >= 1.6)\n", j1, c/j1, c, j2, j1/j2
  printf "in a git work tree, one copy ignored: -j2 %.3fs with the files tracked, %.3fs untracked, against %.3fs with --no-ignore (and the copy excluded): %.2fx, %.2fx\n", g, u, n, g/n, u/n }'
