#!/usr/bin/env bash
# Shows the shadow demo in a real window on a virtual X server and takes a screenshot of the screen
# from outside (ImageMagick's import): beside each of the two pop-ups lie its right and bottom
# shadows, the form under them darkened. The pixels the demo names must have the colours it
# computed from the form's colour, which shows that the shadows grabbed the root window there.
#   shadow_screenshot_test.sh PROGRAM OUTPUT_DIR   (leaves screen.png there)
# Without Xvfb the test is skipped (exit code 77).
set -euo pipefail
program=$1
out=$2
source "$(dirname "$0")/../../../testing/xvfb_window.sh"
require_tools Xvfb openbox xprop xwininfo import convert
mkdir -p "$out"
rm -f "$out/screen.png"

start_xvfb "$out"

show_program lt5192-shadow-demo 440x300 "$out/demo.log" "$program" ||
  { echo "The demo's window did not appear"; exit 1; }

# The shadows come once the form is on the screen: take screenshots until every named pixel
# has its colour.
shoot_until_pixels_match "$out/demo.log" "$out/screen.png" 5 ||
  { echo "The shadows do not show the darkened form"; cat "$out/demo.log"; exit 1; }
echo "Shadows over the form, darkened from the root window's picture: $out/screen.png"
