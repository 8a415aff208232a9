#!/usr/bin/env bash
# The Windows zip, unpacked into an empty folder and a fresh Wine prefix, runs on the real windows platform
# under a virtual display, in a network namespace with loopback only where the system allows one: the window with
# the tool's caption appears, the password unlocks it, and the device page's download reaches a peer on 127.0.0.1
# as one 41-byte command, followed by the completion notice.
# Usage: RunsFromTheZip.sh <zip> <password> [picture.png]   (the picture: the device page after unlocking)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/WineSession.sh"

if [ "${1:-}" = "--inside-display" ]; then
  shift
  zip=$1 password=$2 picture=${3:-}
  work=$(mktemp -d)
  cleanup() {
    wineserver -k 2> /dev/null || true
    kill "${peer_pid:-}" 2> /dev/null || true
    rm -rf "$work"
  }
  trap cleanup EXIT

  unzip -q "$zip" -d "$work/pc"
  start_fresh_wine "$work"

  # The device: a plain socket on a free loopback port that writes what it receives as hex.
  python3 -u -c '
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1], flush=True)
s.settimeout(120)
data, _ = s.recvfrom(65536)
print(data.hex(), flush=True)
' > "$work/peer.out" &
  peer_pid=$!
  for _ in $(seq 100); do [ -s "$work/peer.out" ] && break; sleep 0.1; done
  peer_port=$(head -1 "$work/peer.out")

  # Chinese whatever locale Wine runs in (its C locale is US English), as the captions looked for below.
  (cd "$work/pc"/*/ && exec "${no_aslr[@]}" wine terminal-config-tool.exe --lang zh > "$work/tool.log" 2>&1) &
  disown # ended by wineserver -k, without a word from the shell
  # A fresh prefix and the Qt DLLs make the first start slow on a loaded machine: the waits allow for it.
  window=$(visible_window "IP网络广播系统终端设备IP地址配置工具软件" 1200)
  [ -n "$window" ] || { echo "FAIL: no window with the tool's caption appeared"; cat "$work/tool.log"; exit 1; }
  sleep 1
  xdotool windowfocus --sync "$window"

  # Places inside the window, from the form's layout (ui/Unit1.ui); the window opens with the password focused.
  click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.3; }
  retype() { click "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 10 "$3"; }
  xdotool type --delay 10 "$password"
  click 74 37 # 连接设备
  # The device page is on view once 当前设备命令端口 shows its money green; typing before that would miss its fields.
  for _ in $(seq 600); do
    [ "$(import -window "$window" -crop 1x1+691+147 -depth 8 txt:- | grep -o '#C0DCC0')" ] && break
    sleep 0.1
  done
  sleep 1
  # A box over the window (a refused password, a taken port) would have the clicks below land on it.
  box=$(visible_window "信息提示：|终端设备配置工具软件" 1)
  [ -z "$box" ] || { echo "FAIL: a box is up after unlocking: $(xdotool getwindowname "$box")"; exit 1; }
  # Taken from the screen, as the operator sees it: a picture of the window alone shows a box that covers it as
  # a black rectangle, since the X server keeps nothing of a window's covered part.
  if [ -n "$picture" ]; then
    eval "$(xdotool getwindowgeometry --shell "$window")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$picture"
  fi
  retype 416 147 127.0.0.1    # 当前设备IP
  # The new address too: the download asks whether it is in use and checks it afterwards, by echo, and a
  # loopback address is neither asked nor checked, so no echo leaves the machine.
  retype 195 203 127.0.0.1    # 更新后设备IP
  retype 691 147 "$peer_port" # 当前设备命令端口
  click 246 395 # 下载配置参数

  for _ in $(seq 600); do [ "$(wc -l < "$work/peer.out")" -ge 2 ] && break; sleep 0.1; done
  received=$(sed -n 2p "$work/peer.out")
  [ ${#received} -eq 82 ] || { echo "FAIL: the peer got '${received:-nothing}', not a 41-byte command"; exit 1; }
  [ "${received:0:2}" = 48 ] || { echo "FAIL: the command starts with ${received:0:2}, not 48"; exit 1; }
  # Had the click missed 更新后设备IP, the tool would have asked the form's 192.168.1.200 and checked it.
  [ "${received:2:8}" = 7f000001 ] || { echo "FAIL: the new address sent is ${received:2:8}, not 127.0.0.1"; exit 1; }
  [ -n "$(visible_window "信息提示：" 600)" ] || { echo "FAIL: no notice after the download"; exit 1; }
  echo "PASS: the window appeared, unlocked, and sent $received to 127.0.0.1:$peer_port"
  exit 0
fi

[ $# -ge 2 ] || { echo "usage: $0 <zip> <password> [picture.png]" >&2; exit 2; }
[ -f "$1" ] || { echo "FAIL: no zip at $1: build the package target first" >&2; exit 1; }
run_on_own_display_and_network "$0" "$(realpath "$1")" "$2" ${3:+"$(realpath -m "$3")"}
