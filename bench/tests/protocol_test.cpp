// The verification protocol of the bench program: the rows built from a working table and the
// point statistics, the protocol number raised after a built workbook, and the whole fill
// through the report component over the fake spreadsheet.
#include "testing/qstring_print.h"

#include "bench/data_module.h"
#include "bench/main_window.h"
#include "bench/number_dialog.h"
#include "bench/protocol_data_dialog.h"
#include "bench/records/protocol_header.h"
#include "bench/records/run_protocol_rows.h"
#include "bench/tests/bench_program_fixture.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/edits.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/spreadsheet/fake/fake_spreadsheet.h"
#include "platform/spreadsheet/spreadsheet_errors.h"
#include "shared/protocol_settings.h"
#include "sheetreport/events_sink.h"
#include "sheetreport/xl_report.h"

#include <QFile>

namespace {

using namespace bench;

// Leading zeros keep the width while it suffices: 0012 becomes 0013 and 099 becomes 100, but 9
// grows to 10. An empty number counts as zero and gives 1. A sign, point, slash, space or letter
// anywhere yields nullopt, so the number is left alone and not partly raised.
TEST(ProtocolNumber, RaisedOnlyWhenItIsDecimalDigits)
{
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"12", "13"},         {"05", "06"},
        {"099", "100"},       {"", "1"},
        {"9", "10"},          {"0", "1"},
        {"0012", "0013"},     {"12/2024", std::nullopt},
        {"-5", std::nullopt}, {"1.5", std::nullopt},
        {" 5", std::nullopt}, {"5a", std::nullopt},
    };
    for (const auto& [number, raised] : cases)
        EXPECT_EQ(RaisedProtocolNumber(number), raised) << number.toStdString();
}

// The working table of a run in the demo database, read by the data module.
class ProtocolRows : public bench::test_support::BenchProgramTest {
protected:
    // The run's rows in the working table of Dm, each bench program's own.
    static void FillWorkingTable(TDM* Dm)
    {
        // The table is emptied first, so the protocol holds just the rows inserted below.
        Dm->ADOCommand1->SetCommandText("delete from TTestBuf");
        Dm->ADOCommand1->Execute();
        // PNumPoint1, PPersentU, phases UA UB UC IA IB IC, PPersentI, PKM, PLC, PTimeS, PMode
        const char* const rows[] = {
            "0, 100, 1,1,1, 1,1,1, 100, 1, 0, 120, 5",   // warm-up
            "1, 100, 1,1,0, 1,0,0, 10, 0.866, 2, 20, 0", // ordinary points
            "2, 100, 1,1,1, 1,1,1, 100, 1, 1, 20, 0",
            "3, 80, 1,0,0, 0,0,1, 50, 0.8, 0, 30, 0",
            "4, 100, 1,1,1, 1,1,1, 0.4, -0.866, 2, 600, 1", // sensitivity
            "5, 115, 1,1,1, 0,0,0, 0, -1, 1, 900, 2",       // creep, a factor of -1: no letter
        };
        for (const char* values : rows) {
            // Each string of values covers the first thirteen columns; the limits 1 and -1 and the
            // count of 3 measurements are appended for every row.
            Dm->ADOCommand1->SetCommandText(
                QStringLiteral("insert into TTestBuf (PNumPoint1, PPersentU, PPhaseUA, PPhaseUB, "
                               "PPhaseUC, PPhaseIA, PPhaseIB, PPhaseIC, PPersentI, PKM, PLC, "
                               "PTimeS, PMode, PMeasureMax, PMeasureMin, PCountMeasure) values (") +
                values + ", 1, -1, 3)");
            Dm->ADOCommand1->Execute();
        }
        // The run's sensitivity and creep rows have no limits.
        Dm->ADOCommand1->SetCommandText("update TTestBuf set PMeasureMax = null, "
                                        "PMeasureMin = null where PMode in (1, 2)");
        Dm->ADOCommand1->Execute();
        // The rows were inserted by commands, past the dataset, so it is reopened to read them.
        Dm->ADOTestBuf->Close();
        Dm->ADOTestBuf->Open();
    }
    void SetUp() override
    {
        BenchProgramTest::SetUp();
        MakeDemoDatabase();
        // Owned by Owner, which frees it along with the fixture; there is no delete here.
        Module = new TDM(&Owner);
        Module->SetNominalValues(220, 5);
        FillWorkingTable(Module);
        // Indexed by PNumPoint1: element 0 belongs to the warm-up row, and elements 1 to 5 to the
        // points. Element 3 keeps its defaults, which stand for a point without results.
        Stats.resize(6);
        Stats[1].Mean[0] = 0.12345;
        Stats[1].SKO[0] = 0.0104;
        Stats[1].Mean[1] = -201; // place 2 in use without a result
        Stats[1].Mean[2] = 9;    // place 3 not in use
        Stats[2].Mean[1] = -0.5;
        Stats[2].SKO[1] = 0;
        Stats[2].Mean[0] = 1;
        Stats[2].SKO[0] = 0.25;
        Stats[4].Count[0] = 3; // "Есть"
        Stats[4].Count[1] = 2; // "= = =" is no start
        // The counts of point 4 the other way round, so that a mix-up of the places shows in the
        // creep row.
        Stats[5].Count[0] = 2;
        Stats[5].Count[1] = 3;
    }

