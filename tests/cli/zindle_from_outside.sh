#!/usr/bin/env bash
# The command-line program as a user and a CI job run it: exit statuses, what is written and what
# is not, output order whatever -j is, bad input of every kind, and the whole corpus.
#   tests/cli/zindle_from_outside.sh PATH_TO_zindle CORPUS_DIR [PATH_TO_window_save [SOURCE_DIR
#                                    [PATH_TO_zindle_save_hook]]]
set -uo pipefail
zindle=$1
corpus=${2:-}
window_save=${3:-}
source_dir=${4:-}
save_hook=${5:-}
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
# git as on a fresh machine: no identity, no global ignore rules of the user's.
export HOME=$work/home GIT_CONFIG_NOSYSTEM=1
export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@example.org
export GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@example.org
mkdir -p "$HOME"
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

out=$("$zindle" -u --check "$src" 2>"$work/err"); status=$?
[[ $status -eq 1 ]] || fail "--check on changes: status $status"
[[ "$out" == "$src/a.abap"$'\n'"$src/sub/B.ABP" ]] || fail "--check listed: $out"
diff_out=$("$zindle" -u -d "$src" 2>/dev/null) || true
grep -q "^+WRITE 'Hi'. \" Note" <<<"$diff_out" || fail "--diff shows no converted line: $diff_out"
[[ "$(cat "$src/a.abap")" == $'report z.\r\nwrite \x27Hi\x27. " Note\r' ]] || fail "--check or --diff wrote a file"
expect_status 0 "convert" "$zindle" -u -q "$src"
[[ "$(cat "$src/a.abap")" == $'REPORT Z.\r\nWRITE \x27Hi\x27. " Note\r' ]] || fail "converted: $(cat "$src/a.abap")"
[[ "$(cat "$src/.git/hidden.abap")" == "write x." ]] || fail "a hidden folder was walked"
[[ "$(cat "$src/notes.txt")" == "write x." ]] || fail "a file outside the globs was converted"
[[ "$(stat -c '%i %Y' "$src/ok.abap")" == "$before_ok" ]] || fail "an unchanged file was written"
expect_status 0 "check after convert" "$zindle" -u -c -q "$src"
expect_status 0 "lower, include" "$zindle" -l --include='*.ABAP' -q "$src"
[[ "$(head -c 6 "$src/a.abap")" == "report" && "$(cat "$src/sub/B.ABP")" == "CLASS LCL DEFINITION." ]] ||
  fail "--lower --include"
expect_status 2 "unknown option" "$zindle" --frobnicate
expect_status 2 "bad jobs" "$zindle" -j 0
[[ "$("$zindle" --version)" == zindle\ * ]] || fail "--version"
"$zindle" --help | grep -q -- '--line-ends' || fail "--help"

# --- standard input, line ends, literals
[[ "$(printf "a 'b'\nc" | "$zindle" -u)" == "A 'b'"$'\n'"C" ]] || fail "stdin to stdout"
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
"$zindle" -u --diff -j1 "$many" > "$work/j1" 2>&1
"$zindle" -u --diff -j8 "$many" > "$work/j8" 2>&1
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
"$zindle" -u "$bad" "$work/missing.abap" > "$work/out" 2> "$work/err"; status=$?
[[ $status -eq 2 ]] || fail "bad input: status $status"
grep -q "^zindle: $work/missing.abap: cannot open file: No such file or directory$" "$work/err" ||
  fail "missing file: $(cat "$work/err")"
grep -q "fifo.abap: cannot open file (it is not a regular file)" "$work/err" || fail "FIFO: $(cat "$work/err")"
grep -q "loop1.abap: cannot open file: Too many levels of symbolic links" "$work/err" ||
  fail "symlink loop: $(cat "$work/err")"
[[ "$(cat "$bad/good.abap")" == "WRITE A." ]] || fail "a good file beside bad ones was not converted"
[[ "$(cat "$bad/$(printf 'caf\xe9.abap')")" == "WRITE B." ]] || fail "a name that is not UTF-8"
[[ ! -s "$bad/empty.abap" ]] || fail "empty file"
cmp -s "$bad/binary.abap" "$work/binary.orig" || fail "a binary file was written"
grep -q "binary.abap: not a text file$" "$work/err" || fail "binary: $(cat "$work/err")"
grep -q "^zindle: 8 files, 2 converted, 5 failed$" "$work/err" || fail "bad input counts: $(cat "$work/err")"
no_temporary_files "$bad"
expect_status 2 "stdin closed" "$zindle" - <&-
if [[ $(id -u) -eq 0 ]]; then
  printf 'write a.\n' > "$work/secret.abap"; chmod 600 "$work/secret.abap"; chmod 755 "$work"
  setpriv --reuid=65534 --regid=65534 --clear-groups "$zindle" "$work/secret.abap" 2> "$work/err"
  grep -q "secret.abap: cannot open file: Permission denied" "$work/err" || fail "unreadable: $(cat "$work/err")"
  # A file that may be read but not written: the step as the user sees it, and no false count.
  mkdir "$work/ro"; printf 'write a.\n' > "$work/ro/r.abap"; chmod 444 "$work/ro/r.abap"
  chown -R 65534:65534 "$work/ro"
  setpriv --reuid=65534 --regid=65534 --clear-groups "$zindle" "$work/ro" 2> "$work/err"
  grep -q "r.abap: cannot write file: Permission denied$" "$work/err" || fail "read-only: $(cat "$work/err")"
  grep -q "^zindle: 1 files, 0 converted, 1 failed$" "$work/err" || fail "read-only counts: $(cat "$work/err")"
fi
# Standard output closed early: a quiet end.
head -c 3000000 /dev/zero | tr '\0' 'a' > "$work/big.abap"
"$zindle" - < "$work/big.abap" 2> "$work/err" | head -c1 > /dev/null
[[ ! -s "$work/err" ]] || fail "a closed output pipe is reported: $(cat "$work/err")"

# --- a team's repository: .zindle files, excludes, git's ignore rules, the off switch
repo=$work/repo
mkdir -p "$repo/src/gen" "$repo/src/vendor/lib" "$repo/other" "$repo/alone"
printf 'case = keywords-upper  # the team style\nexclude = src/gen/**\n' > "$repo/.zindle"
printf 'indent = true\nexclude = vendor\n' > "$repo/src/.zindle"
printf 'root = true\nindent = true\n' > "$repo/alone/.zindle"
lowered='data x type i.\nif x = 1.\nwrite x.\nendif.\n'
for f in src/a.abap src/gen/g.abap src/vendor/lib/v.abap other/o.abap alone/l.abap; do
  printf "$lowered" > "$repo/$f"
done
(cd "$repo" && "$zindle" -q .) || fail "convert by .zindle: status $?"
[[ "$(cat "$repo/src/a.abap")" == $'DATA x TYPE i.\nIF x = 1.\n  WRITE x.\nENDIF.' ]] ||
  fail "nested .zindle files merged: $(cat "$repo/src/a.abap")"
[[ "$(cat "$repo/other/o.abap")" == $'DATA x TYPE i.\nIF x = 1.\nWRITE x.\nENDIF.' ]] ||
  fail "the top .zindle alone: $(cat "$repo/other/o.abap")"
[[ "$(cat "$repo/alone/l.abap")" == $'data x type i.\nif x = 1.\n  write x.\nendif.' ]] ||
  fail "root = true stops the search: $(cat "$repo/alone/l.abap")"
[[ "$(cat "$repo/src/gen/g.abap" "$repo/src/vendor/lib/v.abap")" == "$(printf "$lowered$lowered")" ]] ||
  fail "an excluded file was converted"
