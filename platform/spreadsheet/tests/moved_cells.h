#pragma once
// One check for the fake and the office alike, so that they agree: cells inserted or deleted
// are exactly the range's, at the sheet's first row or column, inside it, or whole rows and
// columns. The cases follow one another on one sheet, each on A1:C3 written anew, so a move
// that leaves the sheet's own addressing behind shows in the cases after it.
#include "platform/rtl/variant.h"
#include "platform/spreadsheet/spreadsheet_application.h"

#include "testing/qstring_print.h"

#include <gtest/gtest.h>

// The range a case names: "1:1" is the first row whole, "A:A" the first column whole.
inline ISheetRangePtr MovedArea(const IWorksheetPtr& sheet, const QString& area)
{
    if (area == QStringLiteral("1:1"))
        return sheet->Range(QStringLiteral("A1"))->EntireRow();
    if (area == QStringLiteral("A:A"))
        return sheet->Range(QStringLiteral("A1"))->EntireColumn();
    return sheet->Range(area);
}

// The cells A1:D4 as text: rows apart by '|', cells by ' ', an empty cell as '.'.
inline QString CellsAround(const IWorksheetPtr& sheet)
{
    const TCellBlock block = sheet->Range(QStringLiteral("A1:D4"))->Values();
    QStringList rows;
    for (int row = 0; row < block.Rows; ++row) {
        QStringList cells;
        for (int column = 0; column < block.Columns; ++column) {
            const Variant& cell = block.At(row, column);
            cells << (cell.IsEmpty() ? QStringLiteral(".") : VarToStr(cell));
        }
        rows << cells.join(u' ');
    }
    return rows.join(u'|');
}

inline void ExpectMovesToTakeExactlyTheRangesCells(const IWorksheetPtr& sheet)
{
    const struct {
        const char* Area;
        bool Insert;
        bool Across; // to the right or left rather than down or up
        const char* After;
    } cases[] = {
        {"A1", false, false, "21 12 13 .|31 22 23 .|. 32 33 .|. . . ."},
        {"A1:B1", false, false, "21 22 13 .|31 32 23 .|. . 33 .|. . . ."},
        {"A1:B2", false, false, "31 32 13 .|. . 23 .|. . 33 .|. . . ."},
        {"A2", false, false, "11 12 13 .|31 22 23 .|. 32 33 .|. . . ."},
        {"B2", false, false, "11 12 13 .|21 32 23 .|31 . 33 .|. . . ."},
        {"1:1", false, false, "21 22 23 .|31 32 33 .|. . . .|. . . ."},
        {"A1", false, true, "12 13 . .|21 22 23 .|31 32 33 .|. . . ."},
        {"A1:A2", false, true, "12 13 . .|22 23 . .|31 32 33 .|. . . ."},
        {"B1", false, true, "11 13 . .|21 22 23 .|31 32 33 .|. . . ."},
        {"A:A", false, true, "12 13 . .|22 23 . .|32 33 . .|. . . ."},
        {"A1", true, false, ". 12 13 .|11 22 23 .|21 32 33 .|31 . . ."},
        {"A1:B1", true, false, ". . 13 .|11 12 23 .|21 22 33 .|31 32 . ."},
        {"B2", true, false, "11 12 13 .|21 . 23 .|31 22 33 .|. 32 . ."},
        {"1:1", true, false, ". . . .|11 12 13 .|21 22 23 .|31 32 33 ."},
        {"A1", true, true, ". 11 12 13|21 22 23 .|31 32 33 .|. . . ."},
        {"A1:A2", true, true, ". 11 12 13|. 21 22 23|31 32 33 .|. . . ."},
        {"A:A", true, true, ". 11 12 13|. 21 22 23|. 31 32 33|. . . ."},
    };
    const Variant e;
    TCellBlock start(4, 4);
    start.Cells = {Variant("11"),
                   Variant("12"),
                   Variant("13"),
                   e,
                   Variant("21"),
                   Variant("22"),
                   Variant("23"),
                   e,
                   Variant("31"),
                   Variant("32"),
                   Variant("33"),
                   e,
                   e,
                   e,
                   e,
                   e};
    for (const auto& c : cases) {
        sheet->Range(QStringLiteral("A1"))->SetFormulas(start);
        const auto range = MovedArea(sheet, QString::fromLatin1(c.Area));
        if (c.Insert)
            range->Insert(c.Across ? isShiftToRight : isShiftDown);
        else
            range->Delete(c.Across ? dsShiftToLeft : dsShiftUp);
        EXPECT_EQ(CellsAround(sheet), QString::fromLatin1(c.After))
            << c.Area << (c.Insert ? " inserted" : " deleted") << (c.Across ? " across" : " down");
    }
    // A whole column asked for right after a delete, with nothing else asked of the sheet.
    const int rows = MovedArea(sheet, QStringLiteral("A:A"))->RowsCount();
    sheet->Range(QStringLiteral("B2"))->Delete(dsShiftUp);
    EXPECT_EQ(MovedArea(sheet, QStringLiteral("A:A"))->RowsCount(), rows);
}
