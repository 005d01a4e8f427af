// Reading a template: the fields of a range's record rows, their column options, the range
// options of the options row, and the fields of named values; run through a report on the fake
// spreadsheet with the transfer left out, so the template shows what the parsing left.
#include "report_fixture.h"

#include "memtable/memory_dataset.h"
#include "platform/db/field_kinds.h"
#include "platform/spreadsheet/workbook.h"
#include "sheetreport/g2_pivot_table.h"
#include "testing/dataset_fields.h"
#include "testing/qstring_print.h"

namespace {

// A source that parses its template and transfers nothing.
class TParsingOnlySource : public Tg2DataSource {
public:
    using Tg2DataSource::Tg2DataSource;
    void TransferData() override {}
    void BuildNamedCells() override {}
};

// What one parsed field should look like. Row counts from the first row of the range, not of the
// sheet; the ranges here begin in column A, so columns agree with the sheet's. Each record row
// closes with a g2fkRowEnd entry one column past the range, for example column 7 for six columns.
struct ExpectedField {
    int Row;
    int Column;
    quint8 Kind;
    const char* FieldName;
    const char* Text;
    const char* Options;
    const char* Caption;
};

class TemplateParsing : public ReportFixture, public DataSetFields {
protected:
    TemplateParsing()
    {
        DataSet = new TRxMemoryData(&Owner);
        // The name doubles as the prefix of data references in the template: "=RxMD_NumPoint" is
        // this name, an underscore and a field. The prefix is matched without regard to case, as
        // the cells below show.
        DataSet->SetName(QStringLiteral("RxMD"));
        AddField<TIntegerField>(DataSet, QStringLiteral("NumPoint"));
        // A field name that reads like arithmetic: "=RXMD_X+1" has to find this field, while
        // "=RXMD_Y+1", for which there is none, has to stay a formula.
        AddField<TFloatField>(DataSet, QStringLiteral("X+1"));
        AddField<TStringField>(DataSet, QStringLiteral("A"), 20);
        TFakeWorkbookData& book = AddTemplate(TemplatePath);
        // Sheet and Book point into the template registered just above. Tests fill them before
        // MakeReport; a test that registers the path again has to use the references it gets then.
        Sheet = &book.AddSheet(QStringLiteral("Sheet1"));
        Book = &book;
    }

    Tg2DataSource* AddSource(TDataSet* Source, const QString& Range)
    {
        // The collection passed to the constructor takes the source in, so the pointer stays good
        // until the collection is cleared or the report is freed.
        auto* source = new TParsingOnlySource(Report->GetDataSources());
        source->SetDataSet(Source);
        source->SetRange(Range);
        return source;
    }

    static void ExpectFields(Tg2DataSource* Source, const std::vector<ExpectedField>& Expected)
    {
        // The count is asserted first because the loop indexes both lists. An ASSERT leaves this
        // helper only, so the calling test still runs on after a mismatch.
        ASSERT_EQ(Source->Fields()->Count(), int(Expected.size()));
        for (int i = 0; i < int(Expected.size()); ++i) {
            const ExpectedField& e = Expected[i];
            const Tg2Field* field = Source->Fields()->Items(i);
            SCOPED_TRACE(testing::Message() << "field " << i);
            EXPECT_EQ(field->Source, Source);
            EXPECT_EQ(field->Row, e.Row);
            EXPECT_EQ(field->Column, e.Column);
            EXPECT_EQ(field->Kind, e.Kind);
            EXPECT_EQ(field->FieldName, QString::fromUtf8(e.FieldName));
            EXPECT_EQ(field->Text, QString::fromUtf8(e.Text));
            EXPECT_EQ(field->Options, QString::fromUtf8(e.Options));
            EXPECT_EQ(field->Caption, QString::fromUtf8(e.Caption));
            // Only a data field of a source with a data set is bound to a field object; formula
            // cells, row ends and fields named by a handler must hold null.
            const bool dataSetField = e.Kind == g2fkData && Source->GetDataSet();
            EXPECT_EQ(field->Field,
                      dataSetField ? Source->GetDataSet()->FindField(field->FieldName) : nullptr);
        }
    }

    // Takes sheet coordinates, unlike ExpectedField: for a range starting at R2C1, record row 1 is
    // sheet row 2 here.
    QString Formula(int Row, int Column)
    {
        return LastWorkbook()->Worksheets()->Item(1)->Cells(Row, Column)->Formula();
    }

    TRxMemoryData* DataSet = nullptr;
    TFakeWorkbookData* Book = nullptr;
    TFakeSheet* Sheet = nullptr;
};

} // namespace

