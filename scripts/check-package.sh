#!/usr/bin/env bash
# Installs the build into a scratch folder and builds the Debian package, and checks that both hold
# what a desktop needs.   scripts/check-package.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
expected=(usr/bin/ZindlePr usr/bin/zindle usr/share/man/man1/zindle.1 usr/share/applications/zindle.desktop
          usr/share/icons/hicolor/32x32/apps/zindle.xpm usr/share/pixmaps/zindle.xpm
          usr/share/mime/packages/zindle.xml usr/share/doc/zindle/README.md
          usr/share/doc/zindle/copyright)
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
for file in "${expected[@]}"; do
  [[ -e "$stage/$file" ]] || { echo "install: $file missing" >&2; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$stage/usr/share/applications/zindle.desktop"
fi
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/zindle_*.deb | head -n 1)
contents=$(dpkg-deb --contents "$deb")
for file in "${expected[@]}"; do
  grep -q "\./$file\$" <<<"$contents" || { echo "package: $file missing" >&2; exit 1; }
done
depends=$(dpkg-deb --field "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || { echo "package: no Qt dependency ($depends)" >&2; exit 1; }
echo "package: $(basename "$deb"), depends on: $depends"
