#!/usr/bin/env bash
# Two bench programs on one database file as real windows on a virtual X server: the bench tests'
# shared-database tests run on it, the first leaving a picture of both programs' test windows, each
# with its own program loaded, in OUTPUT_DIR/two_benches.png. Without Xvfb the test is skipped
# (exit code 77).
#   shared_database_screenshot_test.sh BENCH_TESTS OUTPUT_DIR
set -euo pipefail
tests=$1
out=$2
source "$(dirname "$0")/../../../testing/xvfb_window.sh"
require_tools Xvfb openbox xprop xwininfo
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/*.png
# Room for the two 800x600 test windows side by side.
xvfb_screen=1610x640
start_xvfb "$out"
QT_QPA_PLATFORM=xcb LT_BENCH_SCREENSHOT_DIR="$out" "$tests" --gtest_filter='SharedDatabaseTest.*'
[ -s "$out/two_benches.png" ] || { echo "No picture two_benches.png"; exit 1; }
echo "Picture of the two bench programs in $out"
