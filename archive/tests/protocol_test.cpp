/*
 * Runs the archive's protocol actions against a fake spreadsheet and checks the rows, header
 * cells, messages and protocol numbers they leave. A test changes the stored runs by SQL, makes a
 * run and, for a single protocol, one of its places current, then executes the single or the group
 * action. The report fills RxMD and builds a workbook from a template file, and the tests read
 * both back. The fixture puts the fake in place before the windows are made and takes it away
 * after they are freed. Cases looped over in one test share one database, so their changes add up.
 */
#include "archive/tests/archive_program_fixture.h"

#include "archive/records/stored_protocol_rows.h"
#include "platform/db/ado_query.h"
#include "platform/db/field.h"
#include "platform/forms/actions.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/edits.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/date_time.h"
#include "platform/spreadsheet/fake/fake_spreadsheet.h"
#include "platform/spreadsheet/spreadsheet_errors.h"
#include "platform/winapi/registry.h"
#include "shared/protocol_number.h"
#include "sheetreport/events_sink.h"
#include "sheetreport/xl_report.h"
#include "testing/qstring_print.h"

#include <QFile>

using namespace archive;
using archive::test_support::ArchiveProgramTest;

namespace {

// The rows of RxMD in their order, one text each: point, mode, % U, % I, U, I, the six phase
// marks, KM, time, limits, count, then the deviation and mean texts of places 1 to 3.
QStringList ProtocolRowsText()
{
    QStringList rows;
    TDataSet* rx = DM->RxMD;
    // The walk moves RxMD's own cursor and ends behind the last row; a caller that needs a current
    // row has to position it again.
    for (rx->First(); !rx->GetEof(); rx->Next()) {
        QStringList cells;
        for (const char* name : {"NumPoint", "Mode", "PersentU", "PersentI", "U", "I"})
            cells << rx->FieldByName(QLatin1String(name))->GetAsString();
        QString marks;
        // The marks are joined without a separator, U1 to U3 and then I1 to I3, so a row marked at
        // U1 and I1 alone reads 100100, and one marked at the first two phases of both reads
        // 110110.
        for (const char* name : {"U1", "U2", "U3", "I1", "I2", "I3"})
            marks += rx->FieldByName(QLatin1String(name))->GetAsString();
        cells << marks;
        for (const char* name : {"KM", "TimeS", "MeasureMax", "MeasureMin", "CountMeasure",
                                 "MeasureSKO1", "MeasureAverage1", "MeasureSKO2", "MeasureAverage2",
                                 "MeasureSKO3", "MeasureAverage3"})
            cells << rx->FieldByName(QLatin1String(name))->GetAsString();
        // Eighteen cells make seventeen bars, and an empty field keeps its place. A single
        // protocol's row therefore ends in four bars: places 2 and 3 have neither a deviation nor
        // a mean.
        rows << cells.join(u'|');
    }
    return rows;
}

// Gives each test the archive windows, three templates and a fake spreadsheet in place of the real
// one. The helpers act on the global data module, so they need the windows that SetUp creates.
class ArchiveProtocolTest : public ArchiveProgramTest {
protected:
    void SetUp() override
    {
        ArchiveProgramTest::SetUp();
        // The fake has to be in force before a window or report can ask for a spreadsheet. The
        // factory it displaces is kept, because TearDown must put it back for the tests that
        // follow in this process.
        FPrevious = SetSpreadsheetFactory(FFake.Factory());
        CreateShownWindows();
        // The remaining steps and the tests go through these two globals, so a failed creation
        // ends SetUp here instead of in a null access.
        ASSERT_TRUE(DM && FExpert);
        // The reports look for their templates in the test's own folder, where the loop below puts
        // them and where a test may delete one.
        DM->TemplateFolder = FDir.path();
        for (const char* name : {"Report.xls", "ReportP.xls", "GReport.xls"})
            AddTemplate(QLatin1String(name));
    }
    void TearDown() override
    {
        // The order undoes SetUp. The windows go first, then the sink lets go of the spreadsheet,
        // and only then is the former factory restored. FFake is a member and so outlives all of
        // these steps.
        FreeArchiveWindows();
        TxlEventsSink::Release();
        SetSpreadsheetFactory(std::move(FPrevious));
        ArchiveProgramTest::TearDown();
    }
    // Registers a template twice over under one path: as a real file on disk, left empty, and as a
    // workbook of the fake that holds the content. Removing the file alone is enough to make the
    // report say that the template is missing. May be called again for a path whose file was
    // removed.
    void AddTemplate(const QString& Name)
    {
        const QString path = FDir.filePath(Name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        TFakeWorkbookData& book = FFake.AddTemplate(path);
        // The named range covers rows 5 and 6 in columns 1 and 2; the row of RxMD field formulas
        // written below sits in its first row.
        book.AddName("RangeTable", "=Protocol!R5C1:R6C2");
        TFakeSheet& sheet = book.AddSheet("Protocol");
        // The header formulas fill row 1 from column 1 on, one column for each field name, so the
        // eight names end at column 8. Header() later finds the built values under the same
        // TNumber_ names.
        int column = 1;
        for (const char* field : {"NumProtokol", "NumCh", "Total", "NumCh1", "NumCh2", "NumCh3",
                                  "ReductRate", "Diapason"})
            sheet.SetCell(1, column++, QStringLiteral("=TNumber_") + QLatin1String(field));
        sheet.SetCell(5, 1, "=RxMD_NumPoint").SetCell(5, 2, "=RxMD_Mode");
    }
    // The workbooks made so far; none before the office was first asked for.
    int Workbooks() { return FFake.Application() ? FFake.Application()->Workbooks()->Count() : 0; }
    // A header value of the workbook made last.
    QString Header(const char* Field)
    {
        // Workbooks are counted from 1, so the item at Count is the newest. The application must
        // exist already: call this only after a protocol was built.
        IWorkbooksPtr books = FFake.Application()->Workbooks();
        return books->Item(books->Count())
            ->Names()
            ->Item(QStringLiteral("TNumber_") + QLatin1String(Field))
            ->RefersToRange()
            ->Value()
            .AsString();
    }
    // Runs one statement past the program's own datasets. Their open rows do not show the change
    // until ShowRun refreshes them, and a text with several statements has to be split by the
    // caller.
    static void Exec(const QString& Sql) { DM->ADOConnectionLT001->Execute(Sql); }
    // Makes a run current by its key and, when Place is not 0, one of its places. Place is the key
    // PIndex of TPositionCH, not the place's number on the installation: key 4 is place 2 of run
    // 2.
    static void ShowRun(int Run, int Place = 0)
    {
        // The refresh comes before the searches, so that rows inserted or changed through Exec can
        // be found.
        DM->RefreshData();
        ASSERT_TRUE(DM->ADOMeasure->Locate(QStringLiteral("PIndex"), Variant(Run), {}));
        if (Place != 0) {
            ASSERT_TRUE(DM->ADOPosition->Locate(QStringLiteral("PIndex"), Variant(Place), {}));
        }
    }
    // Reads the number from the settings and not from the window's edit, so a test can tell
    // whether a raised number was really written.
    static QString StoredNumber()
    {
        TRegIniFile ini{QString()};
        return shared::ReadProtocolData(ini).NumProt;
    }
    // Replaces both stored values at once. A window that has already read the settings keeps the
    // former number in its edit, which is how a test imitates another program raising the number.
    static void StoreProtocolData(bool AutoInc, const QString& Number)
    {
        TRegIniFile ini{QString()};
        shared::TProtocolData data;
        data.AutoInc = AutoInc;
        data.NumProt = Number;
        shared::WriteProtocolData(ini, data);
    }

    // Owns the templates and the application that hands out workbooks; the factory set in SetUp
    // comes from it.
    TFakeSpreadsheet FFake;
    TSpreadsheetFactory FPrevious;
};

TEST_F(ArchiveProtocolTest, TheSingleProtocolShowsTheCurrentPlaceSortedByPoint)
{
    // Run 1 and its place with key 1. The single protocol depends on the current place, so both
    // have to be located before the action runs.
    ShowRun(1, 1);
    ASSERT_TRUE(FExpert->AReportXl->Execute());
    // The single protocol is built by xlReport1, the group protocol by xlReport; each test asks
    // the matching report for its template.
    EXPECT_EQ(DM->xlReport1->GetXLSTemplate(), FDir.filePath("Report.xls"));
    EXPECT_EQ(Workbooks(), 1);
    // Sensitivity at stored point 0 comes first; the rows are numbered 1 to 8 as the bench numbers
    // its run; creep code 2 is a creep not found: "нет". Start tests have no limits and one
    // measurement; results have three decimals.
    EXPECT_EQ(ProtocolRowsText(), QStringList({
                                      "1|ч|100|0.4|220|0.02|111111|1|5|||1|есть|есть||||",
                                      "2|п|100|5|220|0.25|100100|1|10|2.5|-2.5|3|0.010|0.500||||",
                                      "3|п|100|10|220|0.5|100100|1|10|2|-2|3|0.020|-0.300||||",
                                      "4|п|100|100|220|5|100100|1|10|2|-2|3|0.030|0.000||||",
                                      "5|п|100|100|220|5|100100|0.5 L|10|2|-2|3|0.040|0.300||||",
                                      "6|п|100|100|220|5|100100|0.8 C|10|2|-2|3|0.050|-0.500||||",
                                      "7|п|100|400|220|20|100100|1|10|2|-2|3|0.060|-0.200||||",
                                      "8|с|115|0|253|0|111111|1|10|||1|нет|нет||||",
                                  }));
    // The header texts come out of the built workbook, so these checks also show that the TNumber_
    // formulas of the template were filled.
    EXPECT_EQ(Header("NumCh"), "№0012345");
    EXPECT_EQ(Header("Total"), "Результат поверки: Годен");
    EXPECT_EQ(Header("ReductRate"), "1600 имп/кВт*час");
}

// The verdict codes decide which rows exist: 0 gives no row, 1 prints "есть" and 2 prints "нет".
// With sensitivity at code 0 the two stored points are rows 1 and 2; with code 2 the sensitivity
// row takes number 1 and the points move to 2 and 3. Mark and time texts are cut to ten
// characters: "-0.866 CCCC" becomes "-0.866 CCC" and "12345678901234" becomes "1234567890".
TEST_F(ArchiveProtocolTest, TheSinglePlacesTestsAndLongTextsAsStored)
{
    const struct {
        const char* Name;
        QString Change;
        QStringList Rows;
    } cases[] = {
        {"no sensitivity or creep test: point rows only",
         "update TPositionCH set PSensitivity = 0, PSamochod = 0 where PIndex = 6",
         {"1|п|100|5|220|0.25|100100|1|10|2.5|-2.5|3|0.010|0.500||||",
          "2|п|100|10|220|0.5|100100|1|10|2|-2|3|0.020|-0.300||||"}},
        {"a creep found and texts too long for the row",
         "update TPositionCH set PSensitivity = 2, PSamochod = 1 where PIndex = 6; "
         "update TResult set PKM = '-0.866 CCCC', PTimeS = '12345678901234' where PIndex = 26",
         {"1|ч|100|0.4|220|0.02|111111|1|5|||1|нет|нет||||",
          "2|п|100|5|220|0.25|100100|1|10|2.5|-2.5|3|0.010|0.500||||",
          "3|п|100|10|220|0.5|100100|-0.866 CCC|1234567890|2|-2|3|0.020|-0.300||||",
          "4|с|115|0|253|0|111111|1|10|||1|есть|есть||||"}},
        // Older or edited files hold results without a mean or a deviation: nothing is printed
        // for them, not a zero.
        {"results without a mean or a deviation",
         "update TResult set PMeasure = NULL where PIndex = 26; "
         "update TResult set PSKOMeasure = NULL where PIndex = 25",
         {"1|ч|100|0.4|220|0.02|111111|1|5|||1|нет|нет||||",
          "2|п|100|5|220|0.25|100100|1|10|2.5|-2.5|3||0.500||||",
          "3|п|100|10|220|0.5|100100|-0.866 CCC|1234567890|2|-2|3|0.020|||||",
          "4|с|115|0|253|0|111111|1|10|||1|есть|есть||||"}},
    };
    // The cases run in their order on the same rows. The third one sets no verdicts or texts, and
    // still expects the creep row and the cut texts that the second one stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const QString& statement : c.Change.split(QStringLiteral("; ")))
            Exec(statement);
        // Run 3's place keeps points 1 and 2 only.
        Exec(QStringLiteral("delete from TResult where PSecIndex = 6 and PPointNumber > 2"));
        ShowRun(3, 6);
        // Place key 6 belongs to run 3, and its results 25 and 26 are points 1 and 2. A NULL mean
        // in 26 empties the last filled cell of row 3, and a NULL deviation in 25 empties the cell
        // before the mean in row 2.
        ASSERT_TRUE(FExpert->AReportXl->Execute());
        EXPECT_EQ(ProtocolRowsText(), c.Rows);
    }
}

// The bench numbers a run's rows 1 to n in the order of the test program's own numbers, which the
// run stores; a place's protocol keeps the number of a point only another place has a result at.
TEST_F(ArchiveProtocolTest, APlacesProtocolNumbersItsRowsAsTheBenchNumberedTheRun)
{
    // Run 2's program numbers its points 11 to 15 (sensitivity at 14); its place 2 (key 4) has
    // no result at point 12.
    Exec("update TResult set PPointNumber = PPointNumber + 10 where PSecIndex in (3, 4, 5)");
    Exec("update TPositionCH set PSensitivityNumPoint = 14 where PSecIndex = 2");
    Exec("delete from TResult where PSecIndex = 4 and PPointNumber = 12");
    ShowRun(2, 4);
    ASSERT_TRUE(FExpert->AReportXl->Execute());
    // Only the number and the mode matter here. Points 11 to 15 become 1 to 5, and the missing
    // point 12 leaves a gap at 2, so the next row is 3 and not a renumbered 2.
    QStringList numbers;
    for (const QString& row : ProtocolRowsText())
        numbers << row.section(u'|', 0, 1);
    EXPECT_EQ(numbers, QStringList({"1|п", "3|п", "4|ч", "5|п"}));
}

TEST_F(ArchiveProtocolTest, TheGroupProtocolShowsEachPointOnceWithEveryPlacesColumns)
{
    // The rows once place 2 is gone: its columns stay empty.
    const QStringList withoutPlace2{
        "1|п|100|10|220|0.5|111111|1|10|1|-1|3|0.010|0.500|||0.010|-0.300",
        "2|п|100|100|220|5|111111|0.5 L|10|1|-1|3|0.020|-0.300|||0.020|0.000",
        "3|п|100|100|220|5|111111|0.8 C|10|1|-1|3|0.030|0.000|||0.030|0.300",
        "4|ч|100|0.2|220|0.01|111111|1|3|||1|есть|есть|||нет|нет",
        "5|п|100|100|220|5|110110|-0.866 C|10|1.5|-1.5|3|0.050|-0.500|||0.050|-0.200"};
    // Numbers holds the header texts of places 1 to 3 in that order; a place without a stored
    // record is expected as an empty text, not skipped.
    const struct {
        const char* Name;
        QString Change;
        QStringList Rows;
        QStringList Numbers;
    } cases[] = {
        {"three places",
         "",
         {"1|п|100|10|220|0.5|111111|1|10|1|-1|3|0.010|0.500|0.010|0.100|0.010|-0.300",
          "2|п|100|100|220|5|111111|0.5 L|10|1|-1|3|0.020|-0.300|0.020|0.400|0.020|0.000",
          "3|п|100|100|220|5|111111|0.8 C|10|1|-1|3|0.030|0.000|0.030|-0.400|0.030|0.300",
          "4|ч|100|0.2|220|0.01|111111|1|3|||1|есть|есть|есть|есть|есть|есть",
          "5|п|100|100|220|5|110110|-0.866 C|10|1.5|-1.5|3|0.050|-0.500|0.050|0.200|0.050|-0.200"},
         {"№1100456", "№1100457", "№1100458"}},
        // The changes add up: this case keeps the verdicts of the one before.
        {"places with different verdicts",
         "update TPositionCH set PSensitivity = 2, PTotal = 2 where PIndex = 5",
         {"1|п|100|10|220|0.5|111111|1|10|1|-1|3|0.010|0.500|0.010|0.100|0.010|-0.300",
          "2|п|100|100|220|5|111111|0.5 L|10|1|-1|3|0.020|-0.300|0.020|0.400|0.020|0.000",
          "3|п|100|100|220|5|111111|0.8 C|10|1|-1|3|0.030|0.000|0.030|-0.400|0.030|0.300",
          "4|ч|100|0.2|220|0.01|111111|1|3|||1|есть|есть|есть|есть|нет|нет",
          "5|п|100|100|220|5|110110|-0.866 C|10|1.5|-1.5|3|0.050|-0.500|0.050|0.200|0.050|-0.200"},
         {"№1100456", "№1100457", "№1100458"}},
        {"place 2 left out",
         "delete from TResult where PSecIndex = 4; delete from TPositionCH where PIndex = 4",
         withoutPlace2,
         {"№1100456", "", "№1100458"}},
        // A place beyond the installation's three has no columns: it is left out.
        {"a place numbered 4",
         "insert into TPositionCH (PSecIndex, PPositionCh, PNumber, PSensitivity, "
         "PSensitivityNumPoint, PSamochod, PTotal) values (2, 4, '999', 2, 4, 0, 2); "
         "insert into TResult (PSecIndex, PPointNumber, PPersentU, PPhaseUA, PPhaseUB, PPhaseUC, "
         "PPersentI, PPhaseIA, PPhaseIB, PPhaseIC, PKM, PMeasure, PSKOMeasure, PMeasureMax, "
         "PMeasureMin, PCountMeasure, PTimeS, PAngle) select 7, PPointNumber, PPersentU, "
         "PPhaseUA, PPhaseUB, PPhaseUC, PPersentI, PPhaseIA, PPhaseIB, PPhaseIC, PKM, 9, 9, "
         "PMeasureMax, PMeasureMin, PCountMeasure, PTimeS, PAngle from TResult where PSecIndex = 5",
         withoutPlace2,
         {"№1100456", "", "№1100458"}},
        // The creep row comes from the first place that ran it; a verdict at another point has
        // no row to show it.
        {"creep at different points",
         "update TPositionCH set PSamochod = 1, PSamochodNumPoint = 6, PSamochodPersentU = 115, "
         "PSamochodTimeM = '7' where PIndex = 3; "
         "update TPositionCH set PSamochod = 2, PSamochodNumPoint = 8, PSamochodPersentU = 110, "
         "PSamochodTimeM = '9' where PIndex = 5",
         {"1|п|100|10|220|0.5|111111|1|10|1|-1|3|0.010|0.500|||0.010|-0.300",
          "2|п|100|100|220|5|111111|0.5 L|10|1|-1|3|0.020|-0.300|||0.020|0.000",
          "3|п|100|100|220|5|111111|0.8 C|10|1|-1|3|0.030|0.000|||0.030|0.300",
          "4|ч|100|0.2|220|0.01|111111|1|3|||1|есть|есть|||нет|нет",
          "5|п|100|100|220|5|110110|-0.866 C|10|1.5|-1.5|3|0.050|-0.500|||0.050|-0.200",
          "6|с|115|0|253|0|111111|1|7|||1|есть|есть||||"},
         {"№1100456", "", "№1100458"}},
    };
    // The changes build on each other. The place numbered 4 is added after place 2 was deleted,
    // and its results refer to key 7, the one the insert before them is given. Their deviations
    // and means are all 9, so a 9.000 in a row would betray that the place was not left out.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The first case has an empty change; skipping empty parts keeps an empty statement from
        // reaching the database.
        for (const QString& statement : c.Change.split(QStringLiteral("; "), Qt::SkipEmptyParts))
            Exec(statement);
        // No place is located, because a group protocol takes in the places of the whole run.
        ShowRun(2);
        ASSERT_TRUE(FExpert->AGReportXL->Execute());
        EXPECT_EQ(DM->xlReport->GetXLSTemplate(), FDir.filePath("GReport.xls"));
        // In the last case place 1 has creep at point 6 with 115 % and 7, and place 3 at point 8
        // with 110 % and 9. Row 6 is printed from place 1, 115 % of 220 V being 253 V, and place
        // 3's columns stay empty in it.
        EXPECT_EQ(ProtocolRowsText(), c.Rows);
        EXPECT_EQ(QStringList({Header("NumCh1"), Header("NumCh2"), Header("NumCh3")}), c.Numbers);
    }
}

} // namespace

