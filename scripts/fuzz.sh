#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time from its seeds; any
# finding fails the run.   scripts/fuzz.sh [SECONDS_EACH]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZINDLE_FUZZ=ON \
  -DZINDLE_GUI=OFF -DZINDLE_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)"
# Scratch files on tmpfs where there is one: the round trip saves a file, with fsync, every run.
scratch=/tmp
[[ -d /dev/shm && -w /dev/shm ]] && scratch=/dev/shm
work=$(mktemp -d "$scratch/zindle-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
for target in convert_line_fuzz reader_fuzz roundtrip_fuzz keywords_fuzz indent_fuzz lexer_fuzz \
              edits_fuzz layout_fuzz; do
  seeds=fuzz/seeds/${target%_fuzz}
  mkdir -p "$work/$target"
  echo "fuzz: $target for ${seconds}s"
  status=0
  (cd "$work" && TMPDIR="$work" "$OLDPWD/build-fuzz/fuzz/$target" -max_total_time="$seconds" \
     -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
     -artifact_prefix="$work/$target-" "$work/$target" "$OLDPWD/$seeds") >"$work/$target.log" 2>&1 ||
    status=$?
  grep -E '^(stat::number_of_executed_units|stat::new_units_added|==[0-9]+==|SUMMARY)' \
    "$work/$target.log" || true
  if [[ $status -ne 0 ]] || ls "$work/$target"-* >/dev/null 2>&1; then
    tail -n 40 "$work/$target.log" >&2
    echo "fuzz: $target found a failing input:" >&2
    for artifact in "$work/$target"-*; do od -c "$artifact" | head -n 20 >&2; done
    exit 1
  fi
done
echo "fuzz: no findings"
