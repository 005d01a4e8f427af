#!/usr/bin/env bash
# Sets up, builds and starts the bench program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/tools/build.sh"
if [ ! -x "$build/bench/LT5192" ]; then
  echo "Everything that exists is built. The bench program's main window is not written yet,"
  echo "so there is nothing to start: the runtime and component model are all that stand so far."
  exit 0
fi
exec "$build/bench/LT5192"
