#!/usr/bin/env bash
# An editor's session with `zindle --lsp` over pipes, as a client frames it: initialize, two
# documents opened (a file beside a .zindle and one that is no file, in CR LF with a non-ASCII
# letter), the diagnostics once the client pauses, formatting, range formatting, shutdown and
# exit; then a client that goes without exit and one that stops reading. Checks every answer byte
# for byte and the exit status.
#   lsp_session.sh [--wine WINE] ZINDLE     (--wine: ZINDLE is zindle.exe, run under WINE)
set -euo pipefail
export LC_ALL=C  # lengths in bytes
wine=()
if [[ ${1:-} == --wine ]]; then
  wine=("$2")
  shift 2
fi
zindle=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
printf 'case = keywords-upper\nindent = true\n' > "$work/src/.zindle"
# How the client names the file: Windows' clients give the drive (wine's Z: is /), escaped.
if [[ ${#wine[@]} -gt 0 ]]; then
  uri="file:///z%3A$work/src/a.abap"
else
  uri="file://$work/src/a.abap"
fi
fail() { echo "lsp_session: $*" >&2; exit 1; }

send() {
  printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1" >&"${server[1]}"
}
# The next message's body into $body, checking its framing.
receive() {
  local line length=
  while IFS= read -r -t 60 line <&"${server[0]}"; do
    [[ $line == $'\r' ]] && break
    [[ $line =~ ^Content-Length:\ ([0-9]+)$'\r'$ ]] || fail "a header line: ${line@Q}"
    length=${BASH_REMATCH[1]}
  done
  [[ -n $length ]] || fail "no message came"
  IFS= read -r -N "$length" -t 60 body <&"${server[0]}" || fail "a body cut short"
}
expect() {  # expect BODY: the next message is exactly BODY
  receive
  [[ $body == "$1" ]] || fail "got ${body@Q}, expected ${1@Q}"
}
finish() {  # finish STATUS: the server ends with STATUS
  local status=0
  wait "$server_pid" || status=$?
  [[ $status -eq $1 ]] || fail "ended with $status, expected $1"
}

coproc server { "${wine[@]}" "$zindle" --lsp 2>"$work/stderr"; }
server_pid=$server_PID  # bash unsets server_PID once the coprocess has ended
send '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"processId":null,"rootUri":null,"capabilities":{},"initializationOptions":{"case":"lower"}}}'
expect '{"id":1,"jsonrpc":"2.0","result":{"capabilities":{"documentFormattingProvider":true,"documentRangeFormattingProvider":true,"textDocumentSync":{"change":2,"openClose":true}},"serverInfo":{"name":"zindle"}}}'
send '{"jsonrpc":"2.0","method":"initialized","params":{}}'
text='if a = 1.\r\nwrite '"'"'ü'"'"'.\r\nENDIF.\r\n'
send '{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"'"$uri"'","languageId":"abap","version":1,"text":"'"$text"'"}}}'
send '{"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"untitled:b.abap","languageId":"abap","version":1,"text":"'"$text"'"}}}'
# Nothing more is sent until the diagnostics come: they wait for this pause.
diagnostic() {
  printf '{"message":"not in the style","range":{"end":{"character":%d,"line":%d},"start":{"character":0,"line":%d}},"severity":2,"source":"zindle"}' "$2" "$1" "$1"
}
expect '{"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":['"$(diagnostic 0 9),$(diagnostic 1 10)"'],"uri":"'"$uri"'"}}'
expect '{"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":['"$(diagnostic 2 6)"'],"uri":"untitled:b.abap"}}'
send '{"jsonrpc":"2.0","id":2,"method":"textDocument/formatting","params":{"textDocument":{"uri":"'"$uri"'"},"options":{"tabSize":2,"insertSpaces":true}}}'
expect '{"id":2,"jsonrpc":"2.0","result":[{"newText":"IF a = 1.\r\n  WRITE '"'"'ü'"'"'.\r\n","range":{"end":{"character":0,"line":2},"start":{"character":0,"line":0}}}]}'
send '{"jsonrpc":"2.0","id":3,"method":"textDocument/rangeFormatting","params":{"textDocument":{"uri":"untitled:b.abap"},"range":{"start":{"line":2,"character":0},"end":{"line":2,"character":3}},"options":{"tabSize":2,"insertSpaces":true}}}'
expect '{"id":3,"jsonrpc":"2.0","result":[{"newText":"endif.\r\n","range":{"end":{"character":0,"line":3},"start":{"character":0,"line":2}}}]}'
send '{"jsonrpc":"2.0","id":4,"method":"shutdown"}'
expect '{"id":4,"jsonrpc":"2.0","result":null}'
send '{"jsonrpc":"2.0","method":"exit"}'
finish 0
# (Under wine, wine's own notes may come there.)
[[ ${#wine[@]} -gt 0 || ! -s $work/stderr ]] || fail "wrote to standard error: $(cat "$work/stderr")"

# The client closes its end of the pipe without exit: the server ends, as a failure.
coproc server { "${wine[@]}" "$zindle" --lsp 2>"$work/stderr"; }
server_pid=$server_PID  # bash unsets server_PID once the coprocess has ended
send '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{}}'
receive
fd=${server[1]}
exec {fd}>&-
finish 1
# The client stops reading: the server's answer finds nobody, and it ends, as a failure.
coproc server { "${wine[@]}" "$zindle" --lsp 2>"$work/stderr"; }
server_pid=$server_PID  # bash unsets server_PID once the coprocess has ended
fd=${server[0]}
exec {fd}<&-
send '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{}}'
finish 1
echo "lsp_session: ok"
