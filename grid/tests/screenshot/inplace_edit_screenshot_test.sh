#!/usr/bin/env bash
# Shows the cell editor demo in a real window on a virtual X server with the PLC cell's pick list
# dropped down, and takes a screenshot of the screen from outside (ImageMagick's import): the
# list is a window of its own below the cell, its chosen line in the highlight colour, about as
# wide as the cell.
#   inplace_edit_screenshot_test.sh PROGRAM OUTPUT_DIR   (leaves screen.png there)
# Without Xvfb the test is skipped (exit code 77).
set -euo pipefail
program=$1
out=$2
for tool in Xvfb openbox xprop xwininfo import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
mkdir -p "$out"
rm -f "$out/screen.png"

source "$(dirname "$0")/../../../testing/xvfb_window.sh"
start_xvfb "$out"

show_program lt5192-inplace-edit-demo 440x240 "$out/demo.log" "$program" ||
  { echo "The demo's window did not appear"; exit 1; }

# The width of the widest run of highlighted pixels (the chosen line of the list).
highlight_width() {
  convert "$1" -alpha off -fill black +opaque "#0A246A" -fill white -opaque "#0A246A" \
    -trim -format "%w" info: 2>/dev/null || echo 0
}

# The window is mapped before it is painted: take screenshots until the list's line is there.
for _ in $(seq 50); do
  import -window root "$out/screen.png"
  [ "$(highlight_width "$out/screen.png")" -ge 60 ] && break
  sleep 0.2
done
width=$(highlight_width "$out/screen.png")
echo "highlighted line: $width pixels wide"
[ "$width" -ge 60 ] && [ "$width" -le 120 ] ||
  { echo "The open pick list's chosen line is not there at the cell's width"; exit 1; }
echo "The cell's pick list is open on the screen: $out/screen.png"
