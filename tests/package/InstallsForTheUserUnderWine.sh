#!/usr/bin/env bash
# The Windows installer, run silently in a fresh Wine prefix, installs for the user alone: the zip's files and an
# uninstaller in %LocalAppData%\Programs\terminal-config-tool, a Start menu entry that starts the tool, and an entry
# under HKCU for Apps and features, nothing under HKLM or Program Files. The installed tool starts on the real
# windows platform under a virtual display (its window with the caption appears). A second install over it and the
# uninstaller leave the user's IPSet.Ini and 配置记录.csv beside the program as they were; the uninstaller removes
# everything else it installed, the entry and the Start menu entry.
# Usage: InstallsForTheUserUnderWine.sh <installer> <zip> <version>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/WineSession.sh"

if [ "${1:-}" = "--inside-display" ]; then
  shift
  installer=$1 zip=$2 version=$3
  work=$(mktemp -d)
  trap 'wineserver -k 2> /dev/null || true; rm -rf "$work"' EXIT
  fail() { echo "FAIL: $*"; exit 1; }
  start_fresh_wine "$work"
  run() { "${no_aslr[@]}" wine "$@" 2> /dev/null < /dev/null | tr -d '\r'; }
  # Where the user's folders are in this prefix, as Windows names them and as Linux reaches them.
  local_app_data=$(run cmd.exe /c echo %LOCALAPPDATA%)
  folder_windows="$local_app_data\\Programs\\terminal-config-tool"
  folder=$(winepath -u "$folder_windows")
  shortcut="$(winepath -u "$(run cmd.exe /c echo %APPDATA%)")/Microsoft/Windows/Start Menu/Programs/终端设备配置工具软件.lnk"
  key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\terminal-config-tool'
  # A key's values as text, one "name"="value" a line; nothing when the key is missing.
  key_values() {
    rm -f "$work/key.reg"
    run reg.exe export "$1" 'Z:\'"${work//\//\\}"'\key.reg' > /dev/null || true
    [ -f "$work/key.reg" ] && iconv -f UTF-16 -t UTF-8 "$work/key.reg" | tr -d '\r' | grep '^"' || true
  }

  install_silently() {
    "${no_aslr[@]}" wine "$installer" /S > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "$1 failed"; }
  }

  install_silently "the install"

  # The zip's files, without its top folder, and the uninstaller.
  expected=$( (unzip -Z1 "$zip" | grep -v '/$' | cut -d/ -f2- && echo Uninstall.exe) | sort)
  [ -d "$folder" ] || fail "nothing installed in $folder_windows"
  installed=$(cd "$folder" && find . -type f | cut -c3- | sort)
  [ "$installed" = "$expected" ] || fail "installed in $folder_windows:
$(diff <(echo "$expected") <(echo "$installed") || true)"
  [ -f "$shortcut" ] || fail "no Start menu entry $shortcut"
  grep -qaF "$folder_windows\\terminal-config-tool.exe" "$shortcut" ||
    fail "the Start menu entry starts another program"
  values=$(key_values "$key")
  # A value as a .reg file writes it: backslashes and quotes escaped.
  expect_value() {
    local text=${2//\\/\\\\}
    grep -qxF "\"$1\"=\"${text//\"/\\\"}\"" <<< "$values" || fail "$1 is not '$2' under $key:
$values"
  }
  expect_value DisplayName 终端设备配置工具软件
  expect_value DisplayVersion "$version"
  expect_value DisplayIcon "$folder_windows\\terminal-config-tool.exe"
  expect_value UninstallString "\"$folder_windows\\Uninstall.exe\""
  [ -z "$(key_values "${key/HKCU/HKLM}")" ] || fail "the installer wrote under HKLM"
  in_program_files=$(find "$WINEPREFIX/drive_c/Program Files" "$WINEPREFIX/drive_c/Program Files (x86)" \
    -iname 'terminal-config-tool*' 2> /dev/null)
  [ -z "$in_program_files" ] || fail "the installer wrote to Program Files: $in_program_files"

  # Chinese whatever locale Wine runs in (its C locale is US English), as the caption looked for.
  (cd "$folder" && exec "${no_aslr[@]}" wine terminal-config-tool.exe --lang zh > "$work/tool.log" 2>&1) &
  disown # ended by wineserver -k, without a word from the shell
  # A fresh prefix and the Qt DLLs make the first start slow on a loaded machine: the wait allows for it.
  [ -n "$(visible_window "IP网络广播系统终端设备IP地址配置工具软件" 1200)" ] ||
    { cat "$work/tool.log"; fail "the installed tool showed no window with its caption"; }
  wineserver -k

  # The user's files, as the tool leaves them beside itself.
  printf '[UpdateLog]\r\nLog=  kept\r\n' > "$folder/IPSet.Ini"
  printf '\xef\xbb\xbf日期,设备类型\r\nkept,1\r\n' > "$folder/配置记录.csv"
  cp "$folder/IPSet.Ini" "$folder/配置记录.csv" "$work/"
  kept() {
    for file in IPSet.Ini 配置记录.csv; do
      cmp -s "$work/$file" "$folder/$file" || fail "$1 changed or removed the user's $file"
    done
  }
  install_silently "a second install"
  kept "a second install"

  # The uninstaller runs from a copy of itself in the temporary folder, and its first process does not wait for it:
  # the Wine server ends once the copy has.
  "${no_aslr[@]}" wine "$folder/Uninstall.exe" /S > "$work/uninstall.log" 2>&1 ||
    { cat "$work/uninstall.log"; fail "the uninstaller failed"; }
  wineserver -w
  kept "the uninstaller"
  left=$(cd "$folder" && find . -mindepth 1 | cut -c3- | sort)
  [ "$left" = "$(printf 'IPSet.Ini\n配置记录.csv')" ] || fail "the uninstaller left, beside the user's files:
$left"
  [ ! -e "$shortcut" ] || fail "the uninstaller left the Start menu entry"
  [ -z "$(key_values "$key")" ] || fail "the uninstaller left $key"
  echo "PASS: installed into $folder_windows with its Start menu entry and $key, started, uninstalled;" \
    "IPSet.Ini and 配置记录.csv kept"
  exit 0
fi

[ $# -eq 3 ] || { echo "usage: $0 <installer> <zip> <version>" >&2; exit 2; }
[ -f "$1" ] || { echo "FAIL: no installer at $1: build the package target first" >&2; exit 1; }
run_on_own_display_and_network "$0" "$(realpath "$1")" "$(realpath "$2")" "$3"
