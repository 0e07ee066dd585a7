#!/usr/bin/env bash
# Installs the build into a scratch folder and builds its two Debian packages, `zindle` (the
# command line and its man page, nothing of Qt) and `zindlepr` (the window, what a desktop needs);
# checks what each holds and depends on, that the command line runs from its package, and that
# lintian finds no error and no warning in either.   scripts/check-package.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "package: $*" >&2; exit 1; }
declare -A holds=(
  [zindle]="usr/bin/zindle usr/share/doc/zindle/README.md usr/share/doc/zindle/changelog.gz
            usr/share/doc/zindle/copyright usr/share/man/man1/zindle.1.gz"
  [zindlepr]="usr/bin/ZindlePr usr/share/applications/zindle.desktop
              usr/share/doc/zindlepr/README.md usr/share/doc/zindlepr/changelog.gz
              usr/share/doc/zindlepr/copyright usr/share/icons/hicolor/32x32/apps/zindle.xpm
              usr/share/man/man1/ZindlePr.1.gz usr/share/mime/packages/zindle.xml
              usr/share/pixmaps/zindle.xpm"
)
DESTDIR="$stage/install" cmake --install "$build" --prefix /usr >/dev/null
for package in zindle zindlepr; do
  for file in ${holds[$package]}; do
    [[ -e "$stage/install/$file" ]] || fail "install: $file missing"
  done
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$stage/install/usr/share/applications/zindle.desktop"
fi
rm -f "$build"/zindle_*.deb "$build"/zindlepr_*.deb
made=$(cd "$build" && cpack -G DEB 2>&1) || fail "cpack: $made"
for package in zindle zindlepr; do
  deb=$(ls "$build/${package}_"*.deb)
  # Exactly its files, no more.
  contents=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {sub("^\\./", "", $6); print $6}' | sort)
  [[ "$contents" == "$(tr -s ' \n' '\n' <<<"${holds[$package]}" | sed '/^$/d' | sort)" ]] ||
    fail "$package holds: $(tr '\n' ' ' <<<"$contents")"
  depends=$(dpkg-deb --field "$deb" Depends)
  case $package in
    zindle) ! grep -qi 'qt' <<<"$depends" || fail "zindle depends on Qt: $depends" ;;
    zindlepr) grep -q 'libqt6widgets6' <<<"$depends" || fail "zindlepr: no Qt dependency ($depends)" ;;
  esac
  # Each line of the long description begins with a blank and goes on with text.
  ! dpkg-deb --field "$deb" Description | grep -q '^ *;' || fail "$package: a ';' starts a description line"
  echo "package: $(basename "$deb"), depends on: $depends"
done
dpkg-deb --extract "$build"/zindle_*.deb "$stage/zindle"
[[ "$("$stage/zindle/usr/bin/zindle" --version)" == "zindle "* ]] || fail "zindle from its package does not run"
# Errors and warnings fail; lintian's informational tags are shown.
status=0
tags=$(lintian --fail-on error,warning --display-info "$build"/zindle_*.deb "$build"/zindlepr_*.deb 2>&1) ||
  status=$?
grep -v 'running with root privileges' <<<"$tags" || true
[[ $status -eq 0 ]] || fail "lintian finds errors or warnings (status $status)"
echo "package: lintian finds no error or warning in zindle and zindlepr"