namespace {

TEST_F(ArchiveProtocolTest, ProtocolsThatCannotBeBuiltSaySoAndBuildNothing)
{
    // A converter run of type 4 with one place and one result; and run 3 emptied of results.
    Exec("insert into TMeasure (PDate, PPointerTip, PPointerTest) values (38000, 4, 1)");
    // The keys follow from the order of the inserts. The two new runs get 4 and 5 and their places
    // 7 and 8, which the results below name as PSecIndex; moving an insert would attach results to
    // the wrong place.
    Exec("insert into TPositionCH (PSecIndex, PPositionCh, PNumber, PSensitivity, PSamochod, "
         "PTotal) values (4, 1, '777', 0, 0, 1)");
    Exec("insert into TResult (PSecIndex, PPointNumber, PPersentU, PPersentI, PKM, PMeasure, "
         "PSKOMeasure, PMeasureMax, PMeasureMin, PCountMeasure, PTimeS) values (7, 1, 100, 100, "
         "'1', 0.1, 0.01, 0.5, -0.5, 3, '10')");
    Exec("delete from TResult where PSecIndex = 6");
    Exec("insert into TMeasure (PDate, PPointerTip, PPointerTest) values (38000, 7, 1)");
    Exec("insert into TPositionCH (PSecIndex, PPositionCh, PNumber, PSensitivity, PSamochod, "
         "PTotal) values (5, 1, '778', 0, 0, 1)");
    Exec("insert into TResult (PSecIndex, PPointNumber, PPersentU, PPersentI, PKM, PMeasure, "
         "PSKOMeasure, PMeasureMax, PMeasureMin, PCountMeasure, PTimeS) values (8, 1, 100, 100, "
         "'1', 0.1, 0.01, 0.5, -0.5, 3, '10')");
    const struct {
        const char* Name;
        int Run;
        bool Group;
        QString Message;
    } cases[] = {
        {"group protocol of a converter", 4, true,
         "Для преобразователя невозможно создать групповой протокол."},
        {"group protocol of a run without results", 3, true,
         "В архиве нет результатов этой проверки: протокол не создан."},
        // Run 5's type 7 is gone: the types list stays on another type, whose values must not
        // reach this run's paper.
        {"single protocol of a run whose type is gone", 5, false,
         "Тип счетчика этой проверки (код 7) удален из справочника типов: протокол не создан."},
        {"group protocol of a run whose type is gone", 5, true,
         "Тип счетчика этой проверки (код 7) удален из справочника типов: протокол не создан."},
    };
    // Raising is switched on with a known number, so each refused protocol below can be shown to
    // leave 41 as it is.
    StoreProtocolData(true, "41");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ShowRun(c.Run);
        TDialogScript dialogs;
        dialogs.Answer(mrOk);
        // Execute answers true for a refused protocol as well. The refusal shows only in the
        // single message, the absent workbook and the unchanged number.
        ASSERT_TRUE((c.Group ? FExpert->AGReportXL : FExpert->AReportXl)->Execute());
        ASSERT_EQ(dialogs.Calls().size(), 1);
        EXPECT_EQ(dialogs.Calls()[0].Text, c.Message);
        EXPECT_EQ(Workbooks(), 0);
        EXPECT_EQ(StoredNumber(), "41");
    }
    // A converter's single protocol comes from the converters' template.
    ShowRun(4);
    ASSERT_TRUE(FExpert->AReportXl->Execute());
    EXPECT_EQ(DM->xlReport1->GetXLSTemplate(), FDir.filePath("ReportP.xls"));
    EXPECT_EQ(Workbooks(), 1);
    // Its one result, scaled by the converter's 220 V and 5 A, with no phase stored.
    EXPECT_EQ(ProtocolRowsText(),
              QStringList({"1|п|100|100|220|5|000000|1|10|0.5|-0.5|3|0.010|0.100||||"}));
    // A run without places has no single protocol to give.
    Exec("delete from TPositionCH where PSecIndex = 3");
    // Locating a run without places still succeeds. The action then ends without a new workbook,
    // so the count stays at the one built for the converter.
    ShowRun(3);
    ASSERT_TRUE(FExpert->AReportXl->Execute());
    EXPECT_EQ(Workbooks(), 1);
}

