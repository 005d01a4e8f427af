#!/usr/bin/env bash
# The archive's run command on a virtual X server: the built archive program started by
# tools/start_archive.sh on a demo database in a temporary working folder. The main window with
# its four children, its frame on the screen, is taken from outside (ImageMagick's import) once they
# are drawn, then again
# with the menu bar's "Таблица" opened by a click (xdotool); SIGTERM closes the program, which
# ends with 0. Without Xvfb the test is skipped (exit code 77).
#   run_archive_command_test.sh BUILD OUTPUT_DIR   (leaves the picture in OUTPUT_DIR)
set -euo pipefail
build=$1
out=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
# The demo database made beforehand, with the second result of the first place beyond its limit
# (-2 to 2), so the archive's results grid shows it light red.
prepare_run_folder() {
  mkdir -p "$1"
  "$build/tools/dbtool/lt5192-dbtool" demo "$1" >/dev/null
  /usr/bin/python3 -c 'import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("update TResult set PMeasure = -2.4 where PSecIndex = 1 and PPointNumber = 2")
db.commit()' "$1/LT5192MDB.mdb"
}
source "$root/testing/archive_on_xvfb.sh"

# The main window: the program's top-level window 792 wide.
window=""
deadline=$((SECONDS + 20))
while [ "$SECONDS" -lt "$deadline" ]; do
  window=$(xwininfo -root -tree 2>/dev/null |
    awk 'index($0, "(\"BaseLT5192M\" \"BaseLT5192M\")") && index($0, " 792x") && !found { print $1; found = 1 }')
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "The main window did not appear"
# Its whole frame, title bar included, on the screen.
wait_frame_on_screen "$window" >/dev/null || fail "The main window's frame is off the screen"
[ -L "$work/run/help/ЛТ5192М" ] || fail "The help folder is not linked into the working folder"

# Pixels of one colour (hex RGB) in a picture.
count_colour() {
  convert "$1" +repage -alpha off -fill black +opaque "#$2" -fill white -opaque "#$2" \
    -format "%[fx:round(mean*w*h)]" info:
}
# The children's grids: their white cells cover much of the frame's grey work space.
deadline=$((SECONDS + 30))
while [ "$SECONDS" -lt "$deadline" ]; do
  import -window "$window" "$out/main_window.png"
  [ "$(count_colour "$out/main_window.png" FFFFFF)" -gt 20000 ] && break
  sleep 0.2
done
[ "$(count_colour "$out/main_window.png" FFFFFF)" -gt 20000 ] ||
  fail "The main window shows no children's grids: $out/main_window.png"
# The result beyond its limit in the archive's grid, light red.
[ "$(count_colour "$out/main_window.png" FFD7D7)" -gt 50 ] ||
  fail "The archive shows no result beyond its limit: $out/main_window.png"

# "Таблица", the third entry of the menu bar along the window's top, opens on a click; its
# submenu is a window of its own, so the picture is the whole screen.
program_windows() {
  xwininfo -root -tree 2>/dev/null | grep -c '("BaseLT5192M" "BaseLT5192M")' || true
}
before=$(program_windows)
xdotool mousemove --window "$window" 129 10 click 1
deadline=$((SECONDS + 20))
while [ "$SECONDS" -lt "$deadline" ]; do
  [ "$(program_windows)" -gt "$before" ] && break
  sleep 0.1
done
[ "$(program_windows)" -gt "$before" ] || fail "A click on \"Таблица\" opened no submenu"
sleep 0.5
import -window root "$out/main_window_table.png"
xdotool key Escape key Escape

kill -TERM "$starter"
status=0
wait "$starter" || status=$?
[ "$status" -eq 0 ] || fail "The program ended with $status"
echo "The archive's run command showed the main window and ended cleanly; picture in $out"
