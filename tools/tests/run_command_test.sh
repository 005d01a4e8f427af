#!/usr/bin/env bash
# The run command on a virtual X server: the built bench program started by tools/start_bench.sh
# against the simulator in a temporary working folder. The simulator must log the status request
# ">" within 10 s; the main window is taken from outside (ImageMagick's import) once its mode line
# and its toolbar glyphs show; SIGTERM closes the program, which writes its settings, ends with 0
# and leaves no simulator behind. The about box, the protocol-data dialog and the hints of the
# main window's tool buttons (the pointer put over each) are taken by the bench tests that show
# them. Without Xvfb the test is skipped (exit code 77).
#   run_command_test.sh BUILD BENCH_TESTS OUTPUT_DIR   (leaves the pictures in OUTPUT_DIR)
set -euo pipefail
build=$1
bench_tests=$2
out=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/testing/xvfb_window.sh"
require_tools Xvfb openbox xprop xwininfo import convert
mkdir -p "$out"
rm -rf "$out"/*.png "$out/lt5192-bench"
work=$(mktemp -d)

trap 'stop_started_processes; rm -rf "$work"' EXIT
start_xvfb "$out"

# A runtime folder of its own: a bench program the user runs meanwhile is no first instance here.
# The build and the working folder are given relative to the current folder, as a user types them.
mkdir -m 700 "$work/runtime"
(cd "$work" && QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" \
  exec bash "$root/tools/start_bench.sh" "$(realpath --relative-to="$work" "$build")" run) \
  >"$out/program.log" 2>&1 &
starter=$!
pids+=("$starter")

fail() {
  echo "$1"
  cat "$out/program.log"
  exit 1
}

deadline=$((SECONDS + 20))
while [ "$SECONDS" -lt "$deadline" ]; do
  grep -qx '>' "$work/run/simulator.log" 2>/dev/null && break
  sleep 0.1
done
grep -qx '>' "$work/run/simulator.log" 2>/dev/null ||
  fail "The simulator logged no status request within 10 s"

# The main window: the program's top-level window 792 wide (its height adds the menu bar).
window=""
deadline=$((SECONDS + 20))
while [ "$SECONDS" -lt "$deadline" ]; do
  window=$(xwininfo -root -tree 2>/dev/null |
    awk 'index($0, "(\"LT5192\" \"LT5192\")") && index($0, " 792x") && !found { print $1; found = 1 }')
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "The main window did not appear"
# Its whole frame, title bar included, on the screen.
wait_frame_on_screen "$window" >/dev/null || fail "The main window's frame is off the screen"

# Pixels of one colour (hex RGB) in a region (WxH+X+Y) of a picture.
count_colour() {
  convert "$1" -crop "$2" +repage -alpha off -fill black +opaque "#$3" -fill white -opaque "#$3" \
    -format "%[fx:round(mean*w*h)]" info:
}
height_of() { identify -format "%h" "$1"; }
# The mode line's maroon text in the bottom 24 rows, and the hand glyph's colour in the toolbar.
shown() {
  local picture=$1 bottom
  bottom=$(( $(height_of "$picture") - 24 ))
  [ "$(count_colour "$picture" "792x24+0+$bottom" 800000)" -gt 50 ] &&
    [ "$(count_colour "$picture" "160x80+0+0" F0C890)" -gt 50 ]
}
deadline=$((SECONDS + 30))
while [ "$SECONDS" -lt "$deadline" ]; do
  import -window "$window" "$out/main_window.png"
  shown "$out/main_window.png" && break
  sleep 0.2
done
shown "$out/main_window.png" ||
  fail "The main window shows no mode line or no toolbar glyph: $out/main_window.png"

kill -TERM "$starter"
status=0
wait "$starter" || status=$?
[ "$status" -eq 0 ] || fail "The program ended with $status"
simulator=$(cat "$work/run/simulator.pid")
! kill -0 "$simulator" 2>/dev/null || fail "The simulator ($simulator) is still running"
grep -rqi '^ComNo=1' "$work/run/config" || fail "The program did not write its settings on close"

# The about box and the protocol-data dialog, drawn by the bench test that shows them, and the
# screen with each tool button's hint under the pointer.
QT_QPA_PLATFORM=xcb TMPDIR="$out" "$bench_tests" --gtest_brief=1 \
  --gtest_filter=BenchProgramTest.TheAboutBoxShowsModallyAndClosesWithOk:BenchProgramTest.TheToolButtonsShowTheirHintsWhereThePointerRests \
  >"$out/bench_tests.log" 2>&1 || { cat "$out/bench_tests.log"; exit 1; }
for picture in about protocol_data hint_hand hint_regul hint_auto; do
  mv "$out/lt5192-bench/$picture.png" "$out/$picture.png"
done
# The about box's picture: the dark display of the meter drawn in its top left corner.
[ "$(count_colour "$out/about.png" "100x100+0+0" 204020)" -gt 200 ] ||
  { echo "The about box shows no picture: $out/about.png"; exit 1; }
echo "The run command showed the main window and ended cleanly; pictures in $out"
