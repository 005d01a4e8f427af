#!/usr/bin/env bash
# "Экспорт" and "Сохранить как" on the archive's own road, on a virtual X server: the archive
# program started by tools/start_archive.sh on a demo database runs the query of every field from
# the query builder; then the query grid and the runs grid, each made the current grid by a click
# into it, go through "Таблица" > "Экспорт" to a dBASE IV table, a Paradox 7.x table, a workbook
# and an SQLite file, the real file dialog and table dialog answered by keys (xdotool), and the
# query grid, all of it selected, through "Сохранить как" to CSV. Every file is read back by a
# reader not ours (archive_exported_table_check) and compared with the rows of a statement written
# by hand. Pictures of the dialogs and the windows are left for review. Skipped (exit code 77)
# without Xvfb or without the office.
#   table_export_road_test.sh BUILD OUTPUT_DIR   (leaves the pictures in OUTPUT_DIR)
set -euo pipefail
build=$1
out=$2
root=$(cd "$(dirname "$0")/../../.." && pwd)
source "$root/testing/require_tools.sh"
require_tools soffice ssconvert
prepare_run_folder() {
  mkdir -p "$1/out"
  "$build/tools/dbtool/lt5192-dbtool" demo "$1" >/dev/null
}
source "$root/testing/archive_on_xvfb.sh"
target=$work/run/out
check=$build/archive/archive_exported_table_check

# The statements the grids' rows must equal, written by hand: the query of every field, and the
# runs with their type and test.
query_rows="SELECT m.PDate, t.PTip, t.PIdentificator, s.PNameTable, p.PPositionCh, p.PNumber,
  p.PSensitivity, p.PSamochod, p.PTotal, r.PPointNumber, r.PPersentU, r.PPhaseUA, r.PPhaseUB,
  r.PPhaseUC, r.PPersentI, r.PPhaseIA, r.PPhaseIB, r.PPhaseIC, r.PKM, r.PMeasure, r.PSKOMeasure,
  r.PCountMeasure, r.PMeasureMax, r.PMeasureMin FROM TMeasure m
  JOIN TPositionCH p ON p.PSecIndex = m.PIndex JOIN TResult r ON r.PSecIndex = p.PIndex
  JOIN TTip t ON t.PIndex = m.PPointerTip JOIN TTest s ON s.PIndex = m.PPointerTest"
query_kinds=date,t,t,t,n,t,n,n,n,n,n,bool,bool,bool,n,bool,bool,bool,t,n,n,n,n,n
runs_rows="SELECT m.PDate, t.PTip, t.PIdentificator, s.PNameTable FROM TMeasure m
  JOIN TTip t ON t.PIndex = m.PPointerTip JOIN TTest s ON s.PIndex = m.PPointerTest"
runs_kinds=date,t,t,t

main=$(find_window BaseLT5192M 792x540) || fail "The main window did not appear"
main_x=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ { print $NF }')
main_y=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ { print $NF }')
open_query_builder "$main"
# "Выделить все" on the right of the dialog's toolbar.
xdotool mousemove --window "$query_builder" 380 10 click 1
sleep 0.5
run_query_builder "$query_builder"
sleep 0.5

# The entry at Y (pixels below the menu bar's top) of the menu bar's "Таблица": its submenu is a
# window of its own, clicked where it lies on the screen.
table_command() {
  xdotool mousemove --window "$main" 129 10 click 1
  sleep 0.7
  xdotool mousemove $((main_x + 150)) $((main_y + $1)) click 1
}

# A dialog of that size that is on the screen: the one answered before may still be listed while
# it goes, and a slow (sanitized) program lists a new one before it maps it.
find_shown_dialog() {
  local dialog
  local deadline=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$deadline" ]; do
    dialog=$(find_window BaseLT5192M "$1") &&
      xwininfo -id "$dialog" 2>/dev/null | grep -q "Map State: IsViewable" && {
      echo "$dialog"
      return 0
    }
    sleep 0.2
  done
  return 1
}

# The file dialog (Qt's, in Russian: its labels make it 636 pixels wide): the filter by its place
# in the list, then the name typed over the proposed one. The filter comes first: choosing one in
# a save dialog changes the typed name's extension.
answer_file_dialog() {
  local picture=$1 filter=$2 file=$3 dialog
  dialog=$(find_shown_dialog 636x412) || fail "No file dialog appeared for $file"
  sleep 1
  xdotool mousemove --window "$dialog" 312 388 click 1
  sleep 0.5
  xdotool key Home
  for _ in $(seq 2 "$filter"); do xdotool key Down; done
  xdotool key Return
  xdotool mousemove --window "$dialog" 310 358 click 1 key ctrl+a
  xdotool type --delay 10 "$file"
  sleep 0.3
  import -window root "$out/$picture.png"
  xdotool key Return
}

# The table dialog: the new table's name typed into its edit, OK by Enter. The names are Latin:
# xdotool types a letter the keyboard map lacks by remapping a key, which a fast reader may miss.
answer_table_dialog() {
  local picture=$1 name=$2 dialog
  dialog=$(find_shown_dialog 292x313) || fail "No table dialog appeared for $name"
  sleep 1
  xdotool mousemove --window "$dialog" 140 244 click 1
  xdotool type --delay 10 "$name"
  sleep 0.3
  import -window root "$out/$picture.png"
  xdotool key Return
}

