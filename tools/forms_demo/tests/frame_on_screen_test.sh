#!/usr/bin/env bash
# The demo form placed by the program under a window manager (openbox) on an 800x600 screen: its
# whole frame, title bar included, lies on the screen, at the place asked for; a form larger than
# the screen, or maximized, is fitted to it.
#   frame_on_screen_test.sh PROGRAM OUTPUT_DIR
# Without Xvfb the test is skipped (exit code 77).
set -euo pipefail
program=$1
out=$2
for tool in Xvfb openbox xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
mkdir -p "$out"

source "$(dirname "$0")/../../../testing/xvfb_window.sh"
start_xvfb "$out"

# Arguments of the demo, the window's size (empty: any), and the frame's place and size: "left top" exactly,
# "fills" the whole screen, or "-" for anywhere on it.
cases=(
  "--place 0 0 380 236|380x236|0 0|-"
  "--place 100 50 380 236|380x236|100 50|-"
  "--place 0 20 800 600||-|fills"
  "--place 600 500 380 236|380x236|-|-"
  "--maximized||-|fills"
)
failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r arguments size place extent <<<"$entry"
  # shellcheck disable=SC2086 # the arguments are words
  show_program lt5192-forms-demo "$size" "$out/demo.log" "$program" $arguments ||
    { echo "$arguments: the demo's window did not appear"; exit 1; }
  if frame=$(wait_frame_on_screen "$window"); then
    read -r x y w h <<<"$frame"
    echo "$arguments: frame at ($x, $y), ${w}x$h"
    [ "$place" = - ] || [ "$x $y" = "$place" ] ||
      { echo "$arguments: the frame is not at ($place)"; failures=1; }
    [ "$extent" = - ] || [ "${w}x$h" = "$(xwininfo -root | awk '/Width:/ { w = $NF }
      /Height:/ { h = $NF } END { print w "x" h }')" ] ||
      { echo "$arguments: the frame does not fill the screen"; failures=1; }
  else
    failures=1
  fi
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
done
exit $failures