# Excluded files named one by one are left too, unless forced.
expect_status 0 "excluded, named" "$zindle" -q "$repo/src/gen/g.abap" "$repo/src/vendor/lib/v.abap"
[[ "$(head -1 "$repo/src/gen/g.abap")" == "data x type i." ]] || fail "a named excluded file was converted"
"$zindle" -q --force "$repo/src/gen/g.abap"
[[ "$(head -1 "$repo/src/gen/g.abap")" == "DATA x TYPE i." ]] || fail "--force on an excluded file"
# The command line goes over the files, key by key; --no-config reads none.
out=$(printf "$lowered" | "$zindle" --lower --stdin-filename="$repo/src/new.abap")
[[ "$out" == $'data x type i.\nif x = 1.\n  write x.\nendif.' ]] || fail "--lower over .zindle: $out"
out=$(printf "$lowered" | "$zindle" -u --no-config --stdin-filename "$repo/src/new.abap")
[[ "$out" == $'DATA X TYPE I.\nIF X = 1.\nWRITE X.\nENDIF.' ]] || fail "--no-config: $out"
out=$(printf "$lowered" | "$zindle" --stdin-filename "$repo/src/gen/new.abap")
[[ "$out" == "$(printf "$lowered")" ]] || fail "excluded standard input given back: $out"
out=$(printf 'write x.\n' | "$zindle" --stdin-filename "$repo/src/new.abap" --check 2>&1)
[[ "$out" == "$repo/src/new.abap" ]] || fail "--stdin-filename names messages: $out"
out=$(cd "$repo" && "$zindle" --print-config src/a.abap)
grep -q "^case = keywords-upper  *# $repo/.zindle:1$" <<<"$out" || fail "--print-config case: $out"
grep -q "^indent = true  *# $repo/src/.zindle:1$" <<<"$out" || fail "--print-config indent: $out"
grep -q "^line-ends = keep  *# default$" <<<"$out" || fail "--print-config default: $out"
out=$(cd "$repo" && "$zindle" --print-config src/gen/g.abap --indent)
grep -q "^# excluded: yes, by src/gen/\*\* ($repo/.zindle:2)$" <<<"$out" || fail "--print-config excluded: $out"
grep -q "^indent = true  *# --indent$" <<<"$out" || fail "--print-config option: $out"
# Excludes and includes of the command line: a '/' matches the path from the working directory.
for f in src/a.abap other/o.abap; do printf "$lowered" > "$repo/$f"; done
(cd "$repo" && "$zindle" -u -q --no-config --exclude='other/*.abap' --exclude='*.abp' .)
[[ "$(head -1 "$repo/other/o.abap")" == "data x type i." && "$(head -1 "$repo/src/a.abap")" == "DATA X TYPE I." ]] ||
  fail "--exclude by path"
printf "$lowered" > "$repo/src/a.abap"
out=$(cd "$repo" && "$zindle" --no-config --check --include='src/*.abap' .)
[[ "$out" == "./src/a.abap" ]] || fail "--include by path: $out"
# A bad line stops the run before anything is written, naming the file and the line.
mkdir "$work/badcfg"; printf 'case = upper\nindnet = true\n' > "$work/badcfg/.zindle"
printf 'write x.\n' > "$work/badcfg/x.abap"
"$zindle" "$work/badcfg" 2> "$work/err"; status=$?
[[ $status -eq 2 && "$(cat "$work/err")" == "zindle: $work/badcfg/.zindle:2: unknown key 'indnet'" ]] ||
  fail "bad .zindle: $status $(cat "$work/err")"
[[ "$(cat "$work/badcfg/x.abap")" == "write x." ]] || fail "a bad .zindle still converted"
# In a git work tree, what git ignores is left out of a walk, and of named files.
if command -v git > /dev/null; then
  gitrepo=$work/gitrepo
  mkdir -p "$gitrepo/build" && git init -q "$gitrepo"
  printf 'ignored.abap\nbuild/\n' > "$gitrepo/.gitignore"
  for f in kept.abap ignored.abap build/b.abap; do printf 'write x.\n' > "$gitrepo/$f"; done
  out=$("$zindle" --check "$gitrepo" 2>/dev/null)
  [[ "$out" == "$gitrepo/kept.abap" ]] || fail "git-ignored files walked: $out"
  out=$("$zindle" --check "$gitrepo/ignored.abap" "$gitrepo/build/b.abap" 2>/dev/null)
  [[ -z "$out" ]] || fail "git-ignored files named: $out"
  out=$("$zindle" --check --no-ignore "$gitrepo" 2>/dev/null | wc -l)
  [[ "$out" -eq 3 ]] || fail "--no-ignore: $out files"
  # Git ignores only what it does not track.
  git -C "$gitrepo" add -f build/b.abap
  out=$("$zindle" --check "$gitrepo" 2>/dev/null)
  [[ "$out" == "$gitrepo/build/b.abap"$'\n'"$gitrepo/kept.abap" ]] || fail "a tracked file that matches .gitignore: $out"
fi
# The off switch, in both comment forms.
out=$(printf 'if a.\n" zindle:off\nwrite   x.\n* ZINDLE:ON\nwrite y.\nendif.\n' | "$zindle" --keywords=upper --indent)
[[ "$out" == $'IF a.\n  " zindle:off\nwrite   x.\n* ZINDLE:ON\n  WRITE y.\nENDIF.' ]] || fail "off switch: $out"
# No ABAP file under a path: a failure. All excluded: fine.
mkdir -p "$work/noabap/sub"; printf 'x\n' > "$work/noabap/readme.txt"
"$zindle" --check "$work/noabap" 2> "$work/err"; status=$?
[[ $status -eq 2 ]] && grep -q "^zindle: no ABAP files under $work/noabap$" "$work/err" ||
  fail "a folder without ABAP files: $status $(cat "$work/err")"
expect_status 0 "all files excluded" "$zindle" -q --check --exclude='*.abap' "$repo/src"
# --report=lines: one line per line that would change.
printf 'WRITE A.\nwrite b.\nWRITE C.\nwrite d.\n' > "$work/lines.abap"
out=$("$zindle" -u --check --report=lines -q "$work/lines.abap")
[[ "$out" == "$work/lines.abap:2: not in the style"$'\n'"$work/lines.abap:4: not in the style" ]] ||
  fail "--report=lines: $out"
# Counted as --lines counts them: a lone CR ends a line.
printf 'WRITE A.\rwrite b.\rWRITE C.\r\nwrite d.\r' > "$work/lines.abap"
out=$("$zindle" -u --check --report=lines -q "$work/lines.abap")
[[ "$out" == "$work/lines.abap:2: not in the style"$'\n'"$work/lines.abap:4: not in the style" ]] ||
  fail "--report=lines with CR line ends: $out"
# Line ends as their names say.
[[ "$(printf 'a. " x\nb.' | "$zindle" -u --line-ends=crlf | od -An -c | tr -s ' ')" == \
   "$(printf 'A. " x\r\nB.\r\n' | od -An -c | tr -s ' ')" ]] || fail "--line-ends=crlf on LF lines"
[[ "$(printf 'a.\r\nb.\rc.' | "$zindle" -u --line-ends=lf | od -An -c | tr -s ' ')" == \
   "$(printf 'A.\nB.\nC.\n' | od -An -c | tr -s ' ')" ]] || fail "--line-ends=lf"
expect_status 2 "--like-window with a style" "$zindle" --like-window --keywords=upper -

# --- only some lines: --lines on one file, --changed over git
printf 'if a = 1.\nwrite: a,\n b.\nwrite c.\nendif.\n' > "$work/range.abap"
out=$("$zindle" --keywords=upper --indent --lines=3:3 - < "$work/range.abap")
[[ "$out" == $'if a = 1.\n  WRITE: a,\n   b.\nwrite c.\nendif.' ]] || fail "--lines takes the whole chain: $out"
out=$("$zindle" --check --report=lines --lines=1:1 --lines=5:5 -q "$work/range.abap")
[[ "$out" == "$work/range.abap:1: not in the style"$'\n'"$work/range.abap:5: not in the style" ]] ||
  fail "--lines with --check: $out"
