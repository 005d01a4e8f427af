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
  echo "program's main window is not written yet, so there is nothing to start."
  exit 0
fi
cd "$run_dir"
exec "$build/bench/LT5192"
