#!/usr/bin/env bash
# The Windows program under Wine on a virtual X display, driven by keyboard as a person would: the
# window appears at its place and size, Ctrl+F12 opens Windows' open dialog, a typed path opens a
# CR LF file, Shift+F12 saves it with the right bytes and says so, a missing file gets the error
# box, File, Exit ends with 1 and closing the window with 0.
#   tests/ui/wine_window_from_outside.sh PATH_TO_ZindlePr.exe [SCREENSHOT.png]
# WINEPREFIX may name a prefix to use; a fresh one is made otherwise.
set -euo pipefail
program=$(realpath "$1")
screenshot=${2:+$(realpath -m "$2")}
wine=/usr/lib/wine/wine64
for tool in Xvfb xdotool xwininfo "$wine"; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
work=$(mktemp -d)
app= xvfb=
export WINEPREFIX=${WINEPREFIX:-$work/wine}
trap 'kill $app $xvfb 2>/dev/null || true; /usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/src"
printf 'report zdemo.\r\nwrite \x27Hi\x27. " a Comment\r\n' > "$work/src/demo.abp"

source "$(dirname "$0")/virtual_display.sh"
start_virtual_display
# A Wine server left from a run without a display would keep this one from making windows.
/usr/lib/wine/wineserver -k 2>/dev/null || true
/usr/lib/wine/wineserver -w 2>/dev/null || true
# No window manager: Wine draws the frames itself, so the X window is the whole window.
WINEDEBUG=-all "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
# Wine's own faces ("MS Sans Serif", "Courier", "System"; Marlett for the frame's buttons), which
# a prefix made without Wine's 32-bit half leaves out of the Windows folder.
fonts=$WINEPREFIX/drive_c/windows/Fonts
if [[ -d /usr/share/wine/fonts && -d "$fonts" ]]; then
  for face in /usr/share/wine/fonts/*; do
    [[ -e "$fonts/${face##*/}" ]] || ln -s "$face" "$fonts/"
  done
fi

fail() {
  echo "FAIL: $*" >&2
  [[ -f "$work/out.log" ]] && grep -v ':fixme:' "$work/out.log" | tail -n 20 >&2
  exit 1
}
# Everything waits for what it needs to see: starting Wine on a busy machine takes seconds.
window_named() {  # waits for a visible window of that exact name, prints its id
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
gone() {  # waits until no visible window has that name
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
keys() {  # gives the window the focus, then the keys
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  shift
  xdotool key --delay 100 "$@"
}
start() {  # starts the program, with the texts of its message boxes in the log
  WINEDEBUG=-all,+msgbox "$wine" "$program" >"$work/out.log" 2>&1 &
  app=$!
  window=$(window_named 'The ZINDLE PRINTER!!') || fail "no main window"
}
status_of_app() {
  local status=0
  for _ in $(seq 300); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  wait "$app" || status=$?
  app=
  echo "$status"
}

start
geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
  /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x "," y " " w "x" h}')
[[ "$geometry" == "17,64 644x456" ]] || fail "the window is at $geometry, not 17,64 644x456"

keys "$window" ctrl+F12
dialog=$(window_named 'Open') || fail "Ctrl+F12 opened no dialog"
path='Z:'$(tr / '\\' <<<"$work/src/demo.abp")
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool type --delay 30 "$path"
xdotool key Return
gone 'Open' || fail "the dialog did not take the typed path"

keys "$window" shift+F12
box=$(window_named 'Information') || fail "Shift+F12 showed no box"
file_is "$work/src/demo.abp" $'REPORT ZDEMO.\r\nWRITE \x27HI\x27. " a Comment\r' ||
  fail "saved bytes: $(od -c "$work/src/demo.abp")"
expected="File: ${path//\\/\\\\} saved."
grep -qF "MSGBOX_OnInit L\"$expected\"" "$work/out.log" || fail "the box does not say: $expected"
[[ -z "$(find "$work/src" -name '*.tmp')" ]] || fail "a temporary file was left"
if [[ -n "$screenshot" ]]; then
  import -window root -crop 800x470+10+58 +repage "$screenshot" 2>/dev/null || echo "no screenshot taken"
fi
keys "$box" Return
gone 'Information' || fail "the box did not close"

# A file that is not there: the error box under the program file's name, with Windows' code.
keys "$window" ctrl+F12
dialog=$(window_named 'Open') || fail "Ctrl+F12 opened no dialog the second time"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool type --delay 30 "${path%demo.abp}missing.abp"
xdotool key Return
box=$(window_named 'Zindlepr') || fail "a missing file showed no error box"
grep -qF "\nErreur d'E/S 2.\"" "$work/out.log" || fail "the error box does not give the code 2"
keys "$box" Return
gone 'Zindlepr' || fail "the error box did not close"

# File, Exit: the thank-you box, then the status 1.
keys "$window" alt+f x
box=$(window_named 'Information') || fail "Exit showed no thank-you box"
grep -qF 'L"Thank you for using' "$work/out.log" || fail "Exit did not thank"
keys "$box" Return
status=$(status_of_app)
[[ "$status" == 1 ]] || fail "File, Exit ended with $status, not 1"

# Closing the window: the thank-you box, then the status 0.
start
keys "$window" alt+F4
box=$(window_named 'Information') || fail "closing showed no thank-you box"
keys "$box" Return
status=$(status_of_app)
[[ "$status" == 0 ]] || fail "closing the window ended with $status, not 0"
echo "wine window: ok"
