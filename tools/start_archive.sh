#!/usr/bin/env bash
# Starts the built archive program in a working folder (tools/run.sh --archive builds first, then
# calls this).
#
#   tools/start_archive.sh BUILD RUN_DIR
#
# RUN_DIR holds the demo database (made once), a private settings folder "config" (the program's
# XDG_CONFIG_HOME, so the user's own settings stay untouched) and the help folder linked as
# "help/ЛТ5192М". It is the folder tools/start_bench.sh prepares, so both programs share the
# database, the settings and the help. SIGTERM and SIGINT close the program as its close box does,
# asking nothing: a change not yet stored is dropped.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "Usage: $0 BUILD RUN_DIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
run_dir=$(cd "$2" && pwd)

if [ ! -f "$run_dir/LT5192MDB.mdb" ]; then
  "$build/tools/dbtool/lt5192-dbtool" demo "$run_dir" >/dev/null
fi
mkdir -p "$run_dir/help"
ln -sfn "$root/archive/help/ЛТ5192М" "$run_dir/help/ЛТ5192М"
cd "$run_dir"
export XDG_CONFIG_HOME="$run_dir/config"
mkdir -p "$XDG_CONFIG_HOME"
exec "$build/archive/BaseLT5192M"
