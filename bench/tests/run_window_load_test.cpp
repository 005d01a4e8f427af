/*
 * These tests drive LoadTestPoints, which fills the working table TTestBuf from the chosen
 * program, adds rows for sensitivity, creep and warm-up, and numbers everything in run order. The
 * fixture writes programs by SQL and sets the instrument, warm-up and work mode, all of which must
 * be in place before the load. Results are read twice, through the window's dataset ADOTestBuf and
 * through a fresh dataset on the table. For the failures, SQL triggers make one chosen statement
 * of the load fail, and the tests then compare the table, the transaction state and the window's
 * readiness.
 */
#include "bench/data_module.h"
#include "bench/main_window.h"
#include "bench/run_window.h"
#include "bench_program_fixture.h"

#include "editors/db_number_edit.h"
#include "platform/db/ado_dataset.h"
#include "platform/forms/actions.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/rtl/exceptions.h"

#include <optional>

using namespace bench::test_support;

namespace {

using bench::CreateBenchWindows;

// A test program written for a test: its points by number (PNumPoint1) and frequency, in the
// order they are stored, and its sensitivity and creep positions when those tests are on.
struct TProgram {
    QList<std::pair<int, int>> Points;
    // Position 0 is a valid place before all points, so a test that is switched off is an empty
    // optional and not a zero.
    std::optional<int> Sensitivity;
    std::optional<int> Creep;
};

class LoadTestPointsTest : public BenchProgramTest {
protected:
    void SetUp() override
    {
        BenchProgramTest::SetUp();
        MakeDemoDatabase();
        StartSimulator({"Com1"});
        // The script stands before the windows are created and has no answers, so a dialog during
        // creation shows up in its calls and fails the setup.
        TDialogScript none;
        ASSERT_TRUE(CreateBenchWindows());
        ASSERT_TRUE(none.Calls().isEmpty());
    }

    static void Execute(const QString& Sql) { DM->ADOConnection1->Execute(Sql); }

    // Stores the program under a new key and makes it the chosen one.
    void ChooseProgram(const TProgram& Program)
    {
        // Every program gets a key of its own, so a test can store several and the points of an
        // earlier one do not mix in.
        const int key = ++FLastProgram;
        Execute(QStringLiteral("INSERT INTO TTest (PIndex, PNameTable, PSensitivityCB, "
                               "PSensitivityU, PSensitivityI, PSensitivityT, PSensitivityN, "
                               "PSamochodCB, PSamochodU, PSamochodI, PSamochodT, PSamochodN) "
                               "VALUES (%1, 'P%1', %2, 100, 0.4, 5, %3, %4, 115, 0, 10, %5)")
                    .arg(key)
                    .arg(Program.Sensitivity ? -1 : 0)
                    .arg(Program.Sensitivity.value_or(0))
                    .arg(Program.Creep ? -1 : 0)
                    .arg(Program.Creep.value_or(0)));
        // Several values are derived from the point's number: point 2 gets PNumPoint 1002 and a
        // current of 20 percent. A row of the working table thus shows which point it was copied
        // from, whatever its new number.
        for (auto [number, frequency] : Program.Points)
            Execute(QStringLiteral(
                        "INSERT INTO TTestPoint (PSecIndex, PNumPoint1, PNumPoint, PPersentU, "
                        "PPhaseUA, PPhaseUB, PPhaseUC, PPersentI, PPhaseIA, PPhaseIB, PPhaseIC, "
                        "PKM, PLC, PFrequency, PTimeS, PMeasureMax, PMeasureMin, PCountMeasure, "
                        "PFictive) VALUES (%1, %2, %3, 90, -1, 0, -1, %4, 0, -1, 0, 0.5, 1, %5, "
                        "10, 2.5, -1.5, 3, -1)")
                        .arg(key)
                        .arg(number)
                        .arg(1000 + number)
                        .arg(number * 10)
                        .arg(frequency));
        // The rows were inserted by SQL past this dataset, which must read them again before
        // Locate can find the new key.
        DM->ADOTest1->Requery();
        ASSERT_TRUE(DM->ADOTest1->Locate(QStringLiteral("PIndex"), Variant(key), {}));
    }
    static void ChooseInstrument(int Instrument)
    {
        ASSERT_TRUE(
            DM->ADOTipStend1->Locate(QStringLiteral("PInstrument"), Variant(Instrument), {}));
    }
    // The warm-up switch in the hand row and the three warm-up edits of the main window.
    static void SetWarmUp(bool On, double PercentU = 100, double PercentI = 100, int Seconds = 60)
    {
        // The switch goes through the hand row, the other three values directly into their edits.
        DM->ADOHand->Edit();
        DM->ADOHand->FieldByName(QStringLiteral("PProgon"))->SetAsBoolean(On);
        DM->ADOHand->Post();
        FMain->DBperUProg->SetValue(Variant(PercentU));
        FMain->DBPerIProg->SetValue(Variant(PercentI));
        FMain->DBTimeSProg->SetValue(Variant(Seconds));
    }

