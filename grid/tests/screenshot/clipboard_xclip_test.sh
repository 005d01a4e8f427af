#!/usr/bin/env bash
# On a virtual X server, a grid of ours and xclip, a program not ours, share the desktop's
# clipboard: Ctrl+A and Ctrl+C typed into the grid put its records there as text that xclip reads
# (also as UTF8_STRING, beside the CSV, RTF and interchange formats), and text that xclip put
# there is pasted by Ctrl+V into the grid's records.
#   clipboard_xclip_test.sh PROGRAM OUTPUT_DIR
# Without Xvfb or xclip the test is skipped (exit code 77).
set -euo pipefail
program=$1
out=$2
source "$(dirname "$0")/../../../testing/xvfb_window.sh"
require_tools Xvfb openbox xprop xwininfo xdotool xclip
mkdir -p "$out"
rm -f "$out"/*.log

start_xvfb "$out"

clipboard() { timeout 10 xclip -o -selection clipboard "$@" 2>/dev/null | tr -d '\r'; }
# Waits, for up to 10 s, until the clipboard's text is $1; the last text read is in "seen".
wait_for_clipboard_text() {
  local deadline=$((SECONDS + 10))
  while :; do
    seen=$(clipboard || true)
    [ "$seen" = "$1" ] && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

show_program lt5192-grid-clipboard-demo 420x200 "$out/window.log" "$program" window ||
  { echo "The grid's window did not appear"; exit 1; }
deadline=$((SECONDS + 20))
while [ "$SECONDS" -lt "$deadline" ]; do grep -q shown "$out/window.log" && break; sleep 0.1; done
xdotool windowactivate --sync "$window"

copied=$'NAME\tNUM\tAMOUNT\tDAY\nИванов\t5\t1234.5\t01.03.2024\nЁлка € Ω\t\t-0.25\t\n\t-7\t\t03.03.2024'
xdotool key ctrl+a ctrl+c
wait_for_clipboard_text "$copied" ||
  { echo "xclip read:"; echo "$seen"; echo "Expected:"; echo "$copied"; exit 1; }
[ "$(clipboard -t UTF8_STRING)" = "$copied" ] || { echo "UTF8_STRING differs from the text"; exit 1; }
targets=$(clipboard -t TARGETS)
for target in text/csv text/rtf application/x-lt5192-VCLDBIF; do
  grep -qx "$target" <<<"$targets" || { echo "No $target among:"; echo "$targets"; exit 1; }
done

# Another program's text, pasted from the last record on: it is overwritten and one is appended.
printf 'Петров\t7\t2.5\t02.03.2024\nЩука ё\t-8\t-1.25\t\n' | xclip -i -selection clipboard
wait_for_clipboard_text $'Петров\t7\t2.5\t02.03.2024\nЩука ё\t-8\t-1.25\t' ||
  { echo "xclip did not take the text; the clipboard holds:"; echo "$seen"; exit 1; }
xdotool key ctrl+End ctrl+v
# Copying again shows, once the grid holds the clipboard anew, what the paste left in its records.
xdotool key ctrl+a ctrl+c
pasted=$'NAME\tNUM\tAMOUNT\tDAY\nИванов\t5\t1234.5\t01.03.2024\nЁлка € Ω\t\t-0.25\t'
pasted+=$'\nПетров\t7\t2.5\t02.03.2024\nЩука ё\t-8\t-1.25\t'
wait_for_clipboard_text "$pasted" ||
  { echo "After the paste the grid copied:"; echo "$seen"; echo "Expected:"; echo "$pasted"; exit 1; }

kill "$program_pid"
wait "$program_pid" || { echo "The program failed:"; cat "$out/window.log"; exit 1; }
records=$'Иванов|5|1234.5|01.03.2024\nЁлка € Ω||-0.25|\nПетров|7|2.5|02.03.2024\nЩука ё|-8|-1.25|'
[ "$(grep '|' "$out/window.log")" = "$records" ] ||
  { echo "Records at the end:"; cat "$out/window.log"; echo "Expected:"; echo "$records"; exit 1; }
echo "xclip read what Ctrl+C copied, and Ctrl+V pasted what xclip put on the clipboard"
