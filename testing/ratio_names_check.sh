#!/usr/bin/env bash
# Runs the comparison-names fixture (testing/ratio_names_fixture.cpp) as a smoke test and in full:
# its comparisons pass both ways; the misnamed one fails both ways, naming the benchmark, unless a
# filter chose the benchmarks that run.
#   testing/ratio_names_check.sh FIXTURE
set -uo pipefail
fixture=$1
failed=0
expect() { # STATUS TEXT_IN_OUTPUT VARIABLE=VALUE... [-- ARGUMENT...]
  local status=$1 text=$2 variables=()
  shift 2
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    variables+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  local out got
  out=$(env "${variables[@]}" "$fixture" "$@" 2>&1)
  got=$?
  if [ "$got" -ne "$status" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAILED (${variables[*]} $*): exit $got, expected $status with \"$text\" in:"
    echo "$out"
    failed=1
  fi
}
missing='names "Sized", which did not run'
expect 0 "Sized/10" LT_BENCHMARK_SMOKE=1
expect 1 "$missing" LT_BENCHMARK_SMOKE=1 LT_RATIO_NAMES_MISNAMED=1
expect 0 "sized at 20 / plain" LT_RATIO_NAMES=full
expect 1 "$missing" LT_RATIO_NAMES_MISNAMED=1
expect 0 "Plain" LT_RATIO_NAMES_MISNAMED=1 -- --benchmark_filter=Plain
exit "$failed"
