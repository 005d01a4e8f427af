// Saving a run: the working table and the point statistics of a finished verification stored over
// a real database file, read back by python's sqlite3.
#include "bench/data_module.h"
#include "bench/number_dialog.h"
#include "bench/tests/run_window_fixture.h"
#include "bench/tests/stored_runs.h"
#include "components/toolbar_button.h"
#include "platform/forms/buttons.h"
#include "platform/forms/edits.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/panels.h"
#include "platform/forms/screen.h"
#include "platform/spreadsheet/spreadsheet_application.h"
#include "platform/spreadsheet/spreadsheet_errors.h"
#include "platform/winapi/fake/message_script.h"
#include "sheetreport/events_sink.h"
#include "sheetreport/xl_report.h"
#include "testing/python_runner.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <optional>
#include <tuple>
#include <vector>

namespace {

using namespace bench;
using namespace bench::test_support;

// A row of the working table: its mode, number, power factor and load character, time and the
// means of places 1 to 3 (for a sensitivity or creep row the verdict codes).
struct Row {
    // 0 is an ordinary point, 1 the sensitivity test, 2 the creep test and 5 the warm-up.
    // FinishedRun writes it to PMode and chooses by it which statistics to fill.
    int Mode;
    // Doubles as the index into PointStats. FinishedRun adds 10 to it for PNumPointBuf, and that
    // larger number is the one a save stores: row 1 comes back as point 11.
    int Number;
    double KM = 1;
    // 1 is stored as the letter L and 2 as C. With 0 and a factor such as 0.8 the save writes no
    // letter and leaves the angle empty.
    int LC = 0;
    // 0 marks a point that is not to be measured: its missing mean then does not hold back the
    // place's verdict.
    int Count = 2;
    // -201 stands for a missing mean. The defaults apply when Values is left out as a whole; a
    // shorter list is filled up with zeros, so {0.5} means 0.5, 0, 0 and not 0.5, -201, -201.
    double Values[3] = {-201, -201, -201};
};

// Drives a save through the program's own action and number dialog, then reads the database file
// from outside the program. The New... queries take the rows above FLastRun, so runs already in
// the file stay out of the comparisons.
class TestWindowSaveTest : public TestWindowFixture {
protected:
    void SetUp() override
    {
        TestWindowFixture::SetUp();
        Open(FMain->AAutoMistake, Meter);
        // Taken after the window is open and before a test saves anything; a later reading would
        // hide the test's own run from the New... queries.
        FLastRun = LastRun();
    }
    // Goes through the program's own connection, while Stored reads the file on its own. What a
    // test changes here is therefore seen by the program, and what it checks has really reached
    // the file.
    static void Execute(const QString& Sql) { DM->ADOConnection1->Execute(Sql); }
    // The working table holds Rows (limits +-1, 10 s) and the statistics their values; the
    // places Used are in use.
    static void FinishedRun(const std::vector<Row>& Rows, std::initializer_list<int> Used)
    {
        Execute(QStringLiteral("DELETE FROM TTestBuf"));
        Session->Run.PointStats.clear();
        for (const Row& r : Rows) {
            // The literals reappear in the expected rows: 100 % voltage, 10 % current, 10 s,
            // limits 1 and -1. The phase flags are mixed, -1 for on and 0 for off, so that a
            // swapped phase column shows up in NewResults.
            Execute(QStringLiteral("INSERT INTO TTestBuf (PNumPointBuf, PNumPoint1, PPersentU, "
                                   "PPhaseUA, PPhaseUB, PPhaseUC, PPersentI, PPhaseIA, PPhaseIB, "
                                   "PPhaseIC, PKM, PLC, PFrequency, PTimeS, PMeasureMax, "
                                   "PMeasureMin, PCountMeasure, PMode) VALUES (%1, %2, 100, -1, "
                                   "0, -1, 10, -1, -1, 0, %3, %4, 50, 10, 1, -1, %5, %6)")
                        .arg(r.Number + 10)
                        .arg(r.Number)
                        .arg(r.KM)
                        .arg(r.LC)
                        .arg(r.Count)
                        .arg(r.Mode));
            // Grows the list until index Number exists. Rows starting at 1 leave a default entry
            // at 0, which matches the numbering the window uses.
            while (Session->Run.PointStats.size() <= r.Number)
                Session->Run.PointStats.append(TPointStats{});
            // The reference is taken after the growth above, since an append may move the
            // elements.
            TPointStats& stats = Session->Run.PointStats[r.Number];
            for (int p = 0; p < 3; ++p) {
                // Ordinary points carry means and deviations, the other modes a verdict code in
                // Count. A warm-up value of 0.5 is cut to 0 by the conversion to int.
                if (r.Mode == 0) {
                    stats.Mean[p] = r.Values[p];
                    // A missing mean has a missing deviation too. Otherwise 0.0876 is used, which
                    // has to be rounded on its way to the file: it is stored as 0.088.
                    stats.SKO[p] = r.Values[p] == -201 ? -201 : 0.0876;
                } else {
                    stats.Count[p] = int(r.Values[p]);
                }
            }
        }
        UsePlaces(Used);
        // No measurement ran here to enable the action, and a disabled action's Execute returns
        // false without saving.
        FTest->ADateinBase->SetEnabled(true);
    }
    // ADateinBase with the numbers typed and "Готово" pressed, or "Закрыть".
    static void Save(const QStringList& Numbers, bool Ok = true)
    {
        TMessageScript script;
        // The step is queued before Execute, because that call comes back after the dialog has
        // been answered. Nothing could be typed after it.
        script.Then([&] {
            const TEdit* edits[] = {FNumber->ENum1, FNumber->ENum2, FNumber->ENum3};
            // value(i) gives an empty string past the end of the list, so Save({"7"}) fills place
            // 1 and empties the other two edits, including numbers kept from an earlier save.
            for (int i = 0; i < 3; ++i)
                const_cast<TEdit*>(edits[i])->SetText(Numbers.value(i));
            (Ok ? FNumber->Button1 : FNumber->Button3)->Click();
        });
        // True says that the action ran, not that a run was stored: it holds for "Закрыть" as
        // well. A failed ASSERT leaves this helper alone, and the calling test goes on.
        ASSERT_TRUE(FTest->ADateinBase->Execute());
    }
    QStringList Stored(const QString& Sql) { return StoredRows(FDir.path(), Sql); }
    int LastRun()
    {
        // coalesce turns the null maximum of an empty table into 0, so that "PIndex > 0" then
        // covers whatever is stored first.
        return Stored(QStringLiteral("SELECT coalesce(max(PIndex), 0) FROM TMeasure"))
            .value(0)
            .toInt();
    }
    QStringList NewRuns()
    {
        return Stored(QStringLiteral("SELECT PPointerTip, PPointerTest FROM TMeasure WHERE "
                                     "PIndex > %1")
                          .arg(FLastRun));
    }
    // The places of the new runs: place, number, sensitivity columns, creep columns, verdict.
    QStringList NewPlaces()
    {
        // A place's PSecIndex is the PIndex of its run, hence the comparison with FLastRun.
        // Columns a place has no value for come back as empty fields between the bars.
        return Stored(
            QStringLiteral("SELECT PPositionCh, PNumber, PSensitivity, PSensitivityNumPoint, "
                           "PSensitivityPersentU, PSensitivityPersentI, PSensitivityTimeM, "
                           "PSamochod, PSamochodNumPoint, PSamochodPersentU, PSamochodTimeM, "
                           "PTotal FROM TPositionCH WHERE PSecIndex > %1 ORDER BY PIndex")
                .arg(FLastRun));
    }
    QStringList NewResults()
    {
        // Joined through the place, as a result refers to its place and not to the run. typeof
        // shows that the time is stored as text. TheStoredPowerFactorAndAngle and
        // AnOlderFileWithWholeDegreesStillStoresTheRun pick fields by position, PKM at 7 and
        // PAngle at 12, so a column added in front of these shifts them.
        return Stored(
            QStringLiteral("SELECT p.PPositionCh, r.PPointNumber, r.PPersentU, r.PPhaseUA, "
                           "r.PPhaseUB, r.PPersentI, r.PPhaseIC, r.PKM, r.PMeasure, "
                           "r.PSKOMeasure, r.PTimeS, typeof(r.PTimeS), r.PAngle, r.PMeasureMax, "
                           "r.PMeasureMin, r.PCountMeasure, r.PFictive FROM TResult r JOIN "
                           "TPositionCH p ON r.PSecIndex = p.PIndex WHERE p.PSecIndex > %1 "
                           "ORDER BY r.PIndex")
                .arg(FLastRun));
    }

