#!/usr/bin/env bash
# The query builder on a virtual X server, for review: the archive program started by
# tools/start_archive.sh on a demo database; the query window's "Выбор данных из архива" opens the
# dialog, "Выделить все" ticks every field, both pages are taken from outside (ImageMagick's
# import), and "Выполнить запрос" fills the query window, taken with the main window. SIGTERM
# closes the program, which ends with 0. Without Xvfb the test is skipped (exit code 77).
#   query_builder_screenshot_test.sh BUILD OUTPUT_DIR   (leaves the pictures in OUTPUT_DIR)
set -euo pipefail
build=$1
out=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/testing/archive_on_xvfb.sh"

main=$(find_window BaseLT5192M 792x540) || fail "The main window did not appear"
# The query window lies on top of the other children, its toolbar's first button at the left below
# its caption; a click before the window is drawn is lost, so it is repeated.
dialog=""
for _ in 1 2 3; do
  xdotool mousemove --window "$main" 150 128 click 1
  dialog=$(find_window BaseLT5192M 560x420) && break
done
[ -n "$dialog" ] || fail "A click on \"Выбор данных из архива\" opened no dialog"
sleep 0.5
# "Выделить все" on the right of the toolbar, then the fields' page as it stands.
xdotool mousemove --window "$dialog" 380 10 click 1
sleep 0.5
import -window "$dialog" "$out/query_builder_fields.png"
# The tab "Условия выбора" under the pages.
xdotool mousemove --window "$dialog" 190 409 click 1
sleep 0.5
import -window "$dialog" "$out/query_builder_conditions.png"
xdotool mousemove --window "$dialog" 60 10 click 1
# The dialog closes (its window stays, unmapped) once the statement has run.
dialog_shown() {
  xwininfo -id "$dialog" 2>/dev/null | grep -q "IsViewable"
}
for _ in $(seq 100); do
  dialog_shown || break
  sleep 0.1
done
! dialog_shown || { import -window root "$out/failure.png"; fail "\"Выполнить запрос\" did not close the dialog"; }
sleep 0.5
import -window "$main" "$out/query_window.png"

kill -TERM "$starter"
status=0
wait "$starter" || status=$?
[ "$status" -eq 0 ] || fail "The program ended with $status"
echo "The query builder's pages and the query window with its result are in $out"
