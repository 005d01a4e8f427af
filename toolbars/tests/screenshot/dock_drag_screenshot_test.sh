#!/usr/bin/env bash
# Runs the dock demo on a virtual X server: a toolbar dragged between docks with real mouse
# events, floated, resized, its close button pointed at, its menu opened and docked back, a screenshot after each step into OUTPUT_DIR.
#   dock_drag_screenshot_test.sh PROGRAM OUTPUT_DIR
# Without Xvfb the test is skipped (exit code 77).
set -euo pipefail
program=$1
out=$2
source "$(dirname "$0")/../../../testing/xvfb_window.sh"
require_tools Xvfb openbox xwininfo
mkdir -p "$out"
rm -f "$out"/dock_*.png

start_xvfb "$out"

status=0
timeout 60 "$program" "$out" >"$out/dock_drag_demo.log" 2>&1 || status=$?
cat "$out/dock_drag_demo.log"
[ "$status" -eq 0 ] || { echo "The demo ended with $status"; exit 1; }
for shot in dock_start dock_in_left_dock dock_floating dock_floating_resized dock_floating_close_hot \
  dock_floating_menu dock_docked_back; do
  [ -s "$out/$shot.png" ] || { echo "No screenshot $shot.png"; exit 1; }
done
echo "Screenshots of the dock demo: $out/dock_*.png"
