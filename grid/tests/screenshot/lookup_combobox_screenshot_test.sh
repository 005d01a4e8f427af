#!/usr/bin/env bash
# Shows the pickers demo in a real window on a virtual X server with the test program's drop-down
# open, and takes a screenshot of the screen from outside (ImageMagick's import): the drop-down is
# a window of its own below the picker, 300 pixels wide, its chosen row in the highlight colour.
#   lookup_combobox_screenshot_test.sh PROGRAM OUTPUT_DIR   (leaves screen.png there)
# Another demo with a drop-down open names its window class and the width its highlighted row
# may take:
#   lookup_combobox_screenshot_test.sh PROGRAM OUTPUT_DIR WINDOW_CLASS MIN_WIDTH MAX_WIDTH
# Without Xvfb the test is skipped (exit code 77).
set -euo pipefail
program=$1
out=$2
window=${3:-lt5192-lookup-combobox-demo}
min_width=${4:-250}
max_width=${5:-300}
source "$(dirname "$0")/../../../testing/xvfb_window.sh"
require_tools Xvfb openbox xprop xwininfo import convert
mkdir -p "$out"
rm -f "$out/screen.png"

start_xvfb "$out"

show_program "$window" 440x240 "$out/demo.log" "$program" ||
  { echo "The demo's window did not appear"; exit 1; }

# The width of the widest run of highlighted pixels (the chosen row of the drop-down).
highlight_width() {
  convert "$1" -alpha off -fill black +opaque "#0A246A" -fill white -opaque "#0A246A" \
    -trim -format "%w" info: 2>/dev/null || echo 0
}

# The window is mapped before it is painted: take screenshots until the drop-down's row is there.
deadline=$((SECONDS + 30))
while [ "$SECONDS" -lt "$deadline" ]; do
  import -window root "$out/screen.png"
  [ "$(highlight_width "$out/screen.png")" -ge "$min_width" ] && break
  sleep 0.2
done
width=$(highlight_width "$out/screen.png")
echo "highlighted row: $width pixels wide"
[ "$width" -ge "$min_width" ] && [ "$width" -le "$max_width" ] ||
  { echo "The open drop-down's chosen row is not there at the box's width"; exit 1; }
echo "The picker's drop-down is open on the screen: $out/screen.png"
