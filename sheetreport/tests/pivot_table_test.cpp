// The pivot tables a data source's PIVOT option asks for: the option's parts.
#include "filled_source.h"
#include "report_fixture.h"

#include "memtable/memory_dataset.h"
#include "platform/db/field_kinds.h"
#include "testing/dataset_fields.h"
#include "testing/qstring_print.h"

#include "sheetreport/g2_pivot_table.h"

namespace {

// Checks pivot table options at two depths. The first tests only parse: the option text goes to
// ParsePivotOptions and the table's getters are read back, with no report run. The PivotBuild
// tests run a whole report: the template's options row carries the PIVOT text, the source writes
// its prepared records, a hook calls BuildAll, and the finished workbook is searched for the
// table. A failed build is seen through MakeReport's false result and the messages gathered in
// Errors.
class PivotTables : public ReportFixture {
protected:
    // Adds a new data source for each call, so a case starts from a table with no name and no
    // switches. Reusing one table would let a name from an earlier case show up in the next, since
    // parsing keeps it.
    Tg2PivotTable* Parsed(const QString& Token)
    {
        Tg2PivotTable* table = Report->GetDataSources()->Add()->PivotTables()->Add();
        table->ParsePivotOptions(Token);
        return table;
    }
};

TEST_F(PivotTables, KnowTheirSourceAndReport)
{
    Tg2DataSource* source = Report->GetDataSources()->Add();
    Tg2PivotTable* table = source->PivotTables()->Add();
    EXPECT_EQ(table->DataSource(), source);
    EXPECT_EQ(table->Report(), Report);
    // Items counts from 0 here, while the workbook's own collections used further down count from
    // 1.
    EXPECT_EQ(source->PivotTables()->Items(0), table);
}

TEST_F(PivotTables, BuildAllNeedsTheSourcesRange)
{
    Tg2DataSource* source = Report->GetDataSources()->Add();
    // A table is added so that BuildAll has something to build; the source has no range, and that
    // alone must stop it before any progress step or spreadsheet call.
    source->PivotTables()->Add()->ParsePivotOptions(QStringLiteral("PIVOT\\NAME=P"));
    int steps = 0;
    Report->FOnProgress = [&](TxlReportG2*, int, int) { ++steps; };
    source->PivotTables()->BuildAll();
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(Fake.CallLog().size(), 0);
}

TEST_F(PivotTables, OptionPartsSetTheirSwitches)
{
    struct Case {
        const char* Token;
        bool RowGrand, ColumnGrand, DataToRows, NotSaveData;
        const char* Name;
        const char* Dst;
    };
    // Parts are split at the backslash, trimmed and upper-cased, and a value runs from the first
    // equals sign: " name=a=b " gives the name "A=B". The first part is skipped whatever it says,
    // so "ROWGRAND\COLUMNGRAND" sets only the column switch.
    const Case cases[] = {
        {"PIVOT", false, false, false, false, "", ""},
        {"PIVOT\\ROWGRAND", true, false, false, false, "", ""},
        {"PIVOT\\COLUMNGRAND", false, true, false, false, "", ""},
        {"PIVOT\\ROWGRAND\\COLUMNGRAND", true, true, false, false, "", ""},
        {"PIVOT\\DATATOROWS", false, false, true, false, "", ""},
        {"PIVOT\\NOTSAVEDATA", false, false, false, true, "", ""},
        {"PIVOT\\NAME=Summary", false, false, false, false, "SUMMARY", ""},
        {"PIVOT\\ name=a=b \\ rowgrand ", true, false, false, false, "A=B", ""},
        {"PIVOT\\DST=Totals!R3C2", false, false, false, false, "", "TOTALS!R3C2"},
        {"PIVOT\\DST", false, false, false, false, "", ""},
        // The word PIVOT itself is no part, and unknown parts change nothing.
        {"ROWGRAND\\COLUMNGRAND", false, true, false, false, "", ""},
        {"PIVOT\\GRAND\\ROWGRANDS", false, false, false, false, "", ""},
        // NAME= is tested before DST.
        {"PIVOT\\NAME=DST=X", false, false, false, false, "DST=X", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Token);
        Tg2PivotTable* table = Parsed(QString::fromUtf8(c.Token));
        EXPECT_EQ(table->RowGrand(), c.RowGrand);
        EXPECT_EQ(table->ColumnGrand(), c.ColumnGrand);
        EXPECT_EQ(table->DataToRows(), c.DataToRows);
        EXPECT_EQ(table->NotSaveData(), c.NotSaveData);
        EXPECT_FALSE(table->HasAutoFormat());
        EXPECT_EQ(table->Name(), QString::fromUtf8(c.Name));
        EXPECT_EQ(table->Dst(), QString::fromUtf8(c.Dst));
    }
}

TEST_F(PivotTables, ParsingAgainResetsTheSwitchesButKeepsTheName)
{
    Tg2PivotTable* table = Parsed(
        QStringLiteral("PIVOT\\ROWGRAND\\COLUMNGRAND\\DATATOROWS\\NOTSAVEDATA\\NAME=P\\DST=S!A1"));
    // The text comes back without the leading PIVOT word.
    EXPECT_EQ(table->OptionText(),
              QStringLiteral("ROWGRAND\\COLUMNGRAND\\DATATOROWS\\NOTSAVEDATA\\NAME=P\\DST=S!A1"));
    // Parsing replaces the switches and the destination as a whole, so a part absent from the new
    // text is turned off. The name is the exception and stays P, yet OptionText is then empty and
    // doesn't show it.
    table->ParsePivotOptions(QStringLiteral("PIVOT"));
    EXPECT_FALSE(table->RowGrand());
    EXPECT_FALSE(table->ColumnGrand());
    EXPECT_FALSE(table->DataToRows());
    EXPECT_FALSE(table->NotSaveData());
    EXPECT_TRUE(table->Dst().isEmpty());
    EXPECT_EQ(table->Name(), QStringLiteral("P"));
    EXPECT_TRUE(table->OptionText().isEmpty());
}

} // namespace

