#!/usr/bin/env bash
# Qt's own dialogs in the programs' language under a locale that is not Russian: the forms tests'
# save dialog test run under LANG=C.UTF-8 on a virtual X server with a window manager, where a real
# file dialog opens. Without Xvfb the test is skipped (exit code 77). Other tests of the forms
# tests that need a real file dialog or window manager are run instead when their filter is given.
#   qt_dialogs_language_test.sh FORMS_TESTS WORK_DIR [TEST]
set -euo pipefail
tests=$1
out=$2
source "$(dirname "$0")/../../../testing/xvfb_window.sh"
require_tools Xvfb openbox xprop xwininfo
mkdir -p "$out"
out=$(cd "$out" && pwd)
start_xvfb "$out"
LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE= QT_QPA_PLATFORM=xcb "$tests" \
  --gtest_filter="${3:-ProgramBodyTest.QtsOwnSaveDialogReadsInRussianUnderAnyLocale}"