expect_status 2 "--lines with a folder" "$zindle" --lines=1:2 "$work/repo"
expect_status 2 "--lines with two files" "$zindle" --lines=1:2 "$work/range.abap" "$work/range.abap"
expect_status 2 "--lines backwards" "$zindle" --lines=3:2 -
if command -v git > /dev/null; then
  changed=$work/changed
  mkdir -p "$changed" && git init -q "$changed"
  printf 'write a.\nwrite b.\nwrite c.\n' > "$changed/old.abap"; cp "$changed/old.abap" "$changed/same.abap"
  git -C "$changed" add -A && git -C "$changed" -c user.email=t@t -c user.name=t commit -qm one
  printf 'write a.\nwrite B2.\nwrite c.\nwrite d.\n' > "$changed/old.abap"
  git -C "$changed" add old.abap                      # staged
  printf 'write a.\nwrite B2.\nwrite c.\nwrite d.\nwrite e.\n' > "$changed/old.abap"  # and not
  printf 'write n.\n' > "$changed/new.abap"           # untracked: all of it
  (cd "$changed" && "$zindle" -u -q --changed .) || fail "--changed: status $?"
  [[ "$(cat "$changed/old.abap")" == $'write a.\nWRITE B2.\nwrite c.\nWRITE D.\nWRITE E.' ]] ||
    fail "--changed lines: $(cat "$changed/old.abap")"
  [[ "$(cat "$changed/new.abap")" == "WRITE N." && "$(head -1 "$changed/same.abap")" == "write a." ]] ||
    fail "--changed files"
  git -C "$changed" -c user.email=t@t -c user.name=t commit -qam two
  printf 'write a.\nwrite b.\nwrite c2.\n' > "$changed/same.abap"
  out=$(cd "$changed" && "$zindle" -u --check --changed=HEAD~1 .)
  [[ "$out" == "./same.abap" ]] || fail "--changed=HEAD~1: $out"
  expect_status 2 "--changed with an unknown revision" "$zindle" -q --changed=nope "$changed"
  expect_status 2 "--changed outside a work tree" "$zindle" -q --changed "$work/range.abap"
fi

# --- interrupted runs: the files under way finish, nothing is left behind
tree=$work/tree
mkdir -p "$tree"
for i in $(seq 1 40); do
  mkdir -p "$tree/d$i"
  for j in $(seq 1 50); do printf 'data x%d type i.\nwrite x%d.\n' "$j" "$j" > "$tree/d$i/f$j.abap"; done
done
# Whether the process catches the signal (its number) yet: before that, it would simply die of it.
catches() {
  local mask
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2> /dev/null)
  [[ -n "$mask" ]] && (((16#$mask >> ($2 - 1)) & 1))
}
for signal in INT TERM HUP; do
  find "$tree" -name '*.abap' -exec sed -i 's/.*/\L&/' {} +
  case $signal in INT) number=2 want=130 ;; TERM) number=15 want=143 ;; HUP) number=1 want=129 ;; esac
  "$zindle" -j2 "$tree" 2> "$work/err" & pid=$!
  for _ in $(seq 1 500); do catches "$pid" "$number" && break; sleep 0.01; done
  sleep 0.02; kill -s "$signal" "$pid" 2> /dev/null; wait "$pid"; status=$?
  if [[ $status -ne 0 ]]; then
    [[ $status -eq $want ]] || fail "SIG$signal: status $status, wanted $want"
    grep -q "^zindle: [0-9]* files, [0-9]* converted; interrupted$" "$work/err" ||
      fail "SIG$signal summary: $(cat "$work/err")"
  fi
  no_temporary_files "$tree"
done
# A kill that cannot be caught: whatever it leaves is named by the next run, never deleted.
for i in 1 2 3 4 5; do
  find "$tree" -name '*.abap' -exec sed -i 's/.*/\L&/' {} +
  "$zindle" -q -j2 "$tree" & pid=$!
  sleep "0.0$i"; kill -KILL "$pid"; wait "$pid" 2>/dev/null
done
left=$(find "$tree" -name '.*.zindle-*' | sort)
named=$("$zindle" --check "$tree" 2>&1 >/dev/null | sed -n 's/^zindle: \(.*\): left over from an interrupted run$/\1/p' | sort)
[[ "$left" == "$named" ]] || fail "leftovers named: $named, found: $left"
[[ "$left" == "$(find "$tree" -name '.*.zindle-*' | sort)" ]] || fail "a leftover was deleted"
[[ -z "$left" ]] || echo "note: $(wc -l <<<"$left") file(s) left by kill -9" >&2

# --- binary files are refused, named or walked, unless forced
cp /bin/true "$work/t.abap"
"$zindle" "$work/t.abap" 2> "$work/err"; status=$?
[[ $status -eq 2 ]] && grep -q "t.abap: not a text file$" "$work/err" || fail "binary named: $status $(cat "$work/err")"
cmp -s /bin/true "$work/t.abap" || fail "a binary file was written"
expect_status 0 "--force on a binary file" "$zindle" -q --force "$work/t.abap"

# --- the corpus: converted, then checked clean; the diff on the original is letter case only
if [[ -n "$corpus" && -d "$corpus" ]]; then
  copy=$work/corpus
  cp -r "$corpus" "$copy"
  expect_status 0 "convert the corpus" "$zindle" -u -q "$copy"
  expect_status 0 "check the converted corpus" "$zindle" -u -q --check "$copy"
  (cd "$corpus" && find . -name '*.abap' -print0) | while IFS= read -r -d '' f; do
    cmp -s <(tr 'A-Z' 'a-z' < "$corpus/$f") <(tr 'A-Z' 'a-z' < "$copy/$f") || echo "$f"
  done > "$work/changed-more"
  [[ ! -s "$work/changed-more" ]] || fail "more than letter case changed in: $(head -3 "$work/changed-more")"
  "$zindle" -u -q --diff "$corpus" > "$work/corpus.diff"; status=$?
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

# --- --like-window writes what the window's Open then Save writes, for every corpus file
if [[ -n "$corpus" && -d "$corpus" && -n "$window_save" ]]; then
  for choice in upper lower; do
    rm -rf "$work/win" "$work/like"
    cp -r "$corpus" "$work/win"; cp -r "$corpus" "$work/like"
    find "$work/win" -type f \( -iname '*.abap' -o -iname '*.abp' \) -print0 | xargs -0 "$window_save" "$choice" ||
      fail "window_save $choice"
    "$zindle" -q --like-window "--$choice" "$work/like" || fail "--like-window --$choice: status $?"
    diff -r -q "$work/win" "$work/like" > "$work/differ" || fail "--like-window --$choice differs: $(head -3 "$work/differ")"
  done
fi

# --- the pre-commit hooks, run by pre-commit in a scratch repository: they follow its .zindle
if [[ -n "$source_dir" && -d "$source_dir/.git" ]] && command -v pre-commit > /dev/null; then
  scratch=$work/precommit
  mkdir -p "$scratch/gen" && git init -q "$scratch"
  printf 'case = keywords-upper\nexclude = gen/\n' > "$scratch/.zindle"
  printf 'data x type i.\n' > "$scratch/z.abap"; cp "$scratch/z.abap" "$scratch/gen/g.abap"
  git -C "$scratch" add -A
  hook() { (cd "$scratch" && PATH="$(dirname "$zindle"):$PATH" PRE_COMMIT_HOME="$work/pre-commit-home" \
            pre-commit try-repo "$source_dir" "$1" --all-files > "$work/hook.out" 2>&1); }
  hook zindle-check; [[ $? -eq 1 ]] || fail "zindle-check hook passed a file out of style: $(tail -5 "$work/hook.out")"
  hook zindle; [[ $? -eq 1 ]] || fail "zindle hook did not report the file it changed: $(tail -5 "$work/hook.out")"
  [[ "$(cat "$scratch/z.abap")" == "DATA x TYPE i." ]] || fail "zindle hook: $(cat "$scratch/z.abap")"
  [[ "$(cat "$scratch/gen/g.abap")" == "data x type i." ]] || fail "zindle hook converted an excluded file"
  git -C "$scratch" add -A
  hook zindle-check || fail "zindle-check hook after the fix: $(tail -5 "$work/hook.out")"
fi

