#pragma once
// TColCellParamsEh: what one data cell is drawn with. A column fills it (FillCellParams), the
// grid's and the column's OnGetCellParams handlers may change it, and the painter, the export and
// the print run read it. Its user creates one and refills it for every cell.
#include "platform/forms/check_buttons.h"
#include "platform/forms/grids.h"
#include "platform/rtl/alignment.h"
#include "platform/winapi/system_colors.h"
#include "platform/winapi/types.h"

#include <QString>

class TFont;

struct TColCellParamsEh {
    TAlignment Alignment = taLeftJustify;
    TColor Background = clWindow;
    TCheckBoxState CheckboxState = cbUnchecked;
    int Col = -1;
    // Not owned: the column's font, or one its user made for the cell.
    TFont* Font = nullptr;
    int ImageIndex = -1;
    bool ReadOnly = false;
    int Row = -1;
    TGridDrawState State;
    QString Text;
};
