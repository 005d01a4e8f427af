#!/usr/bin/env bash
# Shows the grid demo in a real window on a virtual X server, takes a screenshot of that window
# from outside (ImageMagick's import), renders the same form off-screen, and checks both: the
# cell that OnDrawColumnCell paints red is there, about as large in both pictures.
#   screenshot_test.sh PROGRAM OUTPUT_DIR   (leaves window.png and offscreen.png there)
# Without Xvfb the test is skipped (exit code 77).
set -euo pipefail
program=$1
out=$2
for tool in Xvfb xwininfo import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
mkdir -p "$out"
rm -f "$out/window.png" "$out/offscreen.png" "$out/display"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
[ -s "$out/display" ] || { echo "Xvfb did not start"; cat "$out/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$out/display")"

QT_QPA_PLATFORM=xcb "$program" >"$out/demo.log" 2>&1 &
pids+=($!)

window=""
for _ in $(seq 100); do
  window=$(xwininfo -root -tree 2>/dev/null |
    awk '/\("lt5192-grid-demo" "lt5192-grid-demo"\)/ && / 360x200\+/ { print $1; exit }')
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "The demo's window did not appear"; cat "$out/demo.log"; exit 1; }

"$program" --png "$out/offscreen.png"

# The number of pure red pixels in a picture.
red_pixels() {
  convert "$1" -alpha off -fill black +opaque "#FF0000" -fill white -opaque "#FF0000" \
    -format "%[fx:round(mean*w*h)]" info:
}

# The window is mapped before it is painted: take screenshots until the red cell is there.
for _ in $(seq 50); do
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
