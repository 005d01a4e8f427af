# Sourced by the tests that run both programs case by case on a virtual X server (bash), after
# "root" (the source tree), "build" and "out" (the folder of the logs and pictures) are set: skips
# the test (exit code 77) without the X tools, starts Xvfb with a window manager, makes the demo
# database once, and ends every process started with the script. Each case sets "case" and
# "program" (""), then:
#   start_archive SETTINGS | start_bench SETTINGS
#                         starts the program afresh in a working folder of the case's own
#                         ("run"), its output in OUTPUT_DIR/CASE.log, its id in "program";
#                         SETTINGS: readable, unreadable (a folder in the settings file's place)
#                         or unwritable (the writers' lock cannot be taken); the bench's "Com1"
#                         leads to a simulator of its own where the settings can be read
#   main_window TITLE     waits until the window titled TITLE shows and sets "main" to its id
#   wait_until SECONDS COMMAND...
#                         runs COMMAND until it succeeds, for up to SECONDS or until the
#                         program has ended
#   shown_windows, more_windows_than N, window_titled TITLE, shown_window_titled TITLE
#   program_ended         whether the program has ended; "ticks" is its processor time (user +
#                         system, in ticks of "ticks_per_second") when last seen running
#   fail_case MESSAGE     reports the case as failed with the program's output and counts it
#                         in "failures"
#   ends_with_zero AFTER  waits up to 20 s for the program's end AFTER something ("SIGTERM"):
#                         fails the case when it runs on (then it is killed, and a picture of
#                         the screen is left as CASE_running.png) or ends with another code
source "$root/testing/xvfb_window.sh"
require_tools Xvfb openbox xprop xwininfo xdotool import
mkdir -p "$out"
rm -f "$out"/*.log
work=$(mktemp -d)

trap 'stop_started_processes; rm -rf "$work"' EXIT
start_xvfb "$out"
"$build/tools/dbtool/lt5192-dbtool" demo "$work" >/dev/null
ticks_per_second=$(getconf CLK_TCK)

failures=0
fail_case() {
  echo "FAILED $case: $1"
  cat "$out/$case.log"
  failures=$((failures + 1))
}

# Runs the command until it succeeds, for up to SECONDS seconds or until the program has ended
# (then once more: it may have ended just after the command looked).
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    if [ -n "$program" ] && program_ended; then
      "$@"
      return
    fi
    sleep 0.1
  done
}

# The program's windows on the screen.
shown_windows() {
  xdotool search --onlyvisible --pid "$program" 2>/dev/null | wc -l
}
more_windows_than() {
  [ "$(shown_windows)" -gt "$1" ]
}
# The window titled TITLE on the screen, once it is there.
window_titled() {
  xdotool search --onlyvisible --pid "$program" --name "^$1\$" 2>/dev/null | head -n1
}
shown_window_titled() {
  [ -n "$(window_titled "$1")" ]
}

# The program's processor time (user + system, in ticks) when it was last seen running: the shell
# reaps an ended program at once.
ticks=0
program_ended() {
  local state used
  read -r state used < <(awk '{ print $3, $14 + $15 }' "/proc/$program/stat" 2>/dev/null ||
    echo gone 0)
  [ "$state" = gone ] && return 0
  ticks=$used
  [ "$state" = Z ]
}

# A fresh working folder with the demo database and the settings folder.
prepare() {
  run=$work/$case
  mkdir -p "$run/config/LT5192" "$run/runtime"
  chmod 700 "$run/runtime"
  cp "$work/LT5192MDB.mdb" "$run/"
}

# The settings as the case asks them, once what the start needs is stored.
break_settings() {
  local file=$run/config/LT5192/registry.ini
  case $1 in
  unreadable) mkdir "$file" ;;
  unwritable) rm -f "$file.lock" && mkdir "$file.lock" ;;
  esac
}

start_program() {
  (cd "$run" && QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$run/config" XDG_RUNTIME_DIR="$run/runtime" \
    exec "$@") >>"$out/$case.log" 2>&1 &
  program=$!
  pids+=("$program")
}

start_archive() {
  prepare
  break_settings "$1"
  start_program "$build/archive/BaseLT5192M"
}

start_bench() {
  prepare
  "$build/tools/simulator/lt5192-simulator" --link "$run/link" >"$run/simulator.log" 2>&1 &
  pids+=("$!")
  wait_until 10 test -e "$run/link" || { fail_case "the simulator made no link"; return 1; }
  if [ "$1" != unreadable ]; then
    XDG_CONFIG_HOME="$run/config" "$build/tools/devicemap/lt5192-devicemap" Com1 "$run/link" \
      >/dev/null
  fi
  break_settings "$1"
  start_program "$build/bench/LT5192"
}

main_window() {
  wait_until 60 shown_window_titled "$1" && main=$(window_titled "$1")
}

ends_with_zero() {
  local status=0
  if ! wait_until 20 program_ended; then
    import -window root "$out/${case}_running.png"
    fail_case "still running 20 s after $1: $out/${case}_running.png"
    kill -KILL "$program" 2>/dev/null || true
    return 1
  fi
  wait "$program" || status=$?
  [ "$status" -eq 0 ] || { fail_case "ended with $status"; return 1; }
}