    QString Field(const char* Name)
    {
        // Reads the current record of RMResult, so the caller has to position the dataset first.
        return Module->RMResult->FieldByName(QString::fromLatin1(Name))->GetAsString();
    }
    // One protocol row as the columns that differ between the cases.
    QString Row()
    {
        QStringList parts;
        for (const char* name :
             {"NumPoint", "Mode", "KM", "MeasureAverage1", "MeasureSKO1", "MeasureAverage2",
              "MeasureSKO2", "MeasureAverage3", "MeasureSKO3"})
            parts << Field(name);
        return parts.join(u'|');
    }
    // The rows, one a line.
    std::string Rows()
    {
        QStringList rows;
        // Walks the dataset to its end and leaves it there; a test that reads single fields
        // afterwards has to call First() again.
        for (Module->RMResult->First(); !Module->RMResult->GetEof(); Module->RMResult->Next())
            rows << Row();
        return rows.join(u'\n').toStdString();
    }

    TComponent Owner{nullptr};
    TDM* Module = nullptr;
    QList<TPointStats> Stats;
    // Places 1 and 2 are in use, place 3 is not.
    const std::array<bool, 3> Use{true, true, false};
};

TEST_F(ProtocolRows, GroupProtocolWritesEveryPlaceWithoutTheWarmUpRow)
{
    // The last argument chooses the layout: 0 writes the places side by side, while a place number
    // writes that place alone into the columns of place 1.
    FillProtocolRows(Module->ADOTestBuf, Module->RMResult, Use, Stats, 0);
    // Means and deviations are rounded to three decimals: 0.12345 gives 0.123 and 0.0104 gives
    // 0.010. The mean of -201 gives empty texts, as does place 3 in spite of its 9. For
    // sensitivity and creep, 3 counts read "есть" and 2 read "нет". A factor of 1 or -1 stands
    // without a letter, while 0.8 with PLC 0 keeps a trailing space.
    EXPECT_EQ(Rows(), QStringList({
                                      "1|п|0.866 C|0.123|0.010||||",
                                      "2|п|1|1.000|0.250|-0.500|0.000||",
                                      "3|п|0.8 ||||||",
                                      "4|ч|-0.866 C|есть|есть|нет|нет||",
                                      "5|с|-1|нет|нет|есть|есть||",
                                  })
                          .join(u'\n')
                          .toStdString());
    Module->RMResult->First();
    // Point 1 runs at 100 percent of 220, which is 220, and at 10 percent of 5, which is 0.5.
    EXPECT_EQ(Field("PersentU") + "|" + Field("PersentI") + "|" + Field("U") + "|" + Field("I"),
              "100|10|220|0.5");
    EXPECT_EQ(Field("U1") + Field("U2") + Field("U3") + Field("I1") + Field("I2") + Field("I3"),
              "110100");
    EXPECT_EQ(Field("TimeS") + "|" + Field("CountMeasure") + "|" + Field("MeasureMax") + "|" +
                  Field("MeasureMin"),
              "20|3|1|-1");
    // The arc cosine of 0.866 is about 30 degrees; with the letter C the angle is counted back
    // from 360, which gives 330. The tolerance covers the rounded factor.
    EXPECT_NEAR(Module->RMResult->FieldByName("Angle")->GetAsFloat(), 330, 0.01);
}

