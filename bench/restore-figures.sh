# Sourced by bench/statements.sh and bench/keepaside.sh after `cd` to the project root, with
# build/bench/keyword_restore, build/bench/indent_restore and build/cli/zindle built: defines
# restore_figures DIR OUT, which measures the folder DIR (every *.abap under it) and prints its
# figures, keeping what the tools list (misses by cause, every line that came back otherwise) in
# the folder OUT.
restore_figures() {
  local dir=$1 out=$2 status=0
  mkdir -p "$out"
  build/bench/keyword_restore "$dir" "$out/keyword-misses.txt" "$out/keyword-lines.txt" \
    > "$out/keyword_restore.txt" || status=1
  build/bench/indent_restore "$dir" "$out/indent-misses.txt" "$out/indent-lines.txt" \
    > "$out/indent_restore.txt" || status=1
  local zindle=(build/cli/zindle --no-config --check --report=lines)
  "${zindle[@]}" --keywords=upper "$dir" > "$out/check-keywords.txt" 2>&1 || true
  "${zindle[@]}" --keywords=upper --indent "$dir" > "$out/check-keywords-indent.txt" 2>&1 || true
  "${zindle[@]}" --indent --keep-case "$dir" > "$out/check-indent.txt" 2>&1 || true
  flagged() { grep -c ': not in the style$' "$1" || true; }
  fig() { sed -n "s/$2/\1/p" "$1" | head -1; }
  local k=$out/keyword_restore.txt i=$out/indent_restore.txt n='\([0-9.]*\)'
  echo "files $(fig "$k" "^lines: .* in $n files.*"), lines $(fig "$k" "^lines: $n in.*")"
  echo "keyword lines restored (lowered, then --keywords=upper): $(fig "$k" "^lines: .*= $n %") %" \
       "(of the lines in the style: $(fig "$k" ".*restored of the lines in the style: $n %") %)"
  echo "statement starts restored (flattened, then --indent):" \
       "$(fig "$i" "^statement starts restored (flattened): .* = $n %.*") % of" \
       "$(fig "$i" "^statement starts restored (flattened): [0-9]* of $n =.*")"
  echo "comment lines between statements restored:" \
       "$(fig "$i" "^comment lines between statements restored: .* = $n %") % of" \
       "$(fig "$i" "^comment lines between statements restored: [0-9]* of $n =.*");" \
       "continuation lines $(fig "$i" "^continuation lines restored: .* = $n %;.*") %"
  echo "outside the files laid out otherwise:" \
       "$(fig "$i" "^statement starts restored outside the .*: $n %") % of starts;" \
       "comment lines $(fig "$i" "^outside them: .*comment lines between statements $n % .*") %"
  grep '^  laid out otherwise: ' "$i" || true
  echo "lowered and flattened, then --indent --keywords=upper:" \
       "$(fig "$i" "^lowered and flattened.*: $n % of lines exact") % of lines exact"
  local clines cout
  clines=$(fig "$k" "^--check on the files as they are: .*flagged, $n lines.*")
  cout=$(fig "$k" "^--check on the files as they are: .*, of them $n not in the style")
  echo "--keywords=upper --check on the files as they are: $clines lines in" \
       "$(fig "$k" "^--check on the files as they are: $n of.*") files, of them $cout not in the" \
       "style ($((clines - cout)) in it)"
  echo "--check --report=lines flags: --keywords=upper $(flagged "$out/check-keywords.txt")," \
       "--keywords=upper --indent $(flagged "$out/check-keywords-indent.txt")," \
       "--indent --keep-case $(flagged "$out/check-indent.txt") lines"
  echo "lines with more than letter case changed: $(fig "$k" "^lines where more than letter case differs: $n .*");" \
       "with more than leading blanks: $(fig "$i" "^lines where more than leading blanks changed: $n .*")" \
       "(both must be 0)"
  echo "(every miss: $out/keyword-lines.txt, $out/indent-lines.txt)"
  return $status
}
