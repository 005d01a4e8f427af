#pragma once
// One check for the fake and the office alike, so that they agree: on each border of B2:D4 of the
// sheet, titles in its first and last cells and none between; each names the cells across the
// range from it, and the empty cell none.
#include "platform/spreadsheet/spreadsheet_application.h"

#include "testing/qstring_print.h"

#include <functional>
#include <gtest/gtest.h>

inline void
ExpectTitlesOnEachBorderNameTheCellsBesideThem(const std::function<IWorkbookPtr()>& AddBook,
                                               const QString& SheetName)
{
    const struct {
        const char* Border;
        const char* FirstTitle;
        const char* LastTitle;
        const char* First;
        const char* Last;
    } cases[] = {
        {"top", "B2", "D2", "R3C2:R4C2", "R3C4:R4C4"},
        {"left", "B2", "B4", "R2C3:R2C4", "R4C3:R4C4"},
        {"bottom", "B4", "D4", "R2C2:R3C2", "R2C4:R3C4"},
        {"right", "D2", "D4", "R2C2:R2C3", "R4C2:R4C3"},
    };
    // The titles read from the cells, or given as written.
    for (const bool given : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Border << (given ? ", given" : ", read"));
            const IWorkbookPtr book = AddBook();
            const IWorksheetPtr sheet = book->Worksheets()->Item(SheetName);
            const int before = book->Names()->Count();
            const Variant first(QStringLiteral("First"));
            const Variant last(QStringLiteral("Last"));
            sheet->Range(QString::fromLatin1(c.FirstTitle))->SetValue(first);
            sheet->Range(QString::fromLatin1(c.LastTitle))->SetValue(last);
            const QString border = QString::fromLatin1(c.Border);
            const bool top = border == "top";
            const bool left = border == "left";
            const bool bottom = border == "bottom";
            const bool right = border == "right";
            const ISheetRangePtr range = sheet->Range(QStringLiteral("B2:D4"));
            TCellBlock titles(1, 3);
            titles.Cells = {first, Variant(), last};
            given ? range->CreateNames(titles, top, left, bottom, right)
                  : range->CreateNames(top, left, bottom, right);
            const IWorkbookNamesPtr names = book->Names();
            EXPECT_EQ(names->Count(), before + 2);
            EXPECT_EQ(names->Item(QStringLiteral("First"))->RefersToR1C1(),
                      u'=' + SheetName + u'!' + QString::fromLatin1(c.First));
            EXPECT_EQ(names->Item(QStringLiteral("Last"))->RefersToR1C1(),
                      u'=' + SheetName + u'!' + QString::fromLatin1(c.Last));
        }
}