# --- git as git sees it: a repository git refuses (another user's, an unreadable .git), a
# revision that names no commit, a repository without commits, a file with a merge conflict
if command -v git > /dev/null; then
  gitwho=$work/gitwho
  for kind in owned unreadable; do
    mkdir -p "$gitwho/$kind/gen" && git init -q "$gitwho/$kind"
    printf 'gen/\n' > "$gitwho/$kind/.gitignore"; printf 'write g.\n' > "$gitwho/$kind/gen/g.abap"
  done
  if [[ $(id -u) -eq 0 ]] && command -v setpriv > /dev/null; then
    chmod 755 "$work" "$gitwho"; chmod -R a+rwX "$gitwho"  # root's repositories, open to all
    chmod 700 "$gitwho/unreadable/.git"
    as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
    for kind in owned unreadable; do
      reason="dubious ownership: owned by another user"
      [[ $kind == unreadable ]] && reason="cannot read $gitwho/$kind/.git: Permission denied"
      want="zindle: $gitwho/$kind: git refuses this repository ($reason); its ignore rules are not applied"
      expect_status 2 "a repository git refuses ($kind)" as_nobody "$zindle" -q "$gitwho/$kind" 2> "$work/err"
      [[ "$(cat "$work/err")" == "$want" ]] || fail "refused ($kind), said once: $(cat "$work/err")"
      [[ "$(cat "$gitwho/$kind/gen/g.abap")" == "write g." ]] || fail "refused ($kind): an ignored file written"
      expect_status 0 "--no-ignore in a repository git refuses ($kind)" \
        as_nobody "$zindle" -u -q --no-ignore "$gitwho/$kind" 2> "$work/err"
      [[ "$(cat "$gitwho/$kind/gen/g.abap")" == "WRITE G." ]] || fail "--no-ignore ($kind)"
      printf 'write g.\n' > "$gitwho/$kind/gen/g.abap"
      expect_status 2 "--changed in a repository git refuses ($kind)" \
        as_nobody "$zindle" -q --no-ignore --changed "$gitwho/$kind" 2> "$work/err"
      grep -qF -- "--changed: $gitwho/$kind: git refuses this repository ($reason)" "$work/err" ||
        fail "--changed, refused ($kind): $(cat "$work/err")"
    done
  else
    echo "skipped: repositories git refuses (needs root and setpriv to run as another user)"
  fi
  # No commits yet: every file is new, the ignored one left.
  expect_status 0 "--changed without commits" "$zindle" -q --changed "$gitwho/owned" 2> "$work/err"
  [[ "$(cat "$gitwho/owned/gen/g.abap")" == "write g." ]] || fail "--changed without commits: ignored file"
  printf 'write n.\n' > "$gitwho/owned/n.abap"
  out=$("$zindle" --check --changed "$gitwho/owned" 2> "$work/err")
  [[ "$out" == "$gitwho/owned/n.abap" ]] || fail "--changed without commits: $out $(cat "$work/err")"
  # A tree is no commit; a conflicted file is named, not passed over.
  merge=$work/merge
  mkdir -p "$merge/src" && git init -q "$merge"
  printf 'write a.\n' > "$merge/src/a.abap"; printf 'write b.\n' > "$merge/b.abap"
  git -C "$merge" add -A && git -C "$merge" commit -qm one
  expect_status 2 "--changed=HEAD:src" "$zindle" -q --changed=HEAD:src "$merge" 2> "$work/err"
  grep -qF "'HEAD:src' names no commit" "$work/err" || fail "--changed=HEAD:src: $(cat "$work/err")"
  git -C "$merge" checkout -qb other && printf 'write x.\n' > "$merge/src/a.abap"
  git -C "$merge" commit -qam x && git -C "$merge" checkout -q -
  printf 'write y.\n' > "$merge/src/a.abap" && git -C "$merge" commit -qam y
  git -C "$merge" merge -q other > /dev/null 2>&1
  printf 'write c.\n' > "$merge/b.abap"
  expect_status 2 "--changed with a merge conflict" "$zindle" -u -q --changed "$merge" 2> "$work/err"
  grep -qF "src/a.abap: --changed: has a merge conflict" "$work/err" || fail "conflict: $(cat "$work/err")"
  [[ "$(cat "$merge/b.abap")" == "WRITE C." ]] || fail "conflict: the other change not converted"
fi

# --- another program writes the file between zindle's read and its save: in place, by renaming
# over it, by removing it, by appending. Its work is kept and the save refused with status 2, both
# where the file is replaced and where it is written in place (a second hard link). The test build
# runs ZINDLE_TEST_BEFORE_SAVE with the file's name at the moment the save checks the file.
if [[ -n "$save_hook" ]]; then
  race=$work/race
  mkdir -p "$race/writers"
  printf '#!/bin/sh\nprintf "write b.\\n" > "$1"\n' > "$race/writers/in-place"
  printf '#!/bin/sh\nprintf "write c.\\n" > "$1.new" && mv -f "$1.new" "$1"\n' > "$race/writers/rename-over"
  printf '#!/bin/sh\nrm -f "$1"\n' > "$race/writers/delete"
  printf '#!/bin/sh\nprintf "write d.\\n" >> "$1"\n' > "$race/writers/append"
  chmod +x "$race/writers/"*
  declare -A leaves=([in-place]=$'write b.' [rename-over]=$'write c.' [delete]=''
                     [append]=$'write a.\nwrite d.')
  for way in replaced in-place; do
    for writer in in-place rename-over delete append; do
      dir=$race/$way-$writer
      mkdir -p "$dir"
      f=$dir/prog.abap
      printf 'write a.\n' > "$f"
      touch -d '2001-01-01' "$f"
      [[ $way == in-place ]] && ln "$f" "$dir/other.abap"
      ZINDLE_TEST_BEFORE_SAVE=$race/writers/$writer "$save_hook" --keywords=upper "$f" 2> "$work/err"
      status=$?
      what="$writer before a save $way"
      [[ $status -eq 2 ]] || fail "$what: status $status"
      grep -qxF "zindle: $f: changed by another program while it was converted" "$work/err" ||
        fail "$what: $(cat "$work/err")"
      if [[ $writer == delete ]]; then
        [[ ! -e $f ]] || fail "$what: the removed file is back"
      else
        [[ "$(cat "$f")" == "${leaves[$writer]}" ]] || fail "$what: the file holds $(cat "$f")"
      fi
      no_temporary_files "$dir"
    done
  done
  # Unchanged meanwhile, the same build saves.
  printf 'write a.\n' > "$race/calm.abap"
  ZINDLE_TEST_BEFORE_SAVE=true "$save_hook" -q --keywords=upper "$race/calm.abap" ||
    fail "a file nobody else wrote: status $?"
  [[ "$(cat "$race/calm.abap")" == "WRITE a." ]] || fail "calm: $(cat "$race/calm.abap")"
fi

# --- a size limit (ulimit -f) on both ways of saving: the file as it was, or wholly new
limit=$work/limit
for way in replaced in-place; do
  mkdir -p "$limit/$way"
  big=$limit/$way/big.abap small=$limit/$way/small.abap
  for ((i = 0; i < 40000; i++)); do echo "write x."; done > "$big"  # 360 KB, 400 KB with CR LF
  head -n 1000 "$big" > "$small"
  cp "$big" "$limit/big.before"
  [[ $way == in-place ]] && ln "$big" "$limit/$way/big.link" && ln "$small" "$limit/$way/small.link"
  (ulimit -f 256; "$zindle" -q --line-ends=crlf "$big" 2> "$work/err"); status=$?
  [[ $status -eq 2 ]] || fail "ulimit -f, $way: status $status"
  grep -q "big.abap: cannot write file" "$work/err" || fail "ulimit -f, $way: $(cat "$work/err")"
  cmp -s "$big" "$limit/big.before" || fail "ulimit -f, $way: the file changed"
  (ulimit -f 256; "$zindle" -q --line-ends=crlf "$small") || fail "ulimit -f, $way, a file that fits: status $?"
  [[ $(wc -c < "$small") -eq 10000 && $(grep -c $'\r$' "$small") -eq 1000 ]] ||
    fail "ulimit -f, $way: the file that fits is not wholly new"
  no_temporary_files "$limit/$way"
done

# === Links, names of one file, standard output's errors, hostile .zindle files ===============
# --- links out of the tree are not followed; one file under several names is converted once
links=$work/links
mkdir -p "$links/tree/sub" "$links/outside"
printf 'write o.\n' > "$links/outside/victim.abap"
printf 'write i.\n' > "$links/tree/in.abap"
ln -s ../outside/victim.abap "$links/tree/out.abap"        # relative, out of the tree
ln -s "$links/outside/victim.abap" "$links/tree/sub/abs.abap"  # absolute, out of the tree
ln -s ../in.abap "$links/tree/sub/alias.abap"              # inside: the same file
ln "$links/tree/in.abap" "$links/tree/hard.abap"             # a second name
"$zindle" -u "$links/tree" 2> "$work/err"; status=$?
[[ $status -eq 0 ]] || fail "a walk with links: status $status: $(cat "$work/err")"
[[ "$(cat "$links/outside/victim.abap")" == "write o." ]] || fail "a walk rewrote a file outside the tree"
[[ "$(cat "$links/tree/in.abap")" == "WRITE I." && -L "$links/tree/sub/alias.abap" ]] ||
  fail "a link inside the tree: $(cat "$links/tree/in.abap")"
