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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Border);
        const IWorkbookPtr book = AddBook();
        const IWorksheetPtr sheet = book->Worksheets()->Item(SheetName);
        const int before = book->Names()->Count();
        sheet->Range(QString::fromLatin1(c.FirstTitle))->SetValue(Variant(QStringLiteral("First")));
        sheet->Range(QString::fromLatin1(c.LastTitle))->SetValue(Variant(QStringLiteral("Last")));
        const QString border = QString::fromLatin1(c.Border);
        sheet->Range(QStringLiteral("B2:D4"))
            ->CreateNames(border == "top", border == "left", border == "bottom", border == "right");
        const IWorkbookNamesPtr names = book->Names();
        EXPECT_EQ(names->Count(), before + 2);
        EXPECT_EQ(names->Item(QStringLiteral("First"))->RefersToR1C1(),
                  u'=' + SheetName + u'!' + QString::fromLatin1(c.First));
        EXPECT_EQ(names->Item(QStringLiteral("Last"))->RefersToR1C1(),
                  u'=' + SheetName + u'!' + QString::fromLatin1(c.Last));
    }
}
