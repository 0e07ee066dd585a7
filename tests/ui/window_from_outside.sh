#!/usr/bin/env bash
# The real program on a virtual X display, driven by keyboard as a person would: Qt's own
# command-line options change nothing, a file opens through the real dialog and is saved, a
# cancelled dialog changes nothing, Exit ends with 1, and nothing is written to the user's home
# or configuration folders.   tests/ui/window_from_outside.sh PATH_TO_ZindlePr
set -euo pipefail
program=$1
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
work=$(mktemp -d)
app= xvfb=
trap 'kill $app $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/home" "$work/src"
printf 'report zdemo.\r\nwrite \x27Hi\x27. " a Comment\r\n' > "$work/src/demo.abap"

source "$(dirname "$0")/virtual_display.sh"
start_virtual_display

fail() { echo "FAIL: $*" >&2; exit 1; }
# Everything waits for what it needs to see, never a fixed time: a sanitizer build on a busy
# machine may take seconds for a dialog.
window_named() {  # waits for a visible window whose name matches, prints its id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
other_window() {  # waits for a visible window besides the main one, prints its id
  for _ in $(seq "${1:-300}"); do
    for id in $(xdotool search --onlyvisible --class '.' 2>/dev/null); do
      [[ "$id" != "$window" ]] && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
open_dialog() {  # Ctrl+F12 to the window until a dialog shows (a key sent while the window still
  # takes the focus back from the last dialog may be lost), prints its id
  for _ in 1 2 3; do
    xdotool windowfocus --sync "$window"
    xdotool key ctrl+F12
    other_window 100 && return 0
  done
  return 1
}
gone() {  # waits until the window is no longer visible
  for _ in $(seq 100); do
    xdotool search --onlyvisible --class '.' 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  return 1
}

HOME=$work/home XDG_CONFIG_HOME=$work/home XDG_CACHE_HOME=$work/home XDG_DATA_HOME=$work/home \
  "$program" -reverse -qwindowtitle Renamed -qwindowgeometry 300x200+300+300 >"$work/out.log" 2>&1 &
app=$!
window=$(window_named '^The ZINDLE PRINTER!!$') || fail "no window with the program's title"
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ $WIDTH -eq 636 && $X -ne 300 ]] || fail "the window was placed or sized by the command line: ${WIDTH}x$HEIGHT+$X+$Y"

dialog=$(open_dialog) || fail "no open dialog"
# A dialog that is shown may not yet take keys: type again until it takes the name.
for attempt in 1 2 3; do
  xdotool windowfocus --sync "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 5 "$work/src/demo.abap"
  xdotool key Return
  gone "$dialog" && break
  [[ $attempt -lt 3 ]] || fail "the open dialog stayed"
done
dialog=$(open_dialog) || fail "no second open dialog"
xdotool windowfocus --sync "$dialog"
xdotool key Escape
gone "$dialog" || fail "the cancelled dialog stayed"
xdotool windowfocus --sync "$window"
xdotool key shift+F12
box=$(other_window) || fail "no box after Save"
expected=$(printf 'REPORT ZDEMO.\r\nWRITE \x27HI\x27. " a Comment\r\n')
file_is "$work/src/demo.abap" "$expected" || fail "saved: $(od -c "$work/src/demo.abap" | head)"
xdotool windowfocus --sync "$box"
xdotool key Return
gone "$box" || fail "the information box stayed"

xdotool windowfocus --sync "$window"
xdotool key alt+f
menu=$(other_window) || fail "no File menu"
xdotool key x
gone "$menu"
box=$(other_window) || fail "no thank-you box"
xdotool windowfocus --sync "$box"
xdotool key Return
status=0
wait "$app" || status=$?
app=
[[ $status -eq 1 ]] || fail "Exit ended with $status"
leftovers=$(find "$work/home" -mindepth 1)
[[ -z "$leftovers" ]] || fail "written to the home folder: $leftovers"
echo "ok: title and size kept, file opened and saved, Exit with 1, home folder untouched"
