// Finishing a filled range as its options row asks: sorting, subtotals by groups or as formulas,
// the options row, fitting, values only, the autofilter and the extended options. The records
// are written straight into the range in place of a transfer, on the fake spreadsheet.
#include "filled_source.h"
#include "report_fixture.h"

#include "memtable/memory_dataset.h"
#include "platform/db/field_kinds.h"
#include "platform/spreadsheet/workbook.h"
#include "sheetreport/g2_pivot_table.h"
#include "sheetreport/sheet_utils.h"
#include "testing/dataset_fields.h"
#include "testing/qstring_print.h"

namespace {

// Runs whole reports on a fake workbook and checks what is done to a range after its records are
// in. A test lays out the template with MakeTemplate, queues records with Fill and calls Run, then
// looks at the outcome in three ways: the spreadsheet calls logged by the fake, the cells'
// formulas, and the rows the range's name still covers. The queued records, the call log and
// Errors last through a test, so a test that runs several reports either clears them or builds on
// what is left.
constexpr int Top = 3; // the range's first sheet row; the captions are in row 2

// Holds one data source bound to the name RangeTable; its column options sit under the four
// fields, and the range's own options in the service column to their left.
class RangeOptions : public ReportFixture, public DataSetFields {
protected:
    RangeOptions()
    {
        DataSet = new TRxMemoryData(&Owner);
        DataSet->SetName(QStringLiteral("RxMD"));
        for (const char* name : {"Name", "Value", "Weight", "Count"})
            AddField<TFloatField>(DataSet, QString::fromLatin1(name));
        Source = new TFilledSource(Report->GetDataSources());
        Source->SetDataSet(DataSet);
        Source->SetRange(QStringLiteral("RangeTable"));
        // Keeps a failure from being thrown or shown: Run then returns false and the text is found
        // in Errors.
        Report->FOnError = [this](TxlReportG2*, Exception& e, bool& isRaised, bool& showMessage) {
            Errors << e.Message();
            isRaised = false;
            showMessage = false;
        };
    }

    // A one-row template of the four fields from sheet column Left + 1 on (Left the service
    // column), with the options row below; RangeOptions goes in the service column's cell.
    void MakeTemplate(const QString& RangeOptions, const QStringList& ColumnOptions, int Left = 1,
                      int RecordRows = 1)
    {
        // With the default arguments the record is in row 3, the options in row 4 and the name
        // covers R3C1:R4C5. RecordRows = 2 moves the options to row 5 and leaves row 4 as an empty
        // second row of the record.
        TFakeWorkbookData& book = AddTemplate(TemplatePath);
        TFakeSheet& sheet = book.AddSheet(QStringLiteral("Sheet1"));
        const QStringList fields{"Name", "Value", "Weight", "Count"};
        for (int i = 0; i < fields.size(); ++i) {
            sheet.SetCell(Top - 1, Left + 1 + i, fields[i] + QStringLiteral(" title"));
            sheet.SetCell(Top, Left + 1 + i, QStringLiteral("=RxMD_") + fields[i]);
            // value(i) gives an empty string past the end of the list, so a test lists options
            // only up to the last column that has one.
            sheet.SetCell(Top + RecordRows, Left + 1 + i, ColumnOptions.value(i));
        }
        sheet.SetCell(Top + RecordRows, Left, RangeOptions);
        book.AddName(QStringLiteral("RangeTable"), QStringLiteral("=Sheet1!R%1C%2:R%3C%4")
                                                       .arg(Top)
                                                       .arg(Left)
                                                       .arg(Top + RecordRows)
                                                       .arg(Left + 4));
        // Kept so that a test can change the template between MakeTemplate and Run.
        Sheet = &sheet;
    }

    // Rows of (name, value, weight, count).
    void Fill(int Count)
    {
        // Appends to the records already queued, so a second call without Rows.clear() adds to
        // them. Names cycle through G0, G1 and G2: four records give G0, G1, G2, G0 with values 1
        // to 4.
        for (int i = 0; i < Count; ++i)
            Source->Rows.append({QStringLiteral("G%1").arg(i % 3), i + 1, 10 * i, 1});
    }

