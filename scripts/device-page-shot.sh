#!/usr/bin/env bash
# Builds the tool's pictures of its device page, unlocked with the count-up box checked, on a virtual X display.
# Without --verified: the PC on another network, so that the reach hint shows; nothing is sent.
# With --verified: after a download whose device answered the check; the command goes to a socket of the
# picture's own program on 127.0.0.1 and a fake probe answers for the device, so nothing leaves the machine.
# Usage: scripts/device-page-shot.sh [--verified] [output.png]
#        (default: docs/device-page.png, with --verified docs/device-page-verified.png)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
scene=()
default_output=$root/docs/device-page.png
if [ "${1:-}" = "--verified" ]; then
  scene=(--verified)
  default_output=$root/docs/device-page-verified.png
  shift
fi
exec "$root/scripts/page-shot.sh" device_page_shot "${scene[@]}" "${1:-$default_output}"