// Each case compares three things: the number printed in the title, the number left in the window
// and settings, and the messages. A number is raised only when raising is ticked, the workbook was
// built and the text is a decimal integer; a width such as that of 041 is kept.
TEST_F(ArchiveProtocolTest, TheNumberIsRaisedAfterABuiltProtocolWhenAsked)
{
    // What goes wrong in a case. BenchRaised is no failure: the stored number changes after the
    // window has read it.
    enum TTrouble { None, TemplateMissing, NoOffice, BenchRaised };
    const struct {
        const char* Name;
        bool AutoInc;
        QString Number;
        TTrouble Trouble;
        QString Shown;  // in the protocol's title
        QString After;  // in the edit and the settings
        QString Dialog; // the one message, if any
    } cases[] = {
        {"ticked", true, "41", None, "41", "42", ""},
        {"as wide as before", true, "041", None, "041", "042", ""},
        {"not ticked", false, "41", None, "41", "41", ""},
        {"a failed build", true, "41", TemplateMissing, "", "41",
         "Шаблон протокола не найден: файлы Report.xls, ReportP.xls и GReport.xls должны лежать в "
         "папке программы. Верните их туда и постройте протокол снова.\n\n"
         "Template '<folder>/GReport.xls' not found."},
        {"no office", true, "41", NoOffice, "", "41",
         "Не удалось запустить программу электронных таблиц, в которой строятся протоколы. "
         "Проверьте, что она установлена, и постройте протокол снова.\n\n"
         "Can't create Excel.Application."},
        {"raised by the bench meanwhile", true, "41", BenchRaised, "57", "58", ""},
        {"no decimal integer", true, "1.05", None, "1.05", "1.05",
         shared::NumberNotRaisedText("1.05")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StoreProtocolData(c.AutoInc, c.Number);
        // The window reads 41 first and the settings change to 57 afterwards. The title is then
        // expected to show 57 and the number after it 58, so the report has to go by the settings
        // and not by the edit.
        FExpert->ReadProtocolData();
        if (c.Trouble == BenchRaised)
            StoreProtocolData(true, "57");
        if (c.Trouble == TemplateMissing)
            QFile::remove(FDir.filePath("GReport.xls"));
        // The report asks for the office anew once the one it had is let go.
        TxlEventsSink::Release();
        // The thrown text does not appear in the expected message, which ends with the report's
        // own line instead.
        if (c.Trouble == NoOffice)
            SetSpreadsheetFactory([]() -> ISpreadsheetApplicationPtr {
                throw ESpreadsheetError(QStringLiteral("soffice not found"));
            });
        // Workbooks of earlier cases may still be counted, so a built protocol is recognised by
        // the count growing by one.
        const int before = Workbooks();
        TDialogScript dialogs;
        // The report's own error box offers Cancel alone; the message box OK.
        if (!c.Dialog.isEmpty())
            dialogs.Answer(c.Trouble == None ? mrOk : mrCancel);
        ShowRun(1);
        ASSERT_TRUE(FExpert->AGReportXL->Execute());
        // Put back before the checks, so that an ASSERT leaving the test early does not leave the
        // throwing factory in force.
        SetSpreadsheetFactory(FFake.Factory());
        QStringList shown;
        for (const TDialogCall& call : dialogs.Calls())
            shown << call.Text;
        // Joining the texts checks their number too: an unexpected second message would add a bar.
        // The folder is known only at run time, hence the placeholder in the table.
        EXPECT_EQ(shown.join(u'|'), QString(c.Dialog).replace("<folder>", FDir.path()));
        if (!c.Shown.isEmpty()) {
            ASSERT_EQ(Workbooks(), before + 1);
            EXPECT_EQ(Header("NumProtokol"),
                      "ПРОТОКОЛ  ПОВЕРКИ  № " + c.Shown + "  ОТ  " + DateToStr(Date()));
        }
        EXPECT_EQ(FExpert->ENumProt->GetText(), c.After);
        EXPECT_EQ(StoredNumber(), c.After);
        // The file removed for this case is needed again by the later ones.
        if (c.Trouble == TemplateMissing)
            AddTemplate(QStringLiteral("GReport.xls"));
    }
}

// Needs no windows or settings, since the function works on the text alone. The width is kept
// where it can be, 099 giving 100, and grows on a carry out of the last digit, 9 giving 10. Any
// character other than a digit yields no number at all.
TEST(ArchiveProtocolNumber, OnlyDecimalDigitsAreRaised)
{
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"41", "42"},
        {"041", "042"},
        {"099", "100"},
        {"", "1"},
        {"9", "10"},
        {"1.05", std::nullopt},
        {"12/2024", std::nullopt},
        {"-5", std::nullopt},
    };
    for (const auto& [number, raised] : cases)
        EXPECT_EQ(shared::RaisedProtocolNumber(number), raised) << number.toStdString();
}

TEST_F(ArchiveProtocolTest, TheScratchQueryOpensAgainAfterAFailedOpen)
{
    TADOQuery* query = DM->ADOQueryRep;
    // The column does not exist, so Open has to throw. The query is the very one the group
    // protocol uses next, and it must be left closed and fit for a new statement.
    query->GetSQL()->SetText(QStringLiteral("select TResult.PNoSuchColumn from TResult"));
    EXPECT_ANY_THROW(query->Open());
    EXPECT_FALSE(query->GetActive());
    ShowRun(2);
    ASSERT_TRUE(FExpert->AGReportXL->Execute());
    EXPECT_EQ(Workbooks(), 1);
    // The group protocol leaves the results of the run's places in the query.
    EXPECT_TRUE(query->GetActive());
    EXPECT_NE(query->FindField(QStringLiteral("PSKOMeasure")), nullptr);
    // Three places with stored results at points 1, 2, 3 and 5 make 12 rows; the sensitivity at
    // point 4 is kept with the place and not among the results.
    EXPECT_EQ(query->GetRecordCount(), 12);
}

} // namespace
