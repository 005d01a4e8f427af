#pragma once
// The application's switches as the object model keeps them, in the fake and beside the office
// (which has no meaning for most of them).
#include "platform/spreadsheet/spreadsheet_application.h"

#include <QHash>
#include <QString>

struct TApplicationSwitches {
    bool DisplayAlerts = true;
    bool Interactive = true;
    bool ScreenUpdating = true;
    bool Visible = false;
    int WindowState = swsNormal;
    bool IgnoreRemoteRequests = false;
    bool PivotTableSelection = false;
    QHash<QString, bool> CommandBars; // by upper-case name
};
