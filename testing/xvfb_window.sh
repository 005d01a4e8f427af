# Sourced by the screenshot tests (bash): a virtual X server with a window manager, and the windows
# shown on it. The functions of require_tools.sh come with it.
#   start_xvfb OUTPUT_DIR       starts Xvfb on a free display (its screen "xvfb_screen", 800x600
#                               unless set), exports DISPLAY and starts openbox on it, so that
#                               windows get the frames, title bars and placement a user sees; Xvfb, openbox and every process whose id is added to
#                               the array "pids" end with the script
#   find_window CLASS GEOMETRY  prints the id of the top-level window of that program class and
#                               size ("380x236"; "" for any), waiting up to 20 s; fails when none
#                               appears
#   show_program CLASS GEOMETRY LOG COMMAND...
#                               starts COMMAND (a Qt program) on the display with its output in LOG
#                               and sets "window" to its window's id and "program_pid" to its id
#   window_frame WINDOW         prints "X Y WIDTH HEIGHT" of the window manager's frame around the
#                               top-level window WINDOW, title bar included
#   wait_frame_on_screen WINDOW prints the frame as window_frame does once the whole frame lies on
#                               the screen, waiting up to 10 s; fails with the frame otherwise
#   wait_window_state WINDOW STATE
#                               waits up to 10 s until the window manager holds the window
#                               "maximized" or "normal"; fails otherwise
#   check_dialog_buttons WINDOW fails unless the window asks for a close box alone (its Motif
#                               hints) and the window manager lets nobody size, maximize or
#                               minimize it
#   click_minimize_button WINDOW
#                               clicks the minimize button in the window manager's title bar of
#                               the top-level window WINDOW, its unmapping recorded from then on
#   wait_after_minimizing WINDOW shown|minimized
#                               waits up to 10 s until the window, unmapped by the window manager
#                               since the click, is shown again or still minimized; fails otherwise
#   shoot_until_pixels_match LOG SHOT COUNT
#                               takes screenshots of the root window into SHOT (for up to 10 s)
#                               until LOG holds COUNT or more lines "check X Y #RRGGBB" and every
#                               one of those pixels has its colour; otherwise prints the pixels
#                               that differ and fails

source "$(dirname "${BASH_SOURCE[0]}")/require_tools.sh"

pids=()
stop_started_processes() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap stop_started_processes EXIT

xvfb_out=""
xvfb_pid=""
start_xvfb() {
  local attempt
  xvfb_out=$1
  # Xvfb takes a free display number and writes it to descriptor 3 once it accepts clients. A
  # server started at the same moment elsewhere can take that display's socket away; then the
  # display answers nobody and a new server is started.
  for attempt in 1 2 3; do
    rm -f "$xvfb_out/display"
    Xvfb -displayfd 3 -screen 0 "${xvfb_screen:-800x600}x24" -nolisten tcp 3>"$xvfb_out/display" \
      2>"$xvfb_out/xvfb.log" &
    xvfb_pid=$!
    pids+=("$xvfb_pid")
    local deadline=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$deadline" ]; do [ -s "$xvfb_out/display" ] && break; sleep 0.1; done
    [ -s "$xvfb_out/display" ] || { echo "Xvfb did not start"; cat "$xvfb_out/xvfb.log"; return 1; }
    export DISPLAY=":$(head -n1 "$xvfb_out/display")"
    # The same race can take the display between that answer and the window manager's start.
    xwininfo -root >/dev/null 2>&1 && start_window_manager && return 0
    kill "$xvfb_pid" 2>/dev/null || true
  done
  echo "Xvfb on $DISPLAY accepts no clients or no window manager"
  return 1
}

