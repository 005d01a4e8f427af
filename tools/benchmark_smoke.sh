#!/usr/bin/env bash
# Runs each benchmark binary given as a smoke test (LT_BENCHMARK_SMOKE: every benchmark once, at
# its smallest size) and prints its time. Each runs with an empty home folder of its own: a file a
# benchmark leaves there (it must keep its files in its own temporary folder) fails it like an
# error does. Exits non-zero when any binary failed.
#   tools/benchmark_smoke.sh BINARY...
set -uo pipefail
failed=()
for binary in "$@"; do
  name=$(basename "$binary")
  home=$(mktemp -d "${TMPDIR:-/tmp}/lt5192-smoke-home.XXXXXX")
  log="$home.log"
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
  else
    printf '%-48s ok %6s s\n' "$name" "$seconds"
  fi
  rm -rf "$home" "$log"
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "Failed: ${failed[*]}"
  exit 1
fi
