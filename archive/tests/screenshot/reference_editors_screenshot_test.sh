#!/usr/bin/env bash
# Pictures of the archive's type and test-program editors on a virtual X server, for review: the
# archive tests' screenshot test run on it, leaving its pictures in OUTPUT_DIR. Without Xvfb the
# test is skipped (exit code 77).
#   reference_editors_screenshot_test.sh ARCHIVE_TESTS OUTPUT_DIR
set -euo pipefail
tests=$1
out=$2
source "$(dirname "$0")/../../../testing/xvfb_window.sh"
require_tools Xvfb openbox xprop xwininfo
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/*.png
start_xvfb "$out"
QT_QPA_PLATFORM=xcb LT_ARCHIVE_SCREENSHOT_DIR="$out" "$tests" \
  --gtest_filter='ReferenceEditorScreenshots.*'
for picture in types_opened_on_meter types_meter_page types_converter_page tests_with_points \
  close_question; do
  [ -s "$out/$picture.png" ] || { echo "No picture $picture.png"; exit 1; }
done
echo "Pictures of the reference editors in $out"