    // "PMode:PNumPointBuf:PNumPoint1" of each row, in the dataset's order.
    static QString RunOrder(TDataSet* Rows)
    {
        // The walk leaves the dataset behind its last row. Check the current row before calling
        // this, and call First before reading rows afterwards. An empty field gives an empty part,
        // so a warm-up row, which has no PNumPointBuf, reads 5::0.
        QStringList rows;
        for (Rows->First(); !Rows->GetEof(); Rows->Next())
            rows << QStringList{Rows->FieldByName(QStringLiteral("PMode"))->GetAsString(),
                                Rows->FieldByName(QStringLiteral("PNumPointBuf"))->GetAsString(),
                                Rows->FieldByName(QStringLiteral("PNumPoint1"))->GetAsString()}
                        .join(u':');
        return rows.join(u' ');
    }
    // The same, read from the file by a dataset of its own.
    static QString StoredRunOrder()
    {
        // A separate dataset reads the table itself, so rows that ADOTestBuf merely holds in
        // memory would not pass. It also works while ADOTestBuf is closed, as after a load that
        // broke off.
        TADODataSet stored(nullptr);
        stored.SetConnection(DM->ADOConnection1);
        stored.SetCommandText(QStringLiteral("select * from TTestBuf order by PNumPoint1"));
        stored.Open();
        return RunOrder(&stored);
    }
    // The columns the load writes, of the current row.
    static QString RowValues(TDataSet* Rows)
    {
        // An empty field leaves two spaces in a row, so the gaps in the expected strings are part
        // of the check.
        QStringList values;
        for (const char* name :
             {"PMode", "PNumPointBuf", "PNumPoint1", "PNumPoint", "PPersentU", "PPhaseUA",
              "PPhaseUB", "PPhaseUC", "PPersentI", "PPhaseIA", "PPhaseIB", "PPhaseIC", "PKM", "PLC",
              "PFrequency", "PTimeS", "PMeasureMax", "PMeasureMin", "PCountMeasure"})
            values << Rows->FieldByName(QString::fromLatin1(name))->GetAsString();
        return values.join(u' ');
    }