    // ThePlacesVerdict moves it forward before each of its saves; the other tests keep the value
    // from SetUp.
    int FLastRun = 0;
};

TEST_F(TestWindowSaveTest, ARunIsStoredWithItsPlacesAndResults)
{
    // Place 2 is not in use, and its value 7 at the ordinary points must not turn up in the file.
    // Sensitivity code 3 is stored as 1 and code 1 as 2; creep code 3 is stored as 1 and code 2 as
    // 2. Place 3 thus fails on both extra tests, although its means are good.
    FinishedRun({{5, 0, 1, 0, 3, {0.5, 0.5, 0.5}},
                 {0, 1, 0.5, 1, 2, {0.12345, 7, -0.0876}},
                 {0, 2, 0.8, 0, 2, {-201, 7, 0.5}},
                 {0, 3, 1, 0, 2, {0.2, 7, 0.3}},
                 {1, 4, 1, 0, 1, {3, 3, 1}},
                 {2, 5, 1, 0, 1, {2, 3, 3}}},
                {1, 3});
    // Records the message boxes shown while it lives; an empty list afterwards means that the save
    // reported no error.
    TDialogScript none;
    Save({QStringLiteral("111"), QString(), QStringLiteral("333")});
    EXPECT_TRUE(none.Calls().isEmpty());
    EXPECT_FALSE(FTest->ADateinBase->GetEnabled());

    EXPECT_EQ(NewRuns(), QStringList{QStringLiteral("%1|%2")
                                         .arg(Session->Run.TipIndex)
                                         .arg(TestNamed(QStringLiteral("Поверка 3ф")))});
    // Place 1 lacks a mean at point 2: no verdict. Place 3's sensitivity found nothing.
    EXPECT_EQ(NewPlaces(), (QStringList{QStringLiteral("1|111|1|14|100|10.0|10|2|15|100|10|0"),
                                        QStringLiteral("3|333|2|14|100|10.0|10|1|15|100|10|2")}));
    // Five results and not six: place 1 has no mean at point 2, so no row is written for it. The
    // warm-up, sensitivity and creep rows give no results either. 0.12345 becomes 0.123 and
    // -0.0876 becomes -0.088; a factor of 0.5 L gives 60 degrees.
    EXPECT_EQ(
        NewResults(),
        (QStringList{
            QStringLiteral("1|11|100|-1|0|10.0|0|0.5 L|0.123|0.088|10|text|60.0|1.0|-1.0|2|"),
            QStringLiteral("1|13|100|-1|0|10.0|0|1|0.2|0.088|10|text|0.0|1.0|-1.0|2|"),
            QStringLiteral("3|11|100|-1|0|10.0|0|0.5 L|-0.088|0.088|10|text|60.0|1.0|-1.0|2|"),
            QStringLiteral("3|12|100|-1|0|10.0|0|0.8 |0.5|0.088|10|text||1.0|-1.0|2|"),
            QStringLiteral("3|13|100|-1|0|10.0|0|1|0.3|0.088|10|text|0.0|1.0|-1.0|2|")}));
    // The working table is in run order again.
    EXPECT_EQ(DM->ADOTestBuf->GetSort(), QStringLiteral("PNumPoint1"));
}

// The text typed into an edit of the number dialog after a click on it.
void TypeInto(TEdit* Edit, const QString& Text)
{
    ClickInTheMiddle(Edit);
    // Keys go to the widget that took the focus on the click, which may be an inner one; the
    // edit's host is the fallback when nothing has the focus.
    TypeText(QApplication::focusWidget() ? QApplication::focusWidget() : Edit->Host(), Text);
}

TEST_F(TestWindowSaveTest, TheNumbersButtonAsksForThePlacesInUseAndTheSaveStoresTheirNumbers)
{
    FinishedRun({{0, 1, 1, 0, 2, {0.1, 0.2, 0.3}}}, {1, 3});
    TMessageScript script;
    // Both flags start as true, the wrong answer, so a step that did not run cannot pass the
    // EXPECT_FALSE checks below.
    bool choiceShown = true;
    bool secondPlaceOpen = true;
    script.Then([&] {
        choiceShown = FNumber->GBChan->GetVisible();
        secondPlaceOpen = FNumber->ENum2->GetEnabled();
        ClickInTheMiddle(FNumber->Button2);
        TypeInto(FNumber->ENum1, QStringLiteral("А-101"));
        TypeInto(FNumber->ENum3, QStringLiteral("303"));
        ClickInTheMiddle(FNumber->Button1);
    });
    ClickInTheMiddle(ObjectAs<TControl>(FTest->FindComponent(QStringLiteral("BNumber"))));
    // The queued step is used up when the dialog opens. A step left over would mean that the
    // button did nothing and that the flags were not set.
    ASSERT_EQ(script.Remaining(), 0) << "the button shows the dialog";
    EXPECT_FALSE(FNumber->GetVisible());
    EXPECT_FALSE(choiceShown);
    EXPECT_FALSE(secondPlaceOpen) << "place 2 is not in use";
    // Number counts places from 1, and its answer outlives the closed dialog. The save below
    // depends on that, as it presses the button without typing.
    EXPECT_EQ(FNumber->Number(1), QStringLiteral("А-101"));

    // The save asks again with the numbers kept, and stores them.
    script.Then([] { ClickInTheMiddle(FNumber->Button1); });
    ASSERT_TRUE(FTest->ADateinBase->Execute());
    EXPECT_EQ(script.Remaining(), 0);
    // Place 2 gets no row at all. The number with a letter in it shows that the column takes text
    // and not just digits.
    const QStringList places = Stored(
        QStringLiteral(
            "SELECT PPositionCh, PNumber FROM TPositionCH WHERE PSecIndex > %1 ORDER BY PIndex")
            .arg(FLastRun));
    EXPECT_EQ(places, (QStringList{QStringLiteral("1|А-101"), QStringLiteral("3|303")}));
}

TEST_F(TestWindowSaveTest, ThePlacesVerdict)
{
    struct Case {
        const char* Name;
        std::vector<Row> Rows;
        // The tail of a NewPlaces row after place and number: five sensitivity fields, four creep
        // fields and the total. Nine bars and a 1 mean no extra tests and a pass.
        QString Place;
    };
    // The total is 1 for a pass, 2 for a failure and 0 for no verdict. The limits are +-1 and the
    // judged value has three decimals: 1.0004 becomes 1 and passes, 1.0006 becomes 1.001 and
    // fails. A failure outweighs a missing mean, and a warm-up alone gives no verdict.
    const Case cases[] = {
        {"points within limits, no extra tests", {{0, 1, 1, 0, 2, {0.5}}}, "|||||||||1"},
        {"a mean above its limit", {{0, 1, 1, 0, 2, {1.5}}, {0, 2, 1, 0, 2, {0}}}, "|||||||||2"},
        {"a mean below its limit", {{0, 1, 1, 0, 2, {-1.2}}}, "|||||||||2"},
        // The stored mean is judged, and a mean on a limit is inside, as on the screen.
        {"a mean rounded up onto its limit", {{0, 1, 1, 0, 2, {0.9996}}}, "|||||||||1"},
        {"a mean rounded down onto its limit", {{0, 1, 1, 0, 2, {1.0004}}}, "|||||||||1"},
        {"a mean rounded onto its lower limit", {{0, 1, 1, 0, 2, {-1.0004}}}, "|||||||||1"},
        {"a mean rounded beyond its limit", {{0, 1, 1, 0, 2, {1.0006}}}, "|||||||||2"},
        {"a point without a mean", {{0, 1, 1, 0, 2, {-201}}, {0, 2, 1, 0, 2, {0}}}, "|||||||||0"},
        {"a point not to be measured",
         {{0, 1, 1, 0, 0, {-201}}, {0, 2, 1, 0, 2, {0}}},
         "|||||||||1"},
        {"a missing mean and a bad one",
         {{0, 1, 1, 0, 2, {-201}}, {0, 2, 1, 0, 2, {3}}},
         "|||||||||2"},
        {"warm-up only", {{5, 0, 1, 0, 3, {0.1}}}, "|||||||||0"},
        {"sensitivity found", {{1, 1, 1, 0, 1, {3}}}, "1|11|100|10.0|10|||||1"},
        {"sensitivity - - -", {{1, 1, 1, 0, 1, {1}}}, "2|11|100|10.0|10|||||2"},
        {"creep = = =", {{2, 1, 1, 0, 1, {2}}}, "|||||2|11|100|10|1"},
        {"creep found", {{2, 1, 1, 0, 1, {3}}}, "|||||1|11|100|10|2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The case before has stored a run of its own. Without the new baseline NewPlaces would
        // return the places of both.
        FLastRun = LastRun();
        // Besides the rows this enables the save action again, which the previous case's save had
        // switched off.
        FinishedRun(c.Rows, {1});
        Save({QStringLiteral("7")});
        EXPECT_EQ(NewPlaces(), QStringList{QStringLiteral("1|7|") + c.Place});
    }
}

TEST_F(TestWindowSaveTest, TheStoredPowerFactorAndAngle)
{
    struct Case {
        double KM;
        int LC;
        const char* Stored; // PKM|PAngle
    };
    // The order matters: neighbouring rows share a factor or a letter, so a text or angle carried
    // over from the row before would show. L goes with angles whose tangent is positive and C with
    // the negative ones: 0.8 C is 360 - 36.87 = 323.13, while -0.5 C is 120.
    const Case cases[] = {
        {0.8, 1, "0.8 L|36.87"},  // 36.8699 degrees, in the hundredths the protocols print
        {0.8, 2, "0.8 C|323.13"}, // the factor of the row before, another character
        {-1, 1, "-1|180.0"},      // a factor of magnitude 1 has no load character
        {0.5, 1, "0.5 L|60.0"},   // the character of the row before, another factor
        {-0.5, 2, "-0.5 C|120.0"},
    };
    std::vector<Row> rows;
    for (const Case& c : cases)
        rows.push_back({0, int(rows.size()) + 1, c.KM, c.LC, 2, {0.5}});
    FinishedRun(rows, {1});
    Save({QStringLiteral("7")});
    QStringList stored;
    // Field 7 is PKM and field 12 PAngle in the column order of NewResults.
    for (const QString& row : NewResults())
        stored << row.section(u'|', 7, 7) + u'|' + row.section(u'|', 12, 12);
    QStringList expected;
    for (const Case& c : cases)
        expected << QString::fromUtf8(c.Stored);
    EXPECT_EQ(stored, expected);
}

TEST_F(TestWindowSaveTest, AnOlderFileWithWholeDegreesStillStoresTheRun)
{
    // Files made before the angle kept its hundredths declare the column INTEGER.
    RunPython(
        QStringLiteral("import sqlite3, sys\n"
                       "db = sqlite3.connect(sys.argv[1])\n"
                       "(sql,) = db.execute(\"select sql from sqlite_master where name='TResult'\")"
                       ".fetchone()\n"
                       "db.execute('alter table TResult rename to TResultNew')\n"
                       "db.execute(sql.replace('PAngle FLOAT', 'PAngle INTEGER'))\n"
                       "db.execute('drop table TResultNew')\n"
                       "db.commit()\n"),
        {FDir.filePath(QString::fromLatin1(dbtool::DatabaseFileName))});
    // The replace in the script changes nothing if the declaration reads differently, and the test
    // would then run on the present layout unnoticed. This check rules that out.
    ASSERT_EQ(Stored(QStringLiteral("SELECT type FROM pragma_table_info('TResult') WHERE "
                                    "name = 'PAngle'")),
              QStringList{QStringLiteral("INTEGER")});
    FinishedRun({{0, 1, 0.8, 2, 2, {0.5}}}, {1});
    TDialogScript none;
    Save({QStringLiteral("7")});
    EXPECT_TRUE(none.Calls().isEmpty());
    ASSERT_EQ(NewResults().size(), 1);
    // 0.8 C is 323.13 degrees. SQLite keeps a fraction even in an INTEGER column when the
    // conversion would lose it, so a stored 323 means that the value was whole before the insert.
    EXPECT_EQ(NewResults()[0].section(u'|', 12, 12), QStringLiteral("323"));
}

TEST_F(TestWindowSaveTest, CloseStoresNothingAndASavedRunCannotBeSavedAgain)
{
    FinishedRun({{0, 1, 1, 0, 2, {0.5}}}, {1});
    // The typed number is dropped along with the dialog, and the action stays enabled for the
    // second attempt below.
    Save({QStringLiteral("7")}, false);
    EXPECT_TRUE(NewRuns().isEmpty());
    EXPECT_TRUE(FTest->ADateinBase->GetEnabled()) << "one wrong click loses nothing";

    Save({QStringLiteral("7")});
    EXPECT_EQ(NewRuns().size(), 1);
    EXPECT_FALSE(FTest->ADateinBase->GetEnabled());
    // No dialog step is queued here: the disabled action returns false before anything is asked,
    // and the run count stays at 1.
    EXPECT_FALSE(FTest->ADateinBase->Execute());
    EXPECT_EQ(NewRuns().size(), 1);
}

TEST_F(TestWindowSaveTest, TheRunNamesTheProgramLoadedNotTheOneChosenSince)
{
    const int loaded = TestNamed(QStringLiteral("Поверка 3ф"));
    FinishedRun({{0, 1, 1, 0, 2, {0.5}}}, {1});
    // Moves the program list off the loaded program: to its first row, or to the second if the
    // first is the loaded one. The two asserts make sure that another program exists and is
    // current; otherwise the test would pass for a save that takes the current row.
    DM->ADOTest1->First();
    if (DM->ADOTest1->FieldByName(QStringLiteral("PIndex"))->GetAsInteger() == loaded)
        DM->ADOTest1->Next();
    ASSERT_FALSE(DM->ADOTest1->GetEof());
    ASSERT_NE(DM->ADOTest1->FieldByName(QStringLiteral("PIndex"))->GetAsInteger(), loaded);
    Save({QStringLiteral("7")});
    EXPECT_EQ(NewRuns(),
              QStringList{QStringLiteral("%1|%2").arg(Session->Run.TipIndex).arg(loaded)});
}

TEST_F(TestWindowSaveTest, ARefusedRowTakesBackTheWholeRunAndTheRetryStoresIt)
{
    FinishedRun({{0, 1, 1, 0, 2, {0.5, 0, 0.4}},
                 {0, 2, 1, 0, 2, {0.6, 0, 0.5}},
                 {0, 3, 1, 0, 2, {0.7, 0, 0.6}}},
                {1, 3});
    const int lastResult =
        Stored(QStringLiteral("SELECT coalesce(max(PIndex), 0) FROM TResult")).value(0).toInt();
    // Two results go in and the third is refused, out of the six that three points at two places
    // give. The failure thus comes when the run, a place and some results are already written, and
    // the rollback has something to undo.
    Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TResult WHEN "
                           "(SELECT count(*) FROM TResult WHERE PIndex > %1) >= 2 BEGIN "
                           "SELECT RAISE(ABORT, 'третий результат отклонён'); END")
                .arg(lastResult));
    {
        TDialogScript script;
        script.Answer(mrOk);
        Save({QStringLiteral("7"), QString(), QStringLiteral("9")});
        ASSERT_EQ(script.Calls().size(), 1);
        EXPECT_TRUE(script.Calls()[0].Text.contains(QStringLiteral("третий результат отклонён")))
            << script.Calls()[0].Text.toStdString();
    }
    // The file is read from outside, so these three show what was really taken back. The checks
    // after them cover the program's side: cursor, action and dataset controls must be usable
    // again for the retry.
    EXPECT_TRUE(NewRuns().isEmpty());
    EXPECT_TRUE(NewPlaces().isEmpty());
    EXPECT_TRUE(NewResults().isEmpty());
    EXPECT_EQ(Screen->GetCursor(), crDefault);
    EXPECT_TRUE(FTest->ADateinBase->GetEnabled());
    EXPECT_FALSE(DM->ADOTestBuf->ControlsDisabled());
    // FLastRun + 1 is the index a run counted on from the last one takes. A row left behind in the
    // open dataset would be found here although the file no longer has it.
    EXPECT_EQ(DM->ADOMeasure->Locate(QStringLiteral("PIndex"), Variant(FLastRun + 1), {}), false)
        << "the rolled-back run is gone from the dataset too";

