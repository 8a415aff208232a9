#!/usr/bin/env bash
# Draws the tool's icon, a loudspeaker sending over the network, and writes it as ui/icons/terminal-config-tool.png
# (256 pixels, the window's icon and the Linux menus'), app/terminal-config-tool-48.png (the size every Linux icon
# theme must have) and app/terminal-config-tool.ico (16 to 256 pixels, the .exe's icon). The results are committed;
# run this only to change the drawing. Needs ImageMagick and awk.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
png=$root/ui/icons/terminal-config-tool.png
png48=$root/app/terminal-config-tool-48.png
ico=$root/app/terminal-config-tool.ico

# A sound wave: the polygon of a ring's piece around (cx, cy) from radius r1 to r2, between -a and a degrees.
wave() {
  awk -v cx="$1" -v cy="$2" -v r1="$3" -v r2="$4" -v a="$5" 'BEGIN {
    pi = atan2(0, -1); points = "polygon"
    for (d = -a; d <= a; d += 3)
      points = points sprintf(" %.1f,%.1f", cx + r2 * cos(d * pi / 180), cy + r2 * sin(d * pi / 180))
    for (d = a; d >= -a; d -= 3)
      points = points sprintf(" %.1f,%.1f", cx + r1 * cos(d * pi / 180), cy + r1 * sin(d * pi / 180))
    print points }'
}

# Drawn four times as large and scaled down, for smooth edges: a blue tile, the speaker and two waves in white,
# three yellow nodes of a network on a line below.
convert -size 1024x1024 xc:none \
  -fill '#1E63B4' -draw 'roundrectangle 32,32 992,992 180,180' \
  -fill '#2F7FD8' -draw 'roundrectangle 32,32 992,560 180,180' -draw 'rectangle 32,400 992,560' \
  -fill white -draw 'rectangle 176,400 336,624' -draw 'polygon 336,400 560,224 560,800 336,624' \
  -draw "$(wave 560 512 120 184 48)" -draw "$(wave 560 512 250 314 45)" \
  -fill '#FFC83D' -draw 'circle 176,848 176,896' -draw 'circle 336,848 336,896' \
  -draw 'circle 496,848 496,896' -draw 'rectangle 176,836 496,860' \
  -resize 256x256 -strip "PNG32:$png"
convert "$png" -resize 48x48 -strip "PNG32:$png48"
convert "$png" -define icon:auto-resize=256,128,64,48,32,24,16 "$ico"
echo "Wrote $png, $png48 and $ico"
