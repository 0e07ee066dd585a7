#!/usr/bin/env bash
# How many places in conversion/ do what the core's one road does once: split a text into lines,
# scan ABAP's literals and comments, read statements, and spell ABAP's words in C++ (goal: 1, 1,
# 1, 0). Each count is found by a search printed with it; a place is a file (the lexer's header
# and source are one), and each is named with what it is.
#   bash scripts/road-census.sh [-v]      (-v: every line found, too)
set -euo pipefail
cd "$(dirname "$0")/.."
verbose=${1:-}
sources() { find conversion -name '*.cpp' -o -name '*.h' | sort; }

# What each place is; a place found that is not named here is counted as one more to look at.
what() {
  case $1 in
    conversion/text/LineIndex.*) echo "the one: LineSplitter, LineIndex and their helpers" ;;
    conversion/abap/Lexer.*)
      case $2 in
        lines) echo "by design: the lexer's whole-text walk finds line ends in the same vector search as the rest" ;;
        *) echo "the one: the lexer" ;;
      esac ;;
    conversion/abap/StatementReader.h) echo "the one: the statement reader" ;;
    conversion/files/LineReader.cpp) echo "by design: the window's own reader (its rules: CR, CR LF, Ctrl-Z)" ;;
    conversion/abap/Generated.cpp) echo "by design: the class builder's pre-scan, a sixteen-byte search for a line end before a word's first letter (a byte pair; its tail goes to the splitter)" ;;
    conversion/LineCase.cpp) echo "by design: the window's code rule (first '*' or '\"')" ;;
    conversion/abap/Layout.cpp) echo "beyond: the layout tells a text literal's token by its first byte and whether it is closed by the run of its delimiter, a piece of the lexer's rule" ;;
    *) echo "NOT NAMED: look" ;;
  esac
}

# count TITLE KIND GOAL PATTERN: the files whose code (not comments) matches the pattern.
count() {
  local title=$1 kind=$2 goal=$3 pattern=$4 files=() f n=0 beyond=0 label
  echo "== $title (goal $goal)"
  echo "   search: grep -E '$pattern' in conversion/*.{cpp,h}, comment lines left out"
  while IFS= read -r f; do
    # Not grep -q: an early exit would fail the pipe.
    if sed 's#^[[:space:]]*//.*##' "$f" | grep -E "$pattern" > /dev/null; then files+=("$f"); fi
  done < <(sources)
  local seen=()
  for f in "${files[@]}"; do
    label=$(what "$f" "$kind")
    # The lexer's header and source are one place.
    [[ $f == conversion/abap/Lexer.* && " ${seen[*]} " == *" lexer "* ]] && continue
    [[ $f == conversion/abap/Lexer.* ]] && seen+=(lexer)
    [[ $f == conversion/text/LineIndex.* && " ${seen[*]} " == *" index "* ]] && continue
    [[ $f == conversion/text/LineIndex.* ]] && seen+=(index)
    n=$((n + 1))
    [[ $label == "the one"* || $label == "by design"* ]] || beyond=$((beyond + 1))
    local name=${f#conversion/}
    [[ $f == conversion/abap/Lexer.* ]] && name=abap/Lexer.{h,cpp}
    [[ $f == conversion/text/LineIndex.* ]] && name=text/LineIndex.{h,cpp}
    printf '   %-36s %s\n' "$name" "$label"
    if [[ $verbose == -v ]]; then
      local g
      for g in "${files[@]}"; do
        [[ $g == "$f" || ($f == conversion/abap/Lexer.* && $g == conversion/abap/Lexer.*) ||
           ($f == conversion/text/LineIndex.* && $g == conversion/text/LineIndex.*) ]] || continue
        grep -nE "$pattern" "$g" | grep -vE '^[0-9]+:[[:space:]]*//' | sed "s#^#        ${g##*/}:#"
      done
    fi
  done
  echo "   places: $n; beyond the one and those by design: $beyond"
}

count "places that split a text into lines (a CR byte looked for)" lines 1 \
  "(==|!=) *'\\\\r'|[<(,] *'\\\\r'|kCr = '\\\\r'"
count "places that scan ABAP's literals and comments (a backquote byte looked for)" literals 1 "'\`'"
count "places that read statements (a reader of records, or a '.' byte looked for)" statements 1 \
  "class StatementReader|[a-z_]+ == '\\.'"
echo "   (consumers that look at the lexer's '.' tokens are no readers: the classifier, and the"
echo "   pre-filter for another language's bodies, which the reader then confirms)"

# ABAP's words in C++ string literals of the consumers: a literal whose words are all words of the
# language (grammar/Words.def) spelled as code spells them, upper case, or a single one lower case
# (a literal with blanks around is a piece of a message).
echo "== ABAP words spelled in C++ string literals of the consumers (goal 0)"
echo "   search: every \"...\" in conversion/*.{cpp,h} outside comments and #include, against grammar/Words.def"
python3 - <<'EOF'
import glob, re
words = set(re.findall(r'WORD\("([^"]+)"\)', open('conversion/abap/grammar/Words.def').read()))
# Words of this program's own that ABAP has too: the off switch's comment ("zindle:off").
own = {('conversion/SourceText.cpp', 'off'), ('conversion/SourceText.cpp', 'on')}
found = 0
for f in sorted(glob.glob('conversion/**/*.cpp', recursive=True) + glob.glob('conversion/**/*.h', recursive=True)):
    for n, line in enumerate(open(f), 1):
        s = line.strip()
        if s.startswith('//') or s.startswith('#'):
            continue
        for lit in re.findall(r'"((?:[^"\\]|\\.)*)"', line):
            t = lit
            ws = t.split(' ')
            if not ws or not all(w.upper() in words for w in ws):
                continue
            if t.upper() != t and not (len(ws) == 1 and t.lower() == t):
                continue  # prose: an error message
            if (f, t) in own:
                print(f'   {f[len("conversion/"):]}:{n} "{lit}": the off switch\'s word, not ABAP\'s')
                continue
            found += 1
            print(f'   {f[len("conversion/"):]}:{n} "{lit}": NOT NAMED: look')
print(f'   ABAP words spelled: {found}')
EOF
