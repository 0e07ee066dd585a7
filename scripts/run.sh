#!/usr/bin/env bash
# Installs what is missing, builds Zindle and starts its window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target ZindlePr -j "$(nproc)"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display to show the window on. Start it on a virtual one, for example:" >&2
  echo "  xvfb-run -a -s '-screen 0 1024x768x24' build/ZindlePr" >&2
  exit 1
fi
exec build/ZindlePr
