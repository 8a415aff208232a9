#!/usr/bin/env bash
# Cross-builds the Qt-free layers (protocol, socket layer) and their tests for 64-bit Windows with mingw-w64,
# and runs the tests under Wine (loopback only, like every test). Installs what is missing with apt-get,
# through sudo when not run as root. GoogleTest is built for Windows from the sources Debian ships.
# Usage: scripts/windows-tests.sh   (build tree: $WINDOWS_BUILD_DIR, default build-windows/)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${WINDOWS_BUILD_DIR:-$root/build-windows}
toolchain=$root/cmake/mingw-w64-x86_64.cmake

packages=(cmake ninja-build g++-mingw-w64-x86-64-posix wine wine64 googletest)
"$root/scripts/install-packages.sh" "${packages[@]}"

gtest_prefix=$build_dir/googletest
cmake -S /usr/src/googletest -B "$build_dir/googletest-build" -G Ninja --log-level=WARNING \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtest_prefix"
cmake --build "$build_dir/googletest-build" --parallel
cmake --install "$build_dir/googletest-build" > /dev/null

cmake -S "$root" -B "$build_dir/project" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DTCT_QT_FREE_ONLY=ON -DCMAKE_FIND_ROOT_PATH="$gtest_prefix"
cmake --build "$build_dir/project" --parallel

# A private Wine prefix: nothing of the user's ~/.wine is used or changed. No Mono or Gecko prompts, no menu
# entries; console programs need no display.
export WINEPREFIX=$build_dir/wine WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine starts as the tests do (see the toolchain file): without address space randomisation where allowed.
no_aslr=()
setarch x86_64 -R true 2> /dev/null && no_aslr=(setarch x86_64 -R)
# One wineserver for the whole run instead of one per test program (status 2: one is running already).
mkdir -p "$WINEPREFIX"
wineserver --persistent || [ $? -eq 2 ]
trap 'wineserver --kill 2> /dev/null || true' EXIT
# Creates the prefix on the first run, and starts Wine's background services now: started by the first test
# instead, they would inherit its output and hold it open after the test ends.
"${no_aslr[@]}" wineboot --init > "$build_dir/wineboot.log" 2>&1 < /dev/null || { cat "$build_dir/wineboot.log"; exit 1; }

ctest --test-dir "$build_dir/project" --output-on-failure --parallel "$(nproc)" --timeout 120
