// Multi-sheet reports: one values-only sheet per master record, named after its naming field.
#include "report_fixture.h"

#include "memtable/memory_dataset.h"
#include "platform/db/field_kinds.h"
#include "platform/spreadsheet/workbook.h"
#include "testing/dataset_fields.h"
#include "testing/qstring_print.h"
#include "testing/vector_dataset.h"

namespace {

TEST(UniqueSheetName, MakesANameASheetCanHoldAndNoSheetHasYet)
{
    struct Case {
        int N;
        QString Base;
        QStringList Used;
        QString Expected;
    };
    const QString long40 = QString(40, u'x');
    const Case cases[] = {
        {1, QStringLiteral("Alpha"), {}, QStringLiteral("Alpha")},
        {2, QStringLiteral("Alpha"), {}, QStringLiteral("Alpha (2)")},
        {1, QStringLiteral("Alpha"), {QStringLiteral("Alpha")}, QStringLiteral("Alpha (2)")},
        {1,
         QStringLiteral("Alpha"),
         {QStringLiteral("Alpha"), QStringLiteral("Alpha (2)")},
         QStringLiteral("Alpha (3)")},
        {1, QStringLiteral("Alpha"), {QStringLiteral("ALPHA")}, QStringLiteral("Alpha (2)")},
        {1, QStringLiteral("a:b\\c/d?e*f[g]h"), {}, QStringLiteral("a_b_c_d_e_f_g_h")},
        {1,
         QStringLiteral("12/05/2026"),
         {QStringLiteral("12_05_2026")},
         QStringLiteral("12_05_2026 (2)")},
        {1, long40, {}, QString(31, u'x')},
        // Names cut to the same 31 characters are told apart, within 31 characters.
        {1, long40 + u'y', {QString(31, u'x')}, QString(27, u'x') + QStringLiteral(" (2)")},
        {1, QStringLiteral("Протокол"), {}, QStringLiteral("Протокол")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Base.toStdString());
        EXPECT_EQ(UniqueSheetName(c.N, c.Base, c.Used), c.Expected);
    }
}

} // namespace

namespace {

// A template of a cover sheet and the sheet "Data" built once per record of the master source
// (alias Master, named values only), its sheets named after the field Name.
class Multisheet : public ReportFixture, public DataSetFields {
protected:
    Multisheet()
    {
        Master = new TRxMemoryData(&Owner);
        Master->SetName(QStringLiteral("Master"));
        AddField<TStringField>(Master, QStringLiteral("Name"), 40);
        AddField<TIntegerField>(Master, QStringLiteral("Value"));
        Master->Open();
        Detail = new TRxMemoryData(&Owner);
        Detail->SetName(QStringLiteral("Detail"));
        Report->GetDataSources()->Add()->SetDataSet(Master);
        Tg2DataSource* detail = Report->GetDataSources()->Add();
        detail->SetDataSet(Detail);
        detail->SetOwnsTempRow(true);
        TFakeWorkbookData& book = AddTemplate(TemplatePath);
        book.AddSheet(QStringLiteral("Cover")).SetCell(1, 1, QStringLiteral("Cover"));
        book.AddSheet(QStringLiteral("Data"))
            .SetCell(2, 1, QStringLiteral("MULTISHEET\\Alias=Master\\Field=Name"))
            .SetCell(3, 2, QStringLiteral("=2*21"), 42.0);
        // A name of the template sheet: it belongs to the sheet of the first record.
        book.AddName(QStringLiteral("DataCell"), QStringLiteral("=Data!R3C2"));
        book.AddName(QStringLiteral("CoverCell"), QStringLiteral("=Cover!R1C1"));
        Report->FOnError = [this](TxlReportG2*, Exception& e, bool& isRaised, bool& showMessage) {
            Errors << e.Message();
            isRaised = false;
            showMessage = false;
        };
    }

