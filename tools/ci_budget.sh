#!/usr/bin/env bash
# Runs CI (.ci/run) as its slowest machine would: on a fresh clone of the committed HEAD, with an
# empty compiler cache, on two cores (nproc says 2), and prints the time of each phase.
#   tools/ci_budget.sh [CPU_LIST]    CPU_LIST for taskset, by default 0,1
# The clone, its cache and the whole log stay in the printed folder. Exits as CI would.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cpus=${1:-0,1}
work=$(mktemp -d "${TMPDIR:-/tmp}/lt5192-ci-budget.XXXXXX")
echo "Working in $work on CPUs $cpus ($(git -C "$root" rev-parse --short HEAD))"
git clone -q "$root" "$work/clone" || exit 1
mkdir "$work/ccache"
start=$(date +%s)
CCACHE_DIR="$work/ccache" taskset -c "$cpus" bash "$work/clone/.ci/run" >"$work/ci.log" 2>&1
status=$?
total=$(($(date +%s) - start))

echo
printf '| %-9s | %-6s | %8s | %8s | %8s |\n' pass phase wall user system
printf '|%s|%s|%s|%s|%s|\n' ----------- -------- ---------- ---------- ----------
sed -n 's/^Phase \([a-z]*\) \([a-z]*\): \([0-9]*\) s wall, \([0-9]*\) s user, \([0-9]*\) s system$/\1 \2 \3 \4 \5/p' \
  "$work/ci.log" | while read -r pass phase wall user system; do
  printf '| %-9s | %-6s | %6d:%02d | %6d:%02d | %6d:%02d |\n' "$pass" "$phase" $((wall / 60)) \
    $((wall % 60)) $((user / 60)) $((user % 60)) $((system / 60)) $((system % 60))
done
printf '| %-9s | %-6s | %6d:%02d |\n' whole "" $((total / 60)) $((total % 60))
echo
grep -E "tests passed, |\((Failed|Timeout|SEGFAULT|Subprocess aborted|Exception)\)" "$work/ci.log"
echo "CI exit status: $status (log: $work/ci.log)"
exit $status