TEST_F(ProtocolRows, RowsWithoutLimitsKeepThemEmpty)
{
    FillProtocolRows(Module->ADOTestBuf, Module->RMResult, Use, Stats, 0);
    QStringList limits;
    for (Module->RMResult->First(); !Module->RMResult->GetEof(); Module->RMResult->Next())
        limits << Field("Mode") + ":" + Field("MeasureMax") + "/" + Field("MeasureMin");
    // A null limit has to stay empty; a 0 here would read as a real limit in the protocol.
    EXPECT_EQ(limits.join(u' '), "п:1/-1 п:1/-1 п:1/-1 ч:/ с:/");
}

TEST_F(ProtocolRows, SingleProtocolWritesTheChosenPlaceIntoThePlaceOneColumns)
{
    FillProtocolRows(Module->ADOTestBuf, Module->RMResult, Use, Stats, 2);
    // Point 2 shows the -0.500 and 0.000 of place 2 where the group protocol had place 1. Point 1
    // is empty, as its mean for place 2 is -201, and the columns of places 2 and 3 stay blank.
    EXPECT_EQ(Rows(), QStringList({
                                      "1|п|0.866 C||||||",
                                      "2|п|1|-0.500|0.000||||",
                                      "3|п|0.8 ||||||",
                                      "4|ч|-0.866 C|нет|нет||||",
                                      "5|с|-1|есть|есть||||",
                                  })
                          .join(u'\n')
                          .toStdString());
    // A place not in use gives empty texts, whatever its statistics hold.
    FillProtocolRows(Module->ADOTestBuf, Module->RMResult, Use, Stats, 3);
    // There are still five rows after the second fill, so it replaces the earlier rows and does
    // not append. Sensitivity and creep are empty as well, not "нет", because the place was not in
    // use at all.
    EXPECT_EQ(Rows(), "1|п|0.866 C||||||\n2|п|1||||||\n3|п|0.8 ||||||\n4|ч|-0.866 C||||||\n"
                      "5|с|-1||||||");
}

