#!/usr/bin/env bash
# Saves a picture of the tool's find-devices page after a sweep of a small site, the boxes that answered listed with
# what the tool knows of them, on a virtual X display. The findings are handed to the page; nothing is sent.
# Usage: scripts/find-page-shot.sh [output.png]   (default: docs/find-page.png)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
output=$(realpath -m "${1:-$root/docs/find-page.png}")

"$root/scripts/setup.sh" xvfb xauth
mkdir -p "$(dirname "$output")"
LANG=C.UTF-8 QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24 -dpi 96" \
    "$build_dir/tests/ui/find_page_shot" "$output"
echo "Wrote $output"