    bool Run() { return Report->MakeReport(false); }

    IWorksheetPtr ResultSheet() { return LastWorkbook()->Worksheets()->Item(1); }
    // For a cell without a formula this is its value as text, which the tests of sorting and of
    // values only rely on.
    QString Formula(int Row, int Column) { return ResultSheet()->Cells(Row, Column)->Formula(); }
    // The rows the name covers once the report is built.
    std::pair<int, int> NamedRows()
    {
        const ISheetRangePtr range =
            LastWorkbook()->Names()->Item(QStringLiteral("RangeTable"))->RefersToRange();
        // Both ends are inclusive: 20 records from row 3 give 3 and 3 + 20 - 1 = 22.
        return {range->Row(), range->Row() + range->RowsCount() - 1};
    }
    // The calls of the log that start with Prefix, one a line.
    std::string Calls(const QString& Prefix)
    {
        // Filters a copy, so the log itself stays whole for further checks. The order of calls is
        // kept, which lets a test pin their sequence as well as their number.
        QStringList calls = Fake.CallLog();
        calls.removeIf([&](const QString& call) { return !call.startsWith(Prefix); });
        return calls.join(u'\n').toStdString();
    }

    TRxMemoryData* DataSet = nullptr;
    TFilledSource* Source = nullptr;
    TFakeSheet* Sheet = nullptr;
    QStringList Errors;
};

TEST_F(RangeOptions, SumWithoutGroupWritesASubtotalFormulaBelowTheRecordsOutsideTheName)
{
    MakeTemplate(QString(), {"", "SUM"});
    Fill(20);
    ASSERT_TRUE(Run()) << Errors.join(u'\n').toStdString();
    // Twenty records fill rows 3 to 22 and push the options row to 23, where the formula replaces
    // the SUM option. Its relative reference reaches 20 rows up, to C3, and ends one row above
    // itself; 9 is SUBTOTAL's code for a sum.
    EXPECT_EQ(Calls(QStringLiteral("Range.SetFormulaR1C1")),
              "Range.SetFormulaR1C1(Sheet1!C23, =SUBTOTAL(9, R[-20]C:R[-1]C))");
    EXPECT_EQ(Formula(Top + 20, 3), QStringLiteral("=SUBTOTAL(9, C3:C22)"));
    EXPECT_EQ(NamedRows(), std::make_pair(Top, Top + 19));
    EXPECT_EQ(Calls(QStringLiteral("Range.Sort")).empty(), true);
    EXPECT_EQ(Calls(QStringLiteral("Range.Subtotal")).empty(), true);
}

TEST_F(RangeOptions, GroupSortsAddsSubtotalsByGroupAndDeletesTheOptionsRow)
{
    // Columns in the subtotal call are counted within the range, service column included: Name is
    // 2, and the summed Value and Count are 3 and 5.
    MakeTemplate(QString(), {"GROUP", "SUM", "", "SUM"});
    Fill(6);
    ASSERT_TRUE(Run()) << Errors.join(u'\n').toStdString();
    // The key is the group column's cell in the first record row, ascending, no header.
    EXPECT_EQ(Calls(QStringLiteral("Range.Sort")), "Range.Sort(Sheet1!A3:E8, B3, 1, -, 1, -, 1, 2, "
                                                   "1, 1)");
    // Header row and records, grouped by range column 2, the two SUM columns totalled.
    EXPECT_EQ(Calls(QStringLiteral("Range.Subtotal")),
              "Range.Subtotal(Sheet1!A2:E8, 2, -4157, 3 5, false, "
              "false, 1)");
    EXPECT_EQ(Calls(QStringLiteral("Range.SetFormulaR1C1")).empty(), true);
    EXPECT_EQ(Calls(QStringLiteral("Worksheet.ShowLevels")).empty(), true);
    // Six records end in row 8, so the options row is row 9. It's no longer needed once the
    // subtotals are made by group, and the rows below move up.
    EXPECT_EQ(Calls(QStringLiteral("Range.Delete")), "Range.Delete(Sheet1!A9:E9, -4162)");
    EXPECT_EQ(NamedRows(), std::make_pair(Top, Top + 5));
    EXPECT_TRUE(Formula(Top + 6, 3).isEmpty());
}

TEST_F(RangeOptions, CollapseShowsTheOutlineToTheLevelBelowItsGroup)
{
    struct Case {
        QStringList Columns;
        int Levels; // 0: not collapsed
    };
    // The grand total is outline level 1 and each group column adds one, so collapsing the first
    // group shows 2 levels and the second 3. When both ask, the deeper one decides, in a single
    // call.
    const Case cases[] = {
        {{"GROUP;COLLAPSE", "SUM"}, 2},
        {{"GROUP", "GROUP;COLLAPSE;SUM"}, 3},
        {{"GROUP;COLLAPSE", "GROUP;COLLAPSE;SUM"}, 3},
        {{"GROUP;COLLAPSE"}, 0}, // no function, no subtotals
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Columns.join(u'|').toStdString());
        MakeTemplate(QString(), c.Columns);
        // Fill appends and the log keeps growing, so both are emptied for each case; otherwise the
        // calls of earlier cases would join the comparison.
        Source->Rows.clear();
        Fill(4);
        Fake.ClearCallLog();
        ASSERT_TRUE(Run()) << Errors.join(u'\n').toStdString();
        const std::string expected =
            c.Levels
                ? QStringLiteral("Worksheet.ShowLevels(Sheet1, %1, 0)").arg(c.Levels).toStdString()
                : std::string();
        EXPECT_EQ(Calls(QStringLiteral("Worksheet.ShowLevels")), expected);
    }
}

