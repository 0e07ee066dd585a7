#!/usr/bin/env bash
# Builds the window and the command-line program for Windows with Debian's MinGW-w64 (i686, the
# product, and its x86-64 twin; zindle.exe with libgit2 built from Debian's source by
# scripts/libgit2.sh), checks what the executables are and what they import, packs the i686 zip,
# and runs the x86-64 build under wine64: the core test suite, the window on a virtual display,
# standard input, the language server (its tests and an editor's session over pipes), git's
# ignore rules and --changed in a small repository, and --check over a copy of the corpus with the
# same answers as the Linux build, then a conversion that --check finds clean.
#   scripts/windows.sh [SCREENSHOT.png]    (a picture of the window under Wine, when named)
# ZINDLE_LINUX_BUILD names a Linux build folder whose zindle is built already, to compare with
# (the test command's); without it one is built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh build windows
jobs=$(nproc)
for arch in i686 x86_64; do
  tests=OFF
  [[ $arch == x86_64 ]] && tests=ON
  bash scripts/libgit2.sh "$arch" "build-windows-$arch/libgit2"
  cmake -S . -B "build-windows-$arch" -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DZINDLE_GUI=ON -DZINDLE_TESTS=$tests \
    -DZINDLE_LIBGIT2="$PWD/build-windows-$arch/libgit2" >/dev/null
  cmake --build "build-windows-$arch" -j "$jobs" >/dev/null
done
fail() { echo "windows: $*" >&2; exit 1; }
is() {  # is FILE DESCRIPTION: what `file` says the executable is
  file "$1" | grep -qF "$2" || fail "$(file "$1")"
}
is build-windows-i686/cli/zindle.exe 'PE32 executable (console) Intel 80386'
is build-windows-i686/ZindlePr.exe 'PE32 executable (GUI) Intel 80386'
is build-windows-x86_64/cli/zindle.exe 'PE32+ executable (console) x86-64'
is build-windows-x86_64/ZindlePr.exe 'PE32+ executable (GUI) x86-64'
for arch in i686 x86_64; do
  for exe in cli/zindle.exe ZindlePr.exe; do
    # Only Windows' own DLLs: the compiler's run-time and libgit2 are linked in (libgit2 takes
    # Windows' sockets, for transports that zindle never uses).
    imports=$("$arch-w64-mingw32-objdump" -p "build-windows-$arch/$exe" |
              sed -n 's/^\s*DLL Name: //p' | sort -u | tr '\n' ' ')
    for dll in $imports; do
      case "${dll,,}" in
        kernel32.dll | msvcrt.dll | advapi32.dll | user32.dll | gdi32.dll | shell32.dll | \
          comdlg32.dll | ws2_32.dll | api-ms-win-*) ;;
        *) fail "$arch $exe imports $dll" ;;
      esac
    done
    echo "windows: $arch $(basename "$exe") imports $imports"
  done
done
# The zip of the product: both 32-bit programs and the documents.
(cd build-windows-i686 && cpack -G ZIP >/dev/null) || fail "cpack"
zip=$(ls build-windows-i686/Zindle-*-windows-i686.zip)
contents=$(cmake -E tar tf "$zip" | sed 's|^[^/]*/||' | sort | tr '\n' ' ')
[[ "$contents" == "README.md ZindlePr.exe copyright zindle.exe " ]] || fail "$zip holds: $contents"
echo "windows: $zip holds $contents"

linux=${ZINDLE_LINUX_BUILD:-}
if [[ -z $linux ]]; then
  linux=build-windows-linux
  cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=Release -DZINDLE_GUI=OFF -DZINDLE_TESTS=OFF >/dev/null
  cmake --build "$linux" --target zindle -j "$jobs" >/dev/null
fi
linux_zindle=$(realpath "$linux/cli/zindle")
corpus=$(sed -n 's/^ZINDLE_CORPUS_DIR:PATH=//p' "$linux/CMakeCache.txt")
work=$(mktemp -d)
export WINEPREFIX="$work/wine" WINEDEBUG=-all
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
wine=/usr/lib/wine/wine64
exe=$PWD/build-windows-x86_64/cli/zindle.exe
"$wine" build-windows-x86_64/tests/conversion_tests.exe --gtest_brief=1 | tr -d '\r' | tail -n 3 ||
  fail "the core tests failed under wine"
"$wine" build-windows-x86_64/tests/win32_platform_tests.exe --gtest_brief=1 | tr -d '\r' |
  tail -n 2 || fail "the Win32 layer's tests failed under wine"
WINEPREFIX="$WINEPREFIX" bash tests/ui/wine_window_from_outside.sh \
  build-windows-x86_64/ZindlePr.exe build-windows-x86_64/tests/window_probe.exe \
  ${1:+"$(realpath -m "$1")"} || fail "the window under wine"
got=$(printf "data TYPE type string.\r\nwrite 'abc'.\r\n" | "$wine" "$exe" --keywords=upper)
[[ "$got" == $'DATA type TYPE string.\r\nWRITE \x27abc\x27.\r' ]] || fail "stdin under wine: $got"
"$wine" build-windows-x86_64/tests/lsp_tests.exe --gtest_brief=1 | tr -d '\r' | tail -n 2 ||
  fail "the language server's tests failed under wine"
bash tests/cli/lsp_session.sh --wine "$wine" "$exe" || fail "zindle.exe --lsp under wine"
bash tests/cli/git_features.sh --wine "$wine" "$exe" || fail "zindle.exe's git features under wine"
if [[ -d "$corpus" ]]; then
  cp -r "$corpus" "$work/corpus"
  chmod -R u+w "$work/corpus"
  cd "$work"
  status=0; "$wine" "$exe" -q --check corpus | tr -d '\r' | tr '\\' '/' > windows.txt || status=$?
  linux_status=0; "$linux_zindle" -q --check corpus > linux.txt || linux_status=$?
  [[ $status -eq $linux_status ]] || fail "--check: status $status under wine, $linux_status on Linux"
  cmp -s windows.txt linux.txt || fail "--check lists other files under wine"
  "$wine" "$exe" -q corpus || fail "converting the corpus under wine"
  "$wine" "$exe" -q --check corpus >/dev/null || fail "the converted corpus is not clean under wine"
  "$linux_zindle" -q --check corpus >/dev/null || fail "the corpus converted under wine is not clean on Linux"
  [[ -z "$(find corpus -name '*.tmp')" ]] || fail "temporary files left"
  cd "$OLDPWD"
  echo "windows: --check gives the same $(wc -l < "$work/linux.txt") files under wine as on Linux; converted clean"
fi
echo "windows: ok"
