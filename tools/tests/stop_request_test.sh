#!/usr/bin/env bash
# A stop request (SIGTERM) ends both programs from every kind of modal loop they open, and the dock
# demo from the toolbar drag loop, on a virtual X server: each case starts a program afresh, opens
# one loop with real events (xdotool) or finds the box it shows at start, waits until the loop
# shows, and sends SIGTERM. The program must end with exit code 0, having used under 0.5 s of
# processor time meanwhile (no busy loop; 2 s in a sanitized build). It ends in a fraction of a
# second; the wait allows 20 s, as a loaded machine starves the program and the X server alike,
# and the time taken is printed. Without Xvfb the test is skipped (exit code 77).
#   stop_request_test.sh BUILD OUTPUT_DIR   (leaves each program's output and a picture of its
#                                           loop in OUTPUT_DIR)
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/testing/program_cases_on_xvfb.sh"

# Each case's way into its loop: the loop's window shows once the function returns 0.
# A box the program shows at start (the settings cannot be read): the only window shown.
box_at_start() {
  wait_until 60 more_windows_than 0
}
# A click at X Y of the main window (button 1 unless given) opens a window more.
click_opens() {
  local before
  before=$(shown_windows)
  xdotool mousemove --window "$main" "$1" "$2" click "${3:-1}"
  wait_until 20 more_windows_than "$before"
}
# A menu of the menu bar at X, then its entry at Y pixels below the main window's top; the entry's
# window replaces the menu's.
menu_entry_opens() {
  local before x y
  before=$(shown_windows)
  click_opens "$1" 10 || return 1
  read -r x y < <(xwininfo -id "$main" | awk '/Absolute upper-left X/ { x = $NF }
    /Absolute upper-left Y/ { y = $NF } END { print x, y }')
  xdotool mousemove $((x + $1 + 20)) $((y + $2)) click 1
  wait_until 20 more_windows_than "$before" && sleep 0.2 && more_windows_than "$before"
}

bench_error_box() { box_at_start; }
bench_menu() { main_window "ЛТ5192М" && click_opens 35 8; }
bench_about_form() { main_window "ЛТ5192М" && click_opens 217 8; }
archive_error_box() { box_at_start; }
archive_menu() { main_window "База данных ЛТ5192М" && click_opens 273 10; }
archive_popup_menu() { main_window "База данных ЛТ5192М" && click_opens 300 250 3; }
archive_about_form() { main_window "База данных ЛТ5192М" && menu_entry_opens 273 30; }
# "Таблица" > "Экспорт" of the query grid before any query: a box says there is nothing to export;
# of the runs grid: the file dialog.
archive_message_box() {
  main_window "База данных ЛТ5192М" && xdotool mousemove --window "$main" 300 250 click 1 &&
    menu_entry_opens 129 48
}
archive_file_dialog() {
  main_window "База данных ЛТ5192М" && xdotool mousemove --window "$main" 730 180 click 1 &&
    menu_entry_opens 129 48
}
archive_query_builder() { main_window "База данных ЛТ5192М" && menu_entry_opens 70 30; }

# The toolbar drag loop, in the dock demo: the toolbar "File" pressed on its drag handle and moved
# into the form; the drag shows (the screen changes) and holds while the button is down. Last: the
# button stays down.
start_docks() {
  prepare
  start_program "$build/toolbars/lt5192-dock-drag-demo" "$run" --hold
}
screen_changed_from() {
  import -window root "$run/now.png"
  [ "$(compare -metric AE "$1" "$run/now.png" null: 2>&1 | awk '{ print $1 }')" != 0 ]
}
docks_toolbar_drag() {
  main_window Docks || return 1
  import -window root "$run/before.png"
  xdotool mousemove --window "$main" 4 13 mousedown 1 mousemove_relative 30 80
  wait_until 20 screen_changed_from "$run/before.png"
}

#     case                  program settings
cases=(
  "bench_error_box        bench   unreadable"
  "bench_menu             bench   readable"
  "bench_about_form       bench   readable"
  "archive_error_box      archive unreadable"
  "archive_menu           archive readable"
  "archive_popup_menu     archive readable"
  "archive_about_form     archive readable"
  "archive_message_box    archive readable"
  "archive_file_dialog    archive readable"
  "archive_query_builder  archive readable"
  "docks_toolbar_drag     docks   readable"
)
# The processor time a program may use from SIGTERM to its end, in ticks: half a second; a
# sanitized build spends up to a few seconds on its own checks at exit on a loaded machine. (The
# libraries are read whole: a grep that stops early would fail the pipeline with ldd's SIGPIPE.)
budget=$((ticks_per_second / 2))
if [[ "$(ldd "$build/bench/LT5192")" == *libasan* ]]; then
  budget=$((ticks_per_second * 4))
fi
for line in "${cases[@]}"; do
  read -r case kind settings <<<"$line"
  program=""
  "start_$kind" "$settings" || continue
  if ! "$case"; then
    xwininfo -root -tree >>"$out/$case.log" 2>&1
    fail_case "its loop's window did not show"
    kill -KILL "$program" 2>/dev/null || true
    continue
  fi
  program_ended && { fail_case "ended before SIGTERM"; continue; }
  import -window root "$out/$case.png"
  before=$ticks
  sent=$(date +%s%N)
  kill -TERM "$program"
  ends_with_zero SIGTERM || continue
  [ $((ticks - before)) -lt "$budget" ] ||
    fail_case "used $((ticks - before)) ticks of $ticks_per_second a second after SIGTERM ($budget allowed)"
  echo "$case: ended $(( ($(date +%s%N) - sent) / 1000000 )) ms after SIGTERM," \
    "$((ticks - before)) ticks of $ticks_per_second a second"
done
[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "Every modal loop ended on SIGTERM"
