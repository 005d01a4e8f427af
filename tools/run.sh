#!/usr/bin/env bash
# Sets up, builds the programs (no tests) and starts the bench program.
#
#   tools/run.sh          against the installation simulator, in a working folder of its own
#   tools/run.sh DEVICE   against a real installation on DEVICE (e.g. /dev/ttyUSB0)
#   tools/run.sh --archive   the archive program, in the same working folder
#
# tools/start_bench.sh says what the working folder $build/run holds and how the simulator and
# the device map are set up.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
if [ "${1:-}" = "--archive" ] && [ $# -eq 1 ]; then
  bash "$root/tools/build.sh" programs
  exec bash "$root/tools/start_archive.sh" "$build" "$build/run"
fi
device=${1:-}
if [ $# -gt 1 ]; then
  echo "Usage: $0 [DEVICE | --archive]" >&2
  exit 2
fi
if [ -n "$device" ] && [ ! -e "$device" ]; then
  echo "No device $device" >&2
  exit 2
fi
bash "$root/tools/build.sh" programs
exec bash "$root/tools/start_bench.sh" "$build" "$build/run" "$@"
