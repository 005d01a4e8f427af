#!/usr/bin/env bash
# Starts the built bench program in a working folder (tools/run.sh builds first, then calls this).
#
#   tools/start_bench.sh BUILD RUN_DIR          against the installation simulator
#   tools/start_bench.sh BUILD RUN_DIR DEVICE   against a real installation on DEVICE
#
# Against the simulator RUN_DIR holds the demo database (made once), a private settings folder
# (XDG_CONFIG_HOME of both processes, so the user's own settings and device map stay untouched),
# the simulator's pseudo-terminal as the link "link", its log of decoded commands
# "simulator.log" and its process id "simulator.pid". "Com1" is pointed at the link through the
# device map; the simulator ends when the program does. With DEVICE no simulator runs: the
# user's own settings are used and their "Com1" is pointed at DEVICE. SIGTERM and SIGINT close
# the program as its close box does.
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "Usage: $0 BUILD RUN_DIR [DEVICE]" >&2
  exit 2
fi
device=${3:-}
if [ -n "$device" ] && [ ! -e "$device" ]; then
  echo "No device $device" >&2
  exit 2
fi
# Absolute from here on: the script changes into the working folder before it uses them again.
build=$(cd "$1" && pwd)
mkdir -p "$2"
run_dir=$(cd "$2" && pwd)

if [ ! -f "$run_dir/LT5192MDB.mdb" ]; then
  "$build/tools/dbtool/lt5192-dbtool" demo "$run_dir" >/dev/null
fi
# The bench program's "База данных" starts the archive program from its working folder, where
# the archive finds its help.
if [ -x "$build/archive/BaseLT5192M" ]; then
  ln -sf "$build/archive/BaseLT5192M" "$run_dir/BaseLT5192M"
  mkdir -p "$run_dir/help"
  ln -sfn "$(cd "$(dirname "$0")/.." && pwd)/archive/help/ЛТ5192М" "$run_dir/help/ЛТ5192М"
fi
cd "$run_dir"

if [ -n "$device" ]; then
  "$build/tools/devicemap/lt5192-devicemap" Com1 "$device" >/dev/null
  exec "$build/bench/LT5192"
fi

export XDG_CONFIG_HOME="$run_dir/config"
mkdir -p "$XDG_CONFIG_HOME"
rm -f "$run_dir/link"
"$build/tools/simulator/lt5192-simulator" --link "$run_dir/link" >"$run_dir/simulator.log" 2>&1 &
simulator=$!
echo "$simulator" >"$run_dir/simulator.pid"
trap 'kill "$simulator" 2>/dev/null || true; wait "$simulator" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "$run_dir/link" ] && break
  kill -0 "$simulator" 2>/dev/null || { cat "$run_dir/simulator.log" >&2; exit 1; }
  sleep 0.1
done
[ -e "$run_dir/link" ] || { echo "The simulator made no link" >&2; exit 1; }
"$build/tools/devicemap/lt5192-devicemap" Com1 "$run_dir/link" >/dev/null

"$build/bench/LT5192" &
program=$!
trap 'kill -TERM "$program" 2>/dev/null || true' TERM INT
# A signal passed on interrupts the wait; the program's own end gives the status.
status=0
while :; do
  wait "$program" && status=0 || status=$?
  kill -0 "$program" 2>/dev/null || break
done
exit "$status"