    int FLastProgram = 100;
};

TEST_F(LoadTestPointsTest, NumbersTheRowsInRunOrderWithTheExtraRowsWhereTheyBelong)
{
    struct Case {
        const char* Name;
        TProgram Program;
        int Instrument;
        TWorkMode WorkMode;
        bool WarmUp;
        // The first number of a row is its kind: 0 a point, 1 sensitivity, 2 creep, 5 warm-up.
        // Then come its position in the program and its new number. In the first case the
        // positions 0, 2, 5, 9 and 20 become 1 to 5; a warm-up row keeps number 0 and so sorts
        // first.
        QString Order;
    };
    const Case cases[] = {
        {"gaps closed, sensitivity at 0 first, creep beyond every point last",
         {{{9, 50}, {2, 50}, {5, 50}}, 0, 20},
         1,
         AutomaticVerification,
         false,
         QStringLiteral("1:0:1 0:2:2 0:5:3 0:9:4 2:20:5")},
        {"equal positions run as point, sensitivity, creep",
         {{{5, 50}, {3, 50}}, 3, 3},
         1,
         AutomaticVerification,
         false,
         QStringLiteral("0:3:1 1:3:2 2:3:3 0:5:4")},
        {"the warm-up comes before everything in verification",
         {{{1, 50}, {2, 50}}, 0, std::nullopt},
         1,
         AutomaticVerification,
         true,
         QStringLiteral("5::0 1:0:1 0:1:2 0:2:3")},
        {"a transducer has no sensitivity or creep row",
         {{{1, 50}, {2, 50}}, 0, 3},
         2,
         AutomaticVerification,
         false,
         QStringLiteral("0:1:1 0:2:2")},
        {"regulation has no warm-up",
         {{{1, 50}}, 0, std::nullopt},
         1,
         Regulation,
         true,
         QStringLiteral("1:0:1 0:1:2")},
        {"an empty program with warm-up",
         {},
         1,
         AutomaticVerification,
         true,
         QStringLiteral("5::0")},
        {"an empty program", {}, 1, AutomaticVerification, false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ChooseProgram(c.Program);
        ChooseInstrument(c.Instrument);
        SetWarmUp(c.WarmUp);
        Session->SetWorkMode(c.WorkMode);
        TDialogScript none;
        FTest->LoadTestPoints();
        EXPECT_TRUE(none.Calls().isEmpty());
        EXPECT_TRUE(FTest->Prepared());

        TADODataSet* buf = DM->ADOTestBuf;
        ASSERT_TRUE(buf->GetActive());
        EXPECT_EQ(buf->GetSort(), QStringLiteral("PNumPoint1"));
        EXPECT_EQ(buf->GetRecordset()->GetProperty(QStringLiteral("Update Resync")).AsInteger(),
                  adResyncAll);
        // This has to come before RunOrder, which moves the dataset.
        EXPECT_EQ(buf->GetRecNo(), buf->IsEmpty() ? -1 : 1) << "on the first row";
        EXPECT_EQ(RunOrder(buf), c.Order);
        EXPECT_EQ(StoredRunOrder(), c.Order);
        // The renumbering leaves the counter one past the last number; the warm-up has none.
        const QStringList rows = c.Order.split(u' ', Qt::SkipEmptyParts);
        const auto numbered = std::count_if(rows.begin(), rows.end(), [](const QString& row) {
            return !row.startsWith(QLatin1String("5:"));
        });
        // Five numbered rows leave the counter at 6. An empty program leaves it at 1, with or
        // without a warm-up row.
        EXPECT_EQ(FTest->PointCounter, numbered + 1);
    }
}

TEST_F(LoadTestPointsTest, TheAddedRowsTakeTheProgramsAndTheWarmUpValues)
{
    // Point 4 is stored first, but point 2 runs first: its frequency is the warm-up's.
    ChooseProgram({{{4, 60}, {2, 55}}, 0, 7});
    ChooseInstrument(1);
    // 100.5 % rounds to the even 100; 60 s are 20 steps of 3 s and one more measurement.
    SetWarmUp(true, 100.5, 120, 60);
    Session->SetWorkMode(AutomaticVerification);
    FTest->LoadTestPoints();

    // Added rows have all phases on, power factor 1 and no error limits, hence the gaps before the
    // count. Copied rows keep the phases, limits and count of the program.
    const QString expected[] = {
        QStringLiteral("5  0  100 True True True 120 True True True 1 0 55 3   21"),
        QStringLiteral("1 0 1  100 True True True 0.4 True True True 1 0 50 5   1"),
        QStringLiteral("0 2 2 1002 90 True False True 20 False True False 0.5 1 55 10 2.5 -1.5 3"),
        QStringLiteral("0 4 3 1004 90 True False True 40 False True False 0.5 1 60 10 2.5 -1.5 3"),
        QStringLiteral("2 7 4  115 True True True 0 True True True 1 0 50 10   1"),
    };
    TDataSet* buf = DM->ADOTestBuf;
    buf->First();
    for (const QString& row : expected) {
        ASSERT_FALSE(buf->GetEof());
        EXPECT_EQ(RowValues(buf), row);
        buf->Next();
    }
    EXPECT_TRUE(buf->GetEof());

    // Without a point to follow, the warm-up runs at the nominal frequency.
    ChooseProgram({});
    // 101.5 goes up to the even 102, where 100.5 went down to 100. 7 s hold two whole steps of 3
    // s, and one more measurement makes 3.
    SetWarmUp(true, 101.5, 10, 7);
    FTest->LoadTestPoints();
    buf->First();
    EXPECT_EQ(RowValues(buf),
              QStringLiteral("5  0  102 True True True 10 True True True 1 0 50 3   3"));
}

TEST_F(LoadTestPointsTest, AnExtraPointRaisesThePointCounter)
{
    // No load has run in this test, so the working table is opened by hand.
    DM->ADOTestBuf->Open();
    FTest->PointCounter = 7;
    FTest->AppendExtraPoint(2, 115, 12, 0.25, 10);
    EXPECT_EQ(FTest->PointCounter, 8);
    // The position 12 stands in PNumPoint1, and PNumPointBuf is still empty. After a full load the
    // position is found in PNumPointBuf and PNumPoint1 holds the run number.
    EXPECT_EQ(RowValues(DM->ADOTestBuf),
              QStringLiteral("2  12  115 True True True 0.25 True True True 1 0 50 10   1"));
}

TEST_F(LoadTestPointsTest, AFailedStatementIsShownAndLeavesTheWindowUnpreparedUntilALoadSucceeds)
{
    struct Case {
        const char* Name;
        QString Trigger;
        QString Order; // what the table holds after the failed load
    };
    // The copy's rows come without PMode; the rows the window adds have it.
    const Case cases[] = {
        {"refused copy",
         QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON TTestBuf WHEN NEW.PMode IS NULL "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
         QStringLiteral("5::0 1:0:1")},
        {"refused delete",
         QStringLiteral("CREATE TRIGGER Refuse BEFORE DELETE ON TTestBuf "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
         // The old rows stay and are loaded as ordinary points.
         QStringLiteral("5::0 0:0:1 1:0:2 0:1:3 0:2:4 0:3:5")},
    };
    ASSERT_NE(FTest->AGo, nullptr);
    ChooseInstrument(1);
    SetWarmUp(true);
    Session->SetWorkMode(AutomaticVerification);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ChooseProgram({{{1, 50}, {2, 50}}, 0, std::nullopt});
        // A good load first gives both cases the same known table and an enabled start action, so
        // the failure has something to take away.
        FTest->LoadTestPoints();
        ASSERT_TRUE(FTest->Prepared());
        ASSERT_TRUE(FTest->AGo->GetEnabled());

        Execute(c.Trigger);
        TDialogScript dialogs;
        dialogs.Answer(mrOk);
        FTest->LoadTestPoints();
        ASSERT_EQ(dialogs.Calls().size(), 1);
        const TDialogCall& call = dialogs.Calls()[0];
        EXPECT_EQ(call.Text, QStringLiteral("Ошибка запроса к базе данных !!!"));
        EXPECT_EQ(call.Caption, QStringLiteral("Ошибка"));
        EXPECT_EQ(call.Icon, TDialogIcon::Error);
        EXPECT_EQ(call.Buttons, QList<TModalResult>{mrOk});
        EXPECT_FALSE(FTest->Prepared());
        EXPECT_FALSE(FTest->AGo->GetEnabled());
        EXPECT_EQ(RunOrder(DM->ADOTestBuf), c.Order);
        // Only the refused statement was taken back; the rest of the load reached the file.
        EXPECT_FALSE(DM->ADOConnection1->GetInTransaction());
        EXPECT_EQ(StoredRunOrder(), c.Order);

        Execute(QStringLiteral("DROP TRIGGER Refuse"));
        FTest->LoadTestPoints();
        // The same script still listens, so an unchanged count means that the repeated load showed
        // no message.
        EXPECT_EQ(dialogs.Calls().size(), 1);
        EXPECT_TRUE(FTest->Prepared());
        EXPECT_TRUE(FTest->AGo->GetEnabled());
        EXPECT_EQ(RunOrder(DM->ADOTestBuf), QStringLiteral("5::0 1:0:1 0:1:2 0:2:3"));
    }

    // Hand mode needs no working table: a failed load does not keep it from running.
    Execute(cases[0].Trigger);
    TDialogScript dialogs;
    dialogs.Answer(mrOk);
    FTest->LoadTestPoints();
    // The load must really have failed here, or the hand mode check below would prove nothing.
    ASSERT_FALSE(FTest->AGo->GetEnabled());
    Session->SetWorkMode(HandMode);
    FTest->SetupHand();
    EXPECT_TRUE(FTest->Prepared());
    EXPECT_TRUE(FTest->AGo->GetEnabled());
}

// Any other failure breaks the load off: nothing of it reaches the file, the error goes on to the
// caller, and the window and the bound controls are left usable.
TEST_F(LoadTestPointsTest, ALoadThatBreaksOffLeavesTheTableAsTheLastLoadWroteIt)
{
    struct Case {
        const char* Name;
        QString Trigger;
    };
    // The two triggers stop the load at different depths: one soon after the points are copied,
    // the other when the rest of the table is already renumbered.
    const Case cases[] = {
        {"marking the copied points",
         QStringLiteral("CREATE TRIGGER Refuse BEFORE UPDATE OF PMode ON TTestBuf "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END")},
        {"adding the warm-up after the renumbering",
         QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON TTestBuf WHEN NEW.PMode = 5 "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END")},
    };
    ChooseInstrument(1);
    SetWarmUp(true);
    Session->SetWorkMode(AutomaticVerification);
    ChooseProgram({{{1, 50}, {2, 50}}, 0, std::nullopt});
    FTest->LoadTestPoints();
    ASSERT_TRUE(FTest->Prepared());
    EXPECT_FALSE(DM->ADOTestBuf->ControlsDisabled());
    const QString loaded = QStringLiteral("5::0 1:0:1 0:1:2 0:2:3");
    ASSERT_EQ(StoredRunOrder(), loaded);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // This program differs from the loaded one in all its positions, so any part of it that
        // reached the file would change the stored order.
        ChooseProgram({{{4, 50}, {7, 50}, {9, 50}}, std::nullopt, 8});
        Execute(c.Trigger);
        TDialogScript dialogs;
        // No answer is queued, because this kind of failure must reach the caller as an exception
        // and not as a message.
        EXPECT_THROW(FTest->LoadTestPoints(), Exception);
        EXPECT_TRUE(dialogs.Calls().isEmpty());
        EXPECT_FALSE(FTest->Prepared());
        EXPECT_FALSE(DM->ADOConnection1->GetInTransaction());
        EXPECT_FALSE(DM->ADOTestBuf->GetActive());
        // The load must enable the bound controls again on its way out, or they would stop
        // following the dataset.
        EXPECT_FALSE(DM->ADOTestBuf->ControlsDisabled());
        EXPECT_EQ(StoredRunOrder(), loaded);
        // The trigger must go before the next case, or its refusal would hide the one to be
        // tested.
        Execute(QStringLiteral("DROP TRIGGER Refuse"));
    }

    // The program chosen last is still current, so the load that follows the failures brings in
    // its points, with creep at 8 between 7 and 9.
    FTest->LoadTestPoints();
    EXPECT_TRUE(FTest->Prepared());
    EXPECT_EQ(StoredRunOrder(), QStringLiteral("5::0 0:4:1 0:7:2 2:8:3 0:9:4"));
}

} // namespace
