#!/usr/bin/env bash
# A settings file the programs cannot use, on a virtual X server with real events (xdotool): each
# program started once with a folder in the settings file's place and once with the writers' lock
# out of reach. The operator is told once, at the first failing read (a box before the main
# window) or write (a box when the main window is closed), and answers it with Enter; the program
# works on (its main window shows) and ends with 0 when its main window is closed with Alt+F4,
# without another box. The settings file is left as it was. Without Xvfb the test is skipped
# (exit code 77).
#   unusable_settings_test.sh BUILD OUTPUT_DIR   (leaves each program's output and a picture of
#                                                its box in OUTPUT_DIR)
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/testing/program_cases_on_xvfb.sh"

# The settings file (or folder) as a line that changes with its content.
settings_state() {
  local file=$run/config/LT5192/registry.ini
  if [ -d "$file" ]; then echo folder; elif [ -e "$file" ]; then cksum <"$file"; else echo none; fi
}

# The box the program shows besides the main window ("" before the main window shows): it comes
# once, is taken into CASE_WHEN.png and answered with Enter.
box_besides_main() {
  xdotool search --onlyvisible --pid "$program" 2>/dev/null | grep -vx "${main:-none}" | head -n1
}
a_box_shows() {
  [ -n "$(box_besides_main)" ]
}
answer_box() {
  local box
  wait_until 30 a_box_shows || { fail_case "no box said why $1"; return 1; }
  box=$(box_besides_main)
  # Both main windows are 792 pixels wide; the archive's box has the same title.
  [ -n "$main" ] || ! xwininfo -id "$box" | grep -q "Width: 792$" ||
    { fail_case "the main window showed before a box said why $1"; return 1; }
  import -window root "$out/${case}_$2.png"
  xdotool windowactivate --sync "$box" key Return
}

#     case                 program settings   main window title
cases=(
  "archive_unreadable  archive unreadable База данных ЛТ5192М"
  "archive_unwritable  archive unwritable База данных ЛТ5192М"
  "bench_unreadable    bench   unreadable ЛТ5192М"
  "bench_unwritable    bench   unwritable ЛТ5192М"
)
for line in "${cases[@]}"; do
  read -r case kind settings title <<<"$line"
  program=""
  main=""
  "start_$kind" "$settings" || continue
  before=$(settings_state)
  if [ "$settings" = unreadable ]; then
    answer_box "the settings cannot be read" start || { kill -KILL "$program"; continue; }
  fi
  main_window "$title" || { fail_case "the main window did not show"; kill -KILL "$program"; continue; }
  xdotool windowactivate --sync "$main" key alt+F4
  if [ "$settings" = unwritable ]; then
    answer_box "the settings cannot be written" close || { kill -KILL "$program"; continue; }
  fi
  ends_with_zero "its main window was closed" || continue
  [ "$(settings_state)" = "$before" ] || fail_case "the settings file was changed"
  echo "$case: one box, ended with 0"
done
[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "Each program said once why it cannot use its settings, and worked on"