TEST_F(TemplateParsing, RecordRowsGiveDataAndFormulaFieldsWithColumnOptions)
{
    // The four lists are sheet rows 1 to 4: captions above the range, two record rows and the
    // options row. Column 1 is left out of the data because its options cell holds the words for
    // the whole range.
    const QStringList header{"", "Point", "X plus", "Twice", "Y", "Const"};
    const QStringList row1{"", "=rxmd_NumPoint", " =RXMD_X+1", "=2*RxMD_A", "=RXMD_Y+1", "RxMD_A"};
    const QStringList row2{
        "", "=RxMD_A*2", "'=RxMD_A", "=RXMD_X+1 RXMD_A", "=SUM(B3:C3)", "=rxmd_numpoint "};
    const QStringList options{"onlyvalues; AUTOFILTER;Unknown",
                              "group;sum",
                              "DESC;GROUP",
                              "ROW\\2",
                              "remark",
                              "COLLAPSE"};
    for (int column = 1; column <= 6; ++column) {
        Sheet->SetCell(1, column, header[column - 1]);
        Sheet->SetCell(2, column, row1[column - 1]);
        Sheet->SetCell(3, column, row2[column - 1]);
        Sheet->SetCell(4, column, options[column - 1]);
    }
    // The range starts below the captions, which the parser reads from the row just above it, and
    // its last row is the options row.
    Book->AddName(QStringLiteral("RangeTable"), QStringLiteral("=Sheet1!R2C1:R4C6"));
    Tg2DataSource* source = AddSource(DataSet, QStringLiteral("RangeTable"));
    source->SetAlias(QStringLiteral("RxMD"));
    // Without merges the cells are emptied in runs of a row; an options cell merged with its
    // neighbour outside the range has them emptied one by one.
    for (const bool merged : {false, true}) {
        SCOPED_TRACE(merged ? "merged" : "without merges");
        // The merge is made on the template and never undone, so the pass without merges has to
        // come first.
        if (merged)
            Sheet->Merge(QStringLiteral("F4:G4"));
        ASSERT_TRUE(Report->MakeReport(false));

        // The options row is counted: two record rows and one of options make 3.
        EXPECT_EQ(source->RangeRows(), 3);
        EXPECT_EQ(source->RangeColumns(), 6);
        // Options apply to the first template row: its fields clear the options cells.
        ExpectFields(source, {
                                 {1, 2, g2fkData, "NumPoint", "", "GROUP;SUM", "Point"},
                                 {1, 3, g2fkData, "X+1", "", "DESC;GROUP", "X plus"},
                                 // The text before the prefix is dropped.
                                 {1, 4, g2fkData, "A", "", "ROW\\2", "Twice"},
                                 // No field Y+1: a formula cell.
                                 {1, 5, g2fkFormula, "", "=RXMD_Y+1", "REMARK", "Y"},
                                 // A text without "=" is a constant.
                                 {1, 6, g2fkFormula, "", "RXMD_A", "COLLAPSE", "Const"},
                                 {1, 7, g2fkRowEnd, "", "", "", ""},
                                 {2, 2, g2fkFormula, "", "=RXMD_A*2", "", "Point"},
                                 // A formula kept as text.
                                 {2, 3, g2fkData, "A", "", "", "X plus"},
                                 // The name ends at a second data reference.
                                 {2, 4, g2fkData, "X+1", "RXMD_A", "", "Twice"},
                                 // "REMARK" is no option: its cell stays for the next field.
                                 {2, 5, g2fkFormula, "", "=SUM(B3:C3)", "REMARK", "Y"},
                                 {2, 6, g2fkData, "NumPoint", "", "", "Const"},
                                 {2, 7, g2fkRowEnd, "", "", "", ""},
                             });
        // Items 0 to 5 belong to the first record row, with the row end at 5; its five fields are
        // the ones that took the options cells.
        const Tg2Fields* fields = source->Fields();
        EXPECT_TRUE(fields->Items(0)->Group);
        // Functions is a set of bits, so comparing it with the one bit also proves that no other
        // function was switched on.
        EXPECT_EQ(fields->Items(0)->Functions, FunctionBit(g2fnSum));
        EXPECT_EQ(fields->Items(1)->Sort, g2srtAscending);
        EXPECT_EQ(fields->Items(2)->PivotOrientation, g2poRow);
        // The number after the backslash in "ROW\2" is the position among the pivot table's row
        // fields.
        EXPECT_EQ(fields->Items(2)->PivotPosition, 2);
        // An unknown word is still stored in Options, in upper case, but does not count as an
        // option. That is why its cell survives and the second record row reads "REMARK" again.
        EXPECT_FALSE(fields->Items(3)->HasOptions);
        EXPECT_TRUE(fields->Items(4)->Collapse);

        // The cell's words are added to what the source already has: rgoAutoOpen is not among them
        // and stays. "Unknown" is dropped without an error.
        EXPECT_EQ(source->RangeOptions(),
                  Tg2RangeOptionsSet({rgoAutoOpen, rgoOnlyValues, rgoAutoFilter}));
        // Data cells, recognised option cells and the range options cell are emptied; the rest
        // stays.
        const std::vector<std::tuple<int, int, QString>> cells{
            {2, 2, ""},          {2, 3, ""},       {2, 4, ""},
            {2, 5, "=RXMD_Y+1"}, {2, 6, "RxMD_A"}, {3, 3, ""},
            {3, 2, "=RxMD_A*2"}, {3, 4, ""},       {3, 5, "=SUM(B3:C3)"},
            {3, 6, ""},          {4, 1, ""},       {4, 2, ""},
            {4, 3, ""},          {4, 4, ""},       {4, 5, "remark"},
            {4, 6, ""},          {1, 2, "Point"}};
        for (const auto& [row, column, formula] : cells)
            EXPECT_EQ(Formula(row, column), formula) << row << "," << column;
        // Confirms that the second pass really met a merged cell; otherwise both passes would take
        // the same way through the clearing.
        EXPECT_EQ(LastWorkbook()->Worksheets()->Item(1)->Cells(4, 7)->MergeCells(), merged);
    }
}

