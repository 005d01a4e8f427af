#!/usr/bin/env bash
# The test window in each work mode on a virtual X server under a window manager, taken from
# outside (ImageMagick's import) into OUTPUT_DIR/run_window_<mode>.png, and checked by what each
# mode shows: the green countdown at the top right only in regulation and verification, the
# navigation buttons only in regulation, the meter-number and view buttons where each mode has
# them, the kind panel of the chosen kind, and white fields (the edits or the working table) in the
# parameter area. Then the runs, and the dialogs with their frames (see below).
#   screenshot_test.sh PROGRAM OUTPUT_DIR
# Without Xvfb the test is skipped (exit code 77).
set -euo pipefail
program=$1
out=$2
source "$(dirname "$0")/../../../testing/xvfb_window.sh"
require_tools Xvfb openbox xprop xwininfo xev xdotool import convert
mkdir -p "$out"
rm -f "$out"/run_window_*.png "$out"/dialog_*.png

# The test window keeps its whole frame on the screen: openbox's frame (a pixel at each side, the
# title bar and the bottom edge 25 pixels high together) around its 800x600 fills this screen.
xvfb_screen=802x625
start_xvfb "$out"

# Pixels of one colour (hex RGB) in a region (WxH+X+Y) of a picture.
count_colour() {
  convert "$1" -crop "$2" +repage -alpha off -fill black +opaque "#$3" -fill white -opaque "#$3" \
    -format "%[fx:round(mean*w*h)]" info:
}
# Pixels of any other colour than the window's face (#D4D0C8) in a region: the buttons' texts.
count_drawn() {
  convert "$1" -crop "$2" +repage -alpha off -fill white +opaque "#D4D0C8" -fill black \
    -opaque "#D4D0C8" -format "%[fx:round(mean*w*h)]" info:
}

# Tool strip from the left: the base buttons (0-192), then in regulation the navigation buttons
# (192-384), in verification the meter numbers (192-258), then the view button.
check() {
  local mode=$1 picture=$2 green middle right white panel
  green=$(count_colour "$picture" "130x42+670+0" 008000)
  # The kind panel under the kind buttons, at the left: the power's times in hand mode, the
  # meter's outputs otherwise, with nothing drawn right of them.
  panel=$(count_drawn "$picture" "200x60+10+100")
  if [ "$mode" != hand ]; then
    [ "$(count_drawn "$picture" "400x50+330+110")" -eq 0 ] || panel=0
  fi
  middle=$(count_drawn "$picture" "56x40+262+1")
  right=$(count_drawn "$picture" "50x40+332+1")
  white=$(count_colour "$picture" "780x180+10+150" FFFFFF)
  echo "$mode: green $green, middle $middle, right $right, white $white, panel $panel"
  case $mode in
    hand) [ "$green" -eq 0 ] && [ "$middle" -eq 0 ] && [ "$right" -eq 0 ] ;;
    regulation) [ "$green" -gt 10 ] && [ "$middle" -gt 20 ] && [ "$right" -gt 20 ] ;;
    verification) [ "$green" -gt 10 ] && [ "$middle" -gt 20 ] && [ "$right" -eq 0 ] ;;
  esac && [ "$white" -gt 2000 ] && [ "$panel" -gt 100 ]
}

# The file that tells a demo run to go on from the state it holds for a picture.
go_on=$out/go_on
rm -f "$go_on"

for mode in hand regulation verification; do
  # Maximized, the window loses its border and bottom edge to the screen's last pixels.
  size=800x600
  [ "$mode" != verification ] || size=802x606
  show_program lt5192-run-window-demo "$size" "$out/$mode.log" "$program" "$mode" "$go_on" ||
    { echo "The test window did not appear in $mode mode"; exit 1; }
  pid=$program_pid
  picture="$out/run_window_$mode.png"
  # The window is mapped before it is painted, and the mode holds: take pictures until the mode's
  # facts hold, for up to 20 s.
  deadline=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$deadline" ]; do
    import -window "$window" "$picture"
    check "$mode" "$picture" >/dev/null && break
    sleep 0.2
  done
  wait_frame_on_screen "$window" >/dev/null || { echo "The test window in $mode mode"; exit 1; }
  [ "$(identify -format "%wx%h" "$picture")" = "$size" ] ||
    { echo "The $mode picture is not $size"; exit 1; }
  # Verification maximizes the window through the window manager.
  [ "$mode" != verification ] || wait_window_state "$window" maximized ||
    { echo "The test window in $mode mode"; exit 1; }
  check "$mode" "$picture" || { echo "The test window in $mode mode: $picture"; exit 1; }
  kill -TERM "$pid"
  wait "$pid" || { echo "The program ended with $? in $mode mode"; cat "$out/$mode.log"; exit 1; }
done

# The runs. Light red (#FFD7D7) marks a value outside its limits, white one inside.
light_red=FFD7D7
# A value inside its limits (white) and one outside (light red) in two regions of a picture.
check_inside_outside() {
  local inside outside
  inside=$(count_colour "$2" "$3" FFFFFF)
  outside=$(count_colour "$2" "$4" "$light_red")
  echo "$1: white $inside, light red $outside"
  [ "$inside" -gt 2000 ] && [ "$outside" -gt 2000 ]
}
# The value cells of places 1 and 2 under "Сч №1", "Сч №2".
check_cells() { check_inside_outside cells "$1" "240x38+12+448" "240x38+278+448"; }
# The result view's columns "Результ 1" and "Результ 2" over the three points.
check_view() { check_inside_outside view "$1" "70x88+110+75" "70x88+338+75"; }
# The chart's lines (place 1 red, place 2 blue, the limits black) and place 2's results in its
# channel grid.
check_chart() {
  local red blue black grid
  red=$(count_colour "$1" "620x330+10+240" FF0000)
  blue=$(count_colour "$1" "620x330+10+240" 0000FF)
  black=$(convert "$1" -crop "560x300+70+250" +repage -alpha off -fill white +opaque "#000000" \
    -format "%[fx:round((1-mean)*w*h)]" info:)
  grid=$(count_colour "$1" "70x120+335+85" "$light_red")
  echo "chart: red $red, blue $blue, black $black, light red in the grid $grid"
  [ "$red" -gt 300 ] && [ "$blue" -gt 300 ] && [ "$black" -gt 800 ] && [ "$grid" -gt 1000 ]
}

