#!/usr/bin/env bash
# The demo form placed by the program under a window manager (openbox) on an 800x600 screen: its
# whole frame, title bar included, lies on the screen, at the place asked for; a form larger than
# the screen, or maximized, is fitted to it.
#   frame_on_screen_test.sh PROGRAM OUTPUT_DIR
# Without Xvfb the test is skipped (exit code 77).
set -euo pipefail
program=$1
out=$2
source "$(dirname "$0")/../../../testing/xvfb_window.sh"
require_tools Xvfb openbox xprop xwininfo
mkdir -p "$out"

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
# A window the program maximized is maximized by the window manager, which restores it when the
# user double-clicks its title bar: the frame no longer fills the screen and stays on it.
check_maximized_and_restored() {
  local x y w h
  wait_window_state "$1" maximized || { echo "--maximized: the window manager's state is not maximized"; return 1; }
  read -r x y w h < <(window_frame "$1")
  xdotool mousemove $((x + w / 2)) $((y + 5)) click --repeat 2 --delay 100 1
  wait_window_state "$1" normal || { echo "--maximized: a double click on the title bar did not restore it"; return 1; }
  read -r x y w h < <(wait_frame_on_screen "$1") || return 1
  echo "--maximized: restored to ($x, $y), ${w}x$h"
  [ "${w}x$h" != "$(xwininfo -root | awk '/Width:/ { w = $NF } /Height:/ { h = $NF } END { print w "x" h }')" ] ||
    { echo "--maximized: the restored frame still fills the screen"; return 1; }
}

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
  [ "$arguments" != --maximized ] || check_maximized_and_restored "$window" || failures=1
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
done
exit $failures