    Execute(QStringLiteral("DROP TRIGGER refuse"));
    TDialogScript none;
    Save({QStringLiteral("7"), QString(), QStringLiteral("9")});
    EXPECT_TRUE(none.Calls().isEmpty());
    EXPECT_EQ(NewRuns().size(), 1);
    EXPECT_EQ(NewPlaces().size(), 2);
    // Three points at places 1 and 3. More than six would mean that results of the refused attempt
    // had stayed.
    EXPECT_EQ(NewResults().size(), 6);
    EXPECT_FALSE(FTest->ADateinBase->GetEnabled());
}

TEST_F(TestWindowSaveTest, ASaveWaitsWhileTheArchiveProgramHoldsTheDatabase)
{
    FinishedRun({{0, 1, 1, 0, 2, {0.5}}}, {1});
    // The other program writes for a moment, well within the connection's busy wait.
    QProcess archive;
    // The script prints after BEGIN EXCLUSIVE has succeeded and flushes at once, so its output
    // proves that the lock is held. isolation_level=None leaves the transaction to the script's
    // own BEGIN and COMMIT. The lock lasts 0.3 s from there.
    archive.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"), QStringLiteral(R"(import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute('BEGIN EXCLUSIVE')
print('locked', flush=True)
time.sleep(0.3)
db.execute('COMMIT')
)"),
                   QDir(FDir.path()).filePath(QString::fromLatin1(dbtool::DatabaseFileName))});
    // Saving before this output arrives could get ahead of the lock, and the test would then check
    // an ordinary save.
    ASSERT_TRUE(archive.waitForReadyRead(10000));
    ASSERT_TRUE(archive.readAllStandardOutput().contains("locked"));
    // The first row waits for the lock: the operator sees the hourglass meanwhile.
    std::optional<TCursor> waiting;
    DM->ADOMeasure->SetBeforePost([&](TDataSet*) { waiting = Screen->GetCursor(); });
    TDialogScript none;
    Save({QStringLiteral("7")});
    // The handler refers to the local variable waiting, so it has to go before the test ends.
    DM->ADOMeasure->SetBeforePost(nullptr);
    // An optional that is still empty compares unequal, so this also fails if no run row was
    // posted.
    EXPECT_EQ(waiting, crHourGlass);
    EXPECT_EQ(Screen->GetCursor(), crDefault);
    EXPECT_TRUE(none.Calls().isEmpty());
    EXPECT_EQ(NewRuns().size(), 1);
    EXPECT_FALSE(FTest->ADateinBase->GetEnabled());
    // Lets the script end by itself; the destructor of QProcess would kill a process that is still
    // running.
    EXPECT_TRUE(archive.waitForFinished(10000));
}

