/*
 * Checks how cell references are read, written and converted in A1, R1C1 and the office's own
 * notation. Tables pair a text with the area or the text expected from it, and a text that is no
 * plain reference must give no area at all. Conversions with relative parts also take a base cell,
 * and those are run in both directions so that the two converters stay inverse to each other.
 */
#include "platform/spreadsheet/detail/cell_reference.h"

#include "testing/qstring_print.h"

#include <gtest/gtest.h>

namespace {

TEST(CellReferenceTest, ColumnLettersRunFromOneToThreeLetters)
{
    // The letters count in 26s without a zero digit: 26 is still "Z", 27 starts "AA", and 702 (26
    // * 26 + 26) is the last two-letter column. Zero is no column and gives an empty text.
    const std::pair<int, const char*> cases[] = {{0, ""},    {1, "A"},   {26, "Z"},   {27, "AA"},
                                                 {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& [column, letters] : cases)
        EXPECT_EQ(ColumnLetters(column), QString::fromUtf8(letters)) << column;
}

TEST(CellReferenceTest, ReadsA1AndR1C1References)
{
    struct Case {
        const char* Text;
        bool R1C1;
        std::optional<TCellArea> Area;
    };
    // An area lists sheet, first row, first column, last row, last column. Corners given backwards
    // are put in order: C4:A1 becomes rows 1 to 4 and columns 1 to 3. A doubled apostrophe in a
    // quoted sheet name stands for one.
    const Case cases[] = {
        {"B3", false, TCellArea{"", 3, 2, 3, 2}},
        {"$A$1:$C$4", false, TCellArea{"", 1, 1, 4, 3}},
        {"=Sheet1!A1:b2", false, TCellArea{"Sheet1", 1, 1, 2, 2}},
        {"'It''s mine'!C4:A1", false, TCellArea{"It's mine", 1, 1, 4, 3}},
        {"Лист1!AA10", false, TCellArea{"Лист1", 10, 27, 10, 27}},
        {"A0", false, std::nullopt},
        {"A1:", false, std::nullopt},
        {"R1C1", false, std::nullopt},
        {"=Sheet1!R2C1:R5C4", true, TCellArea{"Sheet1", 2, 1, 5, 4}},
        {"r3c2", true, TCellArea{"", 3, 2, 3, 2}},
        {"'My sheet'!R1C1", true, TCellArea{"My sheet", 1, 1, 1, 1}},
        {"R[1]C1", true, std::nullopt},
        {"A1", true, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        const auto area = c.R1C1 ? ParseR1C1Reference(text) : ParseA1Reference(text);
        EXPECT_EQ(area, c.Area) << c.Text;
    }
}

// The office's notation of a name's reference: only an absolute one of one sheet is read.
TEST(CellReferenceTest, ReadsTheOfficesAbsoluteReferencesOfOneSheet)
{
    // A text that only begins with a reference is refused whole: "$Report.$B$4+1" must not be read
    // as B4.
    const std::pair<const char*, std::optional<TCellArea>> cases[] = {
        {"$Report.$B$4:$D$6", TCellArea{"Report", 4, 2, 6, 4}},
        {"$'My sheet'.$A$1", TCellArea{"My sheet", 1, 1, 1, 1}},
        {"$'It''s mine'.$C$4:$A$1", TCellArea{"It's mine", 1, 1, 4, 3}},
        {"$Лист1.$AA$10", TCellArea{"Лист1", 10, 27, 10, 27}},
        {"$G2TempSheet.$B$4", TCellArea{"G2TempSheet", 4, 2, 4, 2}},
        {"Report.B4", std::nullopt},
        {"$Report.$B4", std::nullopt},
        {"$Report.$B$4:$Other.$D$6", std::nullopt},
        {"$Report.#REF!", std::nullopt},
        {"$Report.$B$4+1", std::nullopt},
        {"Report!$B$4", std::nullopt},
    };
    for (const auto& [text, area] : cases)
        EXPECT_EQ(ParseOfficeReference(QString::fromUtf8(text)), area) << text;
}

TEST(CellReferenceTest, WritesReferencesWithQuotedSheets)
{
    EXPECT_EQ(FormatA1Reference({"", 2, 3, 2, 3}, false), "C2");
    EXPECT_EQ(FormatA1Reference({"Sheet1", 1, 1, 4, 28}, true), "Sheet1!$A$1:$AB$4");
    EXPECT_EQ(FormatR1C1Reference({"My sheet", 2, 1, 5, 4}), "'My sheet'!R2C1:R5C4");
    EXPECT_EQ(FormatR1C1Reference({"", 7, 3, 7, 3}), "R7C3");
}

TEST(CellReferenceTest, ConvertsFormulasBetweenNotations)
{
    // LOG10 looks like a cell but is followed by a parenthesis, and "A1" in quotes is text, so
    // both stay.
    const std::pair<const char*, const char*> cases[] = {
        {"A1", "R1C1"},
        {"Sheet1!$A$1:$B$3", "Sheet1!R1C1:R3C2"},
        {"=SUM(A1:AA10)+LOG10(2)", "=SUM(R1C1:R10C27)+LOG10(2)"},
        {"=\"A1\"&B2", "=\"A1\"&R2C2"},
    };
    for (const auto& [a1, r1c1] : cases) {
        EXPECT_EQ(ConvertA1ToR1C1(QString::fromUtf8(a1)), QString::fromUtf8(r1c1)) << a1;
        // Text already in R1C1 must pass through unchanged; the "C1" within "R1C1" is not column
        // C, row 1.
        EXPECT_EQ(ConvertA1ToR1C1(QString::fromUtf8(r1c1)), QString::fromUtf8(r1c1)) << r1c1;
    }
    EXPECT_EQ(ConvertR1C1ToA1("=Sheet1!R1C1:R3C2"), "=Sheet1!$A$1:$B$3");
}

TEST(CellReferenceTest, RelativeReferencesCountFromTheBaseCell)
{
    struct Case {
        const char* A1;
        const char* R1C1; // seen from C4
    };
    const Case cases[] = {
        {"=D5*2", "=R[1]C[1]*2"},
        {"=SUBTOTAL(9, C2:C3)", "=SUBTOTAL(9, R[-2]C:R[-1]C)"},
        {"=$A1+A$1+$A$1+C4", "=R[-3]C1+R1C[-2]+R1C1+RC"},
        {"=ROUND(B4,2)&\"RC\"", "=ROUND(RC[-1],2)&\"RC\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertA1ToR1C1(QString::fromUtf8(c.A1), 4, 3), QString::fromUtf8(c.R1C1));
        EXPECT_EQ(ConvertR1C1ToA1(QString::fromUtf8(c.R1C1), 4, 3), QString::fromUtf8(c.A1));
    }
    // Row 4 less 4 is row 0, which no sheet has; only the reference becomes #REF!, the rest of the
    // formula stays.
    EXPECT_EQ(ConvertR1C1ToA1("=R[-4]C+1", 4, 3), "=#REF!+1") << "above the first row";
    EXPECT_EQ(ConvertR1C1ToA1("=R[1]C", 0, 0), "=#REF!") << "no base cell";
}

} // namespace