# A window mapped before the manager has taken the display would keep no frame: wait until it
# has announced itself on the root window. A manager that could not open a display the server
# still answers is started again: on a machine running many servers at once its first connection
# has been seen refused.
start_window_manager() {
  local openbox_pid=""
  local deadline=$((SECONDS + 20))
  : >"$xvfb_out/openbox.log"
  while [ "$SECONDS" -lt "$deadline" ]; do
    if [ -z "$openbox_pid" ] || ! kill -0 "$openbox_pid" 2>/dev/null; then
      xwininfo -root >/dev/null 2>&1 || break
      [ -z "$openbox_pid" ] || sleep 0.5
      openbox --sm-disable >>"$xvfb_out/openbox.log" 2>&1 &
      openbox_pid=$!
      pids+=("$openbox_pid")
    fi
    [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]] && return 0
    sleep 0.1
  done
  kill "$openbox_pid" 2>/dev/null || true
  echo "openbox did not take the display $DISPLAY (the server is $(kill -0 "$xvfb_pid" 2>/dev/null &&
    echo running || echo gone))"
  cat "$xvfb_out/openbox.log"
  return 1
}

# The window lists are read to their end: an awk that stopped at the first match would end
# xwininfo with SIGPIPE, which "pipefail" turns into a failure (a window manager's frames make the
# list longer than a pipe's buffer).
find_window() {
  local class=$1 geometry=$2 window=""
  local deadline=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$deadline" ]; do
    window=$(xwininfo -root -tree 2>/dev/null |
      awk -v tag="(\"$class\" \"$class\")" -v size=" $geometry+" \
        'index($0, tag) && (size == " +" || index($0, size)) && !found { print $1; found = 1 }')
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || return 1
  echo "$window"
}

# A loaded machine has seen a program refused by a display that had just answered xwininfo: the
# program is then started once more on a new server, and the server's own log is shown.
show_program() {
  local class=$1 geometry=$2 log=$3 attempt
  shift 3
  window=""
  for attempt in 1 2 3; do
    QT_QPA_PLATFORM=xcb "$@" >"$log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
    # A program that makes its database and starts the simulator first takes a while.
    window=$(find_window "$class" "$geometry" || find_window "$class" "$geometry") && return 0
    grep -q "could not connect to display" "$log" || { cat "$log"; return 1; }
    echo "The program could not reach $DISPLAY (Xvfb $(kill -0 "$xvfb_pid" 2>/dev/null &&
      echo running || echo gone)); its log:"
    cat "$xvfb_out/xvfb.log"
    kill "$xvfb_pid" 2>/dev/null || true
    start_xvfb "$xvfb_out" || return 1
  done
  return 1
}

