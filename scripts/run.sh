#!/usr/bin/env bash
# Installs what is missing, builds Zindle (the window and the command line, build/cli/zindle) and
# starts its window.
#   scripts/run.sh             on this desktop's display
#   scripts/run.sh --xvfb      on a virtual X display (installs Xvfb first), for machines without one
set -euo pipefail
cd "$(dirname "$0")/.."
virtual=false
case "${1:-}" in
  "") ;;
  --xvfb) virtual=true ;;
  *) echo "usage: scripts/run.sh [--xvfb]" >&2; exit 2 ;;
esac
groups=(build)
$virtual && groups+=(xvfb)
bash scripts/setup-deps.sh "${groups[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZINDLE_TESTS=OFF >/dev/null
cmake --build build --target ZindlePr zindle -j "$(nproc)"
echo "zindle, the command line: build/cli/zindle (build/cli/zindle --help)" >&2
if $virtual; then
  exec xvfb-run -a -s '-screen 0 1024x768x24' build/ZindlePr
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display to show the window on. To start it on a virtual X display instead:" >&2
  echo "  ./scripts/run.sh --xvfb" >&2
  exit 1
fi
exec build/ZindlePr
