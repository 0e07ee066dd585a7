#!/usr/bin/env bash
# Builds the command-line program for Windows with Debian's MinGW-w64 (i686, the product, and its
# x86-64 twin), checks what the executables are and what they import, and runs the x86-64 build
# under wine64: the core test suite, standard input, and --check over a copy of the corpus with
# the same answers as the Linux build, then a conversion that --check finds clean.
#   scripts/windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh build windows
jobs=$(nproc)
for arch in i686 x86_64; do
  tests=OFF
  [[ $arch == x86_64 ]] && tests=ON
  cmake -S . -B "build-windows-$arch" -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DZINDLE_GUI=OFF -DZINDLE_TESTS=$tests >/dev/null
  cmake --build "build-windows-$arch" -j "$jobs" >/dev/null
done
fail() { echo "windows: $*" >&2; exit 1; }
file build-windows-i686/cli/zindle.exe | grep -q 'PE32 executable (console) Intel 80386' ||
  fail "i686: $(file build-windows-i686/cli/zindle.exe)"
file build-windows-x86_64/cli/zindle.exe | grep -q 'PE32+ executable (console) x86-64' ||
  fail "x86-64: $(file build-windows-x86_64/cli/zindle.exe)"
for arch in i686 x86_64; do
  # Only Windows' own DLLs: the compiler's run-time is linked in.
  imports=$("$arch-w64-mingw32-objdump" -p "build-windows-$arch/cli/zindle.exe" |
            sed -n 's/^\s*DLL Name: //p' | sort -u | tr '\n' ' ')
  for dll in $imports; do
    case "${dll,,}" in
      kernel32.dll | msvcrt.dll | advapi32.dll | user32.dll | shell32.dll | api-ms-win-*) ;;
      *) fail "$arch imports $dll" ;;
    esac
  done
  echo "windows: $arch zindle.exe imports $imports"
done

linux=build-windows-linux
cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=Release -DZINDLE_GUI=OFF -DZINDLE_TESTS=OFF >/dev/null
cmake --build "$linux" --target zindle -j "$jobs" >/dev/null
corpus=$(sed -n 's/^ZINDLE_CORPUS_DIR:PATH=//p' "$linux/CMakeCache.txt")
work=$(mktemp -d)
export WINEPREFIX="$work/wine" WINEDEBUG=-all
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
wine=/usr/lib/wine/wine64
exe=$PWD/build-windows-x86_64/cli/zindle.exe
"$wine" build-windows-x86_64/tests/conversion_tests.exe --gtest_brief=1 | tr -d '\r' | tail -n 3 ||
  fail "the core tests failed under wine"
got=$(printf "data TYPE type string.\r\nwrite 'abc'.\r\n" | "$wine" "$exe" --keywords=upper)
[[ "$got" == $'DATA type TYPE string.\r\nWRITE \x27abc\x27.\r' ]] || fail "stdin under wine: $got"
if [[ -d "$corpus" ]]; then
  cp -r "$corpus" "$work/corpus"
  chmod -R u+w "$work/corpus"
  cd "$work"
  status=0; "$wine" "$exe" -q --check corpus | tr -d '\r' | tr '\\' '/' > windows.txt || status=$?
  linux_status=0; "$OLDPWD/$linux/cli/zindle" -q --check corpus > linux.txt || linux_status=$?
  [[ $status -eq $linux_status ]] || fail "--check: status $status under wine, $linux_status on Linux"
  cmp -s windows.txt linux.txt || fail "--check lists other files under wine"
  "$wine" "$exe" -q corpus || fail "converting the corpus under wine"
  "$wine" "$exe" -q --check corpus >/dev/null || fail "the converted corpus is not clean under wine"
  "$OLDPWD/$linux/cli/zindle" -q --check corpus >/dev/null || fail "the corpus converted under wine is not clean on Linux"
  [[ -z "$(find corpus -name '*.tmp')" ]] || fail "temporary files left"
  cd "$OLDPWD"
  echo "windows: --check gives the same $(wc -l < "$work/linux.txt") files under wine as on Linux; converted clean"
fi
echo "windows: ok"
