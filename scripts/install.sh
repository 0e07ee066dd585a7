#!/usr/bin/env bash
# Builds the Debian package from this clone and installs it, with what it needs; as root or
# through sudo.   scripts/install.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh build package
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZINDLE_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)"
rm -f build/zindle_*.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/zindle_*.deb)
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
# apt takes a local package by its path; the ./ makes it one.
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "./$deb"
echo "installed: $deb"
