#!/usr/bin/env bash
# The Windows zip holds Qt's Chinese and English texts beside the tool, and no program or library in it has debug
# sections left: they were most of its size.
# Usage: ZipHoldsWhatThePcNeeds.sh <zip> <objdump for Windows binaries>
set -euo pipefail

zip=$1 objdump=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
cd "$work"/*/

for language in zh_CN en; do
  [ -s translations/qtbase_$language.qm ] || { echo "FAIL: no translations/qtbase_$language.qm in the zip"; exit 1; }
done
status=0
while IFS= read -r -d '' binary; do
  if "$objdump" -h "$binary" | grep -q '\.debug_'; then
    echo "FAIL: $binary still has debug sections"
    status=1
  fi
done < <(find . \( -name '*.exe' -o -name '*.dll' \) -print0)
[ $status -eq 0 ] && echo "PASS: $(find . -type f | wc -l) files, translations in place, nothing with debug sections"
exit $status