grep -q "tree/out.abap: a link out of .*; not followed$" "$work/err" || fail "link out not told: $(cat "$work/err")"
grep -q "^zindle: 1 files, 1 converted$" "$work/err" || fail "one file by three names: $(cat "$work/err")"
# Named on the command line: only with --force.
expect_status 2 "a named link" "$zindle" "$links/tree/out.abap" 2> "$work/err"
grep -q "out.abap: a symbolic link; --force converts the file it leads to$" "$work/err" ||
  fail "named link: $(cat "$work/err")"
[[ "$(cat "$links/outside/victim.abap")" == "write o." ]] || fail "a named link was followed"
expect_status 0 "a named link with --force" "$zindle" -u -q --force "$links/tree/out.abap"
[[ "$(cat "$links/outside/victim.abap")" == "WRITE O." ]] || fail "--force on a named link"
# The same file twice, by a path and a hard link, on two workers: one conversion, no race.
for round in 1 2 3 4 5 6 7 8; do
  printf 'write i.\n' > "$links/tree/in.abap"
  "$zindle" -j2 "$links/tree/in.abap" "$links/tree/hard.abap" "$links/tree/in.abap" 2> "$work/err" ||
    { fail "one file by two names, -j2, round $round: $(cat "$work/err")"; break; }
done
grep -q "^zindle: 1 files, 1 converted$" "$work/err" || fail "one file by two names: $(cat "$work/err")"

# --- standard output's errors fail the run: a full device, a closed descriptor, a broken pipe
printf 'write x.\n' > "$work/x.abap"
expect_status 2 "standard output on /dev/full" "$zindle" < "$work/x.abap" > /dev/full 2> "$work/err"
grep -q "^zindle: standard output: No space left on device$" "$work/err" || fail "/dev/full: $(cat "$work/err")"
expect_status 2 "--check listing on /dev/full" "$zindle" --check "$work/x.abap" > /dev/full 2> /dev/null
expect_status 2 "--help on /dev/full" "$zindle" --help > /dev/full 2> /dev/null
expect_status 2 "standard output closed" "$zindle" < "$work/x.abap" >&- 2> "$work/err"
grep -q "^zindle: standard output: Bad file descriptor$" "$work/err" || fail "closed: $(cat "$work/err")"
"$zindle" - < "$work/big.abap" 2> "$work/err" | head -c1 > /dev/null
status=${PIPESTATUS[0]}
[[ $status -eq 2 && ! -s "$work/err" ]] || fail "a broken pipe: status $status, $(cat "$work/err")"
# 600 KB to a 256 KB tmpfs, in a mount namespace of its own where one may be made.
mkdir -p "$work/small"
head -c 600000 /dev/zero | tr '\0' 'a' > "$work/wide.abap"
if unshare -m --propagation private true 2> /dev/null; then
  unshare -m --propagation private bash -c '
    mount -t tmpfs -o size=256k zindle-test "$1" 2> /dev/null || exit 77
    "$2" < "$3" > "$1/out" 2> "$4"' _ "$work/small" "$zindle" "$work/wide.abap" "$work/err"
  status=$?
  if [[ $status -ne 77 ]]; then
    [[ $status -eq 2 ]] || fail "a full tmpfs for standard output: status $status"
    grep -q "^zindle: standard output: No space left on device$" "$work/err" || fail "full tmpfs: $(cat "$work/err")"
  fi
fi

# --- hostile and odd .zindle files: refused by name, or read as meant, within time and memory
# A sanitizer's build cannot start under a memory limit and runs slower: there only time is
# bounded, loosely.
if (ulimit -v 200000; "$zindle" --version) > /dev/null 2>&1; then
  limited() { local kb=$1 seconds=$2; shift 2; (ulimit -v "$kb"; timeout "$seconds" "$@"); }
  memory_limits=yes
else
  limited() { local seconds=$(($2 * 4)); shift 2; timeout "$seconds" "$@"; }
  memory_limits=
fi
cfg=$work/cfg
mkdir -p "$cfg"
printf 'write a.\n' > "$cfg/a.abap"
for kind in zero fifo large; do
  rm -f "$cfg/.zindle"
  case $kind in
    zero) ln -s /dev/zero "$cfg/.zindle"; want="not a regular file; a configuration file must be one" ;;
    fifo) mkfifo "$cfg/.zindle"; want="not a regular file; a configuration file must be one" ;;
    large) head -c 70000 /dev/zero | tr '\0' '\n' > "$cfg/.zindle"; want="larger than 64 KiB; too large for a configuration file" ;;
  esac
  limited 200000 10 "$zindle" "$cfg" 2> "$work/err"; status=$?
  [[ $status -eq 2 ]] || fail ".zindle $kind: status $status"
  grep -qF "zindle: $cfg/.zindle: $want" "$work/err" || fail ".zindle $kind: $(cat "$work/err")"
  [[ "$(cat "$cfg/a.abap")" == "write a." ]] || fail ".zindle $kind: a file was converted"
