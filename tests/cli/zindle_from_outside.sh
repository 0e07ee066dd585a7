#!/usr/bin/env bash
# The command-line program as a user and a CI job run it: exit statuses, what is written and what
# is not, output order whatever -j is, bad input of every kind, and the whole corpus.
#   tests/cli/zindle_from_outside.sh PATH_TO_zindle CORPUS_DIR
set -uo pipefail
zindle=$1
corpus=${2:-}
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_status() {  # expect_status WANT DESCRIPTION COMMAND...
  local want=$1 what=$2 got=0
  shift 2
  "$@" || got=$?
  [[ $got -eq $want ]] || fail "$what: status $got, wanted $want"
}
no_temporary_files() { [[ -z "$(find "$1" -name '.*.zindle-*')" ]] || fail "temporary file left in $1"; }

# --- exit statuses, check, diff and convert
src=$work/src
mkdir -p "$src/sub" "$src/.git" "$src/Z"
printf "report z.\r\nwrite 'Hi'. \" Note\r\n" > "$src/a.abap"
printf 'DATA X TYPE I.\n' > "$src/ok.abap"
printf "class lcl definition.\n" > "$src/sub/B.ABP"
printf "write x.\n" > "$src/.git/hidden.abap"
printf "write x.\n" > "$src/notes.txt"
ln -s ../sub "$src/Z/link-to-folder"
touch -d '2001-01-01' "$src/ok.abap"
before_ok=$(stat -c '%i %Y' "$src/ok.abap")

out=$("$zindle" --check "$src" 2>"$work/err"); status=$?
[[ $status -eq 1 ]] || fail "--check on changes: status $status"
[[ "$out" == "$src/a.abap"$'\n'"$src/sub/B.ABP" ]] || fail "--check listed: $out"
diff_out=$("$zindle" -d "$src" 2>/dev/null) || true
grep -q "^+WRITE 'Hi'. \" Note" <<<"$diff_out" || fail "--diff shows no converted line: $diff_out"
[[ "$(cat "$src/a.abap")" == $'report z.\r\nwrite \x27Hi\x27. " Note\r' ]] || fail "--check or --diff wrote a file"
expect_status 0 "convert" "$zindle" -q "$src"
[[ "$(cat "$src/a.abap")" == $'REPORT Z.\r\nWRITE \x27Hi\x27. " Note\r' ]] || fail "converted: $(cat "$src/a.abap")"
[[ "$(cat "$src/.git/hidden.abap")" == "write x." ]] || fail "a hidden folder was walked"
[[ "$(cat "$src/notes.txt")" == "write x." ]] || fail "a file outside the globs was converted"
[[ "$(stat -c '%i %Y' "$src/ok.abap")" == "$before_ok" ]] || fail "an unchanged file was written"
expect_status 0 "check after convert" "$zindle" -c -q "$src"
expect_status 0 "lower, include" "$zindle" -l --include='*.ABAP' -q "$src"
[[ "$(head -c 6 "$src/a.abap")" == "report" && "$(cat "$src/sub/B.ABP")" == "CLASS LCL DEFINITION." ]] ||
  fail "--lower --include"
expect_status 2 "unknown option" "$zindle" --frobnicate
expect_status 2 "bad jobs" "$zindle" -j 0
[[ "$("$zindle" --version)" == zindle\ * ]] || fail "--version"
"$zindle" --help | grep -q -- '--line-ends' || fail "--help"

# --- standard input, line ends, literals
[[ "$(printf "a 'b'\nc" | "$zindle")" == "A 'b'"$'\n'"C" ]] || fail "stdin to stdout"
[[ "$(printf "a 'b'\nc" | "$zindle" --like-window - | od -An -c | tr -s ' ')" == \
   "$(printf "A 'B'\nC\r\n" | od -An -c | tr -s ' ')" ]] || fail "the window's rules on stdin"

# --- keyword styles, in every mode
[[ "$(printf 'data TYPE type string.\n' | "$zindle" --keywords=upper)" == "DATA type TYPE string." ]] ||
  fail "--keywords=upper on stdin"
[[ "$(printf 'DATA type TYPE string.\n' | "$zindle" --keywords=lower)" == "data TYPE type STRING." ]] ||
  fail "--keywords=lower on stdin"
