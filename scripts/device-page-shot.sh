#!/usr/bin/env bash
# Builds the tool and saves a picture of its device page, unlocked, with the count-up box checked and the
# reach hint showing, on a virtual X display. Nothing is sent. Usage: scripts/device-page-shot.sh [output.png]
# (default: docs/device-page.png)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
output=$(realpath -m "${1:-$root/docs/device-page.png}")

"$root/scripts/setup.sh" xvfb xauth
mkdir -p "$(dirname "$output")"
LANG=C.UTF-8 QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24 -dpi 96" \
    "$build_dir/tests/ui/device_page_shot" "$output"
echo "Wrote $output"
