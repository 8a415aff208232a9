#!/usr/bin/env bash
# Saves a picture of the tool's site plan page holding a small site's plan, rows sent, answered, refused and
# waiting, on a virtual X display. A fake probe answers the checks; nothing is sent to a device.
# Usage: scripts/plan-page-shot.sh [output.png]   (default: docs/plan-page.png)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
output=$(realpath -m "${1:-$root/docs/plan-page.png}")

"$root/scripts/setup.sh" xvfb xauth
mkdir -p "$(dirname "$output")"
LANG=C.UTF-8 QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24 -dpi 96" \
    "$build_dir/tests/ui/plan_page_shot" "$output"
echo "Wrote $output"
