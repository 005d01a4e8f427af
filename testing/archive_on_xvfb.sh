# Sourced by the tests that take the archive program's windows from outside (bash), after "root"
# (the source tree), "build" and "out" (the folder of the pictures) are set: skips the test
# (exit code 77) without the X tools, empties the pictures of an earlier run, starts Xvfb with a
# window manager and the built archive program on a demo database in a temporary working folder
# (tools/start_archive.sh), and sets "starter" to the starter's id; everything ends with the
# script. The program's temporary folder is "$work/tmp". fail MESSAGE prints the message and the
# program's output and ends the test. A test that defines prepare_run_folder has it called with
# the working folder before the program starts.
#   open_query_builder MAIN   opens "Выбор данных" from the query window's toolbar and sets
#                             "query_builder" to its window's id; its frame must be on the screen
#   run_query_builder DIALOG  "Выполнить запрос": waits until the dialog has closed, the query
#                             window showing the result
source "$root/testing/xvfb_window.sh"
require_tools Xvfb openbox xprop xwininfo import convert xdotool
mkdir -p "$out"
rm -f "$out"/*.png
work=$(mktemp -d)

trap 'stop_started_processes; rm -rf "$work"' EXIT
start_xvfb "$out"

if declare -F prepare_run_folder >/dev/null; then
  prepare_run_folder "$work/run"
fi

# A runtime folder of its own: an archive program the user runs meanwhile is no first copy here.
# A temporary folder of its own, where what the program leaves behind can be seen.
mkdir -m 700 "$work/runtime" "$work/tmp"
(cd "$work" && QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" \
  exec bash "$root/tools/start_archive.sh" "$build" run) >"$out/program.log" 2>&1 &
starter=$!
pids+=("$starter")

fail() {
  echo "$1"
  cat "$out/program.log"
  exit 1
}

# The query window lies on top of the other children, its toolbar's first button at the left below
# its caption; a click before the window is drawn is lost, so it is repeated.
open_query_builder() {
  query_builder=""
  for _ in 1 2 3; do
    xdotool mousemove --window "$1" 150 128 click 1
    query_builder=$(find_window BaseLT5192M 560x420) && break
  done
  [ -n "$query_builder" ] || fail "A click on \"Выбор данных из архива\" opened no dialog"
  wait_frame_on_screen "$query_builder" >/dev/null || fail "The dialog's frame is off the screen"
  sleep 0.5
}

# The dialog closes (its window stays, unmapped) once the statement has run.
run_query_builder() {
  xdotool mousemove --window "$1" 60 10 click 1
  local deadline=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$deadline" ]; do
    xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable" || return 0
    sleep 0.1
  done
  import -window root "$out/failure.png"
  fail "\"Выполнить запрос\" did not close the dialog"
}
