#!/usr/bin/env bash
# Builds the Debian packages from this clone and installs them, with what they need; as root or
# through sudo: `zindle`, the command line, and `zindlepr`, the window.
#   scripts/install.sh            both
#   scripts/install.sh zindle     the command line alone (it needs nothing of Qt to run)
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-both}" in
  both) packages=(zindle zindlepr) ;;
  zindle) packages=(zindle) ;;
  *) echo "install: 'zindle' or nothing (both packages)" >&2; exit 2 ;;
esac
bash scripts/setup-deps.sh build package
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZINDLE_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"
rm -f build/zindle_*.deb build/zindlepr_*.deb
(cd build && cpack -G DEB >/dev/null)
debs=()
for package in "${packages[@]}"; do
  # apt takes a local package by its path; the ./ makes it one.
  debs+=("./$(ls build/"${package}"_*.deb)")
done
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${debs[@]}"
echo "installed: ${debs[*]}"
