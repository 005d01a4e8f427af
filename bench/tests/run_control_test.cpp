// Run control over the real windows and a copy of the demo database with test programs of its
// own. The line is a pseudo-terminal nobody answers, so what a step queues stays in the queue
// and is compared item by item; the timers' handlers are called directly.
#include "bench/data_module.h"
#include "bench/link/display_codes.h"
#include "bench/link/link_engine.h"
#include "bench/link/reply_dispatcher.h"
#include "bench/link/tests/trans_printer.h"
#include "bench/main_window.h"
#include "bench/run_window.h"
#include "bench/tests/bench_program_fixture.h"
#include "bench/tests/expected_colors.h"
#include "bench/tests/fixture_program.h"
#include "bench/threaded_timer.h"
#include "components/color_string_grid.h"
#include "components/toolbar_button.h"
#include "editors/db_number_edit.h"
#include "platform/db/field.h"
#include "platform/forms/actions.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/panels.h"
#include "platform/forms/std_labels.h"
#include "testing/forms_fixture.h"
#include "testing/pseudo_terminal_pair.h"

namespace {

using namespace bench;
using namespace bench::test_support;
using Items = QList<TTrans>;
// The text is compared whole by MessagesSaying and by the tests, so the message has to match it to
// the letter.
const QString Finished = QStringLiteral("Тест завершен");
// Tests compare the taken queue with this list by equality. A leftover item before the stop or a
// point's set-up item after it therefore fails the test, not just a missing stop.
const Items StopItems = {{">", "go"}};

// The full set-up and meter-error start of a point of the demo meter (220 V, 5 A, 1000 imp/kWh)
// at 100 % voltage, all phases, power factor 1, 50 Hz and 10 s, with the current percentage.
Items MeterErrorStartFor(const QByteArray& Percent)
{
    // The order matters, since the list is compared as a whole with what Take returns. Percent
    // goes into one item: "20" makes the pair "20=C", "CC", which shows which row of the program
    // the run really started with. The closing "mode" item names the mode that the point then
    // waits for.
    return {{">", "U"},     {"\x80", "go"}, {"F", "F"},   {"50=", "U"},           {"220=", "UP"},
            {"100=", "@@"}, {"@", "pause"}, {"5=", "IP"}, {Percent + "=C", "CC"}, {"=", "T"},
            {"=", "go"},    {"=", "C"},     {"1=", "T"},  {"10=", "go"},          {"mode", "CE"}};
}

// A point of a test program: its current percentage and number of measurements.
struct TPoint {
    // The current also decides the kind of the point: 0 gives creep and a value below 1, such as
    // 0.2, gives sensitivity.
    double PercentI;
    // With 0 the row counts as empty, and an automatic run passes over it when it starts or moves
    // on.
    int Count;
};

// Each test picks a program, opens a work mode, drives the actions of the test window and then
// looks at what reached the link queue. Since no installation replies, the tests play its part
// themselves: they set the dispatcher's mode, dispatch a reply or enable the next start by hand.
// State is shared through the globals DM, FMain, FTest and Session, so loops stop the run, close
// the window and empty the queue between cases.
class RunControlTest : public BenchProgramTest {
protected:
    void SetUp() override
    {
        BenchProgramTest::SetUp();
        MakeDemoDatabase();
        ASSERT_TRUE(FLine.IsOpen());
        // Com1 is pointed at the pseudo-terminal before the windows exist, so a port opened while
        // they are being created already leads to the test line.
        SetCommDevicePath("Com1", FLine.SlavePath());
        ASSERT_TRUE(CreateBenchWindows());
        // No status will arrive over the line, so the installation's mode is handed to the session
        // directly, before a test tries to open a work mode.
        Session->ShowInstallationMode(0x07);
        ChooseType(QStringLiteral("ДЕМО-3Ф"));
        TickPlaces(true, false, false);
        // Without the warm-up the loaded table holds just the rows of the program and starts at
        // point 1. Tests that need the warm-up row, point 0, turn it on themselves before Open.
        SetWarmUp(false);
    }