TEST_F(TestWindowSaveTest, TheProtocolButtonsAskForTheNumbersAndThePlace)
{
    FinishedRun({{0, 1, 1, 0, 2, {0.5, 0.5, 0.5}}}, {2, 3});
    const QString meterReport =
        Session->Run.Instrument == 1 ? QStringLiteral("Report.xls") : QStringLiteral("ReportP.xls");
    struct Case {
        const char* Name;
        TControl* Button;
        bool Ok;
        // The report tag, the template and the place expected to be chosen, where 0 means that the
        // place is not checked. No value means that the dialog was closed and no report may be
        // asked for.
        std::optional<std::tuple<int, QString, int>> Request;
        // Whether the dialog offers the choice of a place: it does for a single protocol and not
        // for the group one.
        bool Choice;
    };
    const Case cases[] = {
        {"single protocol: place 1 unused, place 2 offered", FTest->BReport, true,
         std::tuple{0, meterReport, 2}, true},
        {"single protocol closed", FTest->BReport, false, std::nullopt, true},
        {"group protocol", FTest->BReportG, true, std::tuple{1, QStringLiteral("GReport.xls"), 0},
         false},
    };
    // No office here: the report shows its own error, and the cursor comes back.
    const TSpreadsheetFactory previous = SetSpreadsheetFactory([]() -> ISpreadsheetApplicationPtr {
        // Thrown after the tag and template have been set, so the request can be checked without a
        // spreadsheet program. The resulting error box is answered below with mrCancel.
        throw ESpreadsheetError(QStringLiteral("soffice not found"));
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Values that no report uses. They keep the request of the case before from passing for
        // this one's, and the closed dialog must leave the tag at -1.
        DM->xlReport->SetTag(-1);
        DM->xlReport->SetXLSTemplate(QString());
        // Place 1 is not in use here, so the dialog itself has to move the choice on to place 2.
        FNumber->RBChan1->SetChecked(true);
        bool choice = false;
        TMessageScript script;
        script.Then([&] {
            choice = FNumber->GBChan->GetVisible();
            FNumber->ENum2->SetText(QStringLiteral("2"));
            FNumber->ENum3->SetText(QStringLiteral("3"));
            (c.Ok ? FNumber->Button1 : FNumber->Button3)->Click();
        });
        TDialogScript reportError;
        if (c.Request)
            reportError.Answer(mrCancel);
        c.Button->Click();
        EXPECT_EQ(choice, c.Choice);
        EXPECT_EQ(reportError.Calls().size(), c.Request ? 1 : 0);
        if (c.Request) {
            const auto& [tag, report, place] = *c.Request;
            EXPECT_EQ(DM->xlReport->GetTag(), tag);
            EXPECT_EQ(DM->xlReport->GetXLSTemplate(), report);
            if (place != 0) {
                EXPECT_EQ(FNumber->CheckedPlace(), place);
            }
        } else {
            EXPECT_EQ(DM->xlReport->GetTag(), -1);
        }
        EXPECT_EQ(Screen->GetCursor(), crDefault);
    }
    // The factory is shared by the whole program. The loop uses EXPECT, which does not leave the
    // function, so a failed case still gets here and the throwing factory does not reach later
    // tests.
    SetSpreadsheetFactory(previous);
    TxlEventsSink::Release();
}

} // namespace
