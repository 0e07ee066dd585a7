#!/usr/bin/env bash
# Real editors on `zindle --lsp`: Neovim's built-in client and Emacs with eglot each open a
# lowered corpus file beside a .zindle, format a range, then the whole file, and write it; what
# they write must be what `zindle --lines` and `zindle` give for the same file.
#   tests/editors/editors_from_outside.sh PATH_TO_zindle CORPUS_DIR
set -uo pipefail
zindle=$1
corpus=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
ran=0

src=$corpus/abap2xlsx/src/zcl_excel_autofilter.clas.abap
[[ -f "$src" ]] || { echo "no corpus file $src: skipped"; exit 77; }
mkdir "$work/project"
printf 'case = keywords-upper\nindent = true\n' > "$work/project/.zindle"
# Lowered and flattened: every line has something to do.
tr 'A-Z' 'a-z' < "$src" | sed 's/^ *//' > "$work/project/zcl_a.clas.abap"
file=$work/project/zcl_a.clas.abap
first=20 last=31
"$zindle" --stdin-filename "$file" < "$file" > "$work/whole.want"
"$zindle" --stdin-filename "$file" --lines=$first:$last < "$file" > "$work/range.want"
cmp -s "$work/whole.want" "$file" && fail "the fixture is already in the style"

run() {  # run NAME COMMAND...
  local name=$1
  shift
  rm -f "$work/range.got" "$work/whole.got"
  ZINDLE=$zindle ZINDLE_FILE=$file ZINDLE_FIRST=$first ZINDLE_LAST=$last \
    ZINDLE_RANGE_OUT=$work/range.got ZINDLE_WHOLE_OUT=$work/whole.got \
    HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state \
    timeout 120 "$@" > "$work/$name.log" 2>&1 || fail "$name: status $?: $(tail -5 "$work/$name.log")"
  cmp -s "$work/range.got" "$work/range.want" || fail "$name: the range formatted otherwise than --lines"
  cmp -s "$work/whole.got" "$work/whole.want" || fail "$name: the file formatted otherwise than zindle"
  cmp -s "$file" "$work/range.want" && fail "$name: wrote the file itself"
  ran=$((ran + 1))
  echo "$name: $(grep -h '^diagnostics' "$work/$name.log" || true) range and whole file as zindle gives them"
}

if command -v nvim > /dev/null; then
  run neovim nvim --headless -u NONE -i NONE -n -c "luafile $here/nvim_client.lua"
else
  echo "no nvim: Neovim skipped"
fi
if command -v emacs > /dev/null && [[ -d /usr/share/emacs/site-lisp/elpa/eglot-1.9 || -n "$(ls -d /usr/share/emacs/site-lisp/elpa/eglot-* 2>/dev/null)" ]]; then
  run emacs emacs --batch -l "$here/eglot_client.el"
else
  echo "no emacs with eglot: Emacs skipped"
fi

[[ $failures -eq 0 ]] || exit 1
[[ $ran -gt 0 ]] || exit 77
echo "ok"
