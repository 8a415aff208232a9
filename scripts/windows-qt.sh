#!/usr/bin/env bash
# Builds the small Qt 6 for 64-bit Windows that the tool and its tests need (qtbase: Core, Gui, Widgets, Network,
# Test; platform plugins windows and offscreen; no ICU), cross-compiled with Debian's mingw-w64 from Debian's own
# source package, with the installed host Qt as QT_HOST_PATH. The result goes into a cache outside the clone, keyed
# by the Qt version and this script's content, so a second run prints the path in a moment.
# Usage: scripts/windows-qt.sh   (prints the Qt prefix as its last line; logs go to the cache folder)
# Settings: WINDOWS_QT_CACHE (default ~/.cache/terminal-config-tool), JOBS (default: all cores).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
qt_version=6.4.2
key=$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-12)
cache=${WINDOWS_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/terminal-config-tool}
prefix=$cache/qt-$qt_version-mingw-$key
work=$cache/work-$key
jobs=${JOBS:-$(nproc)}

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# Debian's host Qt must be the same version: its tools (moc, uic, rcc) build the Windows Qt and the project.
"$root/scripts/install-packages.sh" cmake ninja-build dpkg-dev g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools
host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev)
case "$host_qt" in
  "$qt_version"+*) ;;
  *) echo "Debian's Qt is $host_qt; this script builds $qt_version for Windows, which must match it." >&2; exit 1 ;;
esac

mkdir -p "$work/logs"
log() { echo "windows-qt: $*" >&2; }

# The source comes from the machine's own Debian mirror: a deb-src twin of each deb entry, kept in a private apt
# state under the cache, so the system's apt configuration is never touched.
fetch_sources() {
  local apt=$work/apt
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial" "$work/src"
  {
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -f "$file" ] || continue
      awk 'BEGIN { RS = ""; ORS = "\n\n" } /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|$|\n)/' "$file" |
        sed 's/^Types:.*/Types: deb-src/'
    done
  } > "$apt/parts/deb-src.sources"
  [ -f /etc/apt/sources.list ] && sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > "$apt/parts/deb-src.list"
  local options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/parts"
                 -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o Debug::NoLocking=1)
  apt-get "${options[@]}" update -qq
  (cd "$work/src" && apt-get "${options[@]}" source --download-only -qq "qt6-base=$host_qt")
  rm -rf "$work/src/qtbase"
  dpkg-source --no-check -x "$work/src"/qt6-base_*.dsc "$work/src/qtbase" > "$work/logs/unpack.log"
}

# The toolchain of the Qt build itself. Every binary links the compiler's runtime statically, so neither Qt's DLLs
# nor the tool need libstdc++, libgcc or winpthread DLLs beside them.
write_toolchain() {
  cat > "$work/toolchain.cmake" <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
EOF
}

# Why the less obvious options:
#  - dynamicgl goes off with OpenGL, or the windows platform plugin does not compile;
#  - direct2d stays on: the windows plugin needs the DirectWrite font database that Gui builds only with it;
#  - tabletevent off: Debian's tarball drops the wintab headers, and mingw-w64 has none;
#  - no ICU (Debian has none for Windows, and most Windows Qt builds lack it): the tool converts GBK itself there;
#  - bundled freetype, so that the offscreen platform plugin, which the headless tests use, is built;
#  - Network without TLS: the tool only lists the PC's interfaces.
build_qtbase() {
  cmake -S "$work/src/qtbase" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_network=ON -DFEATURE_ssl=OFF -DFEATURE_openssl=OFF -DFEATURE_schannel=OFF \
    -DFEATURE_gssapi=OFF -DFEATURE_brotli=OFF -DFEATURE_libproxy=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_icu=OFF -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=ON \
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_zstd=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_freetype=ON -DFEATURE_testlib=ON -DFEATURE_xml=ON > "$work/logs/configure.log"
  cmake --build "$work/build" --parallel "$jobs" > "$work/logs/build.log"
  cmake --install "$work/build" > "$work/logs/install.log"
}

start=$(date +%s)
log "building Qt $qt_version for Windows into $prefix (logs: $work/logs; 5-30 minutes)"
rm -rf "$prefix" "$work/build"
fetch_sources
write_toolchain
build_qtbase || { log "failed; see $work/logs"; exit 1; }
touch "$prefix/.complete"
rm -rf "$work/build" "$work/src"
log "done in $(($(date +%s) - start)) s"
echo "$prefix"
