#!/usr/bin/env bash
# A protocol shown in the desktop office on a virtual X server under a window manager: runs the
# office tests of TESTS matching FILTER there (they find the protocol's Calc window from outside,
# read a cell of it back through the office and leave a picture of the screen in OUTPUT_DIR).
# The protocol stays open when the program ends, as for the operator; then it is closed as a
# user closes it, and no profile folder of the program's office may be left in its temporary
# folder.
#   shown_protocol_test.sh TESTS FILTER OUTPUT_DIR
# Skipped (exit code 77) without the X tools or without the desktop Calc: the headless one
# (libreoffice-calc-nogui) cannot show a protocol.
set -euo pipefail
tests=$1
filter=$2
out=$3
source "$(dirname "$0")/xvfb_window.sh"
require_tools Xvfb openbox xprop xwininfo xdotool import soffice
office=$(dirname "$(readlink -f "$(command -v soffice)")")
compgen -G "$office/libvclplug_*lo.so" >/dev/null || {
  echo "The desktop Calc (libreoffice-calc with libreoffice-gtk3) is not installed: skipped"
  exit 77
}
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/*.png
work=$(mktemp -d)
trap 'stop_started_processes; rm -rf "$work"' EXIT
start_xvfb "$out"

profiles() { find "$work" -maxdepth 1 -name "$(basename "$tests")-*" -type d; }

TMPDIR=$work QT_QPA_PLATFORM=xcb LT5192_SHOWN_PROTOCOL_DIR="$out" "$tests" \
  --gtest_filter="$filter" | tee "$work/log"
grep -q "^\[  PASSED  \] 1 test" "$work/log" || { echo "The shown protocol's test did not run"; exit 1; }
[ -n "$(find "$out" -name '*.png')" ] || { echo "No picture of the shown protocol"; exit 1; }

window=$(xwininfo -root -tree | awk '/"libreoffice-calc"/ && !found { print $1; found = 1 }')
[ -n "$window" ] || { echo "The protocol did not stay open when the program ended"; exit 1; }
# Titled by the protocol's workbook ("GReport1", "Report1"), not by the office's "Untitled 1".
title=$(xwininfo -id "$window" | sed -n 's/^xwininfo: Window id: [^ ]* "\(.*\)"$/\1/p')
[[ "$title" =~ ^[A-Za-z]*Report[A-Za-z]*[0-9]+\  ]] ||
  { echo "The protocol's window is titled \"$title\""; exit 1; }
[ -n "$(profiles)" ] || { echo "The open office's profile is gone"; exit 1; }
# Closed as a user closes the office: the unsaved protocol asks first, answered "Don't Save"
# (the leftmost button, in the dialog's bottom row).
dont_save() {
  local dialog size
  dialog=$(xdotool search --onlyvisible --name '^(Save Document\?|Сохранить документ\?)$' |
    head -n1) || return 0
  [ -n "$dialog" ] || return 0
  size=$(xwininfo -id "$dialog" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
  read -r width height <<<"$size"
  xdotool mousemove --window "$dialog" $((width / 6)) $((height - 18)) click 1
}
xdotool windowactivate --sync "$window" key --clearmodifiers ctrl+q
deadline=$((SECONDS + 30))
while [ "$SECONDS" -lt "$deadline" ]; do
  [ -z "$(profiles)" ] && break
  dont_save
  sleep 0.2
done
[ -z "$(profiles)" ] || { echo "Left behind: $(profiles)"; ls -la "$work"; exit 1; }
echo "The shown protocol in $out; no office profile left"