TEST_F(RangeOptions, OnlyTheFirstTwoColumnsOfAFunctionGetSubtotals)
{
    MakeTemplate(QString(), {"", "SUM", "SUM", "SUM"});
    Fill(3);
    ASSERT_TRUE(Run()) << Errors.join(u'\n').toStdString();
    // Value and Weight get their formulas; Count, the third column asking for SUM, is passed over
    // without an error.
    EXPECT_EQ(Formula(Top + 3, 3), QStringLiteral("=SUBTOTAL(9, C3:C5)"));
    EXPECT_EQ(Formula(Top + 3, 4), QStringLiteral("=SUBTOTAL(9, D3:D5)"));
    EXPECT_TRUE(Formula(Top + 3, 5).isEmpty());

    // The same limit holds for subtotals by group. The three records of the first run are still
    // queued, so the range is again header row 2 with rows 3 to 5.
    MakeTemplate(QString(), {"GROUP", "SUM", "SUM", "SUM"});
    Fake.ClearCallLog();
    ASSERT_TRUE(Run()) << Errors.join(u'\n').toStdString();
    EXPECT_EQ(Calls(QStringLiteral("Range.Subtotal")),
              "Range.Subtotal(Sheet1!A2:E5, 2, -4157, 3 4, false, "
              "false, 1)");
}

TEST_F(RangeOptions, EachFunctionAddsItsLevelAndALaterFunctionOverwritesTheFormula)
{
    MakeTemplate(QString(), {"GROUP", "SUM;MAX", "GROUP;AVG"});
    Fill(3);
    ASSERT_TRUE(Run()) << Errors.join(u'\n').toStdString();
    // Functions in bit order (SUM, AVG, MAX), each over every group column.
    EXPECT_EQ(Calls(QStringLiteral("Range.Subtotal")),
              "Range.Subtotal(Sheet1!A2:E5, 2, -4157, 3, false, false, 1)\n"
              "Range.Subtotal(Sheet1!A2:E5, 4, -4157, 3, false, false, 1)\n"
              "Range.Subtotal(Sheet1!A2:E5, 2, -4106, 4, false, false, 1)\n"
              "Range.Subtotal(Sheet1!A2:E5, 4, -4106, 4, false, false, 1)\n"
              "Range.Subtotal(Sheet1!A2:E5, 2, -4136, 3, false, false, 1)\n"
              "Range.Subtotal(Sheet1!A2:E5, 4, -4136, 3, false, false, 1)");

    MakeTemplate(QString(), {"", "SUM;MAX;AVG"});
    ASSERT_TRUE(Run()) << Errors.join(u'\n').toStdString();
    // With no group, the functions write in turn to the same cell of the options row. They go in
    // bit order and not as listed, so MAX (code 4) comes last and stays, though AVG ends the
    // option text.
    EXPECT_EQ(Formula(Top + 3, 3), QStringLiteral("=SUBTOTAL(4, C3:C5)"));
}