    TRxMemoryData* Master = nullptr;
    TRxMemoryData* Detail = nullptr;
    QStringList Errors;
};

TEST_F(Multisheet, FillsOneValuesOnlySheetPerMasterRecordInPlaceOfTheTemplate)
{
    for (const char* name : {"Text", "Text", "a/b"})
        AppendRecord(Master, {QString::fromLatin1(name), 1});
    Master->First();
    Master->Next();
    ASSERT_TRUE(Report->MakeReport(false)) << Errors.join(u'\n').toStdString();

    EXPECT_EQ(SheetNames(), QStringLiteral("Cover|Text|Text (2)|a_b|G2TempSheet"));
    const IWorkbookPtr book = LastWorkbook();
    for (const char* name : {"Text", "Text (2)", "a_b"}) {
        SCOPED_TRACE(name);
        const ISheetRangePtr cell =
            book->Worksheets()->Item(QString::fromLatin1(name))->Range(QStringLiteral("B3"));
        EXPECT_EQ(cell->Formula(), QStringLiteral("42"));
    }
    // The template's names went with the first sheet; the others stay.
    EXPECT_THROW(book->Names()->Item(QStringLiteral("DataCell")), ESpreadsheetError);
    EXPECT_NO_THROW(book->Names()->Item(QStringLiteral("CoverCell")));
    // The pristine copy's workbook is closed; the master is back where it was.
    EXPECT_EQ(Fake.Application()->Workbooks()->Count(), 1);
    EXPECT_EQ(Master->FieldByName(QStringLiteral("Name"))->GetAsString(), QStringLiteral("Text"));
    EXPECT_EQ(Master->GetRecNo(), 2);
    EXPECT_FALSE(Detail->ControlsDisabled());
    EXPECT_FALSE(Report->GetDataSources()->Items(1)->OwnsTempRow());
}

// A master whose field objects are made when it opens and freed when it closes, as a query's are:
// open or closed before the report, with or without the report's auto-close.
TEST_F(Multisheet, MasterIsOpenedAndKeptOpenThroughTheWalk)
{
    auto* query = new TVectorDataSet(&Owner);
    query->SetName(QStringLiteral("Query"));
    query->GetFieldDefs()->Add(QStringLiteral("Name"), ftString, 20);
    for (const char* name : {"One", "Two", "Three"})
        query->AddRow({Variant(QString::fromLatin1(name))});
    Report->GetDataSources()->Items(0)->SetDataSet(query); // the alias stays Master
    struct Case {
        bool OpenBefore;
        bool AutoClose;
    };
    for (const Case c :
         {Case{true, true}, Case{false, true}, Case{false, false}, Case{true, false}}) {
        SCOPED_TRACE(testing::Message() << "open " << c.OpenBefore << ", close " << c.AutoClose);
        query->Close();
        if (c.OpenBefore) {
            query->Open();
            query->Next();
        }
        Tg2ReportOptionsSet options = g2DefaultReportOptions;
        if (c.AutoClose)
            options.Include(roAutoClose);
        Report->SetOptions(options);
        Errors.clear();
        ASSERT_TRUE(Report->MakeReport(false)) << Errors.join(u'\n').toStdString();
        EXPECT_EQ(SheetNames(), QStringLiteral("Cover|One|Two|Three|G2TempSheet"));
        EXPECT_EQ(query->GetActive(), !c.AutoClose);
        if (c.OpenBefore && !c.AutoClose) {
            EXPECT_EQ(query->GetRecNo(), 2);
        }
    }
}

TEST_F(Multisheet, WithoutMasterRecordsTheTemplateSheetIsDeleted)
{
    ASSERT_TRUE(Report->MakeReport(false)) << Errors.join(u'\n').toStdString();
    EXPECT_EQ(SheetNames(), QStringLiteral("Cover|G2TempSheet"));
    EXPECT_EQ(LastWorkbook()->ActiveSheet()->Name(), QStringLiteral("Cover"));
    EXPECT_EQ(Fake.Application()->Workbooks()->Count(), 1);
}

TEST_F(Multisheet, AFailureStillRemovesTheTemplateAndGivesTheDataSetsBack)
{
    AppendRecord(Master, {QStringLiteral("One"), 1});
    AppendRecord(Master, {QStringLiteral("Two"), 2});
    Master->First();
    Fake.FailOn(QStringLiteral("Worksheet.SetName(Data, One)"));
    EXPECT_FALSE(Report->MakeReport(false));
    EXPECT_EQ(Errors.join(u'|'), QStringLiteral("Fake failure."));
    EXPECT_EQ(Master->GetRecNo(), 1);
    EXPECT_FALSE(Detail->ControlsDisabled());
    // The half-built workbook is no report: it is closed.
    EXPECT_EQ(Fake.Application()->Workbooks()->Count(), 0);
}

} // namespace
