#!/usr/bin/env bash
# Cross-builds the whole tool and its tests for 64-bit Windows with mingw-w64 against the Qt that
# scripts/windows-qt.sh builds (or finds in its cache), makes the zip that runs on a PC without Qt and the installer
# (NSIS) of the same files, and runs every test under Wine: the tests on 127.0.0.1, then the zip and the installer
# themselves on a virtual display. The tests that need Linux network namespaces are not built for Windows. Installs
# what is missing with apt-get, through sudo when not root.
# Usage: scripts/windows-tests.sh   (build tree: $WINDOWS_BUILD_DIR, default build-windows/)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${WINDOWS_BUILD_DIR:-$root/build-windows}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)

packages=(cmake ninja-build g++-mingw-w64-x86-64-posix wine wine64 googletest fonts-wqy-zenhei
          qt6-translations-l10n qt6-tools-dev qt6-l10n-tools xvfb xauth xdotool x11-utils imagemagick unzip python3
          iproute2 nsis ieee-data)
"$root/scripts/install-packages.sh" "${packages[@]}"
qt_prefix=$("$root/scripts/windows-qt.sh" | tail -1)

gtest_prefix=$build_dir/googletest
cmake -S /usr/src/googletest -B "$build_dir/googletest-build" -G Ninja --log-level=WARNING \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtest_prefix"
cmake --build "$build_dir/googletest-build" --parallel "$jobs"
cmake --install "$build_dir/googletest-build" > /dev/null

# Debian's host Qt (moc, uic, rcc) serves the Windows Qt's build steps.
cmake -S "$root" -B "$build_dir/project" -G Ninja --log-level=WARNING -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" -DCMAKE_PREFIX_PATH="$qt_prefix" \
  -DCMAKE_FIND_ROOT_PATH="$qt_prefix;$gtest_prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
cmake --build "$build_dir/project" --parallel "$jobs"
cmake --build "$build_dir/project" --target package > /dev/null

# A private Wine prefix: nothing of the user's ~/.wine is used or changed. No Mono or Gecko prompts, no menu
# entries; the tests run on Qt's offscreen platform and need no display.
export WINEPREFIX=$build_dir/wine WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPATH="Z:${qt_prefix//\//\\}\\bin"
# Wine hands a Windows program no QT_* variable of the Unix side, but it passes WINEQT_* on as QT_*: the offscreen
# platform finds its fonts only through this one.
export WINEQT_QPA_FONTDIR="Z:\\usr\\share\\fonts\\truetype\\wqy"
# Wine starts as the tests do (see the toolchain file): without address space randomisation where allowed.
no_aslr=()
setarch x86_64 -R true 2> /dev/null && no_aslr=(setarch x86_64 -R)
# Run by root, Wine would write past every permission bit, and no test could try a folder without write access:
# Wine and the tests run without that power (root still owns all it made).
as_operator=()
if [ "$(id -u)" -eq 0 ] && setpriv --bounding-set=-dac_override true 2> /dev/null; then
  as_operator=(setpriv --bounding-set=-dac_override)
fi
# One wineserver for the whole run instead of one per test program (status 2: one is running already).
mkdir -p "$WINEPREFIX"
"${as_operator[@]}" wineserver --persistent || [ $? -eq 2 ]
trap 'wineserver --kill 2> /dev/null || true' EXIT
# The first program of a new server has Wine create or update the prefix and start its services, and waits until
# that is done. (wineboot --init as the first program would have it done twice, with two service managers.)
"${as_operator[@]}" "${no_aslr[@]}" wine cmd.exe /c exit > "$build_dir/wine-start.log" 2>&1 < /dev/null ||
  { cat "$build_dir/wine-start.log"; exit 1; }
# The desktop for the whole run: without it each test program starts one of its own and ends it again.
"${as_operator[@]}" "${no_aslr[@]}" wine explorer.exe /desktop >> "$build_dir/wine-start.log" 2>&1 < /dev/null &

"${as_operator[@]}" ctest --test-dir "$build_dir/project" --output-on-failure --parallel "$jobs" --timeout 300
