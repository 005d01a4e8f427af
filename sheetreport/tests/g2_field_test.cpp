// The column option words of a template field, the subtotal lists it answers for pivot fields,
// and the queries of a source's field list.
#include "platform/spreadsheet/spreadsheet_application.h"
#include "sheetreport/g2_fields.h"
#include "testing/qstring_print.h"

#include <gtest/gtest.h>

namespace {

Tg2Field* MakeField(quint8 Kind = g2fkData)
{
    return new Tg2Field(nullptr, nullptr, QStringLiteral("F"), QString(), Kind, 1, 2);
}

struct ColumnOptionsCase {
    const char* Options;
    bool HasOptions;
    bool Group;
    quint8 Sort;
    Tg2Functions Functions;
    bool Collapse;
    quint8 Orientation;
    int Position; // before parsing: 7
};

} // namespace

TEST(ColumnOptions, WordsSetTheFieldsFlags)
{
    const Tg2Functions sum = FunctionBit(g2fnSum);
    const ColumnOptionsCase cases[] = {
        {"", false, false, g2srtNone, 0, false, g2poHidden, 7},
        {"GROUP;SUM", true, true, g2srtAscending, sum, false, g2poHidden, 7},
        // The later word wins, and GROUP always sorts ascending.
        {"DESC;GROUP", true, true, g2srtAscending, 0, false, g2poHidden, 7},
        {"GROUP;DESC", true, true, g2srtDescending, 0, false, g2poHidden, 7},
        {"SORT", true, false, g2srtAscending, 0, false, g2poHidden, 7},
        {"ASC; COLLAPSE", true, false, g2srtAscending, 0, true, g2poHidden, 7},
        {"COUNTNUMS;VARP;MIN", true, false, g2srtNone,
         FunctionBit(g2fnCountNums) | FunctionBit(g2fnVarP) | FunctionBit(g2fnMin), false,
         g2poHidden, 7},
        {"ROW\\2", true, false, g2srtNone, 0, false, g2poRow, 2},
        {"DATA\\1", true, false, g2srtNone, 0, false, g2poData, 1},
        // Without a number the position stays; a number that is none makes it 0.
        {"COLUMN", true, false, g2srtNone, 0, false, g2poColumn, 7},
        {"PAGE\\X", true, false, g2srtNone, 0, false, g2poPage, 0},
        {"HIDDEN\\3", true, false, g2srtNone, 0, false, g2poHidden, 3},
        // SUMIF only marks the column; it is no SUM.
        {"SUMIF\\A1\\B1", true, false, g2srtNone, 0, false, g2poHidden, 7},
        // Unknown words are not options (and go nowhere without a report).
        {"TOTAL;;", false, false, g2srtNone, 0, false, g2poHidden, 7},
        // An unknown word after an option keeps the column's options.
        {"GROUP;TOTAL", true, true, g2srtAscending, 0, false, g2poHidden, 7},
        {"SUMS", false, false, g2srtNone, 0, false, g2poHidden, 7},
    };
    for (const ColumnOptionsCase& c : cases) {
        SCOPED_TRACE(c.Options);
        std::unique_ptr<Tg2Field> field(MakeField());
        field->PivotPosition = 7;
        field->SetOptions(QString::fromUtf8(c.Options));
        EXPECT_EQ(field->Options, QString::fromUtf8(c.Options));
        EXPECT_EQ(field->HasOptions, c.HasOptions);
        EXPECT_EQ(field->Group, c.Group);
        EXPECT_EQ(field->Sort, c.Sort);
        EXPECT_EQ(field->Functions, c.Functions);
        EXPECT_EQ(field->Collapse, c.Collapse);
        EXPECT_EQ(field->PivotOrientation, c.Orientation);
        EXPECT_EQ(field->PivotPosition, c.Position);
        EXPECT_EQ(field->ExtOptions->Count(), 0);
    }
}

TEST(ColumnOptions, FunctionTableMatchesTheSpreadsheetsNumbers)
{
    // SUBTOTAL numbers and consolidation constants, by function bit.
    const int subtotal[] = {9, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11};
    const int consolidation[] = {-4157, -4106, -4112, -4113, -4136, -4139,
                                 -4149, -4155, -4156, -4164, -4165};
    for (int function = 0; function < g2FunctionCount; ++function) {
        EXPECT_EQ(g2SubtotalFunctions[function].SubtotalNumber, subtotal[function]);
        EXPECT_EQ(g2SubtotalFunctions[function].ConsolidationFunction, consolidation[function]);
        EXPECT_EQ(FunctionOfWord(QLatin1String(g2SubtotalFunctions[function].Word)), function);
    }
    EXPECT_EQ(FunctionOfWord(QStringLiteral("Sum")), -1);
}