    static void ChooseType(const QString& Name)
    {
        // Locate leaves the cursor on the named type, and the next statement reads PIndex from
        // that row. The key must therefore be read before anything else moves this dataset. A
        // failed ASSERT here leaves this helper alone, and a calling test body goes on.
        ASSERT_TRUE(DM->ADOTipStend1->Locate(QStringLiteral("PTip"), Variant(Name), {}));
        ASSERT_TRUE(ChoosePickerKey(
            FMain->DBTipF,
            DM->ADOTipStend1->FieldByName(QStringLiteral("PIndex"))->GetAsInteger()));
        // Choosing the key in code is followed by an explicit call of the close-up handler with
        // true, which completes the choice as an operator closing the list would.
        FMain->DBTipF->FOnCloseUp(FMain->DBTipF, true);
    }
    static void TickPlaces(bool One, bool Two, bool Three)
    {
        // The boxes count from 0 and the places from 1, so box 0 belongs to Run.Use1, box 1 to
        // Run.Use2 and box 2 to Run.Use3.
        FMain->CBUseCh->SetChecked(0, One);
        FMain->CBUseCh->SetChecked(1, Two);
        FMain->CBUseCh->SetChecked(2, Three);
    }
    static void SetWarmUp(bool On, int Seconds = 3)
    {
        // The warm-up flag lives in a database row and needs Edit and Post around the change. It
        // has to be set before Open to have an effect on the rows: the table loaded there keeps or
        // lacks its point 0 whatever the flag says later.
        DM->ADOHand->Edit();
        DM->ADOHand->FieldByName(QStringLiteral("PProgon"))->SetAsBoolean(On);
        DM->ADOHand->Post();
        FMain->DBperUProg->SetValue(Variant(100));
        FMain->DBPerIProg->SetValue(Variant(100));
        FMain->DBTimeSProg->SetValue(Variant(Seconds));
    }
    // Stores a program of these points (100 %, power factor 1, limits +-1) and makes it the
    // chosen one.
    void ChooseProgram(const QList<TPoint>& Points)
    {
        // A fresh name for each program, P101, then P102 and so on, lets KeyOfName find the one
        // just stored when a test with several cases stores a program for each. The counter starts
        // again with each test, as the fixture object does.
        const QString name = QStringLiteral("P%1").arg(++FLastProgram);
        std::vector<TFixturePoint> points;
        for (const TPoint& p : Points)
            points.push_back({100, p.PercentI, 1, 0, p.Count});
        AddTestProgram(name, points);
        ASSERT_TRUE(ChoosePickerKey(FMain->DBLTest, KeyOfName(DM->ADOTest1, "PNameTable", name)));
    }
    static void Open(TAction* Mode)
    {
        ASSERT_TRUE(Mode->Execute());
        ASSERT_TRUE(FTest->GetVisible());
    }
    // What the run control queued since the last look; the queue is emptied.
    static Items Take()
    {
        TLinkEngine* engine = Session->Engine();
        Items items;
        // The item already being sent is kept apart from the queue and is the older one, so it
        // goes first. Without it a list compared from its first item would come out one short. An
        // empty command means that nothing is being sent.
        if (!engine->Current().Command.isEmpty())
            items << engine->Current();
        items << engine->Queue();
        engine->ClearQueue();
        // No reply comes to end the exchange, so the engine is made idle by hand. Otherwise the
        // next step of a test would meet a link still waiting.
        engine->SetBusy(false);
        return items;
    }
    static int CurrentPoint()
    {
        // The current point is the row under the cursor of the loaded table, so a test that moves
        // the cursor changes the current point of the run as well. The warm-up row has number 0.
        return DM->ADOTestBuf->FieldByName(QStringLiteral("PNumPoint1"))->GetAsInteger();
    }
    static int MessagesSaying(const TDialogScript& Script, const QString& Text)
    {
        int n = 0;
        // The comparison yields 0 or 1, so messages with another text add nothing and do not fail
        // the count by themselves.
        for (const TDialogCall& call : Script.Calls())
            n += call.Text == Text;
        return n;
    }
    // The installation confirmed the meter-error mode of the point.
    static void ConfirmMeterError()
    {
        // The start items are dropped first, so that the next Take shows just what the step under
        // test queued. Setting the mode and refreshing the navigation then leaves ANext ready to
        // be executed.
        Take();
        Session->Dispatcher()->SetCurMode(TMeasureMode::MeterError);
        FTest->UpdateNavigation();
    }

