#!/usr/bin/env bash
# Shows the print preview's window in a real window on a virtual X server and takes a screenshot
# of the screen from outside (ImageMagick's import): the page with its red block and its dark
# shadow at the places the demo names, its frame on the screen.
#   preview_screenshot_test.sh PROGRAM OUTPUT_DIR   (leaves screen.png there)
# Without Xvfb the test is skipped (exit code 77).
set -euo pipefail
program=$1
out=$2
source "$(dirname "$0")/../../../testing/xvfb_window.sh"
require_tools Xvfb openbox xprop xwininfo import convert
mkdir -p "$out"
rm -f "$out/screen.png"

start_xvfb "$out"

# The designed client area.
show_program lt5192-preview-demo 688x453 "$out/demo.log" "$program" ||
  { echo "The demo's window did not appear"; exit 1; }
wait_frame_on_screen "$window" >/dev/null || { echo "The preview's frame is off the screen"; exit 1; }

shoot_until_pixels_match "$out/demo.log" "$out/screen.png" 2 ||
  { echo "The preview does not show its page"; cat "$out/demo.log"; exit 1; }
echo "The preview window shows the recorded page with its shadow: $out/screen.png"