TEST_F(RangeOptions, FourSortColumnsGiveThreeKeysWithTheirOrders)
{
    MakeTemplate(QString(), {"SORT", "DESC", "ASC", "DESC"});
    Fill(4);
    ASSERT_TRUE(Run()) << Errors.join(u'\n').toStdString();
    // A sort call takes at most three keys, so the fourth column's DESC is dropped. SORT and ASC
    // give order 1, DESC gives 2.
    EXPECT_EQ(Calls(QStringLiteral("Range.Sort")), "Range.Sort(Sheet1!A3:E6, B3, 1, C3, 2, "
                                                   "D3, 1, 2, 1, 1)");
    // The records are sorted by name: G0, G0, G1, G2.
    EXPECT_EQ(Formula(Top, 2), QStringLiteral("G0"));
    // The records were queued as G0, G1, G2, G0, so a second G0 here shows that the rows were
    // really moved.
    EXPECT_EQ(Formula(Top + 1, 2), QStringLiteral("G0"));
    EXPECT_EQ(Formula(Top + 3, 2), QStringLiteral("G2"));
    // Without a function the options row goes.
    EXPECT_EQ(NamedRows(), std::make_pair(Top, Top + 3));
}

TEST_F(RangeOptions, SortingOrGroupingRecordsOfSeveralRowsIsRefusedNamingTheRange)
{
    // Each of these options would reorder single sheet rows and so tear a two-row record apart,
    // which is why the report fails instead.
    for (const char* options : {"SORT", "GROUP;SUM", "DESC"}) {
        SCOPED_TRACE(options);
        Errors.clear();
        MakeTemplate(QString(), {QString::fromLatin1(options)}, 1, 2);
        Source->Rows.clear();
        Fill(4);
        EXPECT_FALSE(Run());
        EXPECT_EQ(Errors.join(u'|'), QStringLiteral("Диапазон 'RangeTable' нельзя сортировать "
                                                    "или группировать: его записи занимают "
                                                    "больше одной строки."));
    }
    // Functions alone are fine.
    Errors.clear();
    // A total formula leaves the rows where they are, so records of two rows are allowed. The four
    // records of the last refused case are still queued.
    MakeTemplate(QString(), {"", "SUM"}, 1, 2);
    EXPECT_TRUE(Run()) << Errors.join(u'\n').toStdString();
}

TEST_F(RangeOptions, APivotTableTakesTheSubtotalsAwayAndKeepsTheOptionsRowOutsideTheName)
{
    // GROUP still sorts the records, but its subtotals and the SUM formula are left out. The five
    // records keep the name at rows 3 to 7, and the options row 8 stays on the sheet just below
    // it.
    MakeTemplate(QStringLiteral("PIVOT\\NAME=Summary"), {"GROUP", "SUM"});
    Fill(5);
    ASSERT_TRUE(Run()) << Errors.join(u'\n').toStdString();
    ASSERT_EQ(Source->PivotTables()->Count(), 1);
    EXPECT_EQ(Source->PivotTables()->Items(0)->Name(), QStringLiteral("SUMMARY"));
    EXPECT_EQ(Calls(QStringLiteral("Range.Subtotal")).empty(), true);
    EXPECT_EQ(Calls(QStringLiteral("Range.SetFormulaR1C1")).empty(), true);
    EXPECT_EQ(Calls(QStringLiteral("Range.Sort")),
              "Range.Sort(Sheet1!A3:E7, B3, 1, -, 1, -, 1, 2, 1, 1)");
    EXPECT_EQ(NamedRows(), std::make_pair(Top, Top + 4));
    EXPECT_EQ(Calls(QStringLiteral("Range.Delete")).empty(), true);
}