// The whole protocol: the program's windows over the demo database, the report's template on
// the fake spreadsheet, the meter numbers and the protocol data typed into their dialogs.
class ProtocolFill : public ProtocolRows {
protected:
    void SetUp() override
    {
        ProtocolRows::SetUp();
        // The fake replaces the office before the windows are created; the factory it displaces is
        // kept for TearDown.
        FPrevious = SetSpreadsheetFactory(Fake.Factory());
        {
            // No installation on the line: the refused port is all the windows ask about.
            TDialogScript portRefused;
            portRefused.Answer(mrOk);
            ASSERT_TRUE(CreateBenchWindows());
        }
        Session->Run.Use1 = 1;
        Session->Run.Use2 = 1;
        Session->Run.PointStats = Stats;
        Session->Run.TipName = "ДЕМО-3Ф";
        Session->Run.Unom = 220;
        DM->SetNominalValues(220, 5);
        // DM is the program's own data module, separate from Module of the base fixture, so it
        // needs its nominal values and working table rows set up again.
        FillWorkingTable(DM);
        FNumber->ENum1->SetText("1001");
        FNumber->ENum2->SetText("1002");
        FdataReport->CBAuto->SetChecked(true);
        FdataReport->ENumProt->SetText("05");
        TemplatePath = FDir.filePath("GReport.xls");
        QFile file(TemplatePath);
        // The file stays empty: it only has to exist, since the report looks for it on disk, while
        // the contents come from the fake template registered under the same path.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        TFakeWorkbookData& book = Fake.AddTemplate(TemplatePath);
        book.AddName("RangeTable", "=Protocol!R5C1:R6C4");
        TFakeSheet& sheet = book.AddSheet("Protocol");
        sheet.SetCell(1, 2, "=TNumber_NumProtokol");
        // These cells name columns of RMResult. Row 5 receives the first point, so point 2 lands
        // in row 6, where the tests look for its mean.
        sheet.SetCell(5, 2, "=RxMD_NumPoint").SetCell(5, 3, "=RxMD_KM");
        sheet.SetCell(5, 4, "=RxMD_MeasureAverage1");
        DM->xlReport->SetXLSTemplate(TemplatePath);
        // With a tag of 1 the header starts with "ГРУППОВОЙ"; with 0 it is the plain "ПРОТОКОЛ".
        DM->xlReport->SetTag(1);
    }
    void TearDown() override
    {
        // The windows are freed while the fake is still installed; the previous factory returns
        // only after the sink is released.
        FreeBenchWindows();
        TxlEventsSink::Release();
        SetSpreadsheetFactory(std::move(FPrevious));
        ProtocolRows::TearDown();
    }
    IWorkbookPtr LastWorkbook()
    {
        IWorkbooksPtr books = Fake.Application()->Workbooks();
        // Items count from 1, so Count() is the index of the newest workbook. A test that fills
        // twice needs this to read the second result.
        return books->Item(books->Count());
    }
    QString Named(const QString& Name)
    {
        return LastWorkbook()->Names()->Item(Name)->RefersToRange()->Value().AsString();
    }
    static QString Stored()
    {
        // Read from the store and not from the dialog, so it shows whether the number was really
        // saved.
        TRegIniFile ini{QString()};
        return shared::ReadProtocolData(ini).NumProt;
    }

    TFakeSpreadsheet Fake;
    QString TemplatePath;
    TSpreadsheetFactory FPrevious;
};

TEST_F(ProtocolFill, GroupProtocolFillsHeaderAndRowsThenRaisesTheNumber)
{
    TDialogScript dialogs; // any dialog fails the test
    DM->FillProtocolData(Session->Run, 0);
    // The header carries 05, the number before the raise; 06 appears in the dialog and the store
    // once the workbook is built. What follows "ОТ" is not compared.
    EXPECT_TRUE(
        Named("TNumber_NUMPROTOKOL").startsWith("ГРУППОВОЙ  ПРОТОКОЛ  ПОВЕРКИ  № 05  ОТ  "));
    EXPECT_EQ(Named("TNumber_TIP"), "ДЕМО-3Ф");
    EXPECT_EQ(Named("TNumber_NUMCH2"), "№1002");
    IWorksheetPtr sheet = LastWorkbook()->Worksheets()->Item(QStringLiteral("Protocol"));
    // A text that reads as a number lands as the number, any other stays a text.
    EXPECT_EQ(sheet->Cells(5, 3)->Value().AsString(), "0.866 C");
    // The row holds the text 1.000 for the mean of point 2, and the cell ends up as the double 1.
    EXPECT_EQ(sheet->Cells(6, 4)->Value().VarType(), varDouble);
    EXPECT_EQ(sheet->Cells(6, 4)->Value().AsDouble(), 1.0);
    EXPECT_EQ(FdataReport->ENumProt->GetText(), "06");
    EXPECT_EQ(Stored(), "06");
    EXPECT_EQ(dialogs.Calls().size(), 0);
}

