#!/usr/bin/env bash
# Sets up, builds and starts the bench program in a working directory that holds the database
# file (the demo database, made once).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
bash "$root/tools/build.sh"
run_dir="$build/run"
mkdir -p "$run_dir"
if [ ! -f "$run_dir/LT5192MDB.mdb" ]; then
  "$build/tools/dbtool/lt5192-dbtool" demo "$run_dir" >/dev/null
fi
if [ ! -x "$build/bench/LT5192" ]; then
  echo "Everything that exists is built, and $run_dir holds the demo database. The bench"
  echo "program's main window is not written yet, so there is nothing to start. What runs so far:"
  echo "  $build/tools/simulator/lt5192-simulator   the installation on a pseudo-terminal"
  echo "  $build/tools/dbtool/lt5192-dbtool demo DIR  a demo database in DIR"
  echo "  $build/tools/forms_demo/lt5192-forms-demo  a form drawn by the platform's controls"
  exit 0
fi
cd "$run_dir"
exec "$build/bench/LT5192"