// A caption or range options shown by a formula, a number or a text kept behind an apostrophe
// are taken as the cell shows them, as plain texts are.
TEST_F(TemplateParsing, CaptionsAndRangeOptionsAreTakenAsTheirCellsShowThem)
{
    // Caption and Options are what is typed into the cell; the two values are what it shows, given
    // by hand for formulas and for texts behind an apostrophe. An empty Variant leaves the value
    // to the typed text.
    struct Case {
        const char* Caption;
        Variant CaptionValue;
        QString Taken;
        const char* Options;
        Variant OptionsValue;
    };
    // The number and the boolean are expected through Variant's own conversion, so the test does
    // not depend on how either is spelled as text.
    const Case cases[] = {
        {"Point", {}, "Point", "ONLYVALUES", {}},
        {"=\"Vol\"&\"ts\"", Variant("Volts"), "Volts", "ONLYVALUES", {}},
        {"12.5", {}, Variant(12.5).AsString(), "ONLYVALUES", {}},
        {"'007", Variant("007"), "007", "ONLYVALUES", {}},
        {"TRUE", Variant(true), Variant(true).AsString(), "ONLYVALUES", {}},
        {"Point", {}, "Point", "=\"ONLY\"&\"VALUES\"", Variant("ONLYVALUES")},
    };
    Sheet->SetCell(2, 2, QStringLiteral("=RxMD_A"));
    Book->AddName(QStringLiteral("RangeTable"), QStringLiteral("=Sheet1!R2C1:R3C2"));
    Tg2DataSource* source = AddSource(DataSet, QStringLiteral("RangeTable"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Caption);
        // Only the caption and the range options change between rounds. The source is kept, so
        // each run must parse its fields anew for Items(0) to show the new caption.
        Sheet->SetCell(1, 2, QString::fromUtf8(c.Caption), c.CaptionValue);
        Sheet->SetCell(3, 1, QString::fromUtf8(c.Options), c.OptionsValue);
        ASSERT_TRUE(Report->MakeReport(false));
        EXPECT_EQ(source->Fields()->Items(0)->Caption, c.Taken);
        EXPECT_TRUE(source->RangeOptions().Contains(rgoOnlyValues)) << c.Options;
    }
}