# Waits for a line of the program's output, up to a minute.
wait_for_line() {
  local deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ]; do
    grep -qx "$2" "$1" && return 0
    sleep 0.1
  done
  grep -qx "$2" "$1" && return 0
  echo "The program never said \"$2\":"
  cat "$1"
  return 1
}

# Takes pictures until CHECK holds for one, up to 20 s: the program holds what is taken.
take_until() {
  local picture="$out/run_window_$1.png" check=$2 deadline=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$deadline" ]; do
    import -window "$window" "$picture"
    "$check" "$picture" >/dev/null && { "$check" "$picture"; return 0; }
    sleep 0.2
  done
  "$check" "$picture"
  echo "The test window never showed it: $picture"
  return 1
}

# MODE, the window's size, then for each picture: the line the program says when it holds what
# the picture shows, the picture's name, its check. Once a picture is taken the run is told to go on.
shoot_run() {
  local mode=$1 size=$2 log="$out/$1.log"
  shift 2
  rm -f "$go_on"
  show_program lt5192-run-window-demo "$size" "$log" "$program" "$mode" "$go_on" ||
    { echo "The test window did not appear for the $mode"; exit 1; }
  while [ $# -gt 0 ]; do
    wait_for_line "$log" "$1" || exit 1
    take_until "$2" "$3" || exit 1
    touch "$go_on"
    shift 3
  done
  kill -TERM "$program_pid"
  wait "$program_pid" || { echo "The program ended with $? in the $mode"; cat "$log"; exit 1; }
}

shoot_run run 802x606 cells run_cells check_cells finished run_view check_view
shoot_run hand-run 800x600 cells hand_run_cells check_cells measured hand_run_chart check_chart

# The dialogs as the window manager shows them, each taken with its frame and title bar into
# OUTPUT_DIR/dialog_<mode>.png once its black text is drawn, with a close box alone in its title
# bar, and focused: it takes the key that closes it. The about box must have its designed client
# size. The main window, which has a minimize box, is minimized by its button.
frame_of() { xwininfo -children -id "$1" | awk '/Parent window id:/ { print $4 }'; }
titled_window() {
  local tag="\"$1\": (\"lt5192-run-window-demo\"" found="" deadline=$((SECONDS + 10))
  while [ "$SECONDS" -lt "$deadline" ]; do
    found=$(xwininfo -root -tree |
      awk -v tag="$tag" 'index($0, tag) && !found { print $1; found = 1 }')
    [ -n "$found" ] && break
    sleep 0.1
  done
  [ -n "$found" ] && echo "$found"
}
black_pixels() { count_colour "$1" "$(identify -format "%wx%h+0+0" "$1")" 000000; }
shoot_dialog() {
  local mode=$1 title=$2 size=$3 key=$4 log="$out/$1.log" dialog frame
  local picture="$out/dialog_$1.png"
  show_program lt5192-run-window-demo 792x545 "$log" "$program" "$mode" "$go_on" ||
    { echo "The main window did not appear for the $mode"; exit 1; }
  wait_for_line "$log" dialog || exit 1
  dialog=$(titled_window "$title") || { echo "No window \"$title\" for the $mode"; exit 1; }
  frame=$(frame_of "$dialog")
  wait_frame_on_screen "$dialog" >/dev/null || { echo "The $mode's frame is off the screen"; exit 1; }
  check_dialog_buttons "$dialog" || { echo "The $mode has more than a close box"; exit 1; }
  local deadline=$((SECONDS + 10))
  while [ "$SECONDS" -lt "$deadline" ]; do
    import -window "$frame" "$picture"
    [ "$(black_pixels "$picture")" -gt 100 ] && break
    sleep 0.2
  done
  [ "$(black_pixels "$picture")" -gt 100 ] || { echo "The $mode shows no text: $picture"; exit 1; }
  local shown
  shown=$(xwininfo -id "$dialog" | awk '/Width:/ { w = $2 } /Height:/ { print w "x" $2 }')
  [ -z "$size" ] || [ "$shown" = "$size" ] ||
    { echo "The $mode's client is $shown, not $size: $picture"; exit 1; }
  xdotool key "$key"
  wait_for_line "$log" closed || { echo "The $mode did not close on $key"; exit 1; }
  if [ "$mode" = about ]; then
    { click_minimize_button "$window" && wait_after_minimizing "$window" minimized; } ||
      { echo "The main window did not minimize"; exit 1; }
  fi
  # The program's ending is tested with the work modes above.
  kill -KILL "$program_pid"
  wait "$program_pid" 2>/dev/null || true
}

shoot_dialog about "О программе " 365x265 Escape
shoot_dialog protocol-data "Данные для протокола" "" Return
shoot_dialog numbers "Номера поверяемых счетчиков" "" Escape
shoot_dialog message "Информация" "" Return
echo "The test window showed each work mode, the runs and the dialogs: $out"