done
rm -f "$cfg/.zindle"
# A byte-order mark; '#' inside a value (abapGit's namespaces), comments first on a line or after a blank.
printf '\xef\xbb\xbfcase = lower  # the team style\n  # exclude = a.abap\nexclude = #dmo#*\n' > "$cfg/.zindle"
printf 'WRITE b.\n' > "$cfg/#dmo#cl_x.clas.abap"
printf 'WRITE A.\n' > "$cfg/a.abap"
expect_status 0 "a .zindle with a byte-order mark and '#' in a glob" "$zindle" -q "$cfg"
[[ "$(cat "$cfg/a.abap")" == "write a." && "$(cat "$cfg/#dmo#cl_x.clas.abap")" == "WRITE b." ]] ||
  fail "mark or '#': $(cat "$cfg/a.abap") / $(cat "$cfg/#dmo#cl_x.clas.abap")"
rm -f "$cfg/.zindle" "$cfg/#dmo#cl_x.clas.abap"
# Globs that took exponential time: 10,000 stars, and many stars that must fail against a long name.
stars=$(printf '%*s' 10000 '' | tr ' ' '*')
alternating=$(printf '%*s' 5000 '' | sed 's/ /a*/g')
printf 'write a.\n' > "$cfg/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.abap"
for glob in "${stars}x" "${alternating}b" "*a*a*a*a*a*a*a*a*b" "**a**a**a**a**a**a**a**a**b"; do
  limited 200000 1 "$zindle" --check -q --exclude="$glob" "$cfg" > /dev/null; status=$?
  [[ $status -eq 1 ]] || fail "exclude of ${#glob} characters: status $status"
done
# 2,000 folders deep, a .zindle with one exclude in each: within 5 s and 200 MB.
deep=$work/deep
mkdir -p "$deep"
# Made by paths from the top: a shell that goes down by cd slows with each level.
(cd "$deep" && below=$(printf 'd/%.0s' $(seq 2000)) && mkdir -p "$below" && below= &&
 for level in $(seq 2000); do printf 'exclude = x%d*\n' "$level" > "$below.zindle"; below+=d/; done &&
 printf 'write a.\n' > "${below}a.abap") || fail "cannot make a tree 2,000 deep"
limited 200000 5 "$zindle" --check "$deep" > /dev/null 2> "$work/err"; status=$?
[[ $status -eq 1 ]] || fail "2,000 folders deep: status $status, $(tail -2 "$work/err")"
# Out of memory while the configuration is merged: a clear error, not an abort.
hungry=$work/hungry
mkdir -p "$hungry"
excludes=$(seq -f 'exclude = n%.0f' 4000)
(cd "$hungry" && mkdir -p "$(printf 'd/%.0s' $(seq 200))" && below= &&
 for level in $(seq 200); do printf '%s\n' "$excludes" > "$below.zindle"; below+=d/; done)
if [[ -n $memory_limits ]]; then
  limited 300000 60 "$zindle" --check "$hungry" > /dev/null 2> "$work/err"; status=$?
  [[ $status -eq 2 ]] || fail "out of memory: status $status"
  grep -q "^zindle: out of memory$" "$work/err" || fail "out of memory: $(tail -2 "$work/err")"
fi
# SIGTERM while those globs are merged and matched (seconds of work) ends the run there, not
# after: a watchdog kills what still runs a while later.
"$zindle" --check "$hungry" > /dev/null 2> "$work/err" &
pid=$!
for _ in $(seq 1 500); do catches "$pid" 15 && break; sleep 0.01; done
sleep 0.3; kill -TERM "$pid"
(sleep 3; kill -KILL "$pid" 2> /dev/null) &
watchdog=$!
wait "$pid"; status=$?
kill "$watchdog" 2> /dev/null; wait "$watchdog" 2> /dev/null
[[ $status -eq 143 ]] || fail "SIGTERM while the jobs are collected: status $status"
grep -q "^zindle: 0 files, 0 would change; interrupted$" "$work/err" ||
  fail "SIGTERM while the jobs are collected: $(cat "$work/err")"
rm -rf "$deep" "$hungry"

# Selection-screen blocks: indented by default, at their column with screen-blocks = flat in a
# .zindle (teams on releases before 7.54) or --screen-blocks=flat.
screens=$work/screens
mkdir -p "$screens"
printf 'SELECTION-SCREEN BEGIN OF BLOCK b1.\nPARAMETERS p TYPE i.\nSELECTION-SCREEN END OF BLOCK b1.\n' \
  > "$screens/a.abap"
out=$("$zindle" --no-config --indent --keep-case - < "$screens/a.abap")
[[ $out == *$'\n  PARAMETERS p'* ]] || fail "screen blocks by default: $out"
out=$("$zindle" --no-config --indent --keep-case --screen-blocks=flat - < "$screens/a.abap")
[[ $out == *$'\nPARAMETERS p'* ]] || fail "--screen-blocks=flat: $out"
printf 'indent = true\ncase = keep\nscreen-blocks = flat\n' > "$screens/.zindle"
expect_status 0 "screen-blocks = flat keeps the block flat" "$zindle" -q --check "$screens"
grep -q "^screen-blocks = flat" <("$zindle" --print-config "$screens/a.abap") ||
  fail "--print-config shows screen-blocks"
printf 'screen-blocks = deep\n' > "$screens/.zindle"
expect_status 2 "a bad screen-blocks value" "$zindle" -q --check "$screens"
rm -rf "$screens"
# --- the class builder's generated parts: kept in every mode, never flagged, unless turned off
gen=$work/generated
mkdir -p "$gen"
printf '%s\n' 'class ZCX_A definition' '  public' '  inheriting from CX_STATIC_CHECK' \
  '  create public .' '' 'public section.' '' '  methods CONSTRUCTOR' '    importing' \
  '      !PREVIOUS like PREVIOUS optional .' 'PROTECTED SECTION.' 'DATA X TYPE I.' \
  'ENDCLASS.' 'CLASS ZCX_A IMPLEMENTATION.' '  method CONSTRUCTOR.' 'CALL METHOD SUPER->CONSTRUCTOR' \
  'EXPORTING' 'PREVIOUS = PREVIOUS' '.' '  endmethod.' 'ENDCLASS.' > "$gen/zcx_a.clas.abap"
cp "$gen/zcx_a.clas.abap" "$work/generated.orig"
out=$("$zindle" --check --report=lines --keywords=upper "$gen" 2>/dev/null); status=$?
[[ $status -eq 1 && "$out" == "$gen/zcx_a.clas.abap:12: not in the style" ]] ||
  fail "generated, --keywords=upper --check: status $status, $out"
out=$("$zindle" --check --report=lines --indent "$gen" 2>/dev/null); status=$?
[[ $status -eq 1 && "$out" == "$gen/zcx_a.clas.abap:11: not in the style"$'\n'"$gen/zcx_a.clas.abap:12: not in the style" ]] ||
  fail "generated, --indent --check: status $status, $out"
expect_status 1 "generated, --no-keep-generated flags them" \
  "$zindle" --check -q --keywords=upper --no-keep-generated "$gen/zcx_a.clas.abap" > /dev/null
[[ $("$zindle" --check --report=lines --keywords=upper --no-keep-generated "$gen" 2>/dev/null | wc -l) -ge 12 ]] ||
  fail "generated, --no-keep-generated: too few lines flagged"
printf 'keep-generated = false\n' > "$gen/.zindle"
expect_status 1 "generated, keep-generated = false" "$zindle" --check -q --keywords=upper --lines=1:1 "$gen/zcx_a.clas.abap" > /dev/null
rm "$gen/.zindle"
expect_status 0 "generated, --lines over them" "$zindle" --check -q --keywords=upper --lines=1:10 --lines=14:21 "$gen/zcx_a.clas.abap"
"$zindle" -q --keywords=upper --indent "$gen" || fail "generated: convert"
sed -n '1,10p;13,21p' "$work/generated.orig" > "$work/generated.kept"
[[ "$(sed -n '1,10p;13,21p' "$gen/zcx_a.clas.abap")" == "$(cat "$work/generated.kept")" ]] ||
  fail "generated: a kept line changed: $(diff "$work/generated.kept" <(sed -n '1,10p;13,21p' "$gen/zcx_a.clas.abap"))"
[[ "$(sed -n '11,12p' "$gen/zcx_a.clas.abap")" == $'  PROTECTED SECTION.\n    DATA x TYPE i.' ]] ||
  fail "generated: the part written by hand: $(sed -n '11,12p' "$gen/zcx_a.clas.abap")"
expect_status 0 "generated, checked after the conversion" "$zindle" --check -q --keywords=upper --indent "$gen"
rm -rf "$gen" "$work/generated.orig" "$work/generated.kept"
# --- the default style: with no configuration and no case option, keywords upper and indented
out=$(printf 'data lv_X type i.\nif lv_x = 1.\nwrite lv_x.\nendif.\n' | "$zindle" --no-config)
[[ "$out" == $'DATA lv_x TYPE i.\nIF lv_x = 1.\n  WRITE lv_x.\nENDIF.' ]] || fail "the default style: $out"
# A .zindle that chooses no case leaves the default; a case chosen keeps its meaning, unindented.
defaults=$work/defaults
mkdir -p "$defaults"
printf 'exclude = gen/\n' > "$defaults/.zindle"
printf 'if a = 1.\nwrite a.\nendif.\n' > "$defaults/p.abap"
cp "$defaults/p.abap" "$defaults/q.abap"
"$zindle" -q "$defaults/p.abap"
[[ "$(cat "$defaults/p.abap")" == $'IF a = 1.\n  WRITE a.\nENDIF.' ]] || fail "the default beside a .zindle: $(cat "$defaults/p.abap")"
"$zindle" -q --upper "$defaults/q.abap"
[[ "$(cat "$defaults/q.abap")" == $'IF A = 1.\nWRITE A.\nENDIF.' ]] || fail "--upper: $(cat "$defaults/q.abap")"
out=$(cd "$defaults" && "$zindle" --print-config p.abap)
grep -q "^case = keywords-upper  *# default$" <<<"$out" && grep -q "^indent = true  *# default$" <<<"$out" ||
  fail "--print-config of the defaults: $out"
[[ "$(printf 'if a.\nwrite a.\nendif.\n' | "$zindle" --indent)" == $'if a.\n  write a.\nendif.' ]] ||
  fail "--indent alone no longer keeps the letters"
[[ "$(printf 'if a.\n  write a.\nendif.\n' | "$zindle" --no-indent)" == $'IF a.\n  WRITE a.\nENDIF.' ]] ||
  fail "--no-indent alone: keywords upper, lines where they are"
if [[ -n "$corpus" && -d "$corpus" ]]; then
  rm -rf "$work/default" "$work/named"
  cp -r "$corpus" "$work/default"; cp -r "$corpus" "$work/named"
  "$zindle" -q --no-config "$work/default"
  "$zindle" -q --no-config --keywords=upper --indent "$work/named"
  diff -r -q "$work/default" "$work/named" > "$work/differ" ||
    fail "the default is not --keywords=upper --indent on the corpus: $(head -3 "$work/differ")"
  rm -rf "$work/default" "$work/named"
fi

# --- names as written: keywords in the case chosen, every other word exactly as it stands
rap=$work/rap.abap
printf 'select from /DMO/I_Supplement fields SupplementID into table @data(Result). " Keep\nloop at Keys into data(Row).\n  Row-TravelID = <Carrier>-CurrencyCode.\n  message = |Total: { Price currency = CurrencyCode }|.\nendloop.\n' > "$rap"
want=$'SELECT FROM /DMO/I_Supplement FIELDS SupplementID INTO TABLE @DATA(Result). " Keep\nLOOP AT Keys INTO DATA(Row).\n  Row-TravelID = <Carrier>-CurrencyCode.\n  message = |Total: { Price CURRENCY = CurrencyCode }|.\nENDLOOP.'
[[ "$("$zindle" --no-config --keywords=upper --names=keep - < "$rap")" == "$want" ]] ||
  fail "--names=keep: $("$zindle" --no-config --keywords=upper --names=keep - < "$rap")"
[[ "$("$zindle" --no-config --keywords=lower --names=keep - < "$rap" | head -1)" == \
   'select from /DMO/I_Supplement fields SupplementID into table @data(Result). " Keep' ]] ||
  fail "--keywords=lower --names=keep"
names=$work/names
mkdir -p "$names"
printf 'case = keywords-upper\nnames = keep\n' > "$names/.zindle"
printf '%s\n' "$want" > "$names/ok.abap"
expect_status 0 "--check never flags a name's case" "$zindle" -q --check "$names"
out=$("$zindle" --check --report=lines --names=other "$names/ok.abap" 2>/dev/null)
[[ "$out" == "$names/ok.abap:1: not in the style"$'\n'"$names/ok.abap:2: not in the style"$'\n'"$names/ok.abap:3: not in the style"$'\n'"$names/ok.abap:4: not in the style" ]] ||
  fail "--names=other over names = keep: $out"
out=$(cd "$names" && "$zindle" --print-config ok.abap)
grep -q "^names = keep  *# $names/.zindle:2$" <<<"$out" || fail "--print-config names: $out"
"$zindle" --no-config --names=keep --upper - < "$rap" > /dev/null 2> "$work/err"; status=$?
[[ $status -eq 2 ]] && grep -q "^zindle: --names=keep: names are kept only with a keyword case" "$work/err" ||
  fail "--names=keep --upper: $status $(cat "$work/err")"

# --- only ABAP files: a named file that no include takes is told and left, unless forced
meta=$work/meta
mkdir -p "$meta"
printf '<?xml version="1.0"?>\n<abapGit version="v1.0.0">my class</abapGit>\n' > "$meta/zcl_a.clas.xml"
printf 'write a.\n' > "$meta/zcl_a.clas.abap"
cp "$meta/zcl_a.clas.xml" "$work/meta.orig"
"$zindle" -u "$meta"/* > /dev/null 2> "$work/err"; status=$?
[[ $status -eq 0 ]] || fail "a named file no include takes: status $status"
grep -qxF "zindle: $meta/zcl_a.clas.xml: not an ABAP file (use --force to convert it)" "$work/err" ||
  fail "a named file no include takes: $(cat "$work/err")"
grep -qx "zindle: 1 files, 1 converted" "$work/err" || fail "counts beside a file not taken: $(cat "$work/err")"
cmp -s "$meta/zcl_a.clas.xml" "$work/meta.orig" || fail "a named .xml file was converted"
[[ "$(cat "$meta/zcl_a.clas.abap")" == "WRITE A." ]] || fail "the source beside the .xml"
expect_status 0 "--include takes a named file" "$zindle" -q -u --check --include='*.abap' "$meta/zcl_a.clas.abap"
expect_status 0 "--force on a file no include takes" "$zindle" -q -u --force "$meta/zcl_a.clas.xml"
grep -q "<ABAPGIT" "$meta/zcl_a.clas.xml" || fail "--force did not take the .xml"
[[ "$(printf 'write a.\n' | "$zindle" -u --stdin-filename "$meta/x.xml")" == "WRITE A." ]] ||
  fail "standard input standing for a file no include takes"

# --- pinning: required-version in a .zindle, --config for a file the walk would not find
pin=$work/pin
mkdir -p "$pin"
printf 'write a.\n' > "$pin/a.abap"
version=$("$zindle" --version | cut -d' ' -f2)
printf 'case = upper\nrequired-version = %s\n' "$version" > "$pin/.zindle"
expect_status 0 "required-version of this build" "$zindle" -q "$pin"
[[ "$(cat "$pin/a.abap")" == "WRITE A." ]] || fail "required-version of this build: $(cat "$pin/a.abap")"
printf 'case = lower\nrequired-version = >=999\n' > "$pin/.zindle"
"$zindle" "$pin" 2> "$work/err"; status=$?
[[ $status -eq 2 && "$(cat "$work/err")" == "zindle: $pin/.zindle:2: required-version is >=999, and this is zindle $version" ]] ||
  fail "another required-version: $status $(cat "$work/err")"
[[ "$(cat "$pin/a.abap")" == "WRITE A." ]] || fail "a file converted under another required-version"
printf 'required-version = latest\n' > "$pin/.zindle"
expect_status 2 "a required-version of no form" "$zindle" -q --check "$pin"
conf=$work/conf
mkdir -p "$conf/team" "$conf/src/gen"
printf 'case = lower\n' > "$conf/src/.zindle"  # not read: --config takes the place of the walk's files
printf 'case = keywords-upper\nindent = true\nexclude = gen/\n' > "$conf/team/style.ini"
printf 'if a = 1.\nwrite a.\nendif.\n' > "$conf/src/p.abap"; cp "$conf/src/p.abap" "$conf/src/gen/g.abap"
(cd "$conf" && "$zindle" -q --config team/style.ini src) || fail "--config: status $?"
[[ "$(cat "$conf/src/p.abap")" == $'IF a = 1.\n  WRITE a.\nENDIF.' ]] || fail "--config: $(cat "$conf/src/p.abap")"
[[ "$(head -1 "$conf/src/gen/g.abap")" == "if a = 1." ]] || fail "--config's excludes"
out=$(cd "$conf" && "$zindle" --config=team/style.ini --print-config src/p.abap --no-indent)
grep -q "^case = keywords-upper  *# team/style.ini:1$" <<<"$out" && grep -q "^indent = false  *# --no-indent$" <<<"$out" ||
  fail "--config in --print-config, options over it: $out"
out=$(printf 'if a.\nwrite a.\nendif.\n' | (cd "$conf/src" && "$zindle" --config ../team/style.ini))
[[ "$out" == $'IF a.\n  WRITE a.\nENDIF.' ]] || fail "--config on standard input: $out"
(cd "$conf" && "$zindle" --config missing.ini src) 2> "$work/err"; status=$?
[[ $status -eq 2 && "$(cat "$work/err")" == "zindle: missing.ini: no such configuration file" ]] ||
  fail "a missing --config: $status $(cat "$work/err")"
expect_status 2 "--config with --no-config" "$zindle" --config "$conf/team/style.ini" --no-config "$conf/src"

# --- the front door: no path on a terminal is a hint; hidden folders are walked, not version control's
if command -v script > /dev/null; then
  out=$(script -qec "$zindle -u" /dev/null < /dev/null); status=$?
  [[ $status -eq 2 && "$out" == "zindle: no path given; "* ]] || fail "no path on a terminal: $status $out"
fi
[[ "$(printf 'write a.\n' | "$zindle" -u)" == "WRITE A." ]] || fail "no path, standard input a pipe"
hidden=$work/hidden
mkdir -p "$hidden/.meta/x" "$hidden/.git" "$hidden/.svn" "$hidden/.hg" "$hidden/.cache" "$hidden/.left"
for d in .meta/x .git .svn .hg .cache .left; do printf 'write a.\n' > "$hidden/$d/f.abap"; done
printf 'exclude = .left/\n' > "$hidden/.zindle"
out=$("$zindle" -u --check "$hidden" 2>/dev/null)
[[ "$out" == "$hidden/.cache/f.abap"$'\n'"$hidden/.meta/x/f.abap" ]] || fail "hidden folders walked: $out"
if command -v git > /dev/null; then
  git init -q "$hidden" && printf '.cache/\n' > "$hidden/.gitignore"
  out=$("$zindle" -u --check "$hidden" 2>/dev/null)
  [[ "$out" == "$hidden/.meta/x/f.abap" ]] || fail "a hidden folder git ignores: $out"
fi

# --- reports for CI: each read as its consumer reads it and validated against its schema
# (tests/cli/schemas, tests/cli/check_report.py), naming what --report=lines names, paths
# relative to the working directory, names that need escaping included
here=$(cd "$(dirname "$0")" && pwd)
if ! python3 -c 'import jsonschema' 2> /dev/null || ! command -v xmllint > /dev/null; then
  fail "reports: python3-jsonschema and xmllint are needed (scripts/setup-deps.sh test)"
else
  rep=$work/reports
  mkdir -p "$rep/src/sub"
  printf 'write a.\ndata x type i.\n' > "$rep/src/a \"q'<&>%,:.abap"
  printf 'WRITE a.\n' > "$rep/src/clean.abap"
  printf 'write b.\n' > "$rep/src/sub/ctl"$'\x01\t'"x.abap"
  printf 'write c.\n' > "$rep/src/sub/latin1-"$'\xe9'".abap"
  printf 'x\0y' > "$rep/src/binary.abap"
  (cd "$rep" && "$zindle" --check --report=lines --keywords=upper src 2> /dev/null) > "$work/lines.txt"
  python3 "$here/check_report.py" lines < "$work/lines.txt" > "$work/want.txt" || fail "reports: the lines report"
  python3 "$here/check_report.py" lines-xml < "$work/lines.txt" > "$work/want-xml.txt"
  [[ $(wc -l < "$work/want.txt") -eq 4 ]] || fail "reports: lines: $(cat "$work/want.txt")"
  for format in json checkstyle junit github sarif gitlab; do
    # Absolute paths given, relative ones reported.
    (cd "$rep" && "$zindle" --check --report=$format --keywords=upper "$rep/src" 2> "$work/err") > "$work/$format.out"
    status=$?
    [[ $status -eq 2 ]] || fail "--report=$format: status $status (a changed file and a binary one)"
    grep -q "^zindle: .*binary.abap: not a text file$" "$work/err" || fail "--report=$format: $(cat "$work/err")"
    python3 "$here/check_report.py" $format "$here/schemas" < "$work/$format.out" > "$work/got.txt" ||
      { fail "--report=$format does not validate"; continue; }
    want=$work/want.txt
    [[ $format == checkstyle || $format == junit ]] && want=$work/want-xml.txt
    { cat "$want"; echo "src/binary.abap:failed"; } | sort > "$work/want-all.txt"
    grep -v ':checked$' "$work/got.txt" | sort | diff "$work/want-all.txt" - > "$work/diff.txt" ||
      fail "--report=$format names other lines: $(cat "$work/diff.txt")"
    if [[ $format == json || $format == checkstyle || $format == junit ]]; then
      [[ $(grep -c ':checked$' "$work/got.txt") -eq 5 ]] || fail "--report=$format: not every file: $(cat "$work/got.txt")"
    fi
  done
  # Nothing to report is a valid report too, and the checker refuses what its consumer would.
  for format in json checkstyle junit sarif gitlab; do
    "$zindle" --check --report=$format --keywords=upper "$rep/src/clean.abap" 2> /dev/null |
      python3 "$here/check_report.py" $format "$here/schemas" > /dev/null || fail "--report=$format of a clean file"
  done
  for bad in json:'{"version": 1, "files": [{"path": "a", "status": "changed", "lines": [{"line": 0, "message": "x"}]}], "summary": {"files": 1, "changed": 1, "failed": 0}}' \
             gitlab:'[{"description": "x", "check_name": "c", "fingerprint": "f", "severity": "bad", "location": {"path": "a", "lines": {"begin": 1}}}]' \
             sarif:'{"version": "2.1.0", "runs": [{"tool": {"driver": {}}}]}' \
             checkstyle:'<checkstyle version="1"><file name="a"><error line="1" message="x"/></file></checkstyle>' \
             junit:'<testsuites><testsuite name="z" tests="1"><testcase name="a"/></testsuite></testsuites>' \
             github:'::error file=a,line=1,kind=x::m'; do
    printf '%s' "${bad#*:}" | python3 "$here/check_report.py" "${bad%%:*}" "$here/schemas" > /dev/null 2>&1 &&
      fail "check_report ${bad%%:*} took a bad report"
  done
  expect_status 2 "--report=json without --check" "$zindle" --report=json --keywords=upper "$rep/src/clean.abap"
  rm -rf "$rep" "$work"/*.out "$work"/want*.txt "$work/got.txt" "$work/lines.txt"
fi
# The layout rules from the outside: a .zindle preset, an option over it, --check and its lines.
lay=$work/layout
mkdir -p "$lay"
printf 'layout = clean\ncase = keep\n' > "$lay/.zindle"
printf 'a  = 1. b = 2.\nx = meth( a\n  ).\n' > "$lay/p.abap"
got=$("$zindle" --stdin-filename="$lay/p.abap" - < "$lay/p.abap")
[[ $got == $'a = 1.\nb = 2.\nx = meth( a ).' ]] || fail "layout = clean from .zindle: $got"
got=$("$zindle" --spaces=keep --stdin-filename="$lay/p.abap" - < "$lay/p.abap")
[[ $got == $'a  = 1.\nb = 2.\nx = meth( a ).' ]] || fail "--spaces=keep over the preset: $got"
got=$("$zindle" --check --report=lines "$lay/p.abap" 2> /dev/null || true)
[[ $got == *"p.abap:1"* && $got == *"p.abap:2"* && $got == *"p.abap:3"* ]] ||
  fail "--check --report=lines of a layout: $got"
rm -rf "$lay"

# --diff of a layout that splits and joins lines, on lone CR, CR LF and LF lines: patch (or git
# apply) turns the original into the formatted file.
dif=$work/diff-layout
mkdir -p "$dif"
printf 'a  = 1. b = 2.\rif a = 1. c = 3. endif.\r\r\r\rx = meth( a\r  ).' > "$dif/cr.abap"
printf 'method m.\r\ndata a type i.\r\nx = meth( a\r\n).\r\n\r\n\r\nendmethod.\r\n' > "$dif/crlf.abap"
printf 'a = 1.\nb = 2.\nc = 3.\nd = 4.\ne = 5. f = 6.\ng = 7.\nh = 8.\ni = 9.\nj = 1.\nk = 2.\nn = 5.\nl = 3. m = 4.\n' > "$dif/lf.abap"
for ends in keep lf; do
  for f in cr crlf lf; do
    style=(--no-config --keywords=upper --indent --layout=clean --line-ends=$ends)
    "$zindle" "${style[@]}" - < "$dif/$f.abap" > "$dif/want"
    cp "$dif/$f.abap" "$dif/got"
    "$zindle" "${style[@]}" --diff "$dif/$f.abap" 2> /dev/null | sed "s#^\(---\|+++\) .*#\1 $dif/got#" > "$dif/d"
    if command -v patch > /dev/null; then
      patch -s --binary "$dif/got" < "$dif/d" && cmp -s "$dif/got" "$dif/want" ||
        fail "--diff of a layout ($f, line ends $ends) does not patch the original into the result"
    elif command -v git > /dev/null; then
      (cd / && git apply --unsafe-paths -p0 "$dif/d") && cmp -s "$dif/got" "$dif/want" ||
        fail "--diff of a layout ($f, line ends $ends) does not apply to the original"
    fi
  done
done
grep -c '^@@' "$dif/d" | grep -qx 2 || fail "--diff of two changes apart is not two hunks: $(cat "$dif/d")"
rm -rf "$dif"

# --diff of a file whose name holds a blank: patch finds the file by the whole name.
blank=$work/diff-blank
mkdir -p "$blank"
printf 'write a.\r\n' > "$blank/my prog.abap"
if command -v patch > /dev/null; then
  (cd "$blank" && "$zindle" --no-config --upper --diff "my prog.abap" > d 2> /dev/null;
   patch -s -p0 --binary < d) && [[ $(cat "$blank/my prog.abap") == $'WRITE A.\r' ]] ||
    fail "--diff of a name with a blank does not patch the file"
fi
rm -rf "$blank"

[[ $failures -eq 0 ]] || exit 1
echo "ok"