TEST_F(TemplateParsing, SourceWithoutDataSetFindsItsFieldsInTheHandlersList)
{
    Sheet->SetCell(2, 2, QStringLiteral("=TNumber_date"));
    Sheet->SetCell(2, 3, QStringLiteral("=tnumber_Other"));
    Sheet->SetCell(2, 4, QStringLiteral("=TNumber_NumProtokol"));
    Book->AddName(QStringLiteral("Header"), QStringLiteral("=Sheet1!R2C1:R3C4"));
    Tg2DataSource* source = AddSource(nullptr, QStringLiteral("Header"));
    // With no data set the handler supplies both the prefix for references, "TNumber", and the
    // list of field names.
    source->FOnGetDataInfo = [](Tg2DataSource*, TStrings* FieldList, QString& DataSetName,
                                int& RecordCount) {
        FieldList->SetText(QStringLiteral("NumProtokol\nDate\n"));
        DataSetName = QStringLiteral("TNumber");
        RecordCount = 1;
    };
    ASSERT_TRUE(Report->MakeReport(false));
    // Names found in the handler's list come out in capitals, whereas those of a data set keep its
    // spelling. "Other" is not in the list, so its cell is taken as a formula and left in place.
    ExpectFields(source, {
                             {1, 2, g2fkData, "DATE", "", "", ""},
                             {1, 3, g2fkFormula, "", "=TNUMBER_OTHER", "", ""},
                             {1, 4, g2fkData, "NUMPROTOKOL", "", "", ""},
                             {1, 5, g2fkRowEnd, "", "", "", ""},
                         });
    // FieldIndex is the position in the handler's list, not in the template: Date is the second
    // line there, hence 1, though its cell comes first.
    EXPECT_EQ(source->Fields()->Items(0)->FieldIndex, 1);
    EXPECT_EQ(source->Fields()->Items(2)->FieldIndex, 0);
    EXPECT_EQ(Formula(2, 2), QString());
    EXPECT_EQ(Formula(2, 3), QStringLiteral("=tnumber_Other"));
}

TEST_F(TemplateParsing, NamedValuesTakeTheNamesListOrEveryField)
{
    struct Case {
        bool WithDataSet;
        const char* NameOfList; // the workbook name of the list cell; empty: none
        const char* List;
        QStringList Fields;
    };
    const QStringList all{"NumPoint", "X+1", "A"};
    const QStringList handlers{"NUMPROTOKOL", "DATE"};
    // A list sets both choice and order: "A; missing ;numpoint" gives A, then NumPoint, and the
    // unknown name is skipped. A blank list, or none, gives every field in the source's order.
    const Case cases[] = {
        {true, "", "", all},
        {true, "rxmd", "A; missing ;numpoint", {"A", "NumPoint"}},
        {true, "RxMD", "", all},
        // Another name that merely holds a list is not the source's.
        {true, "RxMD2", "A", all},
        {false, "TNUMBER", "date;Nothing;NUMPROTOKOL", {"DATE", "NUMPROTOKOL"}},
        {false, "", "", handlers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.NameOfList);
        // Every case registers the template again, so no list cell or workbook name is carried
        // over from the case before.
        TFakeWorkbookData& book = AddTemplate(TemplatePath);
        TFakeSheet& sheet = book.AddSheet(QStringLiteral("Sheet1"));
        sheet.SetCell(10, 1, QString::fromUtf8(c.List));
        if (*c.NameOfList)
            book.AddName(QString::fromUtf8(c.NameOfList), QStringLiteral("=Sheet1!R10C1"));
        // Sources of earlier cases must go, or they would be parsed again in this run beside the
        // new one.
        Report->GetDataSources()->Clear();
        // An empty range is what makes this a source of named values rather than of record rows.
        Tg2DataSource* source = AddSource(c.WithDataSet ? DataSet : nullptr, QString());
        // The handler is set in every case; where there is a data set, the expected names show
        // that its fields are used instead.
        source->FOnGetDataInfo = [](Tg2DataSource*, TStrings* FieldList, QString& DataSetName,
                                    int&) {
            FieldList->SetText(QStringLiteral("NumProtokol\nDate\n"));
            DataSetName = QStringLiteral("TNumber");
        };
        ASSERT_TRUE(Report->MakeReport(false));
        QStringList names;
        for (int i = 0; i < source->Fields()->Count(); ++i) {
            const Tg2Field* field = source->Fields()->Items(i);
            names << field->FieldName;
            EXPECT_EQ(field->Kind, g2fkData);
            // A named value has no place in a range, so row and column are 0, and no row end entry
            // is added.
            EXPECT_EQ(field->Row, 0);
            EXPECT_EQ(field->Column, 0);
            if (!c.WithDataSet) {
                // The index refers to the handler's full list, even after the names list has
                // reordered it: "date;Nothing;NUMPROTOKOL" gives 1, then 0.
                EXPECT_EQ(field->FieldIndex, handlers.indexOf(field->FieldName));
            }
        }
        EXPECT_EQ(names, c.Fields);
        // The source's own list cell is emptied.
        const bool own =
            QString::fromUtf8(c.NameOfList).compare(source->DataSetName(), Qt::CaseInsensitive) ==
            0;
        EXPECT_EQ(Formula(10, 1), own ? QString() : QString::fromUtf8(c.List));
    }
}