TEST_F(RangeOptions, AutofilterTakesTheHeaderRowFromTheFirstDataColumn)
{
    // The service column is moved to B so that the test can tell the first data column from the
    // sheet's first column. Rows 2 to 5 are the captions and three records.
    MakeTemplate(QStringLiteral("AUTOFILTER"), {}, 2);
    Fill(3);
    ASSERT_TRUE(Run()) << Errors.join(u'\n').toStdString();
    // The range starts in column B: its service column; the filter runs from C on.
    EXPECT_EQ(Calls(QStringLiteral("Range.AutoFilter")), "Range.AutoFilter(Sheet1!C2:F5)");
}

TEST_F(RangeOptions, FittingAndValuesOnlyWorkOnTheWholeRange)
{
    MakeTemplate(QStringLiteral("COLSFIT;ROWSFIT;ONLYVALUES"), {});
    Fill(2);
    // The service column of the record row holds a formula that values only turns into its value.
    Sheet->SetCell(Top, 1, QStringLiteral("=1+1"), 2.0);
    ASSERT_TRUE(Run()) << Errors.join(u'\n').toStdString();
    const QStringList calls = Fake.CallLog();
    EXPECT_TRUE(calls.contains(QStringLiteral("Range.EntireColumn(Sheet1!A3:E5)")));
    // Column fitting works on the full height of the sheet's columns, so texts above and below the
    // range count too; row fitting below likewise takes the full width.
    EXPECT_TRUE(calls.contains(QStringLiteral("Range.AutoFitColumns(Sheet1!A1:E1048576)")));
    EXPECT_TRUE(calls.contains(QStringLiteral("Range.EntireRow(Sheet1!A3:E5)")));
    EXPECT_TRUE(calls.contains(QStringLiteral("Range.AutoFitRows(Sheet1!A3:XFD5)")));
    // Values only is done by pasting the range onto itself as values. The range is A3:E5, which
    // still includes the options row under the two records.
    EXPECT_TRUE(calls.contains(QStringLiteral("Range.PasteSpecial(Sheet1!A3:E5, -4163, -4142, "
                                              "false, false)")));
    // The formula =1+1 is gone and its calculated result 2 stands in the cell.
    EXPECT_EQ(Formula(Top, 1), QStringLiteral("2"));
}

TEST_F(RangeOptions, ExtendedOptionsReachTheirHandlersWithTheFilledRange)
{
    // Adds the switch to the options already set, so that the report's other defaults stay in
    // force.
    Tg2ReportOptionsSet options = Report->GetOptions();
    options.Include(roExtendOptions);
    Report->SetOptions(options);
    // The words are registered before the run: MARK as a range option and BOLD as a column option,
    // each with its own handler.
    Report->GetExtRangeOptions()->Add(QStringLiteral("MARK"));
    Report->GetExtColumnOptions()->Add(QStringLiteral("BOLD"));
    QStringList seen;
    Report->FOnRangeOption = [&](Tg2DataSource* source, const QString& option,
                                 const ISheetRangePtr& range) {
        EXPECT_EQ(source, Source);
        seen << QStringLiteral("range %1 rows %2-%3")
                    .arg(option)
                    .arg(range->Row())
                    .arg(range->Row() + range->RowsCount() - 1);
    };
    // The column number and first row are written without a gap, so "33:5" reads as column 3, rows
    // 3 to 5: BOLD stands under Value in column C, and the three records end in row 5, without the
    // options row.
    Report->FOnColumnOption = [&](Tg2DataSource*, const QString& option,
                                  const ISheetRangePtr& range) {
        seen << QStringLiteral("column %1 %2%3:%4")
                    .arg(option)
                    .arg(range->Column())
                    .arg(range->Row())
                    .arg(range->Row() + range->RowsCount() - 1);
    };
    MakeTemplate(QStringLiteral("MARK"), {"", "BOLD"});
    Fill(3);
    ASSERT_TRUE(Run()) << Errors.join(u'\n').toStdString();
    // Once when the range options are applied, once by the build's own step.
    EXPECT_EQ(seen.join(u'|'),
              QStringLiteral("column BOLD 33:5|range MARK rows 3-5|range MARK rows 3-5"));
}

} // namespace
