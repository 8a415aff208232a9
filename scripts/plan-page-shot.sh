#!/usr/bin/env bash
# Saves a picture of the tool's site plan page holding a small site's plan, rows sent, answered, refused and
# waiting, on a virtual X display. A fake probe answers the checks; nothing is sent to a device.
# Usage: scripts/plan-page-shot.sh [output.png]   (default: docs/plan-page.png)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exec "$root/scripts/page-shot.sh" plan_page_shot "${1:-$root/docs/plan-page.png}"