namespace {

// A report whose source "Sheet1" holds a one-row template of the fields Name (a row field) and
// Value (a data field, summed); the test builds the pivot tables on the filled range.
class PivotBuild : public ReportFixture, public DataSetFields {
protected:
    PivotBuild()
    {
        DataSet = new TRxMemoryData(&Owner);
        // The name is the prefix of the template's field formulas: "=RxMD_Name" refers to the
        // field Name of this data set.
        DataSet->SetName(QStringLiteral("RxMD"));
        AddField<TStringField>(DataSet, QStringLiteral("Name"), 20);
        AddField<TFloatField>(DataSet, QStringLiteral("Value"));
        Source = new TFilledSource(Report->GetDataSources());
        Source->SetDataSet(DataSet);
        // Must match the workbook name that MakeTemplate defines, since the range is looked up by
        // it.
        Source->SetRange(QStringLiteral("RangeTable"));
        // Six records alternate between N0 and N1 with values 0 to 5, which gives the row field
        // two distinct items.
        for (int i = 0; i < 6; ++i)
            Source->Rows.append({QStringLiteral("N%1").arg(i % 2), i});
        Source->BeforeRangeOptions = [](Tg2DataSource* source) {
            source->PivotTables()->BuildAll();
        };
        // Clearing both flags makes a failure come back as a false result of MakeReport, with its
        // text in Errors, in place of an exception or a message box.
        Report->FOnError = [this](TxlReportG2*, Exception& e, bool& isRaised, bool& showMessage) {
            Errors << e.Message();
            isRaised = false;
            showMessage = false;
        };
    }

    // Lays out captions in row 2, the record in row 3 and the options in row 4, with column 1 as
    // the service column that takes the range's own options. The defaults make Name a row field
    // and Value a summed data field.
    void MakeTemplate(const QString& RangeOptions, const QString& NameOptions = "ROW",
                      const QString& ValueOptions = "DATA;SUM")
    {
        TFakeWorkbookData& book = AddTemplate(TemplatePath);
        // A sheet ahead of the source sheet lets a test tell "before the source sheet" from "first
        // in the book", and serves as a destination for DST.
        book.AddSheet(QStringLiteral("Cover"));
        book.AddSheet(QStringLiteral("Sheet1"))
            .SetCell(2, 2, QStringLiteral("Name"))
            .SetCell(2, 3, QStringLiteral("Value"))
            .SetCell(3, 2, QStringLiteral("=RxMD_Name"))
            .SetCell(3, 3, QStringLiteral("=RxMD_Value"))
            .SetCell(4, 1, RangeOptions)
            .SetCell(4, 2, NameOptions)
            .SetCell(4, 3, ValueOptions);
        // The name covers the record and options rows with the service column, R3C1:R4C3, but not
        // the captions above.
        book.AddName(QStringLiteral("RangeTable"), QStringLiteral("=Sheet1!R3C1:R4C3"));
    }

