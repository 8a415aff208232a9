#!/usr/bin/env bash
# Fails on a source that clang-format would change. Debian 12's clang-format 14, which scripts/test.sh
# installs: other versions format differently.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
git ls-files -z --cached --others --exclude-standard '*.cpp' '*.h' \
  | while IFS= read -r -d '' file; do [ -f "$file" ] && printf '%s\0' "$file"; done \
  | xargs -0 clang-format-14 --dry-run --Werror
