#!/usr/bin/env bash
# Sets up, builds and starts the bench program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/tools/build.sh"
if [ ! -x "$build/bench/LT5192" ]; then
  echo "Everything that exists is built. The bench program's main window is not written yet,"
  echo "so there is nothing to start. What runs so far:"
  echo "  $build/tools/simulator/lt5192-simulator   the installation on a pseudo-terminal"
  echo "  $build/tools/dbtool/lt5192-dbtool demo DIR  a demo database in DIR"
  echo "  $build/tools/forms_demo/lt5192-forms-demo  a form drawn by the platform's controls"
  exit 0
fi
exec "$build/bench/LT5192"