    TRxMemoryData* DataSet = nullptr;
    TFilledSource* Source = nullptr;
    QStringList Errors;
};

TEST_F(PivotBuild, BuildsATableOnANewSheetNamedByNameBeforeTheSourceSheet)
{
    struct Case {
        const char* Options;
        bool RowGrand, ColumnGrand;
    };
    // Both cases run on the same report and records, so the second also shows that grand totals
    // asked for by the first don't linger.
    for (const Case& c : {Case{"PIVOT\\NAME=Summary\\ROWGRAND\\COLUMNGRAND", true, true},
                          Case{"PIVOT\\NAME=Summary", false, false}}) {
        SCOPED_TRACE(c.Options);
        MakeTemplate(QString::fromLatin1(c.Options));
        ASSERT_TRUE(Report->MakeReport(false)) << Errors.join(u'\n').toStdString();
        EXPECT_EQ(SheetNames(), QStringLiteral("Cover|SUMMARY|Sheet1|G2TempSheet"));
        const IPivotTablePtr table =
            LastWorkbook()->Worksheets()->Item(QStringLiteral("SUMMARY"))->PivotTables()->Item(1);
        EXPECT_EQ(table->Name(), QStringLiteral("SUMMARY"));
        EXPECT_EQ(table->RowGrand(), c.RowGrand);
        EXPECT_EQ(table->ColumnGrand(), c.ColumnGrand);
        EXPECT_TRUE(table->ManualUpdate());
        EXPECT_EQ(table->RowFieldsCount(), 1);
        EXPECT_EQ(table->RowFields(1)->Name(), QStringLiteral("Name"));
        EXPECT_EQ(table->RowFields(1)->PivotItemsCount(), 2);
        // The data fields' captions go to the columns unless DATATOROWS.
        EXPECT_EQ(table->ColumnFields(1)->Name(), QStringLiteral("Data"));
        const IPivotFieldPtr value = table->PivotFields(QStringLiteral("Value"));
        EXPECT_EQ(value->Orientation(), int(pfoDataField));
        EXPECT_EQ(value->Position(), 1);
        EXPECT_EQ(value->Function(), int(cfSum));
        // The trailing space keeps the data field's caption apart from the source field "Value",
        // as a pivot table refuses a caption equal to a field's name.
        EXPECT_EQ(value->Name(), QStringLiteral("Value "));
    }
}

TEST_F(PivotBuild, ADestinationNamesTheSheetAndCellAndDataMayGoToTheRows)
{
    MakeTemplate(QStringLiteral("PIVOT\\NAME=P1\\DST=Cover!R5C3\\DATATOROWS"), "ROW;SUM;MAX");
    ASSERT_TRUE(Report->MakeReport(false)) << Errors.join(u'\n').toStdString();
    EXPECT_EQ(SheetNames(), QStringLiteral("Cover|Sheet1|G2TempSheet"));
    const IPivotTablePtr table =
        LastWorkbook()->Worksheets()->Item(QStringLiteral("Cover"))->PivotTables()->Item(1);
    // With DATATOROWS the data captions become a second row field after Name, which leaves the
    // columns without a field.
    EXPECT_EQ(table->RowFieldsCount(), 2);
    EXPECT_EQ(table->RowFields(2)->Name(), QStringLiteral("Data"));
    EXPECT_EQ(table->ColumnFieldsCount(), 0);
    // A row field's subtotals: automatic off, SUM and MAX on.
    const Variant subtotals = table->PivotFields(QStringLiteral("Name"))->Subtotals();
    QString flags;
    for (int i = 1; i <= 12; ++i)
        flags += subtotals.Element(i).AsBoolean() ? u'1' : u'0';
    // Positions count from 1: the first is automatic, the second SUM and the fifth MAX, hence ones
    // only in places 2 and 5.
    EXPECT_EQ(flags, QStringLiteral("010010000000"));
}

TEST_F(PivotBuild, FailuresEndTheReport)
{
    struct Case {
        const char* Options;
        const char* Error;
    };
    const Case cases[] = {
        {"PIVOT\\NAME=P1\\DST=Missing!R5C3", "В книге нет листа «MISSING»."},
        // Neither NAME nor DST: the new sheet cannot take an empty name.
        {"PIVOT", "Имя листа «» пустое или уже занято."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Options);
        // Errors gathers messages over the whole test, so it's emptied for each case; the
        // comparison then also proves that exactly one error was reported.
        Errors.clear();
        MakeTemplate(QString::fromLatin1(c.Options));
        EXPECT_FALSE(Report->MakeReport(false));
        EXPECT_EQ(Errors.join(u'|'), QString::fromUtf8(c.Error));
    }
}

} // namespace
