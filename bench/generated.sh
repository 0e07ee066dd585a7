#!/usr/bin/env bash
# What keeping the class builder's generated parts does on the corpus and each validation set:
# the lines they hold (found by the core, build/bench/generated_lines), the lines
# `--check --keywords=upper` and `--check --indent` flag inside and outside them with and without
# the rule, and whether the rule skips any line outside them. Then the kept lines against the
# builder's style (keywords lower, names upper: what `--keywords=lower` leaves as it is): those it
# would change are listed in generated-other-SET.txt to be read, the kept lines in
# generated-kept-SET.txt.
#   bench/generated.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cmake --build build --target zindle generated_lines -j3 >/dev/null
corpus=$(bash scripts/corpus-dir.sh build)
work=$(mktemp -d "${TMPDIR:-/tmp}/zindle-generated.XXXXXX")
trap 'rm -rf "$work"' EXIT
z() { "$root/build/cli/zindle" --no-config --no-ignore --check --report=lines "$@" . 2>/dev/null |
        sed -n 's/^\(.*:[0-9]*\): not in the style$/\1/p' | sort -u || true; }
status=0
for set in "$corpus" "$corpus"/../validation/*/; do
  name=$(basename "$set")
  (
    cd "$set"
    find . -name '*.abap' -not -path '*/.*/*' | sort | "$root/build/bench/generated_lines" |
      sort -u > "$work/kept"
    cp "$work/kept" "$root/generated-kept-$name.txt"
    files=$(cut -d: -f1 "$work/kept" | sort -u | wc -l)
    printf '== %s: %d lines kept in %d files\n' "$name" "$(wc -l < "$work/kept")" "$files"
    for mode in --keywords=upper --indent; do
      z "$mode" --no-keep-generated > "$work/before"
      z "$mode" --keep-generated > "$work/after"
      inside_before=$(comm -12 "$work/before" "$work/kept" | wc -l)
      inside_after=$(comm -12 "$work/after" "$work/kept" | wc -l)
      outside_before=$(comm -23 "$work/before" "$work/kept" | wc -l)
      outside_after=$(comm -23 "$work/after" "$work/kept" | wc -l)
      # A line flagged without the rule and not with it must be a kept line, and the rule flags
      # nothing new.
      skipped_outside=$(comm -23 "$work/before" "$work/after" | comm -23 - "$work/kept" | wc -l)
      added=$(comm -13 "$work/before" "$work/after" | wc -l)
      printf '  --check %-16s flagged inside: %d -> %d; outside: %d -> %d; skipped outside: %d; new: %d\n' \
        "$mode" "$inside_before" "$inside_after" "$outside_before" "$outside_after" \
        "$skipped_outside" "$added"
      if ((inside_after != 0 || skipped_outside != 0 || added != 0 ||
           outside_before != outside_after)); then
        echo "  FAIL: $mode" >&2
        exit 1
      fi
    done
    # The builder's style is keywords lower, names upper: a kept line that --keywords=lower would
    # change is one the builder writes otherwise (its CALL METHOD in a constructor, ENDCLASS) or
    # one that is not the builder's: each is listed to be read.
    z --keywords=lower --no-keep-generated | comm -12 - "$work/kept" > "$work/other"
    : > "$root/generated-other-$name.txt"
    while IFS=: read -r path line; do
      printf '%s:%s: %s\n' "$path" "$line" "$(sed -n "${line}p" "$path" | tr -d '\r')"
    done < "$work/other" >> "$root/generated-other-$name.txt"
    printf '  kept lines --keywords=lower would change: %d (generated-other-%s.txt)\n' \
      "$(wc -l < "$work/other")" "$name"
  ) || status=1
done
exit $status
