# Sourced by the screenshot tests (bash): a virtual X server and the windows shown on it.
#   start_xvfb OUTPUT_DIR       starts Xvfb on a free display and exports DISPLAY; Xvfb and every
#                               process whose id is added to the array "pids" end with the script
#   find_window CLASS GEOMETRY  prints the id of the top-level window of that program class and
#                               size ("380x236"), waiting up to 10 s; fails when none appears

pids=()
stop_started_processes() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap stop_started_processes EXIT

start_xvfb() {
  local out=$1 attempt
  # Xvfb takes a free display number and writes it to descriptor 3 once it accepts clients. A
  # server started at the same moment elsewhere can take that display's socket away; then the
  # display answers nobody and a new server is started.
  for attempt in 1 2 3; do
    rm -f "$out/display"
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
    [ -s "$out/display" ] || { echo "Xvfb did not start"; cat "$out/xvfb.log"; return 1; }
    export DISPLAY=":$(head -n1 "$out/display")"
    xwininfo -root >/dev/null 2>&1 && return 0
    kill "${pids[-1]}" 2>/dev/null || true
  done
  echo "Xvfb on $DISPLAY accepts no clients"
  return 1
}

find_window() {
  local class=$1 geometry=$2 window=""
  for _ in $(seq 100); do
    window=$(xwininfo -root -tree 2>/dev/null |
      awk -v tag="(\"$class\" \"$class\")" -v size=" $geometry+" \
        'index($0, tag) && index($0, size) { print $1; exit }')
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || return 1
  echo "$window"
}