    PseudoTerminalPair FLine;
    int FLastProgram = 100;
};

TEST_F(RunControlTest, AnAutomaticRunStartsAtTheFirstPointWithMeasurements)
{
    struct Case {
        const char* Name;
        QList<TPoint> Points;
        int StartPoint;
        QByteArray Percent;
    };
    // Leading rows with a count of 0 are passed over. With counts 0, 0 and 2 the run starts at
    // point 3, and its set-up carries that row's 30 % rather than the 10 % of the first row.
    const Case cases[] = {
        {"first row measured", {{10, 2}, {20, 2}}, 1, "10"},
        {"first row empty", {{10, 0}, {20, 2}}, 2, "20"},
        {"two empty rows", {{10, 0}, {20, 0}, {30, 2}}, 3, "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ChooseProgram(c.Points);
        Open(FMain->AAutoMistake);
        // Whatever opening the window queued is thrown away, so the comparison below sees the
        // start alone.
        Take();
        // The script holds no answers: it is here to record dialogs, and the start must not raise
        // one.
        TDialogScript none;
        ASSERT_TRUE(FTest->AGo->Execute());
        EXPECT_EQ(Take(), MeterErrorStartFor(c.Percent));
        EXPECT_EQ(CurrentPoint(), c.StartPoint);
        EXPECT_TRUE(none.Calls().isEmpty());
        EXPECT_TRUE(FTest->AStop->GetEnabled());
        EXPECT_FALSE(FTest->AGo->GetEnabled());
        EXPECT_FALSE(FTest->PMistake->GetEnabled()) << "a run is going on";
        EXPECT_TRUE(FTest->GlobalTime->GetEnabled());
        EXPECT_FALSE(FTest->RGReg->GetEnabled());
        FTest->AStop->Execute();
        FTest->Close();
    }
}

TEST_F(RunControlTest, TheWorkModeChoiceTakesNoClickWhileARunGoesOn)
{
    ChooseProgram({{10, 2}, {20, 2}});
    for (TAction* TFMain::*mode : {&TFMain::AAutoRegul, &TFMain::AHand}) {
        Open(FMain->*mode);
        ClickInTheMiddle(FTest->RBMeasureCH);
        ASSERT_TRUE(FTest->RBMeasureCH->GetChecked());
        ASSERT_TRUE(FTest->AGo->Execute());
        Take();
        // The click goes to the control as the operator's would, unlike SetChecked, which sets the
        // state in code. Neither the choice nor the queue may change from it during a run.
        ClickInTheMiddle(FTest->RBKalib);
        EXPECT_TRUE(FTest->RBMeasureCH->GetChecked()) << "a click changed the mode mid-run";
        EXPECT_TRUE(Take().isEmpty());
        // Stopped, the choice is the operator's again.
        FTest->AStop->Execute();
        Take();
        ClickInTheMiddle(FTest->RBKalib);
        EXPECT_TRUE(FTest->RBKalib->GetChecked());
        FTest->Close();
    }
}

// With a count of 0 in each row the start finds no point to measure, so the run ends inside AGo
// itself. The equality with StopItems shows that no set-up of a point is queued around the stop.
TEST_F(RunControlTest, AProgramOfEmptyRowsEndsAtOnceWithNothingSentAfterTheStop)
{
    for (const QList<TPoint>& points : {QList<TPoint>{{10, 0}}, QList<TPoint>{{10, 0}, {20, 0}}}) {
        SCOPED_TRACE(points.size());
        ChooseProgram(points);
        Open(FMain->AAutoMistake);
        Take();
        TDialogScript script;
        // The answer is laid in before AGo, because the message appears while the action is still
        // executing.
        script.Answer(mrOk);
        ASSERT_TRUE(FTest->AGo->Execute());
        EXPECT_EQ(Take(), StopItems);
        ASSERT_EQ(script.Calls().size(), 1);
        EXPECT_EQ(script.Calls()[0].Text, Finished);
        EXPECT_EQ(script.Calls()[0].Caption, QStringLiteral("Информация"));
        EXPECT_EQ(script.Calls()[0].Icon, TDialogIcon::Information);
        EXPECT_FALSE(FTest->AStop->GetEnabled());
        EXPECT_TRUE(FTest->AGo->GetEnabled());
        EXPECT_TRUE(FTest->PMistake->GetEnabled()) << "no run goes on";
        EXPECT_TRUE(FTest->PReport->GetVisible());
        EXPECT_TRUE(FTest->ADateinBase->GetEnabled());
        EXPECT_TRUE(FTest->BReportG->GetEnabled()) << "a meter";
        FTest->Close();
    }
}

TEST_F(RunControlTest, TheNextPointRuleEndsTheRunAfterTheLastPointWithMeasurements)
{
    // Points 2 and 3 have no measurements: moving on from point 1 skips both and ends the run.
    ChooseProgram({{10, 2}, {20, 0}, {30, 0}});
    Open(FMain->AAutoMistake);
    ASSERT_TRUE(FTest->AGo->Execute());
    ConfirmMeterError();
    EXPECT_TRUE(FTest->ANext->GetEnabled());
    TDialogScript script;
    script.Answer(mrOk);
    ASSERT_TRUE(FTest->ANext->Execute());
    EXPECT_EQ(Take(), StopItems);
    EXPECT_EQ(MessagesSaying(script, Finished), 1);
    // The search walks over the empty rows 2 and 3 and stays on the last one, so the current point
    // is 3 although nothing was measured there.
    EXPECT_EQ(CurrentPoint(), 3);
    EXPECT_FALSE(FTest->AStop->GetEnabled());
    EXPECT_TRUE(FTest->PMistake->GetEnabled());
    EXPECT_TRUE(FTest->BView->GetDown()) << "the results in view, not an emptied panel";
    EXPECT_EQ(FTest->PControl->GetActivePageIndex(), 1);
}

TEST_F(RunControlTest, MovingOnContinuesWithTheNextRowAndWaitsForItsMode)
{
    // Three moves lead from point 1 through 20 %, 0.2 % and 0 %, so the expected modes are meter
    // error, sensitivity and creep in that order.
    ChooseProgram({{10, 2}, {20, 2}, {0.2, 1}, {0, 1}});
    Open(FMain->AAutoMistake);
    ASSERT_TRUE(FTest->AGo->Execute());
    ConfirmMeterError();
    // The mode that each point waits for follows its current: creep at 0, sensitivity below 1 %.
    const QByteArray modes[] = {"CE", SensitivityModeReply, "CC1"};
    for (const QByteArray& mode : modes) {
        SCOPED_TRACE(mode.toStdString());
        ASSERT_TRUE(FTest->ANext->Execute());
        const Items items = Take();
        ASSERT_FALSE(items.isEmpty());
        // The last item is compared rather than the whole list, because the mode the point waits
        // for closes its set-up. The items before it are not the subject here.
        EXPECT_EQ(items.last(), (TTrans{"mode", mode}));
        // The move drops the mode confirmed for the previous point, so a late reading cannot be
        // taken under the old mode while the new one is awaited.
        EXPECT_EQ(Session->Dispatcher()->CurMode(), TMeasureMode::None);
        EXPECT_FALSE(FTest->AGo->GetEnabled());
        EXPECT_FALSE(FTest->ANext->GetEnabled()) << "no navigation until the mode is confirmed";
        EXPECT_FALSE(FTest->PMistake->GetEnabled());
        Session->Dispatcher()->SetCurMode(mode == "CE"    ? TMeasureMode::MeterError
                                          : mode == "CC1" ? TMeasureMode::Creep
                                                          : TMeasureMode::Sensitivity);
        FTest->UpdateNavigation();
    }
    EXPECT_FALSE(FTest->ANext->GetEnabled()) << "the last point";
    EXPECT_TRUE(FTest->APrior->GetEnabled());
    // Going back from point 4 to point 3 queues a set-up again, ending in the sensitivity mode of
    // that 0.2 % row.
    ASSERT_TRUE(FTest->APrior->Execute());
    EXPECT_EQ(CurrentPoint(), 3);
    EXPECT_EQ(Take().last(), (TTrans{"mode", SensitivityModeReply}));
}

TEST_F(RunControlTest, TheNavigationFollowsTheLoadedTableNotTheWarmUpBox)
{
    struct Case {
        const char* Name;
        bool WarmUpLoaded;
        bool WarmUpBoxLater;
    };
    const Case cases[] = {
        {"no warm-up", false, false},
        {"no warm-up, box ticked mid-run", false, true},
        {"warm-up", true, true},
        {"warm-up, box unticked mid-run", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // This value decides the rows, because Open loads the table after it. The second call,
        // after Open, changes just the box, and the navigation has to ignore it.
        SetWarmUp(c.WarmUpLoaded);
        ChooseProgram({{10, 2}, {20, 2}, {30, 2}});
        Open(FMain->AAutoMistake);
        SetWarmUp(c.WarmUpBoxLater);
        // point number -> APrior, ANext
        const std::map<int, std::pair<bool, bool>> expected = {
            {0, {false, true}}, {1, {false, true}}, {2, {true, true}}, {3, {true, false}}};
        int rows = 0;
        // The walk needs no started run: the cursor is moved row by row and UpdateNavigation works
        // out the buttons for the row it stands on. The row count, 4 with the warm-up and 3
        // without, proves that point 0 was or was not visited.
        for (DM->ADOTestBuf->First(); !DM->ADOTestBuf->GetEof(); DM->ADOTestBuf->Next()) {
            ++rows;
            FTest->UpdateNavigation();
            const auto [prior, next] = expected.at(CurrentPoint());
            EXPECT_TRUE(FTest->ASelect->GetEnabled());
            EXPECT_EQ(FTest->APrior->GetEnabled(), prior) << CurrentPoint();
            EXPECT_EQ(FTest->ANext->GetEnabled(), next) << CurrentPoint();
        }
        EXPECT_EQ(rows, c.WarmUpLoaded ? 4 : 3);
        FTest->Close();
    }
}

TEST_F(RunControlTest, OnlyAMeterErrorRunOnTheLowFrequencyOutputUsesEveryPlace)
{
    struct Case {
        const char* Name;
        TAction* TFMain::*Mode;
        const char* Type;
        TRadioButton* TFTest::*Kind;
        int Output;
        bool EveryPlace;
    };
    const Case cases[] = {
        {"hand, meter error, low frequency", &TFMain::AHand, "ДЕМО-3Ф", &TFTest::RBMeasureCH, 0,
         true},
        {"hand, meter error, high frequency", &TFMain::AHand, "ДЕМО-3Ф", &TFTest::RBMeasureCH, 1,
         false},
        {"hand, meter error, hand output", &TFMain::AHand, "ДЕМО-3Ф", &TFTest::RBMeasureCH, 2,
         false},
        {"hand, power", &TFMain::AHand, "ДЕМО-3Ф", &TFTest::RBPower, 0, false},
        {"hand, energy", &TFMain::AHand, "ДЕМО-3Ф", &TFTest::RBEnergy, 0, false},
        {"regulation, calibrator", &TFMain::AAutoRegul, "ДЕМО-3Ф", &TFTest::RBKalib, 0, false},
        {"regulation, meter error", &TFMain::AAutoRegul, "ДЕМО-3Ф", &TFTest::RBMeasureCH, 0, true},
        {"verification, transducer", &TFMain::AAutoMistake, "ПРЕОБР-1", &TFTest::RBMeasureP, 0,
         false},
    };
    ChooseProgram({{10, 2}, {20, 2}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ChooseType(QString::fromUtf8(c.Type));
        // The ticks are set anew for each case, since a run limited to place 1 also ticks that
        // place's box on the main window.
        TickPlaces(false, true, true);
        Open(FMain->*c.Mode);
        (FTest->*c.Kind)->SetChecked(true);
        FTest->RGOutTelem->SetItemIndex(c.Output);
        // Some combinations may raise a message at the start. The answer lets the action return,
        // and the test does not check whether it was used.
        TDialogScript any;
        any.Answer(mrOk);
        FTest->AGo->Execute();
        // Places 2 and 3 were ticked. A run that takes the ticked places gives 0, 1, 1 for the
        // three flags, and one limited to place 1 gives 1, 0, 0. The second and third flags are
        // thus always the opposite of the first.
        EXPECT_EQ(Session->Run.Use1, c.EveryPlace ? 0 : 1);
        EXPECT_EQ(Session->Run.Use2, 1 - Session->Run.Use1);
        EXPECT_EQ(Session->Run.Use3, 1 - Session->Run.Use1);
        EXPECT_EQ(FMain->CBUseCh->GetChecked(0), !c.EveryPlace);
        FTest->AStop->Execute();
        FTest->Close();
        Take();
    }
}

TEST_F(RunControlTest, AHandRunSendsOnlyTheChangesAndWaitsForTheMode)
{
    struct Case {
        const char* Name;
        TRadioButton* TFTest::*Kind;
        int Output;
        std::function<void()> Before; // after the start, before the next AGo
        TTrans First, Last;
        bool GoOn;
    };
    // A default item stands for "nothing queued": QList::value returns one for an index outside
    // the list, including -1, so the first and last checks work on an empty list too.
    const TTrans none;
    // The start below uses 10 %, so 20 % is a real change for the second AGo to find.
    const auto percent = [] { FTest->DBPerTok->SetValue(Variant(20)); };
    // GoOn tells whether AGo stays enabled after the second start. With nothing to send there is
    // no mode to wait for and it does; once items are queued it is off until the mode is
    // confirmed. The energy case alters no setting, yet it queues items again because its mode has
    // been reached.
    const Case cases[] = {
        {"meter error, nothing changed", &TFTest::RBMeasureCH, 0, nullptr, none, none, true},
        {"meter error, a change",
         &TFTest::RBMeasureCH,
         0,
         percent,
         {"C", "go"},
         {"mode", "CE"},
         false},
        {"meter error, hand output after its reply",
         &TFTest::RBMeasureCH,
         2,
         [&] {
             // The reply is dispatched before the change of current. With it the second start
             // begins with the ":" item instead of the "C" item of the plain change.
             Session->Dispatcher()->DispatchReply(9, "SCEI");
             percent();
         },
         {":", "CEI"},
         {"mode", "CE"},
         false},
        {"power, a change", &TFTest::RBPower, 0, percent, {"C", "go"}, {"mode", "CP"}, false},
        {"energy, after the whole amount",
         &TFTest::RBEnergy,
         0,
         [] { Session->Dispatcher()->SetCurMode(TMeasureMode::Energy); },
         {"=", "go"},
         {"mode", "EL"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(FMain->AHand);
        (FTest->*c.Kind)->SetChecked(true);
        FTest->RGOutTelem->SetItemIndex(c.Output);
        FTest->DBPerTok->SetValue(Variant(10));
        ASSERT_TRUE(FTest->AGo->Execute());
        EXPECT_TRUE(FTest->AStop->GetEnabled());
        EXPECT_FALSE(FTest->GlobalTime->GetEnabled()) << "no elapsed time in hand mode";
        Take();
        FTest->EnableGo(); // the installation confirmed the mode
        if (c.Before)
            c.Before();
        ASSERT_TRUE(FTest->AGo->Execute());
        const Items items = Take();
        EXPECT_EQ(items.value(0), c.First);
        EXPECT_EQ(items.value(items.size() - 1), c.Last);
        EXPECT_EQ(FTest->AGo->GetEnabled(), c.GoOn);
        FTest->AStop->Execute();
        FTest->Close();
        Take();
    }
}

TEST_F(RunControlTest, AnAutomaticRunKeepsThePlacesItStartedWith)
{
    ChooseProgram({{10, 2}, {20, 2}});
    for (TAction* TFMain::*mode : {&TFMain::AAutoMistake, &TFMain::AAutoRegul}) {
        TickPlaces(true, true, false);
        Open(FMain->*mode);
        ASSERT_TRUE(FTest->AGo->Execute());
        ConfirmMeterError();
        TickPlaces(true, false, true);
        ASSERT_TRUE(FTest->ANext->Execute());
        // Verification keeps places 1 and 2 from its start although 1 and 3 are ticked by the time
        // of the move. Regulation reads the boxes again at the move, so there place 2 drops out
        // and place 3 comes in.
        const bool kept = mode == &TFMain::AAutoMistake;
        EXPECT_EQ(Session->Run.Use2, kept ? 1 : 0);
        EXPECT_EQ(Session->Run.Use3, kept ? 0 : 1);
        FTest->AStop->Execute();
        FTest->Close();
        Take();
    }
}

TEST_F(RunControlTest, StopClearsTheLinkAndAlwaysQueuesTheStopItems)
{
    ChooseProgram({{10, 2}, {20, 2}});
    Open(FMain->AAutoMistake);
    ASSERT_TRUE(FTest->AGo->Execute());
    // The start items are left in the queue on purpose and the link is marked busy. The stop must
    // discard them and go out regardless of the exchange in progress.
    Session->Engine()->SetBusy(true);
    // Both clocks get values other than zero, so the zeros checked after the stop show a reset and
    // not an untouched state.
    FTest->ElapsedSeconds = 70;
    FTest->LTime->SetCaption(QStringLiteral("1:10"));
    FTest->CountdownSeconds = 5;
    FTest->TTime->SetEnabled(true);
    Session->Dispatcher()->SetCurMode(TMeasureMode::MeterError);
    ASSERT_TRUE(FTest->AStop->Execute());
    EXPECT_EQ(Take(), StopItems) << "the queue emptied, then the stop";
    EXPECT_EQ(Session->Dispatcher()->CurMode(), TMeasureMode::None);
    EXPECT_FALSE(FTest->AStop->GetEnabled());
    EXPECT_TRUE(FTest->AGo->GetEnabled());
    EXPECT_FALSE(FTest->GlobalTime->GetEnabled());
    EXPECT_FALSE(FTest->TTime->GetEnabled());
    EXPECT_EQ(FTest->LTime->GetCaption(), QStringLiteral("0:00"));
    EXPECT_EQ(FTest->LTimeDec->GetCaption(), QStringLiteral("0:00"));
    EXPECT_EQ(FTest->ElapsedSeconds, 0);
    EXPECT_EQ(FTest->CountdownSeconds, 0);
    EXPECT_TRUE(FTest->PMistake->GetEnabled());
    EXPECT_TRUE(FTest->RGReg->GetEnabled());
    EXPECT_TRUE(FTest->PRGOut->GetEnabled());
    for (TAction* navigation : {FTest->ASelect, FTest->APrior, FTest->ANext})
        EXPECT_FALSE(navigation->GetEnabled());

    // With nothing queued at all, the stop still tells the installation.
    FTest->AStop->SetEnabled(true);
    ASSERT_TRUE(FTest->AStop->Execute());
    EXPECT_EQ(Take(), StopItems);
}

TEST_F(RunControlTest, ClosingTheWindowOrChoosingAWorkModeStopsARunFirst)
{
    ChooseProgram({{10, 2}, {20, 2}});
    // The null entry stands for closing the window, the others for executing a work mode during
    // the run. The cast is needed because the elements of a braced list in a range-for must share
    // one type, and a bare nullptr has its own.
    for (TAction* TFMain::*mode : {static_cast<TAction * TFMain::*>(nullptr), &TFMain::AHand,
                                   &TFMain::AAutoRegul, &TFMain::AAutoMistake}) {
        Open(FMain->AAutoMistake);
        ASSERT_TRUE(FTest->AGo->Execute());
        Take();
        if (mode)
            ASSERT_TRUE((FMain->*mode)->Execute());
        else
            FTest->Close();
        EXPECT_EQ(Take(), StopItems);
        EXPECT_FALSE(FTest->AStop->GetEnabled());
        EXPECT_FALSE(FTest->GlobalTime->GetEnabled());
        FTest->Close();
    }
    // Without a run, neither stops anything.
    Open(FMain->AHand);
    Take();
    FTest->Close();
    Open(FMain->AAutoRegul);
    EXPECT_TRUE(Take().isEmpty());
}

TEST_F(RunControlTest, TheTimersShowMinutesAndSecondsAndOnlyAWarmUpMovesOnByItself)
{
    // The handler adds a second before it shows the time: 64 becomes 65, shown as 1:05, and 719
    // becomes 720, shown as 12:00. Minutes have no leading zero and seconds have two digits.
    FTest->ElapsedSeconds = 64;
    FTest->GlobalTimeTimer(nullptr);
    EXPECT_EQ(FTest->LTime->GetCaption(), QStringLiteral("1:05"));
    FTest->ElapsedSeconds = 719;
    FTest->GlobalTimeTimer(nullptr);
    EXPECT_EQ(FTest->LTime->GetCaption(), QStringLiteral("12:00"));

    // The countdown subtracts first: 126 becomes 125, shown as 2:05, and the timer runs on because
    // the rest is above 0.
    FTest->StartCountdown(126);
    EXPECT_TRUE(FTest->TTime->GetEnabled());
    FTest->TTimeTimer(nullptr);
    EXPECT_EQ(FTest->LTimeDec->GetCaption(), QStringLiteral("2:05"));
    EXPECT_TRUE(FTest->TTime->GetEnabled());

    struct Case {
        const char* Name;
        int PointKind;
        int FromPoint;
        int ToPoint;
        bool Finished;
    };
    // Point kind 5 makes the end of the countdown move the run on, while kind 0 leaves it where it
    // is. From the last row there is nowhere to move, so the warm-up ends the run with the message
    // and the stop items.
    const Case cases[] = {
        {"ordinary point", 0, 1, 1, false},
        {"warm-up point", 5, 0, 1, false},
        {"warm-up as the last row", 5, 2, 2, true},
    };
    SetWarmUp(true);
    ChooseProgram({{10, 2}, {20, 2}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(FMain->AAutoMistake);
        ASSERT_TRUE(FTest->AGo->Execute());
        ConfirmMeterError();
        // Next goes forward from the warm-up row where the run starts, so FromPoint must be that
        // row or one after it. With a number that is not ahead the loop would not end.
        while (CurrentPoint() != c.FromPoint)
            DM->ADOTestBuf->Next();
        FTest->UpdateNavigation();
        Session->SetPointKind(c.PointKind);
        // A countdown of one second reaches 0 on the single tick below, which is the moment that
        // may trigger the move.
        FTest->StartCountdown(1);
        TDialogScript script;
        if (c.Finished)
            script.Answer(mrOk);
        FTest->TTimeTimer(nullptr);
        EXPECT_EQ(FTest->LTimeDec->GetCaption(), QStringLiteral("0:00"));
        EXPECT_FALSE(FTest->TTime->GetEnabled());
        EXPECT_EQ(CurrentPoint(), c.ToPoint);
        const Items items = Take();
        EXPECT_EQ(MessagesSaying(script, Finished), c.Finished ? 1 : 0);
        if (c.Finished)
            EXPECT_EQ(items, StopItems);
        else if (c.FromPoint != c.ToPoint)
            EXPECT_EQ(items.last(), (TTrans{"mode", "CE"}));
        else
            EXPECT_TRUE(items.isEmpty());
        // The kind is set back before the extra tick, so that this tick at 0 tests just the lower
        // limit and cannot move the run on again.
        Session->SetPointKind(0);
        FTest->TTimeTimer(nullptr);
        EXPECT_EQ(FTest->CountdownSeconds, 0) << "never below 0";
        FTest->AStop->Execute();
        FTest->Close();
        Take();
    }
}

TEST_F(RunControlTest, ResettingAPointClearsItsStatisticsAndCells)
{
    ChooseProgram({{10, 2}, {20, 2}});
    Open(FMain->AAutoMistake);
    // Two points give three entries, because the statistics are indexed by point number and entry
    // 0 is kept for the warm-up.
    ASSERT_EQ(Session->Run.PointStats.size(), 3);
    // The start of a meter-error run lays the result cells out.
    FTest->PrepareErrorGrid();
    for (TPointStats& stats : Session->Run.PointStats) {
        // The inner index counts places from 0, so 1 means place 2, the same as column 1 of
        // GridTest.
        stats.Last[1] = 0.5;
        stats.Count[1] = 4;
    }
    // The reset follows the cursor, so entry 2 and row 2 of GridView are the ones to be cleared.
    // Entry 1 and row 1 are filled with the same values to show that they survive.
    DM->ADOTestBuf->Last();
    FTest->GridTest->SetCells(1, 1, QStringLiteral("0.5"));
    FTest->GridTest->GetCellProperties(1, 1)->SetColor(LightRed);
    for (int row : {1, 2}) {
        FTest->GridView->SetCells(9, row, QStringLiteral("0.5"));
        FTest->GridView->GetCellProperties(9, row)->SetColor(LightRed);
    }
    FTest->ResetPointStatistics();
    // A cleared value is -201 and not 0, while the count does go back to 0. Code that looks for a
    // missing result has to tell the two apart.
    EXPECT_EQ(Session->Run.PointStats[2].Last[1], -201);
    EXPECT_EQ(Session->Run.PointStats[2].Count[1], 0);
    EXPECT_EQ(Session->Run.PointStats[1].Last[1], 0.5) << "only the current point";
    EXPECT_EQ(FTest->GridTest->GetCells(1, 1), QString());
    EXPECT_EQ(FTest->GridTest->GetCellProperties(1, 1)->GetColor(), clWhite);
    EXPECT_EQ(FTest->GridView->GetCells(9, 2), QString());
    EXPECT_EQ(FTest->GridView->GetCellProperties(9, 2)->GetColor(), clWhite);
    EXPECT_EQ(FTest->GridView->GetCells(9, 1), QStringLiteral("0.5")) << "only the current row";

    FTest->ResetAllStatistics();
    for (const TPointStats& stats : Session->Run.PointStats) {
        EXPECT_EQ(stats.Last[1], -201);
        EXPECT_EQ(stats.Mean[1], -201);
        EXPECT_EQ(stats.SKO[1], -201);
        EXPECT_EQ(stats.Count[1], 0);
    }
}

TEST_F(RunControlTest, TheExtraTestVerdictsAreColouredByWhatTheTestLooksFor)
{
    struct Case {
        const char* Name;
        int Mode;
        int Code;
        const char* Text;
        TColor Color;
    };
    // In an extra test the count field carries a verdict code: 3 is found for both kinds, while
    // not found is 2 for sensitivity and 1 for creep. Red marks the bad outcome, which is a
    // missing response for sensitivity and a present one for creep.
    const Case cases[] = {
        {"sensitivity found", 1, 3, "Есть", clWhite},
        {"sensitivity not found", 1, 2, "Нет", LightRed},
        {"creep found", 2, 3, "Есть", LightRed},
        {"creep not found", 2, 1, "Нет", clWhite},
    };
    ChooseProgram({{10, 2}});
    Open(FMain->AAutoMistake);
    FTest->PrepareErrorGrid();
    // Place 2 alone is in use, so the verdict belongs in column 1 of GridTest. The "x" written to
    // column 0 below must outlive the call.
    Session->Run.Use1 = 0;
    Session->Run.Use2 = 1;
    Session->Run.Use3 = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        DM->ADOTestBuf->First();
        DM->ADOTestBuf->Edit();
        DM->ADOTestBuf->FieldByName(QStringLiteral("PMode"))->SetAsInteger(c.Mode);
        DM->ADOTestBuf->Post();
        Session->Run.PointStats[1].Count[1] = c.Code;
        FTest->GridTest->SetCells(0, 1, QStringLiteral("x"));
        FTest->ShowExtraTestVerdicts();
        EXPECT_EQ(FTest->GridTest->GetCells(1, 1), QString::fromUtf8(c.Text));
        EXPECT_EQ(FTest->GridTest->GetCellProperties(1, 1)->GetColor(), c.Color);
        EXPECT_EQ(FTest->GridView->GetCells(4, 1), QString::fromUtf8(c.Text));
        EXPECT_EQ(FTest->GridView->GetCellProperties(4, 1)->GetColor(), c.Color);
        EXPECT_EQ(FTest->GridTest->GetCells(0, 1), QStringLiteral("x")) << "place 1 not in use";
    }
}

TEST_F(RunControlTest, TheTransducerAndCalibratorKindsRefuseExtraRows)
{
    // MoveBy counts from the first row, so row 2 is one step on. The cursor is put back on the
    // first row because the run takes its current point from it. The mark is made after Open,
    // since it changes the loaded copy of the program and not the stored one.
    const auto markExtraRow = [](int Row, int Mode) {
        DM->ADOTestBuf->First();
        DM->ADOTestBuf->MoveBy(Row - 1);
        DM->ADOTestBuf->Edit();
        DM->ADOTestBuf->FieldByName(QStringLiteral("PMode"))->SetAsInteger(Mode);
        DM->ADOTestBuf->Post();
        DM->ADOTestBuf->First();
    };
    ChooseProgram({{10, 2}, {20, 2}});

    // Regulation: the move onto the extra row is taken back.
    Open(FMain->AAutoRegul);
    FTest->RBKalib->SetChecked(true);
    markExtraRow(2, 1);
    ASSERT_TRUE(FTest->AGo->Execute());
    Take();
    Session->Dispatcher()->SetCurMode(TMeasureMode::Calibrator);
    FTest->UpdateNavigation();
    TDialogScript script;
    script.Answer(mrOk);
    // The move reaches row 2, is refused with the message and goes back to point 1. Nothing is
    // queued, so the installation keeps working on the point it already has.
    ASSERT_TRUE(FTest->ANext->Execute());
    ASSERT_EQ(script.Calls().size(), 1);
    EXPECT_EQ(script.Calls()[0].Text, QStringLiteral("В режиме калибратора мощности не возможно "
                                                     "проведение дополнительных тестов!"));
    EXPECT_EQ(CurrentPoint(), 1);
    EXPECT_TRUE(Take().isEmpty());
    EXPECT_FALSE(FTest->AGo->GetEnabled());
    EXPECT_TRUE(FTest->ANext->GetEnabled());
    EXPECT_TRUE(FTest->AStop->GetEnabled()) << "the run goes on at its point";
    FTest->AStop->Execute();
    FTest->Close();
    Take();

    // Automatic verification: a transducer run with an extra row anywhere does not start.
    ChooseType(QStringLiteral("ПРЕОБР-1"));
    Open(FMain->AAutoMistake);
    // The extra row is the second one while the run would start at the first, so the refusal shows
    // that the rows ahead are checked before the start.
    markExtraRow(2, 2);
    script.Answer(mrOk);
    ASSERT_TRUE(FTest->AGo->Execute());
    // The same script still holds the call from the regulation part, so the new message is the
    // second call, at index 1.
    ASSERT_EQ(script.Calls().size(), 2);
    EXPECT_EQ(script.Calls()[1].Text, QStringLiteral("В режиме измерения погрешности "
                                                     "преобразователя не должно быть "
                                                     "дополнительных тестов!"));
    EXPECT_TRUE(Take().isEmpty());
    EXPECT_FALSE(FTest->AStop->GetEnabled());
    EXPECT_TRUE(FTest->PMistake->GetEnabled());
}

TEST_F(RunControlTest, NeitherTheStopNorTheInstallationEnablesGoOverAFailedLoad)
{
    ChooseProgram({{10, 2}});
    // The trigger aborts an insert into the run's table when PMode is null, which makes the load
    // during Open fail. It has to be created after the program is stored and before the window
    // opens.
    ExecuteSql(QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON TTestBuf WHEN NEW.PMode IS "
                              "NULL BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    TDialogScript script;
    // The failed load reports itself while the window opens, so the answer must be ready before
    // Open.
    script.Answer(mrOk);
    Open(FMain->AAutoMistake);
    ASSERT_FALSE(FTest->Prepared());
    // No run has started, so the stop is enabled by hand to reach its code. After an ordinary run
    // it enables AGo again, and here it must not, because there is no complete table to run.
    FTest->AStop->SetEnabled(true);
    ASSERT_TRUE(FTest->AStop->Execute());
    EXPECT_FALSE(FTest->AGo->GetEnabled());
    // This is the other way to enable AGo, through the session as on a confirmed mode, and it must
    // respect the failed load too.
    Session->EnableGo();
    EXPECT_FALSE(FTest->AGo->GetEnabled());
}

} // namespace