kw=$work/kw
mkdir -p "$kw/sub"
printf "data LV type I. \" Keep\nwrite 'Text'.\n" > "$kw/sub/p.abap"
expect_status 1 "--keywords --check before" "$zindle" -q --keywords=upper --check "$kw"
kw_diff=$("$zindle" -q --keywords=upper --diff "$kw") || true
grep -q "^+DATA lv TYPE i. \" Keep" <<<"$kw_diff" || fail "--keywords --diff: $kw_diff"
expect_status 0 "--keywords convert" "$zindle" -q --keywords=upper "$kw"
[[ "$(cat "$kw/sub/p.abap")" == "DATA lv TYPE i. \" Keep"$'\n'"WRITE 'Text'." ]] || fail "--keywords file"
expect_status 0 "--keywords --check after" "$zindle" -q --keywords=upper --check "$kw"
expect_status 2 "--keywords with --literals=recase" "$zindle" --keywords=upper --literals=recase -

# --- indentation, alone and with a case style, in every mode
[[ "$(printf 'if a = 1.\nWrite x.\nendif.\n' | "$zindle" --indent)" == "if a = 1."$'\n'"  Write x."$'\n'"endif." ]] ||
  fail "--indent on stdin changes more than the start of lines"
[[ "$(printf 'if a = 1.\nwrite x.\nendif.\n' | "$zindle" --indent --keywords=upper)" == "IF a = 1."$'\n'"  WRITE x."$'\n'"ENDIF." ]] ||
  fail "--indent --keywords=upper on stdin"
[[ "$(printf 'if a = 1.\nwrite x.\n' | "$zindle" --keep-case)" == "if a = 1."$'\n'"write x." ]] || fail "--keep-case"
ind=$work/ind
mkdir -p "$ind"
printf 'IF a = 1.\r\nWRITE x.\r\nENDIF.\r\n' > "$ind/p.abap"
printf 'IF a = 1.\n  WRITE x.\nENDIF.\n' > "$ind/ok.abap"
touch -d '2001-01-01' "$ind/ok.abap"
before_ind=$(stat -c '%i %Y' "$ind/ok.abap")
[[ "$("$zindle" -q --indent --check "$ind")" == "$ind/p.abap" ]] || fail "--indent --check lists"
expect_status 1 "--indent --check before" "$zindle" -q --indent --check "$ind"
ind_diff=$("$zindle" -q --indent --diff -j2 "$ind") || true
grep -q "^+  WRITE x." <<<"$ind_diff" || fail "--indent --diff: $ind_diff"
expect_status 0 "--indent convert" "$zindle" -q --indent "$ind"
[[ "$(od -An -c "$ind/p.abap" | tr -s ' ')" == "$(printf 'IF a = 1.\r\n  WRITE x.\r\nENDIF.\r\n' | od -An -c | tr -s ' ')" ]] ||
  fail "--indent file: $(cat -A "$ind/p.abap")"
[[ "$(stat -c '%i %Y' "$ind/ok.abap")" == "$before_ind" ]] || fail "--indent wrote a file already laid out"
expect_status 0 "--indent --check after" "$zindle" -q --indent --check "$ind"
expect_status 2 "--indent with --literals=recase" "$zindle" --indent --literals=recase -
expect_status 2 "two case options" "$zindle" --keywords=upper --lower -
expect_status 2 "--keep-case with --upper" "$zindle" --keep-case -u -
"$zindle" --help | grep -q -- '--indent' || fail "--help lacks --indent"

# --- the same output in the same order, whatever -j is
many=$work/many
for i in $(seq 1 200); do mkdir -p "$many/d$((i % 7))"; printf "write %d.\n" "$i" > "$many/d$((i % 7))/f$i.abap"; done
"$zindle" --diff -j1 "$many" > "$work/j1" 2>&1
"$zindle" --diff -j8 "$many" > "$work/j8" 2>&1
cmp -s "$work/j1" "$work/j8" || fail "-j8 output differs from -j1"