# Waits for the file (the workbook's office may take a while to start); a message box instead is
# taken and fails the test.
wait_for_file() {
  local deadline=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ -s "$1" ] && { sleep 0.5; return 0; }
    sleep 0.2
  done
  import -window root "$out/failure.png"
  fail "$1 was not written: $out/failure.png"
}

# "Экспорт" of the current grid to the four kinds of target, each read back.
export_current_grid() {
  local grid=$1 rows=$2 kinds=$3
  table_command 48
  answer_file_dialog "${grid}_dbase_file_dialog" 3 "$target/${grid}.dbf"
  wait_for_file "$target/${grid}.dbf"
  table_command 48
  answer_file_dialog "${grid}_paradox_file_dialog" 7 "$target/${grid}.db"
  wait_for_file "$target/${grid}.db"
  table_command 48
  answer_file_dialog "${grid}_workbook_file_dialog" 8 "$target/${grid}.xls"
  answer_table_dialog "${grid}_workbook_table_dialog" "Sheet ${grid}"
  wait_for_file "$target/${grid}.xls"
  table_command 48
  answer_file_dialog "${grid}_database_file_dialog" 1 "$target/archive"
  answer_table_dialog "${grid}_database_table_dialog" "Table ${grid}"
  wait_for_file "$target/archive.mdb"
  "$check" dbf "$target/${grid}.dbf" "$work/run/LT5192MDB.mdb" "$rows" || fail "dBASE IV differs"
  "$check" paradox "$target/${grid}.db" "$work/run/LT5192MDB.mdb" "$rows" ||
    fail "Paradox 7.x differs"
  "$check" workbook "$target/${grid}.xls" "$work/run/LT5192MDB.mdb" "$rows" "Sheet ${grid}" \
    "$kinds" || fail "The workbook differs"
  # The second export adds its table to the file the first one made.
  local deadline=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$deadline" ]; do
    "$check" sqlite "$target/archive.mdb" "$work/run/LT5192MDB.mdb" "$rows" "Table ${grid}" &&
      return 0
    sleep 0.5
  done
  fail "The SQLite file differs"
}

# The query grid: a click into it makes it the current grid.
xdotool mousemove --window "$main" 300 250 click 1
sleep 0.5
import -window "$main" "$out/query_window.png"
export_current_grid query "$query_rows" "$query_kinds"

# "Сохранить как" to CSV of the query grid, every record selected first.
table_command 30
sleep 0.5
table_command 66
answer_file_dialog query_csv_file_dialog 2 "$target/query.csv"
wait_for_file "$target/query.csv"
# The grid's columns in their order, each as the grid shows it: the date with its time (the hour
# without a leading zero), check boxes as True or False, the picked texts of the places' tests and
# verdict.
flag() { echo "CASE WHEN $1 THEN 'True' ELSE 'False' END"; }
tested() { echo "CASE $1 WHEN 1 THEN 'Есть' WHEN 2 THEN 'Нет' ELSE 'Не проводился' END"; }
day="m.PDate + 2415018.5"
csv_rows="SELECT strftime('%d.%m.%Y ', $day) || CAST(strftime('%H', $day) AS INTEGER) ||
  strftime(':%M:%S', $day), t.PTip, t.PIdentificator,
  p.PNumber, r.PPointNumber, r.PPersentU, $(flag r.PPhaseUA), $(flag r.PPhaseUB),
  $(flag r.PPhaseUC), r.PPersentI, $(flag r.PPhaseIA), $(flag r.PPhaseIB), $(flag r.PPhaseIC),
  r.PKM, r.PCountMeasure, r.PMeasure, r.PSKOMeasure, r.PMeasureMax, r.PMeasureMin,
  $(tested p.PSensitivity), $(tested p.PSamochod),
  CASE p.PTotal WHEN 1 THEN 'Годен' WHEN 2 THEN 'Не годен' ELSE 'Нет данных' END,
  p.PPositionCh, s.PNameTable FROM TMeasure m
  JOIN TPositionCH p ON p.PSecIndex = m.PIndex JOIN TResult r ON r.PSecIndex = p.PIndex
  JOIN TTip t ON t.PIndex = m.PPointerTip JOIN TTest s ON s.PIndex = m.PPointerTest"
"$check" grid-csv "$target/query.csv" "$work/run/LT5192MDB.mdb" "$csv_rows" ||
  fail "The grid's CSV differs"

# The runs grid: the archive window's upper grid, at the right of the query window.
xdotool mousemove --window "$main" 720 183 click 1
sleep 0.5
import -window "$main" "$out/runs_window.png"
export_current_grid runs "$runs_rows" "$runs_kinds"

kill -TERM "$starter"
status=0
wait "$starter" || status=$?
[ "$status" -eq 0 ] || fail "The program ended with $status"
# The office that wrote the workbooks ended with the program, and its profile with it.
deadline=$((SECONDS + 30))
while [ "$SECONDS" -lt "$deadline" ]; do
  [ -z "$(find "$work/tmp" -maxdepth 1 -name 'BaseLT5192M-*')" ] && break
  sleep 0.2
done
leftover=$(find "$work/tmp" -maxdepth 1 -name 'BaseLT5192M-*')
[ -z "$leftover" ] || fail "The office's profile was left behind: $leftover"
echo "Every target of both grids read back equal to their rows; the pictures are in $out"