TEST_F(ProtocolFill, ChosenPlaceNamesItsMeterInTheHeader)
{
    DM->xlReport->SetTag(0);
    FdataReport->CBAuto->SetChecked(false);
    // With no radio button checked, the header has no meter to name and its cell comes out empty.
    for (TRadioButton* button : {FNumber->RBChan1, FNumber->RBchan2, FNumber->RBChan3})
        button->SetChecked(false);
    DM->FillProtocolData(Session->Run, 0);
    EXPECT_EQ(Named("TNumber_NUMCH"), "");
    EXPECT_TRUE(Named("TNumber_NUMPROTOKOL").startsWith("ПРОТОКОЛ  ПОВЕРКИ  № 05  ОТ  "));
    FNumber->RBchan2->SetChecked(true);
    DM->FillProtocolData(Session->Run, 2);
    EXPECT_EQ(Named("TNumber_NUMCH"), "№1002");
    IWorksheetPtr sheet = LastWorkbook()->Worksheets()->Item(QStringLiteral("Protocol"));
    // Point 2 in the column of place 1 now shows the mean of place 2, -0.5.
    EXPECT_EQ(sheet->Cells(6, 4)->Value().AsDouble(), -0.5);
}

TEST_F(ProtocolFill, NumberStaysWhenItCannotBeRaised)
{
    enum TTrouble { None, TemplateMissing, NoOffice };
    struct Case {
        const char* Name;
        QString Number;
        bool Auto;
        TTrouble Trouble;
        QString Dialog;
    };
    // The missing template comes last because its file is deleted and not put back. "<folder>" is
    // replaced by the test folder when the texts are compared.
    const Case cases[] = {
        {"not a number", "12/2024", true, None, NumberNotRaisedText("12/2024")},
        {"auto-increment off", "12", false, None, ""},
        {"office unavailable", "12", true, NoOffice,
         "Не удалось запустить программу электронных таблиц, в которой строятся протоколы. "
         "Проверьте, что она установлена, и постройте протокол снова.\n\n"
         "Can't create Excel.Application."},
        {"template missing", "12", true, TemplateMissing,
         "Шаблон протокола не найден: файлы Report.xls, ReportP.xls и GReport.xls должны лежать в "
         "папке программы. Верните их туда и постройте протокол снова.\n\n"
         "Template '<folder>/GReport.xls' not found."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRegIniFile ini{QString()};
        // A marker that no raise could produce: if it is still there afterwards, the store was not
        // written.
        shared::WriteProtocolNumber(ini, "stored");
        FdataReport->ENumProt->SetText(c.Number);
        FdataReport->CBAuto->SetChecked(c.Auto);
        if (c.Trouble == TemplateMissing)
            QFile::remove(TemplatePath);
        if (c.Trouble == NoOffice)
            SetSpreadsheetFactory([]() -> ISpreadsheetApplicationPtr {
                // This text does not appear in the expected dialog, which reports the failure in
                // the report's own words.
                throw ESpreadsheetError(QStringLiteral("soffice not found"));
            });
        TDialogScript dialogs;
        // The report's own error box offers Cancel alone; the message box OK.
        if (!c.Dialog.isEmpty())
            dialogs.Answer(c.Trouble == None ? mrOk : mrCancel);
        DM->FillProtocolData(Session->Run, 1);
        SetSpreadsheetFactory(Fake.Factory());
        // Releases the sink after every case, so that the next one starts without the office
        // application of this one.
        TxlEventsSink::Release();
        EXPECT_EQ(FdataReport->ENumProt->GetText(), c.Number);
        EXPECT_EQ(Stored(), "stored");
        QStringList shown;
        for (const TDialogCall& call : dialogs.Calls())
            shown << call.Text;
        // Joining the texts also catches a surplus dialog, and with none shown the result is the
        // empty text of the case without auto-increment.
        EXPECT_EQ(shown.join(u'|'), QString(c.Dialog).replace("<folder>", FDir.path()));
    }
}

} // namespace
