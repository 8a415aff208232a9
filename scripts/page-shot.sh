#!/usr/bin/env bash
# Runs one of the picture programs of tests/ui on a virtual X display, the picture written to output.png; the
# options before it go to the program. The scripts that remake each page's picture call it.
# Usage: scripts/page-shot.sh program [option...] output.png   (program: device_page_shot, plan_page_shot, ...)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
program=$1
shift
options=("${@:1:$#-1}")
output=$(realpath -m "${!#}")

"$root/scripts/setup.sh" xvfb xauth
mkdir -p "$(dirname "$output")"
LANG=C.UTF-8 QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24 -dpi 96" \
    "$build_dir/tests/ui/$program" "${options[@]}" "$output"
echo "Wrote $output"
