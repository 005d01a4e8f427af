#!/usr/bin/env bash
# Runs each benchmark binary given as a smoke test (LT_BENCHMARK_SMOKE: every benchmark once, at
# its smallest size) and prints its time. They run with a home folder of their own, empty but for
# what the desktop libraries keep in hidden folders (font caches, settings): a file a benchmark
# leaves there (it must keep its files in its own temporary folder) fails it like an error does.
# Exits non-zero when any binary failed.
#   tools/benchmark_smoke.sh BINARY...
set -uo pipefail
home=$(mktemp -d "${TMPDIR:-/tmp}/lt5192-smoke-home.XXXXXX")
log="$home.log"
trap 'rm -rf "$home" "$log"' EXIT
failed=()
for binary in "$@"; do
  name=$(basename "$binary")
  start=$(date +%s%N)
  HOME="$home" LT_BENCHMARK_SMOKE=1 "$binary" >"$log" 2>&1
  status=$?
  tenths=$((($(date +%s%N) - start) / 100000000))
  seconds="$((tenths / 10)).$((tenths % 10))"
  # What the desktop libraries keep (font caches, settings) lies in hidden folders.
  left=$(find "$home" -path "$home/.*" -prune -o -type f -print)
  if [ "$status" -ne 0 ] || [ -n "$left" ]; then
    failed+=("$name")
    printf '%-48s FAILED (exit %d) %6s s\n' "$name" "$status" "$seconds"
    [ -n "$left" ] && printf 'Left in the home folder:\n%s\n' "$left"
    cat "$log"
    find "$home" -path "$home/.*" -prune -o -type f -exec rm -f {} +
  else
    printf '%-48s ok %6s s\n' "$name" "$seconds"
  fi
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "Failed: ${failed[*]}"
  exit 1
fi
