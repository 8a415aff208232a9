#!/usr/bin/env bash
# Builds the tool, starts it on a virtual X display and saves a picture of its window as it opens
# (locked, nothing sent). Usage: scripts/screenshot.sh [output.png]   (default: docs/window.png)
set -euo pipefail

# Runs inside the virtual display: start the tool, wait for its window, capture it, stop the tool.
capture() {
    local tool=$1 output=$2 window="" attempt
    "$tool" &
    tool_pid=$!
    trap 'kill "$tool_pid" 2>/dev/null || true' EXIT
    for attempt in $(seq 50); do
        # The largest top-level window of the tool is the main window.
        window=$(xwininfo -root -children |
            awk -v instance="(\"$(basename "$tool")\" " 'index($0, instance) {
                    n = split($0, f, /  +/)
                    for (i = 1; i <= n; i++) if (f[i] ~ /^[0-9]+x[0-9]+\+/) {
                        split(f[i], s, /[x+]/)
                        if (s[1] * s[2] > best) { best = s[1] * s[2]; id = $1 }
                    } }
                 END { print id }')
        [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || { echo "The tool's window did not appear." >&2; exit 1; }
    sleep 1 # let the first paint finish
    import -window "$window" "$output"
}

if [ "${1:-}" = "--capture" ]; then
    capture "$2" "$3"
    exit
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
output=$(realpath -m "${1:-$root/docs/window.png}")

"$root/scripts/setup.sh" xvfb xauth x11-utils imagemagick
mkdir -p "$(dirname "$output")"
LANG=C.UTF-8 xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24 -dpi 96" \
    "$root/scripts/screenshot.sh" --capture "$build_dir/app/terminal-config-tool" "$output"
echo "Wrote $output"