# The frame is the window's ancestor that is a child of the root window; a window no window
# manager framed yet has none.
window_frame() {
  local frame=$1 root parent
  root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
  while parent=$(xwininfo -children -id "$frame" | awk '/Parent window id:/ { print $4 }') &&
    [ "$parent" != "$root" ]; do
    frame=$parent
  done
  [ "$frame" != "$1" ] || return 1
  xwininfo -id "$frame" | awk '/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}

# The window manager frames a window after it was mapped, and the program may fit it after that.
wait_frame_on_screen() {
  local frame x y w h screen_width screen_height deadline=$((SECONDS + 10))
  read -r screen_width screen_height < <(xwininfo -root | awk '/Width:/ { w = $NF }
    /Height:/ { h = $NF } END { print w, h }')
  while :; do
    frame=$(window_frame "$1") || frame="none"
    read -r x y w h <<<"$frame"
    if [ "$frame" != none ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] &&
      [ $((x + w)) -le "$screen_width" ] && [ $((y + h)) -le "$screen_height" ]; then
      echo "$frame"
      return 0
    fi
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 0.1
  done
  echo "The frame ($frame: x y width height) of window $1 is not within the screen" \
    "${screen_width}x$screen_height" >&2
  return 1
}

window_state() {
  local state
  state=$(xprop -id "$1" _NET_WM_STATE)
  [[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]] &&
    echo maximized || echo normal
}

wait_window_state() {
  local deadline=$((SECONDS + 10))
  until [ "$(window_state "$1")" = "$2" ]; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "The window $1 is not $2" >&2; return 1; }
    sleep 0.1
  done
}

# The Motif hints are "flags functions decorations ...": the functions minimize (8) and maximize
# (16) and the decorations of their buttons (32, 64) must be off. Openbox draws a minimize and a
# maximize button on every normal, dialog or utility window whatever the hints, an owner or
# modality ask; a toolbar window gets neither, and the window manager allows neither action on
# it (the actions it allows are the buttons it draws there).
check_dialog_buttons() {
  local hints functions decorations actions
  hints=$(xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //')
  IFS=', ' read -r _ functions decorations _ <<<"$hints"
  actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS)
  if ((functions & 24)) || ((decorations & 96)) || [[ $actions == *MAXIMIZE* ]] ||
    [[ $actions == *MINIMIZE* ]] || [[ $actions == *RESIZE* ]]; then
    echo "The window $1 offers more than a close box: hints $hints; $actions" >&2
    return 1
  fi
}

# Openbox's default theme lays out the title bar's buttons as "icon, label, minimize, maximize,
# close", 16 pixels apart from the right: the minimize button's centre lies 44 pixels left of the
# frame's right edge, in the middle of the 20 pixels high title bar.
#
# The window manager unmaps a window it minimizes; a window given back is mapped again at once. So
# that such a short absence is seen, the window's unmapping is recorded (xev) from before the
# click: a property set on the window shows once the record has begun.
click_minimize_button() {
  local record="$xvfb_out/unmaps_$1" x y w h deadline=$((SECONDS + 10))
  rm -f "$record"
  xev -id "$1" -event structure -event property >"$record" 2>&1 &
  pids+=($!)
  until grep -q _LT_RECORDING "$record"; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "The window $1 could not be watched" >&2; return 1; }
    xprop -id "$1" -f _LT_RECORDING 8s -set _LT_RECORDING 1
    sleep 0.1
  done
  read -r x y w h < <(window_frame "$1")
  xdotool mousemove $((x + w - 44)) $((y + 10)) click 1
}

window_mapping() {
  local map state
  grep -q UnmapNotify "$xvfb_out/unmaps_$1" || { echo "never unmapped"; return; }
  map=$(xwininfo -id "$1" | awk '/Map State:/ { print $3 }')
  state=$(xprop -id "$1" _NET_WM_STATE)
  if [ "$map" = IsViewable ] && [[ $state != *_NET_WM_STATE_HIDDEN* ]]; then
    echo shown
  elif [ "$map" = IsUnMapped ] && [[ $state == *_NET_WM_STATE_HIDDEN* ]]; then
    echo minimized
  else
    echo "$map, $state"
  fi
}

wait_after_minimizing() {
  local deadline=$((SECONDS + 10))
  until [ "$(window_mapping "$1")" = "$2" ]; do
    [ "$SECONDS" -lt "$deadline" ] || {
      echo "The window $1 is not $2 after its minimize button: $(window_mapping "$1")" >&2
      return 1
    }
    sleep 0.1
  done
}

# The colour of a pixel of a picture, as RRGGBB.
picture_pixel() {
  convert "$1" -format "%[hex:p{$2,$3}]" info: 2>/dev/null | cut -c1-6
}

named_pixels_match() {
  local log=$1 shot=$2 count=$3 report=${4:-} word x y colour failed=0
  [ "$(grep -c '^check ' "$log")" -ge "$count" ] || return 1
  while read -r word x y colour; do
    [ "$word" = check ] || continue
    [ "#$(picture_pixel "$shot" "$x" "$y")" = "$colour" ] || { failed=1; [ -n "$report" ] &&
      echo "($x, $y): #$(picture_pixel "$shot" "$x" "$y") on the screen, $colour expected"; }
  done <"$log"
  return $failed
}

shoot_until_pixels_match() {
  local log=$1 shot=$2 count=$3 deadline=$((SECONDS + 10))
  # Bounded by time, not by tries: each try reads every named pixel, slowly on a loaded machine.
  while [ "$SECONDS" -lt "$deadline" ]; do
    import -window root "$shot"
    named_pixels_match "$log" "$shot" "$count" && return 0
    sleep 0.2
  done
  named_pixels_match "$log" "$shot" "$count" report
}
