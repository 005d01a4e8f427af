#!/usr/bin/env bash
# On a virtual X server, one process of ours copies three records of a grid and a second one
# pastes them into an empty grid: the typed values arrive (the interchange format crosses the
# process boundary), and another program finds the RTF writer's bytes, with their terminating
# zero, under "text/rtf".
#   clipboard_test.sh PROGRAM OUTPUT_DIR
# Without Xvfb the test is skipped (exit code 77).
set -euo pipefail
program=$1
out=$2
source "$(dirname "$0")/../../../testing/xvfb_window.sh"
require_tools Xvfb openbox xprop xwininfo
mkdir -p "$out"
rm -f "$out"/*.rtf "$out"/*.log

start_xvfb "$out"

"$program" copy "$out/written.rtf" >"$out/copy.log" 2>&1 &
pids+=("$!")
deadline=$((SECONDS + 20))
while [ "$SECONDS" -lt "$deadline" ]; do grep -q copied "$out/copy.log" && break; sleep 0.1; done
grep -q copied "$out/copy.log" || { echo "The copying process did not copy"; cat "$out/copy.log"; exit 1; }

"$program" paste "$out/read.rtf" >"$out/paste.log"
expected=$'VCLDBIF\nИванов|5|1234.5|01.03.2024\nЁлка € Ω||-0.25|\n|-7||03.03.2024'
if [ "$(cat "$out/paste.log")" != "$expected" ]; then
  echo "Pasted:"; cat "$out/paste.log"; echo "Expected:"; echo "$expected"; exit 1
fi
printf '\0' >>"$out/written.rtf"
cmp "$out/written.rtf" "$out/read.rtf" || { echo "text/rtf differs from the RTF writer's bytes"; exit 1; }
echo "pasted the copied records; text/rtf holds the RTF writer's bytes"