TEST_F(TemplateParsing, ExtendedWordsAreKeptOnceWhenTheReportKnowsThem)
{
    Report->GetExtColumnOptions()->SetText(QStringLiteral("Shaded\n"));
    Report->GetExtRangeOptions()->SetText(QStringLiteral("Total\nMyRangeWord\n"));
    Sheet->SetCell(2, 2, QStringLiteral("=RxMD_A"));
    // The cell mixes a repeated extended word, an unknown one and a built-in pivot option. The
    // words kept follow the order of this cell, not that of the report's list.
    Sheet->SetCell(
        3, 1, QStringLiteral("myrangeword;MYRANGEWORD;Other;total;Pivot\\RowGrand\\Name=Sums"));
    Sheet->SetCell(3, 2, QStringLiteral("shaded;Shaded;Other"));
    Book->AddName(QStringLiteral("RangeTable"), QStringLiteral("=Sheet1!R2C1:R3C2"));
    Tg2DataSource* source = AddSource(DataSet, QStringLiteral("RangeTable"));
    // The same source runs twice, first without and then with roExtendOptions, so the flag alone
    // accounts for the difference.
    for (bool extend : {false, true}) {
        SCOPED_TRACE(extend);
        Report->SetOptions(extend ? g2DefaultReportOptions | Tg2ReportOptionsSet{roExtendOptions}
                                  : g2DefaultReportOptions);
        ASSERT_TRUE(Report->MakeReport(false));
        const Tg2Field* field = source->Fields()->Items(0);
        EXPECT_EQ(field->ExtOptions->Text(), extend ? QStringLiteral("SHADED\n") : QString());
        EXPECT_EQ(source->ExtRangeOptions()->Text(),
                  extend ? QStringLiteral("MYRANGEWORD\nTOTAL\n") : QString());
        // Extended words are no options: the column's cell stays.
        EXPECT_FALSE(field->HasOptions);
        EXPECT_EQ(Formula(3, 2), QStringLiteral("shaded;Shaded;Other"));
        // The range options cell is emptied in both rounds, unlike the column's cell, whose words
        // are extended or unknown.
        EXPECT_EQ(Formula(3, 1), QString());
        // One pivot table per run: the list starts empty each time.
        ASSERT_EQ(source->PivotTables()->Count(), 1);
        EXPECT_TRUE(source->PivotTables()->Items(0)->RowGrand());
        EXPECT_EQ(source->PivotTables()->Items(0)->Name(), QStringLiteral("SUMS"));
    }
}

TEST_F(TemplateParsing, EmptyOptionsRowLeavesThePublishedOptions)
{
    Sheet->SetCell(2, 2, QStringLiteral("=RxMD_A"));
    Sheet->SetCell(2, 3, QStringLiteral("=RxMD_NumPoint"));
    Book->AddName(QStringLiteral("RangeTable"), QStringLiteral("=Sheet1!R2C1:R3C3"));
    Tg2DataSource* source = AddSource(DataSet, QStringLiteral("RangeTable"));
    // Set on the component before the run. An empty options cell must neither add to these nor
    // reset them.
    source->SetOptions({rgoRowsFit, rgoAutoOpen});
    ASSERT_TRUE(Report->MakeReport(false));
    ASSERT_EQ(source->Fields()->Count(), 3);
    // The third entry is the row end, so the loop stops after the two data fields.
    for (int i = 0; i < 2; ++i) {
        const Tg2Field* field = source->Fields()->Items(i);
        EXPECT_FALSE(field->HasOptions);
        EXPECT_EQ(field->Options, QString());
        EXPECT_EQ(field->Sort, g2srtNone);
        EXPECT_EQ(field->Functions, 0);
    }
    EXPECT_EQ(source->RangeOptions(), Tg2RangeOptionsSet({rgoRowsFit, rgoAutoOpen}));
    EXPECT_EQ(Fake.CallCount(QStringLiteral("Range.ClearContents(Sheet1!A3")), 0)
        << "an empty options cell has nothing to clear";
}

TEST_F(TemplateParsing, RangeInTheFirstRowHasNoHeaderAndFailsTheBuild)
{
    // The range begins in sheet row 1, so there is no row above it to take captions from.
    Sheet->SetCell(1, 2, QStringLiteral("=RxMD_A"));
    Book->AddName(QStringLiteral("RangeTable"), QStringLiteral("=Sheet1!R1C1:R2C2"));
    AddSource(DataSet, QStringLiteral("RangeTable"));
    // No FOnError handler is set here, so the failure is shown in a dialog. The scripted answer
    // closes it, and the count proves that it was asked just once.
    Dialogs.Answer(mrCancel);
    EXPECT_FALSE(Report->MakeReport(false));
    EXPECT_EQ(Dialogs.Calls().size(), 1);
}
