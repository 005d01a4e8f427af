/*
 * Checks the translation of formulas between the program's notation and the office's: one table of
 * pairs runs through ToOfficeFormula and, backwards, through FromOfficeFormula, so no pair may
 * lose anything either way.
 */
#include "platform/spreadsheet/detail/office_formula.h"

#include "testing/qstring_print.h"

#include <gtest/gtest.h>

namespace {

TEST(OfficeFormulaTest, SeparatorsAndSheetReferencesChangeOutsideTexts)
{
    // The last pair has no leading "=", so its comma separates nothing and stays.
    const std::pair<const char*, const char*> cases[] = {
        {"=SUBTOTAL(9, C2:C21)", "=SUBTOTAL(9; C2:C21)"},
        {"=Sheet1!A4+'My sheet'!$B$2", "=$Sheet1.A4+$'My sheet'.$B$2"},
        {"=Лист1!A1:B2", "=$Лист1.A1:B2"},
        {"=IF(A1=\"a,b\",1,2)", "=IF(A1=\"a,b\";1;2)"},
        {"=1.5*A1", "=1.5*A1"},
        {"a,b", "a,b"},
    };
    for (const auto& [ours, office] : cases) {
        EXPECT_EQ(ToOfficeFormula(QString::fromUtf8(ours)), QString::fromUtf8(office)) << ours;
        EXPECT_EQ(FromOfficeFormula(QString::fromUtf8(office)), QString::fromUtf8(ours)) << office;
    }
}

} // namespace
