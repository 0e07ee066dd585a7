#!/usr/bin/env bash
# Installs what is missing, builds Zindle and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target ZindlePr -j "$(nproc)"
sample=${1:-$(find ../shared/corpus -name '*.abap' 2>/dev/null | sort | head -n 1)}
exec build/ZindlePr "$sample"
