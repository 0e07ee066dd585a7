#!/usr/bin/env bash
# Load + Save of inputs that are not source code: time, throughput and peak memory of each.
#   bench/bad_input.sh      (files in $TMPDIR, /tmp by default)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh build bench
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZINDLE_TESTS=OFF -DZINDLE_BENCH=ON >/dev/null
cmake --build build --target zindle_roundtrip ZindlePr -j "$(nproc)" >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/zindle-bad.XXXXXX")
trap 'rm -rf "$work"' EXIT
elf=/usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6
[[ -e "$elf" ]] || elf=build/ZindlePr
cp -L "$elf" "$work/elf"
head -c 1000000 /dev/zero | tr '\0' '\032' > "$work/ctrl-z"
# An LF-only file is one single line; yes ends by SIGPIPE, which is no failure here.
(yes "write lv_text. \" a comment with Mixed Case" || true) | head -c 1073741824 > "$work/one-line-1GiB"
head -c 50000000 /dev/zero | tr '\0' '\r' > "$work/lone-crs"
awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "\r\n" }' > "$work/million-empty-lines"

printf '%-22s %10s %9s %10s %9s %s\n' input MB seconds "MB/s" "peak MB" "peak/file"
for input in elf ctrl-z one-line-1GiB lone-crs million-empty-lines; do
  file="$work/$input"
  bytes=$(stat -c %s "$file")
  # The median of three runs: the first touch of fresh memory costs more on some machines.
  for run in 1 2 3; do
    /usr/bin/time -f '%e %M' -o "$work/time.$run" build/bench/zindle_roundtrip "$file" "$work/out" 2>/dev/null
  done
  read -r seconds peak_kb < <(sort -g "$work"/time.* | sed -n 2p)
  awk -v n="$input" -v b="$bytes" -v s="$seconds" -v p="$peak_kb" 'BEGIN {
    printf "%-22s %10.1f %9.2f %10.0f %9.1f %9.2f\n", n, b / 1e6, s, (s > 0 ? b / 1e6 / s : 0), p / 1e3, p * 1e3 / b }'
  rm -f "$work/out"
done
