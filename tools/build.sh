#!/usr/bin/env bash
# Sets up the machine, then configures and builds everything into ./build (or $BUILD_DIR).
# With --sanitize: the AddressSanitizer/UndefinedBehaviorSanitizer build, into ./build-asan.
# Targets named after it are built instead of everything ("programs": the programs and what they
# start, no tests or benchmarks).
#   tools/build.sh [--sanitize] [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = "--sanitize" ]; then
  shift
  build=${BUILD_DIR:-$root/build-asan}
  config=(-DCMAKE_BUILD_TYPE=Debug -DLT_SANITIZE=ON)
else
  build=${BUILD_DIR:-$root/build}
  config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
bash "$root/tools/setup.sh"
start=$(date +%s)
cmake -S "$root" -B "$build" -G Ninja "${config[@]}" >/dev/null
# A caller that caps the build (CMAKE_BUILD_PARALLEL_LEVEL, e.g. on a shared machine) is heard;
# otherwise every core builds.
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" ${1:+--target "$@"}
echo "Build time: $(( $(date +%s) - start )) s"
