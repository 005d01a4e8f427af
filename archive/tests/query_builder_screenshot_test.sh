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
open_query_builder "$main"
dialog=$query_builder
# "Выделить все" on the right of the toolbar, then the fields' page as it stands.
xdotool mousemove --window "$dialog" 380 10 click 1
sleep 0.5
import -window "$dialog" "$out/query_builder_fields.png"
# The tab "Условия выбора" under the pages.
xdotool mousemove --window "$dialog" 190 409 click 1
sleep 0.5
import -window "$dialog" "$out/query_builder_conditions.png"
run_query_builder "$dialog"
sleep 0.5
import -window "$main" "$out/query_window.png"

kill -TERM "$starter"
status=0
wait "$starter" || status=$?
[ "$status" -eq 0 ] || fail "The program ended with $status"
echo "The query builder's pages and the query window with its result are in $out"
