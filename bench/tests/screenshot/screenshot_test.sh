#!/usr/bin/env bash
# The test window in each work mode on a virtual X server, taken from outside (ImageMagick's
# import) into OUTPUT_DIR/test_window_<mode>.png, and checked by what each mode shows: the green
# countdown at the top right only in regulation and verification, the navigation buttons only in
# regulation, the meter-number and view buttons where each mode has them, the kind panel of the
# chosen kind, and white fields (the edits or the working table) in the parameter area.
#   screenshot_test.sh PROGRAM OUTPUT_DIR
# Without Xvfb the test is skipped (exit code 77).
set -euo pipefail
program=$1
out=$2
for tool in Xvfb xwininfo import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
mkdir -p "$out"
rm -f "$out"/test_window_*.png

source "$(dirname "$0")/../../../testing/xvfb_window.sh"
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
  # The kind panel under the kind buttons: the power's times in hand mode, the meter's outputs
  # at the right otherwise.
  if [ "$mode" = hand ]; then
    panel=$(count_drawn "$picture" "200x60+10+100")
  else
    panel=$(count_drawn "$picture" "280x60+490+100")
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

for mode in hand regulation verification; do
  show_program lt5192-test-window-demo 800x600 "$out/$mode.log" "$program" "$mode" ||
    { echo "The test window did not appear in $mode mode"; exit 1; }
  pid=$program_pid
  picture="$out/test_window_$mode.png"
  # The window is mapped before it is painted: take pictures until the mode's facts hold.
  for _ in $(seq 20); do
    import -window "$window" "$picture"
    check "$mode" "$picture" >/dev/null && break
    sleep 0.2
  done
  [ "$(identify -format "%wx%h" "$picture")" = 800x600 ] ||
    { echo "The $mode picture is not 800x600"; exit 1; }
  check "$mode" "$picture" || { echo "The test window in $mode mode: $picture"; exit 1; }
  kill -TERM "$pid"
  wait "$pid" || { echo "The program ended with $? in $mode mode"; cat "$out/$mode.log"; exit 1; }
done
echo "The test window showed each work mode: $out"
