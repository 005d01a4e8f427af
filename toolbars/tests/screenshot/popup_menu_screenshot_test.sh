#!/usr/bin/env bash
# Shows the popup menu demo in a real window on a virtual X server and takes a screenshot of the
# screen from outside (ImageMagick's import): the menu over the grid, its submenu beside it, both
# framed in the skin's colours, with their shadows. The pixels the demo names (frames and shadows
# of both menus) must have the colours it gives.
#   popup_menu_screenshot_test.sh PROGRAM OUTPUT_DIR   (leaves popup_menu.png there)
# Without Xvfb the test is skipped (exit code 77).
set -euo pipefail
program=$1
out=$2
source "$(dirname "$0")/../../../testing/xvfb_window.sh"
require_tools Xvfb openbox xprop xwininfo import convert
mkdir -p "$out"
shot="$out/popup_menu.png"
rm -f "$shot"

start_xvfb "$out"

show_program lt5192-popup-menu-demo 560x360 "$out/popup_menu_demo.log" "$program" ||
  { echo "The demo's window did not appear"; exit 1; }

# The menus open once the form is on the screen.
shoot_until_pixels_match "$out/popup_menu_demo.log" "$shot" 10 ||
  { echo "The menus are not on the screen"; cat "$out/popup_menu_demo.log"; exit 1; }
echo "The popup menu and its submenu over the grid: $shot"
