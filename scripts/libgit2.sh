#!/usr/bin/env bash
# Builds libgit2 as a static library from Debian's source, with only what reading a local
# repository needs (no HTTPS, SSH, GSSAPI or NTLM), for the programs that carry it inside them:
# the static `zindle` and `zindle.exe`.
#   scripts/libgit2.sh HOST PREFIX     HOST: linux (this machine) | i686 | x86_64 (MinGW-w64)
# The source packages come through apt from the Debian release this machine runs: apt checks the
# release file's signature with Debian's archive keyring and every file against the checksums it
# lists, and dpkg-source the files against the .dsc. They are kept in build-sources/ (zlib is
# Debian's build of it for the host: zlib1g-dev, libz-mingw-w64-dev); PREFIX keeps what was built
# and is built again only when the sources or the options change. PREFIX/libgit2.cmake then
# names the libraries for CMake (-DZINDLE_LIBGIT2=PREFIX).
set -euo pipefail
cd "$(dirname "$0")/.."
host=${1:?host: linux, i686 or x86_64}
prefix=$(realpath -m "${2:?prefix}")
jobs=${ZINDLE_JOBS:-$(nproc)}
mirror=${ZINDLE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
case "$host" in
  linux) toolchain=() ;;
  i686 | x86_64) toolchain=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-$host.cmake") ;;
  *) echo "libgit2: unknown host '$host' (linux, i686, x86_64)" >&2; exit 2 ;;
esac
fail() { echo "libgit2: $*" >&2; exit 1; }
log=
quiet() {  # quiet COMMAND...: its output into the build's log, shown when it fails
  "$@" >> "$log" 2>&1 || { tail -n 30 "$log" >&2; fail "failed: $* (log: $log)"; }
}

# Debian's own sources, through a private apt configuration: the machine's is left as it is.
sources=$PWD/build-sources/debian
release=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")
apt_options=(-q -o Dir::Etc::SourceList="$sources/sources.list" -o Dir::Etc::SourceParts="$sources/none"
             -o Dir::State::Lists="$sources/lists" -o Dir::Cache="$sources/cache"
             -o APT::Sandbox::User="$(id -un)")
updated=false
fetched=
fetch() {  # fetch PACKAGE: the folder of its unpacked source into $fetched, fetched on first use
  local package=$1 stamp="$sources/$1.folder"
  if [[ ! -s "$stamp" || ! -d "$sources/$(cat "$stamp")" ]]; then
    mkdir -p "$sources/lists/partial" "$sources/cache/archives/partial" "$sources/work"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $release main" \
      > "$sources/sources.list"
    if ! $updated; then
      apt-get "${apt_options[@]}" update >/dev/null || fail "apt-get update of $mirror $release"
      updated=true
    fi
    rm -rf "$sources/work" && mkdir "$sources/work"
    (cd "$sources/work" && apt-get "${apt_options[@]}" source "$package/$release" >/dev/null) ||
      fail "apt-get source $package"
    local folder
    folder=$(cd "$sources/work" && find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n')
    [[ -n "$folder" ]] || fail "no source folder for $package"
    rm -rf "${sources:?}/$folder"
    mv "$sources/work/$folder" "$sources/$folder"
    mv "$sources/work/"*.dsc "$sources/"
    echo "$folder" > "$stamp"
  fi
  fetched=$sources/$(cat "$stamp")
}

fetch libgit2
libgit2_source=$fetched
dependencies=()
if [[ $host != linux ]]; then
  # Debian has no MinGW build of these two: their sources too.
  fetch pcre2
  pcre2_source=$fetched
  fetch http-parser
  http_parser_source=$fetched
  dependencies=("$pcre2_source" "$http_parser_source")
fi

# What the build is made of; the same again builds nothing.
recipe=$(printf '%s\n' "$host" "$libgit2_source" "${dependencies[@]}"; sed -n '/^# recipe$/,$p' "$0")
if [[ -f "$prefix/recipe" && "$(cat "$prefix/recipe")" == "$recipe" && -f "$prefix/libgit2.cmake" ]]; then
  exit 0
fi
rm -rf "$prefix"
mkdir -p "$prefix"
work=$prefix/build
log=$prefix/build.log

# recipe
common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib
        -DBUILD_SHARED_LIBS=OFF "${toolchain[@]}")
