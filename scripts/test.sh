#!/usr/bin/env bash
# Installs what is missing, builds every test and runs them: the normal build, then the same suite
# under AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows builds (both programs
# run under wine64), then the static zindle in another Debian release's root, then each fuzz
# target for a bounded time. Each stage says how long it took.
# Ends non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh build test
jobs=$(nproc)
# Each stage has a budget for a machine of two cores, 40 minutes in all (CI stops a run at 90). A
# stage past its budget is named at the end, so a slow stage shows before it becomes a stopped
# run; the fuzz stage runs for a fixed time.
fuzz_seconds=${ZINDLE_FUZZ_SECONDS:-60}
declare -A budget=(
  ["build and test"]=420
  ["build and test with AddressSanitizer and UndefinedBehaviorSanitizer"]=660
  ["Windows: cross builds, both programs under wine64"]=480
  ["static zindle in another Debian release's root"]=240
  ["fuzz"]=$((8 * fuzz_seconds + 120))  # eight targets
)
run_start=$SECONDS
report=()
stage_start=$SECONDS
stage() {  # ends the stage before, if any, with its time against its budget, and names the next
  if [[ -n "${stage_name:-}" ]]; then
    local took=$((SECONDS - stage_start)) allowed=${budget[$stage_name]:-0}
    local line="$stage_name: $took s of $allowed s"
    ((took > allowed)) && line+=" OVER BUDGET"
    echo "== $line"
    report+=("$line")
  fi
  stage_name=$1
  stage_start=$SECONDS
  [[ -n "$stage_name" ]] && echo "== $stage_name"
  return 0
}

# ctest's percentage counts a skipped test as passed: the number skipped and the reasons they
# gave (each test's output in ctest's log) are said after each run and in the summary.
skipped_tests() {  # BUILD_DIR CTEST_OUTPUT
  local names count
  names=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$2")
  [[ -n "$names" ]] || return 0
  count=$(wc -l <<<"$names")
  echo "== $count tests skipped, for these reasons:"
  awk -v names="$names" '
    BEGIN { n = split(names, list, "\n"); for (i = 1; i <= n; ++i) skipped[list[i]] = 1 }
    /^[0-9]+\/[0-9]+ Testing: / { test = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", test); next }
    !(test in skipped) { next }
    /: Skipped$/ { getline; print; next }
    /^skipped: / || /: skipped$/ { print }' "$1/Testing/Temporary/LastTest.log" |
    sort | uniq -c | sed 's/^ */   /'
  report+=("$stage_name: $count tests skipped (the reasons are above)")
}
run_ctest() {  # BUILD_DIR: every test, then what was skipped
  local out
  out=$(mktemp)
  ctest --test-dir "$1" --output-on-failure -j "$jobs" | tee "$out" || { rm -f "$out"; return 1; }
  skipped_tests "$1" "$out"
  rm -f "$out"
}

stage "build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZINDLE_TESTS=ON -DZINDLE_BENCH=ON >/dev/null
if ! bash scripts/corpus-dir.sh build > /dev/null 2>&1; then
  echo "== no corpus: the tests that read ../shared/corpus (859 ABAP files, beside the clone's" \
       "folder) are skipped; set -DZINDLE_CORPUS_DIR=FOLDER where it lies elsewhere"
  report+=("no corpus at ../shared/corpus: its tests skipped")
fi
cmake --build build -j "$jobs"
run_ctest build
bash scripts/check-package.sh build

stage "build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZINDLE_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest build-sanitize

stage "Windows: cross builds, both programs under wine64"
ZINDLE_LINUX_BUILD=build bash scripts/windows.sh

stage "static zindle in another Debian release's root"
bash scripts/static.sh

if [[ -d fuzz ]]; then
  stage "fuzz"
  bash scripts/fuzz.sh "$fuzz_seconds"
fi
stage ""
echo "== stages, on $(nproc) cores:"
printf '   %s\n' "${report[@]}"
echo "== all: $((SECONDS - run_start)) s"