# --- bad input: each is reported, the others are still done, nothing is lost
bad=$work/bad
mkdir "$bad"
printf 'write a.\n' > "$bad/good.abap"
mkfifo "$bad/fifo.abap"
ln -s loop2.abap "$bad/loop1.abap"; ln -s loop1.abap "$bad/loop2.abap"
printf 'write b.\n' > "$bad/$(printf 'caf\xe9.abap')"
head -c 100000 /bin/ls > "$bad/binary.abap"
: > "$bad/empty.abap"
cp "$bad/binary.abap" "$work/binary.orig"
"$zindle" "$bad" "$work/missing.abap" > "$work/out" 2> "$work/err"; status=$?
[[ $status -eq 2 ]] || fail "bad input: status $status"
grep -q "^zindle: $work/missing.abap: cannot open file: No such file or directory$" "$work/err" ||
  fail "missing file: $(cat "$work/err")"
grep -q "fifo.abap: cannot open file (it is not a regular file)" "$work/err" || fail "FIFO: $(cat "$work/err")"
grep -q "loop1.abap: cannot open file: Too many levels of symbolic links" "$work/err" ||
  fail "symlink loop: $(cat "$work/err")"
[[ "$(cat "$bad/good.abap")" == "WRITE A." ]] || fail "a good file beside bad ones was not converted"
[[ "$(cat "$bad/$(printf 'caf\xe9.abap')")" == "WRITE B." ]] || fail "a name that is not UTF-8"
[[ ! -s "$bad/empty.abap" ]] || fail "empty file"
cmp -s <(tr 'A-Z' 'a-z' < "$bad/binary.abap") <(tr 'A-Z' 'a-z' < "$work/binary.orig") ||
  fail "a binary file changed more than letter case"
no_temporary_files "$bad"
expect_status 2 "stdin closed" "$zindle" - <&-
if [[ $(id -u) -eq 0 ]]; then
  printf 'write a.\n' > "$work/secret.abap"; chmod 600 "$work/secret.abap"; chmod 755 "$work"
  setpriv --reuid=65534 --regid=65534 --clear-groups "$zindle" "$work/secret.abap" 2> "$work/err"
  grep -q "secret.abap: cannot open file: Permission denied" "$work/err" || fail "unreadable: $(cat "$work/err")"
fi
# Standard output closed early: a quiet end.
head -c 3000000 /dev/zero | tr '\0' 'a' > "$work/big.abap"
"$zindle" - < "$work/big.abap" 2> "$work/err" | head -c1 > /dev/null
[[ ! -s "$work/err" ]] || fail "a closed output pipe is reported: $(cat "$work/err")"

# --- the corpus: converted, then checked clean; the diff on the original is letter case only
if [[ -n "$corpus" && -d "$corpus" ]]; then
  copy=$work/corpus
  cp -r "$corpus" "$copy"
  expect_status 0 "convert the corpus" "$zindle" -q "$copy"
  expect_status 0 "check the converted corpus" "$zindle" -q --check "$copy"
  (cd "$corpus" && find . -name '*.abap' -print0) | while IFS= read -r -d '' f; do
    cmp -s <(tr 'A-Z' 'a-z' < "$corpus/$f") <(tr 'A-Z' 'a-z' < "$copy/$f") || echo "$f"
  done > "$work/changed-more"
  [[ ! -s "$work/changed-more" ]] || fail "more than letter case changed in: $(head -3 "$work/changed-more")"
  "$zindle" -q --diff "$corpus" > "$work/corpus.diff"; status=$?
  [[ $status -eq 1 ]] || fail "--diff on the corpus: status $status"
  # Every run of removed lines comes back as added lines that differ from it in letter case only.
  awk 'function flush() { if (m != p) { bad = 1; print "unbalanced hunk near line " NR }
                          m = ""; p = "" }
       /^(---|\+\+\+) / { next }
       /^-/ { if (p != "") flush(); m = m tolower(substr($0, 2)) "\n"; next }
       /^\+/ { p = p tolower(substr($0, 2)) "\n"; next }
       { flush() }
       END { flush(); exit bad }' "$work/corpus.diff" > "$work/awk.out" ||
    fail "the corpus diff changes more than letter case: $(head -3 "$work/awk.out")"
fi

[[ $failures -eq 0 ]] || exit 1
echo "ok"
