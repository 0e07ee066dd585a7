#!/usr/bin/env bash
# What `--names=keep` does on the corpus and each validation set as they are: the bytes that
# `--keywords=upper` changes with and without it, and that every byte it changes is one that
# `--keywords=upper` puts into the keywords' case (no other byte, no name touched); then the lines
# that `--keywords=upper --check --report=lines` flags with and without it.
#   bench/names.sh
set -euo pipefail
cd "$(dirname "$0")/.."
corpus=$(bash scripts/corpus-dir.sh build)
cmake --build build --target zindle -j 3 >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/zindle-names.XXXXXX")
trap 'rm -rf "$work"' EXIT
zindle=(build/cli/zindle --no-config -q --keywords=upper)
printf '%-20s %7s %14s %14s %9s %14s %14s\n' set files "bytes: other" "names kept" outside \
  "lines: other" "names kept"
for set in "$corpus" "$corpus"/../validation/*/; do
  name=$(basename "$set")
  rm -rf "$work/kept" "$work/other"
  cp -r "$set" "$work/kept"
  cp -r "$set" "$work/other"
  "${zindle[@]}" --names=keep "$work/kept" 2>/dev/null
  "${zindle[@]}" "$work/other" 2>/dev/null
  files=0 kept=0 other=0 outside=0
  while IFS= read -r -d '' f; do
    files=$((files + 1))
    # Offsets where the names-kept output differs from the original, and from the other one.
    cmp -l "$set/$f" "$work/kept/$f" > "$work/changed" || true
    cmp -l "$work/kept/$f" "$work/other/$f" > "$work/apart" || true
    other=$((other + $(cmp -l "$set/$f" "$work/other/$f" | wc -l || true)))
    kept=$((kept + $(wc -l < "$work/changed")))
    # A byte changed must be an upper-case letter (octal 101 to 132) where both outputs agree.
    outside=$((outside + $(awk 'NR == FNR { apart[$1] = 1; next }
                                ($1 in apart) || $3 < 101 || $3 > 132 { n++ }
                                END { print n + 0 }' "$work/apart" "$work/changed")))
  done < <(cd "$set" && find . -type f \( -iname '*.abap' -o -iname '*.abp' \) -print0)
  lines_other=$("${zindle[@]}" --check --report=lines "$set" 2>/dev/null | wc -l || true)
  lines_kept=$("${zindle[@]}" --names=keep --check --report=lines "$set" 2>/dev/null | wc -l || true)
  printf '%-20s %7d %14d %14d %9d %14d %14d\n' "$name" "$files" "$other" "$kept" "$outside" \
    "$lines_other" "$lines_kept"
done
