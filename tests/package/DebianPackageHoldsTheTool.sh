#!/usr/bin/env bash
# The Debian package, made in a build folder of its own with TCT_USER_DATA_FILES on, where the test of where the
# tool keeps its files runs again: the package holds the tool in /usr/bin (no debug sections, no search path into a
# build folder, every library found), a menu entry that is valid and names them, the icon in both sizes, and
# nothing else; it depends on Debian's Qt 6 and its Chinese texts.
# Usage: DebianPackageHoldsTheTool.sh <cmake> <cpack> <source> <build folder> <version> [cmake -D options...]
set -euo pipefail

cmake=$1 cpack=$2 source=$3 build=$4 version=$5
shift 5
command -v dpkg-deb > /dev/null || { echo "SKIP: no dpkg-deb: not a Debian system"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# A step's output only when it fails: the build's and the packaging's are long. Its command line is not shown: it
# holds the build's secrets.
quietly() {
  local step=$1
  shift
  "$@" > "$work/step.log" 2>&1 || { cat "$work/step.log"; fail "$step"; }
}

quietly "configuring the package's build" "$cmake" -S "$source" -B "$build" -G Ninja --log-level=WARNING \
  -DCMAKE_BUILD_TYPE=Release -DTCT_USER_DATA_FILES=ON -DTCT_BUILD_BENCH=OFF "$@"
quietly "building the tool" "$cmake" --build "$build" --target terminal-config-tool tool_files_folder_tests --parallel 4
# The test of where the files go checks the place the build's setting names; that it names the user's data folder
# is seen here.
grep -q 'KeepsFilesInUserData = true;' "$build/generated/ui/ToolFilesPlace.h" ||
  fail "the package's build keeps the tool's files beside the program"
quietly "the test of where the files go" env QT_QPA_PLATFORM=offscreen "$build/tests/ui/tool_files_folder_tests"
rm -f "$build"/*.deb
(cd "$build" && quietly "making the package" "$cpack" -G DEB)
debs=("$build"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made ${#debs[@]} packages: ${debs[*]}"
deb=${debs[0]}

expected="./usr/
./usr/bin/
./usr/bin/terminal-config-tool
./usr/share/
./usr/share/applications/
./usr/share/applications/terminal-config-tool.desktop
./usr/share/icons/
./usr/share/icons/hicolor/
./usr/share/icons/hicolor/256x256/
./usr/share/icons/hicolor/256x256/apps/
./usr/share/icons/hicolor/256x256/apps/terminal-config-tool.png
./usr/share/icons/hicolor/48x48/
./usr/share/icons/hicolor/48x48/apps/
./usr/share/icons/hicolor/48x48/apps/terminal-config-tool.png"
dpkg-deb -c "$deb" > "$work/contents"
listed=$(awk '{ print $6 }' "$work/contents" | sort)
[ "$listed" = "$expected" ] || fail "the package holds other files:
$(diff <(echo "$expected") <(echo "$listed") || true)"
awk '$2 != "root/root" { print "FAIL: not root'"'"'s: " $0; bad = 1 } END { exit bad }' "$work/contents"
grep -q '^-rwxr-xr-x .* ./usr/bin/terminal-config-tool$' "$work/contents" ||
  fail "the tool is not executable by every user: $(grep bin/terminal-config-tool "$work/contents")"

package=$(dpkg-deb -f "$deb" Package)
package_version=$(dpkg-deb -f "$deb" Version)
architecture=$(dpkg-deb -f "$deb" Architecture)
depends=$(dpkg-deb -f "$deb" Depends)
[ "$package" = terminal-config-tool ] || fail "Package: $package"
[ "$package_version" = "$version" ] || fail "Version: $package_version, not $version"
[ "$architecture" = "$(dpkg --print-architecture)" ] || fail "Architecture: $architecture"
for needed in libqt6core6 libqt6gui6 libqt6widgets6 qt6-translations-l10n; do
  [[ ", $depends," =~ ,\ ${needed}[\ ,] ]] || fail "Depends does not name $needed: $depends"
done

dpkg-deb -x "$deb" "$work/root"
tool=$work/root/usr/bin/terminal-config-tool
readelf -S "$tool" | grep -q '\.debug_' && fail "the tool still has debug sections"
search_path=$(readelf -d "$tool" | grep -E 'RPATH|RUNPATH' || true)
[ -z "$search_path" ] || fail "the tool searches for libraries where the package put none: $search_path"
missing=$(ldd "$tool" | grep 'not found' || true)
[ -z "$missing" ] || fail "libraries not found: $missing"

entry=$work/root/usr/share/applications/terminal-config-tool.desktop
if command -v desktop-file-validate > /dev/null; then
  report=$(desktop-file-validate "$entry" 2>&1) || fail "the menu entry is not valid: $report"
  [ -z "$report" ] || fail "the menu entry has warnings: $report"
else
  echo "NOTE: no desktop-file-validate (desktop-file-utils): the menu entry's syntax is not checked"
fi
exec_name=$(sed -n 's/^Exec=//p' "$entry")
icon_name=$(sed -n 's/^Icon=//p' "$entry")
[ -x "$work/root/usr/bin/$exec_name" ] || fail "the menu entry starts '$exec_name', not the packaged tool"
# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 256 48; do
  icon=$work/root/usr/share/icons/hicolor/${size}x${size}/apps/$icon_name.png
  [ -f "$icon" ] || fail "the menu entry's icon '$icon_name' is not in hicolor/${size}x${size}"
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$icon")
  width=$(((w0 << 24) + (w1 << 16) + (w2 << 8) + w3)) height=$(((h0 << 24) + (h1 << 16) + (h2 << 8) + h3))
  [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] || fail "hicolor/${size}x${size} holds a ${width}x$height icon"
done

echo "PASS: $(basename "$deb"), $(stat -c %s "$deb") bytes; Depends: $depends"
