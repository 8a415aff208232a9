#!/usr/bin/env bash
# Saves a picture of the tool's find-devices page after a sweep of a small site, the boxes that answered listed with
# what the tool knows of them, on a virtual X display. The findings are handed to the page; nothing is sent.
# Usage: scripts/find-page-shot.sh [--lang en] [output.png]   (default: docs/find-page.png)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
options=()
if [ "${1:-}" = --lang ]; then
  options=(--lang "$2")
  shift 2
fi
exec "$root/scripts/page-shot.sh" find_page_shot "${options[@]}" "${1:-$root/docs/find-page.png}"
