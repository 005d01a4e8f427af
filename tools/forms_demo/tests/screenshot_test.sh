#!/usr/bin/env bash
# Shows the forms demo in a real window on a virtual X server, takes a screenshot of that window
# from outside (ImageMagick's import), renders the same form off-screen, and checks pixels of both
# away from the text: the gauges' bars and the lamps' centres.
#   screenshot_test.sh PROGRAM OUTPUT_DIR   (leaves window.png and offscreen.png there)
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
rm -f "$out/window.png" "$out/offscreen.png" "$out/display"

source "$(dirname "$0")/../../../testing/xvfb_window.sh"
start_xvfb "$out"

# The demo's form: the top-level window of the program's class at the form's size.
show_program lt5192-forms-demo 380x236 "$out/demo.log" "$program" ||
  { echo "The demo's window did not appear"; exit 1; }

"$program" --png "$out/offscreen.png"

# Points in form coordinates and the colour each must have (RGB hex).
probes=(
  "20,56 000080"   # the voltage gauge's bar (navy)
  "355,56 FFFFFF"  # the voltage gauge's empty part (window colour)
  "20,92 008000"   # the current gauge's bar (green)
  "26,206 FFFF00"  # phase A lit in yellow
  "146,206 00FF00" # phase B lit in lime
  "266,206 808080" # phase C dark
)
check() {
  local image=$1 failures=0 probe point expected actual
  for probe in "${probes[@]}"; do
    point=${probe% *}
    expected=${probe#* }
    actual=$(identify -format "%[hex:p{$point}]" "$image")
    [ "${actual:0:6}" = "$expected" ] || { echo "$image at $point: $actual, not $expected"; failures=1; }
  done
  return $failures
}

# The window is mapped before it is painted: take screenshots until the drawing is there.
deadline=$((SECONDS + 30))
while [ "$SECONDS" -lt "$deadline" ]; do
  import -window "$window" "$out/window.png"
  check "$out/window.png" >/dev/null && break
  sleep 0.2
done
status=0
check "$out/window.png" || status=1
check "$out/offscreen.png" || status=1
[ $status -eq 0 ] && echo "The window and the off-screen rendering show the demo form: $out"
exit $status
