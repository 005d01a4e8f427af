#pragma once
// The archive's four MDI child windows: the meter types (TFTip), the test programs with their
// points (TFTest), the archive of runs with their places and results (TFArchiv) and the query
// results (TFSQL). Their grids and edits report the focus to the main window (TArchiveChildForm).
#include "archive/archive_window.h"
#include "archive/query_window.h"
#include "archive/test_window.h"
#include "archive/type_window.h"
