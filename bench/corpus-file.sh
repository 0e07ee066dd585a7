# Sourced by the benchmarks after `set -euo pipefail` and `cd` to the project root, with
# $target set: takes [SIZE_MB] [RUNS] from "$@", builds $target, and makes "$work/big.abap",
# about SIZE_MB MB of the ABAP corpus's files one after another (the corpus folder is the
# build's ZINDLE_CORPUS_DIR). Sets size_mb, runs, corpus,
# work (removed on exit), in and bytes, and brings in bench/timing.sh (median_seconds and the
# rest).
size_mb=${1:-200}
runs=${2:-5}
bash scripts/setup-deps.sh build bench
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZINDLE_TESTS=OFF -DZINDLE_BENCH=ON >/dev/null
cmake --build build --target "$target" -j "$(nproc)" >/dev/null
corpus=$(bash scripts/corpus-dir.sh build)

work=$(mktemp -d "${TMPDIR:-/tmp}/zindle-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
find "$corpus" -name '*.abap' -print0 | sort -z | xargs -0 cat > "$work/once.abap"
in="$work/big.abap"
while [[ $(stat -c %s "$in" 2>/dev/null || echo 0) -lt $((size_mb * 1000000)) ]]; do
  cat "$work/once.abap" >> "$in"
done
bytes=$(stat -c %s "$in")

source bench/timing.sh