TEST(PivotSubtotals, FlagsCaptionsAndConsolidationFollowTheFunctions)
{
    std::unique_ptr<Tg2Field> field(MakeField());
    EXPECT_EQ(field->FunctionCaptions(), QString());
    EXPECT_EQ(field->ConsolidationFunction(), -4157);
    EXPECT_EQ(field->ConsolidationFunctionName(), QStringLiteral("xlSum"));

    field->SetOptions(QStringLiteral("VARP;AVG;MAX;COUNTNUMS"));
    const Variant flags = field->SubtotalsArray();
    ASSERT_EQ(flags.LowBound(), 1);
    ASSERT_EQ(flags.HighBound(), 12);
    // Automatic, SUM, COUNT, AVG, MAX, MIN, PRODUCT, COUNTNUMS, STDEV, STDEVP, VAR, VARP.
    const bool expected[] = {false, false, false, true,  true,  false,
                             false, true,  false, false, false, true};
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(flags.Element(i).AsBoolean(), expected[i - 1]) << i;
    EXPECT_EQ(field->SubtotalsText(),
              QStringLiteral("Array(false, false, false, true, true, false, false, true, false, "
                             "false, false, true)"));
    EXPECT_EQ(field->FunctionCaptions(), QStringLiteral("Average;Count Nums;Max;VarP"));
    // The lowest bit set: AVG.
    EXPECT_EQ(field->ConsolidationFunction(), -4106);
    EXPECT_EQ(field->ConsolidationFunctionName(), QStringLiteral("xlAverage"));
}

namespace {

// Fields with these option texts, each template row closed by a row end.
std::unique_ptr<Tg2Fields> MakeFields(const QList<QStringList>& Rows)
{
    auto fields = std::make_unique<Tg2Fields>();
    int row = 0;
    for (const QStringList& options : Rows) {
        ++row;
        int column = 1;
        for (const QString& text : options) {
            auto* field =
                new Tg2Field(nullptr, nullptr, QString(), QString(), g2fkData, row, ++column);
            field->SetOptions(text);
            field->Caption = QStringLiteral("C%1").arg(column);
            fields->Add(field);
        }
        fields->Add(
            new Tg2Field(nullptr, nullptr, QString(), QString(), g2fkRowEnd, row, column + 1));
    }
    return fields;
}

} // namespace

TEST(FieldList, QueriesCountAndFindInListOrder)
{
    const auto fields = MakeFields({{"SUM;GROUP", "SUM", "DESC", "ROW\\1"},
                                    {"SUM;GROUP;COLLAPSE", "ROW", "GROUP;AVG", "PAGE"}});
    EXPECT_EQ(fields->Count(), 10);
    EXPECT_EQ(fields->DataFieldCount(), 8);

    EXPECT_EQ(fields->SortCount(), 4);
    EXPECT_EQ(fields->SortField(1), fields->Items(2));
    // Past the last: the last one.
    EXPECT_EQ(fields->SortField(9), fields->Items(7));
    EXPECT_EQ(fields->GroupCount(), 3);
    EXPECT_EQ(fields->GroupField(0), fields->Items(0));
    EXPECT_EQ(fields->GroupField(3), fields->Items(7));

    // Three columns sum: the count stops at two, the search does not.
    EXPECT_EQ(fields->FunctionCount(g2fnSum), 2);
    EXPECT_EQ(fields->FunctionField(2, g2fnSum), fields->Items(5));
    EXPECT_EQ(fields->FunctionField(3, g2fnSum), nullptr);
    EXPECT_EQ(fields->FunctionCount(g2fnAvg), 1);
    EXPECT_EQ(fields->FunctionCount(g2fnMax), 0);
    EXPECT_EQ(fields->FunctionField(0, g2fnMax), nullptr);
    EXPECT_EQ(fields->AllFunctions(), FunctionBit(g2fnSum) | FunctionBit(g2fnAvg));

    EXPECT_EQ(fields->RowFieldCount(), 2);
    EXPECT_EQ(fields->PageFieldCount(), 1);
    EXPECT_EQ(fields->ColumnFieldCount(), 0);
    const Variant rows = fields->PivotCaptions(g2poRow, true);
    ASSERT_EQ(rows.LowBound(), 1);
    ASSERT_EQ(rows.HighBound(), 3);
    EXPECT_EQ(rows.Element(1).AsString(), QStringLiteral("C5"));
    EXPECT_EQ(rows.Element(2).AsString(), QStringLiteral("C3"));
    EXPECT_EQ(rows.Element(3).AsString(), QStringLiteral("Data"));
    EXPECT_TRUE(IsOmittedArgument(fields->PivotCaptions(g2poColumn, false)));
    EXPECT_EQ(fields->PivotCaptions(g2poColumn, true).HighBound(), 1);
}

TEST(FieldList, CollapseLevelIsTheLastCollapsingGroup)
{
    const std::pair<QStringList, int> cases[] = {
        {{"GROUP", "GROUP"}, 0},
        {{"GROUP", "GROUP;COLLAPSE", "GROUP"}, 2},
        {{"GROUP;COLLAPSE", "SUM", "GROUP", "GROUP;COLLAPSE"}, 3},
        {{"GROUP;COLLAPSE"}, 1},
        // COLLAPSE on a column that does not group counts for nothing.
        {{"COLLAPSE", "GROUP"}, 0},
    };
    for (const auto& [options, level] : cases) {
        SCOPED_TRACE(options.join(u'|').toStdString());
        EXPECT_EQ(MakeFields({options})->CollapseLevel(), level);
    }
}
