#!/usr/bin/env bash
# The same figures as bench/statements.sh for any folder of ABAP code kept outside the project
# (public code the grammar was not tuned on): keyword lines restored, statement starts and comment
# lines restored, and the lines --check flags in the files as they are.
#   bench/keepaside.sh DIR [OUT]     (OUT: where the lists of misses go; default build/keepaside)
set -euo pipefail
[[ $# -ge 1 ]] || { echo "usage: bench/keepaside.sh DIR [OUT]" >&2; exit 2; }
dir=$(cd "$1" && pwd)
out=${2:-}
cd "$(dirname "$0")/.."
out=${out:-build/keepaside}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZINDLE_BENCH=ON >/dev/null
cmake --build build --target zindle keyword_restore indent_restore -j 3 >/dev/null
source bench/restore-figures.sh
restore_figures "$dir" "$out"
