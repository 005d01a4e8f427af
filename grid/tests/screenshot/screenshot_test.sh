#!/usr/bin/env bash
# Shows the grid demo in a real window on a virtual X server, takes a screenshot of that window
# from outside (ImageMagick's import), renders the same form off-screen, and checks both: the
# cell that OnDrawColumnCell paints red is there, about as large in both pictures.
#   screenshot_test.sh PROGRAM OUTPUT_DIR   (leaves window.png and offscreen.png there)
# Without Xvfb the test is skipped (exit code 77).
set -euo pipefail
program=$1
out=$2
source "$(dirname "$0")/../../../testing/xvfb_window.sh"
require_tools Xvfb openbox xprop xwininfo import convert
mkdir -p "$out"
rm -f "$out/window.png" "$out/offscreen.png"

start_xvfb "$out"

show_program lt5192-grid-demo 360x200 "$out/demo.log" "$program" ||
  { echo "The demo's window did not appear"; exit 1; }

"$program" --png "$out/offscreen.png"

# The number of pure red pixels in a picture.
red_pixels() {
  convert "$1" -alpha off -fill black +opaque "#FF0000" -fill white -opaque "#FF0000" \
    -format "%[fx:round(mean*w*h)]" info:
}

# The window is mapped before it is painted: take screenshots until the red cell is there.
deadline=$((SECONDS + 30))
while [ "$SECONDS" -lt "$deadline" ]; do
  import -window "$window" "$out/window.png"
  [ "$(red_pixels "$out/window.png")" -gt 300 ] && break
  sleep 0.2
done
window_red=$(red_pixels "$out/window.png")
offscreen_red=$(red_pixels "$out/offscreen.png")
echo "red pixels: window $window_red, off-screen $offscreen_red"
[ "$window_red" -gt 300 ] || { echo "The window shows no red cell"; exit 1; }
[ "$offscreen_red" -gt 300 ] || { echo "The off-screen rendering shows no red cell"; exit 1; }
# One cell in both: the fonts of the two may differ a little, the cell's size hardly.
ratio=$(( window_red * 100 / offscreen_red ))
[ "$ratio" -ge 60 ] && [ "$ratio" -le 160 ] ||
  { echo "The red cell differs in size: $window_red against $offscreen_red"; exit 1; }
echo "The window and the off-screen rendering show the grid with its red cell: $out"