if [[ $host == linux ]]; then
  zlib=$(gcc -print-file-name=libz.a)
  zlib_include=/usr/include
  pcre2_include=/usr/include
  pcre2_library=$(gcc -print-file-name=libpcre2-8.a)
  http_parser_include=/usr/include
  http_parser_library=$(gcc -print-file-name=libhttp_parser.a)
  system_libraries=()
  cflags=
else
  triple=$host-w64-mingw32
  zlib=/usr/$triple/lib/libz.a  # the archive itself: a bare -lz would take zlib1.dll's
  zlib_include=/usr/$triple/include
  [[ -f $zlib ]] || fail "no $zlib: install libz-mingw-w64-dev"
  quiet cmake -S "$pcre2_source" -B "$work/pcre2" "${common[@]}" -DPCRE2_BUILD_PCRE2_8=ON \
    -DPCRE2_BUILD_PCRE2_16=OFF -DPCRE2_BUILD_PCRE2_32=OFF -DPCRE2_BUILD_PCRE2GREP=OFF \
    -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_JIT=OFF -DPCRE2_SUPPORT_UNICODE=ON
  quiet cmake --build "$work/pcre2" -j "$jobs"
  quiet cmake --install "$work/pcre2"
  pcre2_include=$prefix/include
  pcre2_library=$prefix/lib/libpcre2-8.a
  mkdir -p "$work/http-parser"
  quiet "$triple-gcc-posix" -O2 -c "$http_parser_source/http_parser.c" -o "$work/http-parser/http_parser.o"
  quiet "$triple-ar" rcs "$prefix/lib/libhttp_parser.a" "$work/http-parser/http_parser.o"
  cp "$http_parser_source/http_parser.h" "$prefix/include/"
  http_parser_include=$prefix/include
  http_parser_library=$prefix/lib/libhttp_parser.a
  # What libgit2 itself takes of Windows (sockets for its transports, which zindle never uses).
  system_libraries=(ws2_32)
  cflags=-DPCRE2_STATIC  # pcre2.h declares DLL imports otherwise
fi
quiet cmake -S "$libgit2_source" -B "$work/libgit2" "${common[@]}" -DCMAKE_C_FLAGS="$cflags" \
  -DBUILD_TESTS=OFF -DBUILD_CLI=OFF -DBUILD_EXAMPLES=OFF -DUSE_HTTPS=OFF -DUSE_SSH=OFF \
  -DUSE_GSSAPI=OFF -DUSE_NTLMCLIENT=OFF -DUSE_WINHTTP=OFF -DUSE_ICONV=OFF -DUSE_BUNDLED_ZLIB=OFF \
  -DZLIB_INCLUDE_DIR="$zlib_include" -DZLIB_LIBRARY="$zlib" \
  -DREGEX_BACKEND=pcre2 -DPCRE2_INCLUDE_DIR="$pcre2_include" -DPCRE2_LIBRARY="$pcre2_library" \
  -DUSE_HTTP_PARSER=system -DHTTP_PARSER_INCLUDE_DIR="$http_parser_include" \
  -DHTTP_PARSER_LIBRARY="$http_parser_library"
quiet cmake --build "$work/libgit2" -j "$jobs"
quiet cmake --install "$work/libgit2"
[[ -f "$prefix/lib/libgit2.a" && -f "$prefix/include/git2.h" ]] || fail "libgit2 not installed in $prefix"
libraries=("$prefix/lib/libgit2.a" "$pcre2_library" "$http_parser_library" "$zlib"
           "${system_libraries[@]}")
cat > "$prefix/libgit2.cmake" <<EOF
# Written by scripts/libgit2.sh: libgit2 $(basename "$libgit2_source") for $host, static.
add_library(zindle_libgit2 INTERFACE IMPORTED)
set_target_properties(zindle_libgit2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "$prefix/include"
  INTERFACE_LINK_LIBRARIES "$(IFS=';'; echo "${libraries[*]}")")
EOF
rm -rf "$work"
echo "$recipe" > "$prefix/recipe"
echo "libgit2: $(basename "$libgit2_source") built for $host in $prefix"
