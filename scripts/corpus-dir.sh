#!/usr/bin/env bash
# Prints the corpus folder that a configured build uses, and fails when it is not there.
#   scripts/corpus-dir.sh BUILD_DIR
set -euo pipefail
corpus=$(sed -n 's/^ZINDLE_CORPUS_DIR:PATH=//p' "${1:-build}/CMakeCache.txt")
[[ -d "$corpus" ]] || { echo "no corpus at '$corpus' (set ZINDLE_CORPUS_DIR)" >&2; exit 1; }
echo "$corpus"
