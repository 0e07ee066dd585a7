#!/usr/bin/env bash
# How well the keyword style and the indentation restore the bench's own set of statements
# (bench/statements: a small program per statement of the ABAP keyword documentation's index,
# written in the pretty printer's style): every file lowered (but what the style keeps as written:
# bench/style_lowered.h), then restored by --keywords=upper,
# compared line by line; every statement moved to column 0, then re-indented by --indent; and what
# --check flags in the files as they are. No test framework needed:
#   bench/statements.sh [OUT]     (OUT: where the lists of misses go; default build/statements)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/statements}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZINDLE_BENCH=ON >/dev/null
cmake --build build --target zindle keyword_restore indent_restore -j 3 >/dev/null
source bench/restore-figures.sh
restore_figures bench/statements "$out"
awk -v dir=bench/statements -f bench/statements-index.awk bench/statements/INDEX.md
