#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Zindle need, and nothing when
# they are all there. Groups: build (always), test, package, xvfb, windows, static, screenshots,
# bench.
set -euo pipefail

packages=(g++ cmake make pkgconf qt6-base-dev qt6-translations-l10n fonts-wine xdg-utils libgit2-dev nlohmann-json3-dev)
for group in "$@"; do
  case "$group" in
    build) ;;
    test) packages+=(libgtest-dev libgmock-dev clang libclang-rt-14-dev llvm libbenchmark-dev dpkg-dev file
                     xvfb xauth xdotool
                     desktop-file-utils git pre-commit neovim emacs-nox elpa-eglot
                     python3-jsonschema libxml2-utils lintian) ;;
    package) packages+=(dpkg-dev file lintian) ;;
    xvfb) packages+=(xvfb xauth) ;;
    # The cross build takes nlohmann-json3-dev's headers (installed for every group) as well, and
    # builds libgit2 from Debian's source (scripts/libgit2.sh: dpkg-source, Debian's MinGW zlib).
    windows) packages+=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine64 googletest file
                        xvfb xauth xdotool x11-utils dpkg-dev debian-archive-keyring
                        libz-mingw-w64-dev git) ;;
    # The static zindle (scripts/static.sh): libgit2 from Debian's source, with the static
    # libraries it takes; another release's root to run it in.
    static) packages+=(dpkg-dev debian-archive-keyring libpcre2-dev libhttp-parser-dev zlib1g-dev
                       file git debootstrap) ;;
    screenshots) packages+=(xvfb xauth xdotool imagemagick) ;;
    bench) packages+=(libbenchmark-dev hyperfine time) ;;
    *) echo "setup-deps: unknown group '$group' (build, test, package, xvfb, windows, static, screenshots, bench)" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "setup-deps: installing ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "setup-deps: run as root or install sudo" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
