#!/usr/bin/env bash
# Builds `zindle` as one static executable for CI runners of other Linux distributions: libgit2
# from Debian's source (scripts/libgit2.sh), what it needs (pcre2, http-parser, zlib) and the C
# and C++ run-times all linked in, so that it needs no library of the system it runs on. Packs it
# with its man page and documents (build-static/zindle-VERSION-linux-ARCH.tar.gz), then runs it
# in a bare root of another Debian release, which has none of its libraries (debootstrap
# --variant=minbase; kept in build-static/ for the next run): --version, standard input, and git's
# ignore rules and --changed in a small repository.
#   scripts/static.sh
# ZINDLE_OTHER_RELEASE names that release (bullseye, Debian 11); ZINDLE_OTHER_MIRROR its mirror.
# Making and entering the root needs root, or sudo without a password: without either, the run
# in it is skipped with a message.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh build static
jobs=$(nproc)
build=build-static
release=${ZINDLE_OTHER_RELEASE:-bullseye}
mirror=${ZINDLE_OTHER_MIRROR:-http://deb.debian.org/debian}
fail() { echo "static: $*" >&2; exit 1; }

bash scripts/libgit2.sh linux "$build/libgit2"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZINDLE_GUI=OFF -DZINDLE_TESTS=OFF \
  -DZINDLE_STATIC=ON -DZINDLE_LIBGIT2="$PWD/$build/libgit2" >/dev/null
cmake --build "$build" --target zindle -j "$jobs" > "$build/build.log" 2>&1 ||
  { tail -n 30 "$build/build.log" >&2; fail "the build failed (log: $build/build.log)"; }
# glibc warns of two functions that a static program takes from its NSS modules: libgit2 asks
# getpwuid_r only when run setuid, and getaddrinfo for its network transports, which zindle never
# uses. Any other warning is shown.
if grep -i 'warning' "$build/build.log" | grep -vE "Using '(getpwuid_r|getaddrinfo)' in statically linked"; then
  fail "warnings in the build (log: $build/build.log)"
fi
zindle=$build/cli/zindle
file "$zindle" | grep -q 'statically linked' || fail "not static: $(file "$zindle")"
! readelf --dynamic "$zindle" | grep -q NEEDED || fail "$zindle needs libraries"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=zindle-$version-linux-$(uname -m)
rm -rf "${build:?}/$name" && mkdir "$build/$name"
strip -o "$build/$name/zindle" "$zindle"
cp docs/zindle.1 README.md packaging/copyright "$build/$name/"
tar -C "$build" --owner=0 --group=0 --sort=name -czf "$build/$name.tar.gz" "$name"
echo "static: $build/$name.tar.gz: zindle statically linked, $(du -k "$build/$name/zindle" | cut -f1) KiB"

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if ! sudo -n true 2>/dev/null; then
    echo "static: SKIPPED the run in a Debian $release root: making and entering one needs root or sudo without a password"
    exit 0
  fi
  as_root=(sudo -n)
fi
root=$PWD/$build/debian-$release
ready="$release $mirror"
if [[ "$(cat "$root.ready" 2>/dev/null)" != "$ready" ]]; then
  started=$SECONDS
  "${as_root[@]}" rm -rf "$root" "$root.ready"
  # debootstrap checks the release file's signature with Debian's archive keyring.
  "${as_root[@]}" debootstrap --variant=minbase "$release" "$root" "$mirror" > "$build/debootstrap.log" 2>&1 ||
    { tail -n 20 "$build/debootstrap.log" >&2; fail "debootstrap $release"; }
  echo "$ready" > "$root.ready"
  echo "static: a Debian $release root made in $((SECONDS - started)) s"
fi
[[ -z "$(find "$root/usr/lib" "$root/lib" -name 'libgit2*' -print -quit)" ]] || fail "the root has libgit2"
in_root() { "${as_root[@]}" chroot "$root" "$@"; }
"${as_root[@]}" install -m 755 "$build/$name/zindle" "$root/usr/local/bin/zindle"
got=$(in_root /usr/local/bin/zindle --version) || fail "zindle --version in the $release root"
[[ "$got" == "zindle $version" ]] || fail "--version in the $release root: $got"
got=$(printf "data type type string.\r\nwrite 'abc'.\n" | in_root /usr/local/bin/zindle --keywords=upper)
[[ "$got" == $'DATA type TYPE string.\r\nWRITE \x27abc\x27.' ]] || fail "standard input in the $release root: $got"
# The same program linked as usual does not run there: the root has none of what it needs.
if [[ -x build/cli/zindle ]]; then
  "${as_root[@]}" install -m 755 build/cli/zindle "$root/usr/local/bin/zindle-dynamic"
  ! in_root /usr/local/bin/zindle-dynamic --version >/dev/null 2>&1 ||
    fail "the dynamic zindle runs in the $release root: it proves nothing"
  "${as_root[@]}" rm -f "$root/usr/local/bin/zindle-dynamic"
fi
"${as_root[@]}" bash tests/cli/git_features.sh --chroot "$root" /usr/local/bin/zindle ||
  fail "git's features in the $release root"
echo "static: ok in a Debian $release root"
