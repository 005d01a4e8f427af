#!/usr/bin/env bash
# Shows the query strip demo in a real window on a virtual X server with the pointer over an
# entry, and takes a screenshot of the screen from outside (ImageMagick's import): the tool
# window with its two toolbars, the entry under the pointer framed in the skin's colour. The
# pixels the demo names must have the colours it gives.
#   toolbar_strip_screenshot_test.sh PROGRAM FORM_FILE OUTPUT_DIR   (leaves toolbar_strip.png)
# Without Xvfb the test is skipped (exit code 77).
set -euo pipefail
program=$1
form=$2
out=$3
source "$(dirname "$0")/../../../testing/xvfb_window.sh"
require_tools Xvfb openbox xprop xwininfo import convert
mkdir -p "$out"
shot="$out/toolbar_strip.png"
rm -f "$shot"

start_xvfb "$out"

show_program lt5192-toolbar-strip-demo 520x200 "$out/toolbar_strip_demo.log" "$program" "$form" ||
  { echo "The demo's window did not appear"; exit 1; }

# The entry turns hot once the form is on the screen and the pointer over it.
shoot_until_pixels_match "$out/toolbar_strip_demo.log" "$shot" 2 ||
  { echo "The hot entry is not on the screen"; cat "$out/toolbar_strip_demo.log"; exit 1; }
echo "The query strip with the pointer over an entry: $shot"
