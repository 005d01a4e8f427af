#pragma once
// The fake spreadsheet's pivot tables: what a table was made of and how its fields were laid
// out, kept with the sheet it stands on; nothing is summed.
#include "platform/spreadsheet/detail/cell_reference.h"
#include "platform/spreadsheet/pivot_table.h"

#include <QString>
#include <memory>
#include <vector>

struct TFakeSheet;

struct TFakePivotField {
    QString Caption; // the source column's header
    QString Name;
    int Orientation = pfoHidden;
    int Position = 0;
    int Function = cfSum;
    Variant Subtotals;
    QString NumberFormat;
    int DataType = pdtText;
    int Items = 0; // distinct values of the source column
};

struct TFakePivotTableData {
    QString Name;
    TCellArea Source; // with its sheet
    TCellArea Destination;
    bool RowGrand = false;
    bool ColumnGrand = false;
    bool SaveData = true;
    bool ManualUpdate = false;
    std::vector<TFakePivotField> Fields;
};

// The pivot tables of the sheet.
IPivotTablesPtr MakeFakePivotTables(std::shared_ptr<TFakeSheet> sheet);
