#!/usr/bin/env bash
# Takes screenshots of the real window under a virtual X display: the window with a corpus file
# open (docs/screenshot.png), and, into OUT_DIR, its Help menu and its About box.
#   scripts/screenshot.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs}
mkdir -p "$out" docs
bash scripts/setup-deps.sh build screenshots
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZINDLE_TESTS=OFF >/dev/null
cmake --build build --target ZindlePr -j "$(nproc)" >/dev/null
corpus=$(bash scripts/corpus-dir.sh build)
sample=$(find "$corpus" -name 'zcl_excel_converter_alv_grid.clas.abap' | head -n 1)
[[ -n "$sample" ]] || sample=$(find "$corpus" -name '*.abap' | sort | head -n 1)

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
sleep 1
build/ZindlePr >/dev/null 2>&1 &
app=$!
for _ in $(seq 50); do
  window=$(xdotool search --name '^The ZINDLE PRINTER!!$' 2>/dev/null | head -n 1) && [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "${window:-}" ]] || { echo "the window did not appear" >&2; exit 1; }
shot() { sleep 0.6; import -window root -crop 660x480+7+54 +repage "$1"; }

xdotool windowfocus "$window"
xdotool key ctrl+F12
sleep 1
xdotool type --delay 2 "$(realpath "$sample")"
xdotool key Return
shot docs/screenshot.png
xdotool windowfocus "$window"
xdotool key alt+h
shot "$out/help-menu.png"
xdotool key a
shot "$out/about.png"
xdotool key Return
echo "screenshots: docs/screenshot.png $out/help-menu.png $out/about.png"
