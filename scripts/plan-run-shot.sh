#!/usr/bin/env bash
# Saves two pictures of the tool's site plan page, during 全部下载 and after it, on a virtual X display with a
# window manager, so that the progress box shows with its title. The terminals are the picture program itself on
# 127.0.0.1 and a fake probe; nothing is sent off the machine.
# Usage: scripts/plan-run-shot.sh [during.png after.png]   (default: docs/plan-run.png, docs/plan-run-end.png)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build}
during=$(realpath -m "${1:-$root/docs/plan-run.png}")
after=$(realpath -m "${2:-$root/docs/plan-run-end.png}")

"$root/scripts/setup.sh" xvfb xauth openbox
mkdir -p "$(dirname "$during")" "$(dirname "$after")"
LANG=C.UTF-8 QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24 -dpi 96" \
    sh -c 'openbox >/dev/null 2>&1 & sleep 1; exec "$0" "$@"' "$build_dir/tests/ui/plan_run_shot" "$during" "$after"
echo "Wrote $during and $after"
