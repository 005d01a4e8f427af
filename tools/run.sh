#!/usr/bin/env bash
# Sets up, builds and starts the bench program.
#
#   tools/run.sh          against the installation simulator, in a working folder of its own
#   tools/run.sh DEVICE   against a real installation on DEVICE (e.g. /dev/ttyUSB0)
#
# Against the simulator the working folder $build/run holds the demo database (made once), a
# private settings folder (XDG_CONFIG_HOME of both processes, so the user's own settings and
# device map stay untouched), the simulator's pseudo-terminal as the link "link" and its log of
# decoded commands "simulator.log". "Com1" is pointed at the link through the device map; the
# simulator ends when the program does. With DEVICE no simulator runs: the user's own settings
# are used and their "Com1" is pointed at DEVICE.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
device=${1:-}
if [ $# -gt 1 ]; then
  echo "Usage: $0 [DEVICE]" >&2
  exit 2
fi
if [ -n "$device" ] && [ ! -e "$device" ]; then
  echo "No device $device" >&2
  exit 2
fi

bash "$root/tools/build.sh"
run_dir="$build/run"
mkdir -p "$run_dir"
if [ ! -f "$run_dir/LT5192MDB.mdb" ]; then
  "$build/tools/dbtool/lt5192-dbtool" demo "$run_dir" >/dev/null
fi
# The bench program's "База данных" starts the archive program from its working folder.
if [ -x "$build/archive/BaseLT5192M" ]; then
  ln -sf "$build/archive/BaseLT5192M" "$run_dir/BaseLT5192M"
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
trap 'kill "$simulator" 2>/dev/null || true; wait "$simulator" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "$run_dir/link" ] && break
  kill -0 "$simulator" 2>/dev/null || { cat "$run_dir/simulator.log" >&2; exit 1; }
  sleep 0.1
done
[ -e "$run_dir/link" ] || { echo "The simulator made no link" >&2; exit 1; }
"$build/tools/devicemap/lt5192-devicemap" Com1 "$run_dir/link" >/dev/null
status=0
"$build/bench/LT5192" || status=$?
exit "$status"
