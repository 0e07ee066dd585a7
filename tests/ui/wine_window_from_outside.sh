#!/usr/bin/env bash
# The Windows program under Wine on a virtual X display, driven by keyboard and mouse as a person
# would: the window appears at its place and size under the application's window, which gives the
# taskbar its name; the list box has the keyboard focus at start and after each dialog and box;
# Ctrl+F12 opens Windows' open dialog, a typed path opens a CR LF file, Shift+F12 saves it with
# the right bytes while a viewer holds it open, and says so; a missing file gets the error box; in
# a 100,000-line file the thumb dropped past row 65,536 shows that row, and saving the file keeps
# its second hard link; File, Exit ends with 1 and closing the window with 0; started maximized
# or minimized, it comes up so.
#   tests/ui/wine_window_from_outside.sh ZindlePr.exe window_probe.exe [SCREENSHOT.png]
# WINEPREFIX may name a prefix to use; a fresh one is made otherwise.
set -euo pipefail
program=$(realpath "$1")
probe_program=$(realpath "$2")
screenshot=${3:+$(realpath -m "$3")}
wine=/usr/lib/wine/wine64
for tool in Xvfb xdotool xwininfo "$wine"; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
work=$(mktemp -d)
app= xvfb= holder=
export WINEPREFIX=${WINEPREFIX:-$work/wine}
trap 'kill $app $holder $xvfb 2>/dev/null || true; /usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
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
shown_named() {  # the visible windows of that exact name, but the application's own: Wine maps
  # it as a 1x1 X window, and it has the error box's name
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    [[ $(xwininfo -id "$id" | awk '/Width:/ {print $NF}') -gt 1 ]] && echo "$id"
  done
  return 0
}
window_named() {  # waits for a visible window of that exact name, prints its id
  for _ in $(seq 600); do
    id=$(shown_named "$1" | head -n 1)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
gone() {  # waits until no visible window has that name
  for _ in $(seq 300); do
    [[ -z "$(shown_named "$1")" ]] && return 0
    sleep 0.1
  done
  return 1
}
probe() {  # the window's state as Win32 tells another program
  WINEDEBUG=-all "$wine" "$probe_program" "$@" | tr -d '\r'
}
field() {  # field NAME LINE: NAME's value in a probe's line
  sed -n "s/.* $1=\([^ ]*\).*/\1/p; s/^$1=\([^ ]*\).*/\1/p" <<<"$2" | head -n 1
}
list_has() {  # waits until the list box's state has every NAME=VALUE given
  local state pair
  for _ in $(seq 100); do
    state=$(probe list 'The ZINDLE PRINTER!!')
    for pair in "$@"; do [[ " $state " == *" $pair "* ]] || continue 2; done
    echo "$state"
    return 0
  done
  echo "$state"
  return 1
}
open_file() {  # opens a file through Ctrl+F12 and the typed Windows path
  keys "$window" ctrl+F12
  dialog=$(window_named 'Open') || fail "Ctrl+F12 opened no dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool type --delay 30 "$1"
  xdotool key Return
}
windows_path() { echo "Z:$(tr / '\\' <<<"$1")"; }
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
# The taskbar's button and Alt+Tab show the window that nothing owns: the application's.
owner=$(probe owner 'The ZINDLE PRINTER!!')
[[ "$owner" == "owner=Zindlepr visible=1 owned=0 toolwindow=0 minimized=0 form=normal" ]] ||
  fail "the window's owner: $owner"
list_has focus=ListBox >/dev/null || fail "the list box has no focus at start"

path=$(windows_path "$work/src/demo.abp")
open_file "$path"
gone 'Open' || fail "the dialog did not take the typed path"
list_has count=2 focus=ListBox >/dev/null || fail "no focus after the open dialog"
keys "$window" Down
list_has selection=0 >/dev/null || fail "Down moved no selection after the open dialog"

# Saved while a viewer holds the file open for reading, sharing writing but not deleting.
WINEDEBUG=-all "$wine" "$probe_program" hold "$path" 60000 >"$work/holder.log" 2>&1 &
holder=$!
for _ in $(seq 300); do grep -q held "$work/holder.log" && break; sleep 0.1; done
grep -q held "$work/holder.log" || fail "the helper did not open the file: $(cat "$work/holder.log")"
keys "$window" shift+F12
box=$(window_named 'Information') || fail "Shift+F12 showed no box"
file_is "$work/src/demo.abp" $'REPORT ZDEMO.\r\nWRITE \x27HI\x27. " a Comment\r' ||
  fail "saved bytes: $(od -c "$work/src/demo.abp")"
expected="File: ${path//\\/\\\\} saved."
grep -qF "MSGBOX_OnInit L\"$expected\"" "$work/out.log" || fail "the box does not say: $expected"
[[ -z "$(find "$work/src" -name '*.tmp')" ]] || fail "a temporary file was left"
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
holder=
if [[ -n "$screenshot" ]]; then
  import -window root -crop 800x470+10+58 +repage "$screenshot" 2>/dev/null || echo "no screenshot taken"
fi
keys "$box" Return
gone 'Information' || fail "the box did not close"
list_has focus=ListBox >/dev/null || fail "no focus after the box"
keys "$window" Down
list_has selection=1 >/dev/null || fail "Down moved no selection after the box"

# A file that is not there: the error box under the program file's name, with Windows' code.
open_file "${path%demo.abp}missing.abp"
box=$(window_named 'Zindlepr') || fail "a missing file showed no error box"
grep -qF "\nErreur d'E/S 2.\"" "$work/out.log" || fail "the error box does not give the code 2"
keys "$box" Return
gone 'Zindlepr' || fail "the error box did not close"

# More rows than the scroll bar's messages count: the thumb, dragged and dropped at 72.7 % of its
# track, must show the row there, not that row less 65,536. The file has a second name.
seq -f 'write %g.' 100000 | sed 's/$/\r/' >"$work/src/big.abp"
ln "$work/src/big.abp" "$work/src/big-link.abp"
open_file "$(windows_path "$work/src/big.abp")"
# The list keeps the two lines of the first file before them.
state=$(list_has count=100002 top=0) || fail "the big file did not open: $state"
IFS=, read -r bar_x bar_y bar_width bar_height <<<"$(field bar "$state")"
arrow=$(field arrow "$state")
track=$((bar_height - 2 * arrow))
grab_x=$((bar_x + bar_width / 2)) grab_y=$((bar_y + arrow + 3))
drop_y=$((grab_y + track * 727 / 1000))
xdotool mousemove "$grab_x" "$grab_y" mousedown 1 sleep 0.3 mousemove "$grab_x" $((grab_y + 50)) \
  sleep 0.3 mousemove "$grab_x" "$drop_y" sleep 0.3 mouseup 1
sleep 0.5
top=$(field top "$(probe list 'The ZINDLE PRINTER!!')")
# The thumb's own few pixels make the row somewhat later than the share of the track.
expected=$((100000 * 727 / 1000))
((top > 65536 && top >= expected - 1000 && top <= expected + 4000)) ||
  fail "the thumb dropped at ${expected}-odd shows row $top"
keys "$window" shift+F12
box=$(window_named 'Information') || fail "Shift+F12 showed no box for the big file"
[[ $(stat -c %h "$work/src/big.abp") == 2 ]] || fail "the big file lost its second name"
[[ "$(sed -n 3p "$work/src/big-link.abp")" == $'WRITE 1.\r' ]] ||
  fail "the second name does not show the new text"
cmp -s "$work/src/big.abp" "$work/src/big-link.abp" || fail "the two names differ"
keys "$box" Return
gone 'Information' || fail "the box did not close"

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

# Started maximized or minimized (start /max, /min), as the shortcut or caller asked.
for how in max:maximized:0 min:hidden:1; do
  IFS=: read -r option form minimized <<<"$how"
  WINEDEBUG=-all "$wine" start "/$option" "$(windows_path "$program")" >/dev/null 2>&1
  for _ in $(seq 300); do
    owner=$(probe owner 'The ZINDLE PRINTER!!' 2>/dev/null) && break
    sleep 0.1
  done
  expected="owner=Zindlepr visible=1 owned=0 toolwindow=0 minimized=$minimized form=$form"
  for _ in $(seq 50); do
    [[ "$owner" == "$expected" ]] && break
    sleep 0.1
    owner=$(probe owner 'The ZINDLE PRINTER!!')
  done
  [[ "$owner" == "$expected" ]] || fail "started with /$option: $owner"
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  /usr/lib/wine/wineserver -w 2>/dev/null || true
done
echo "wine window: ok"
