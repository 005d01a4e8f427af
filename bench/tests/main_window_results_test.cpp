// The result parsers: frames of the installation, in display code, through the reply dispatcher
// into the statistics, the test window's grids, the hand-mode lists and the chart, over a copy of
// the demo database with the test window opened by the main window's actions.
#include "bench/link/reply_dispatcher.h"
#include "bench/tests/expected_colors.h"
#include "bench/tests/run_window_fixture.h"
#include "components/color_string_grid.h"
#include "platform/db/field.h"
#include "platform/forms/chart.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/panels.h"
#include "platform/forms/std_labels.h"
#include "platform/rtl/number_format.h"
#include "testing/qstring_print.h"
#include "tools/simulator/display_code.h"

#include <optional>

namespace {

using namespace bench;
using namespace bench::test_support;
// The colour expected of a value cell that is within the limits or is not judged at all.
constexpr TColor White = TColor(0xFFFFFF);

// Each case feeds place 2 alone, so index 1 of the arrays changes while indexes 0 and 2 must stay
// as constructed. The divisor shows in the values 1 and 3: their squared deviations from 2 add up
// to 2, which over N = 2 gives a deviation of 1, while N - 1 would give 1.414.
TEST(PointStatistics, KeepTheLastValueTheMeanAndTheDeviationWithDivisorN)
{
    struct Case {
        const char* Name;
        std::vector<double> Values;
        // Tolerance is for SKO alone, and 0 asks for an exact deviation; the mean is compared
        // within 1e-9 in each case.
        double Mean, SKO, Tolerance;
    };
    // The values run from 64999.9775 to 65000.0225 and so centre on 65000. Their deviation is
    // 0.005 * sqrt((10 * 10 - 1) / 12) = 0.01436.
    std::vector<double> spread; // ten values 0.005 apart around 65000
    for (int i = 0; i < 10; ++i)
        spread.push_back(64999.9775 + 0.005 * i);
    // The three values near 65000 have a variance of about 6.7e-7, which is close to the spacing
    // of doubles around 65000 squared. A deviation computed as the difference of two large sums of
    // squares would lose it, so these rows hold Add to a method that works on differences from the
    // mean.
    const Case cases[] = {
        {"one value", {0.5}, 0.5, 0, 0},
        {"two values", {1, 3}, 2, 1, 0},
        {"negative values", {-0.15, -0.35}, -0.25, 0.1, 1e-15},
        {"last digits of a large value",
         {65000.001, 65000.002, 65000.003},
         65000.002,
         0.000816496581,
         1e-9},
        {"ten values spread around a large value", spread, 65000, 0.0143614066, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPointStats stats;
        // Add takes the place counted from 1, while the arrays are indexed from 0.
        for (double v : c.Values)
            stats.Add(2, v);
        EXPECT_EQ(stats.Count[1], int(c.Values.size()));
        EXPECT_EQ(stats.Last[1], c.Values.back());
        EXPECT_NEAR(stats.Mean[1], c.Mean, 1e-9);
        EXPECT_NEAR(stats.SKO[1], c.SKO, c.Tolerance);
        // A NaN, such as the root of a variance rounded below zero, fails this comparison too.
        EXPECT_GE(stats.SKO[1], 0);
        for (int other : {0, 2}) {
            EXPECT_EQ(stats.Count[other], 0);
            EXPECT_EQ(stats.Mean[other], -201) << "other places keep their no-value mark";
        }
    }
}

// Opens the test window in a chosen mode, feeds it frames and reads back what they changed. The
// helpers work on the shared Session, DM and FTest, so they are valid only after OpenAt. Those
// that use Point() also follow the current row of ADOTestBuf, so a test that moves the cursor
// changes what they read.
class ResultParsersTest : public TestWindowFixture {
protected:
    // The test window of a meter type over "Поверка 3ф" in Mode, standing on the first row of
    // PMode Kind, with the places given in use, limits ±1 and the grids laid out for meter errors;
    // outside hand mode a run is going on. ANext is recorded, not run.
    void OpenAt(TAction* Mode, std::array<int, 3> Use, int Kind = 0)
    {
        Open(Mode, Meter);
        Session->Run.Use1 = Use[0];
        Session->Run.Use2 = Use[1];
        Session->Run.Use3 = Use[2];
        // A flag left over from an earlier opening would take its place out of the count of
        // measurements, so each opening starts with none.
        Session->Run.PlaceError1 = Session->Run.PlaceError2 = Session->Run.PlaceError3 = 0;
        // No sequence is run here, so the limits and the point kind that RunSequence would store
        // are set by hand.
        Session->Run.MaxLim = 1;
        Session->Run.MinLim = -1;
        Session->SetPointKind(Kind);
        FTest->ResetAllStatistics();
        // One test may open the window several times, and the count must not carry over from case
        // to case.
        Moves = 0;
        FTest->PrepareErrorGrid();
        // Hand mode works without a table of points, so it needs neither the rows of the result
        // view nor a current row.
        if (Session->WorkMode() != HandMode) {
            FTest->FillResultView();
            // AStop enabled marks a run in progress. The end of the run disables it, and results
            // that come after that are not parsed.
            FTest->AStop->SetEnabled(true);
            FTest->PMistake->SetEnabled(false);
            GoToRowOfMode(Kind);
        }
        // The counter replaces the program's own step to the next point, so the current row stays
        // put and a test can go on reading the same point after a move.
        FTest->ANext->FOnExecute = [this](TObject*) { ++Moves; };
        // ANext enabled means that another point follows. A test of the last point disables it and
        // gets the end of the run instead.
        FTest->ANext->SetEnabled(true);
    }
    // Leaves the cursor on the first row of the kind, since the parsers and Point() work on the
    // current row. FAIL returns from this function alone: the test is marked as failed, but OpenAt
    // goes on with the cursor past the last row.
    void GoToRowOfMode(int PMode)
    {
        TDataSet* buf = DM->ADOTestBuf;
        for (buf->First(); !buf->GetEof(); buf->Next())
            if (buf->FieldByName(QStringLiteral("PMode"))->GetAsInteger() == PMode)
                return;
        FAIL() << "no row of PMode " << PMode;
    }
    // The point number serves as the index into PointStats and as the row of GridView, so both
    // must use the same numbering.
    static int Point()
    {
        return DM->ADOTestBuf->FieldByName(QStringLiteral("PNumPoint1"))->GetAsInteger();
    }
    // Hand mode gathers its values in element 0, the other modes in the element of the current
    // point. The reference is to the live element, so ask again after the cursor moves.
    static TPointStats& Stats()
    {
        return Session->Run.PointStats[Session->WorkMode() == HandMode ? 0 : Point()];
    }
    // One result frame of the installation as its display shows it.
    static void Receive(const QString& Text)
    {
        Session->Dispatcher()->HandleFrame(8, simulator::EncodeDisplayText(Text));
    }
    // In the layout for meter errors the column is the place counted from 0 and the values are in
    // row 1. After PrepareValueGrid the single value is in column 1 of row 0.
    static QString TestCell(int Col, int Row) { return FTest->GridTest->GetCells(Col, Row); }
    static TColor TestColor(int Col, int Row)
    {
        return FTest->GridTest->GetCellProperties(Col, Row)->GetColor();
    }
    // Each place has three columns: the last value, the mean and the deviation. Place p begins at
    // column 3p - 2, so place 2 has columns 4, 5 and 6.
    static QString ViewCell(int Col) { return FTest->GridView->GetCells(Col, Point()); }
    static TColor ViewColor(int Col)
    {
        return FTest->GridView->GetCellProperties(Col, Point())->GetColor();
    }
    // Everything a frame may change: every statistics element and every result cell.
    static QStringList State()
    {
        // Covers all points and cells, so a frame that must do nothing is also caught writing to
        // the wrong point. M2 is included because a change in it would otherwise show only in a
        // later deviation. Colours are not part of the snapshot.
        QStringList state;
        for (const TPointStats& s : Session->Run.PointStats)
            for (int i = 0; i < 3; ++i)
                state << QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(s.Last[i])
                             .arg(s.Mean[i])
                             .arg(s.SKO[i])
                             .arg(s.M2[i])
                             .arg(s.Count[i]);
        for (TColorStringGrid* grid : {FTest->GridTest, FTest->GridView})
            for (int row = 0; row < grid->GetRowCount(); ++row)
                for (int col = 0; col < grid->GetColCount(); ++col)
                    state << grid->GetCells(col, row);
        return state;
    }

    // Has to match what WorkMode() returns after AHand; otherwise OpenAt would look for a current
    // row and Stats() would read the element of a point.
    static constexpr int HandMode = 3;
    int Moves = 0;
};

// The frames share one window and nothing is reset between them, so each refused frame is compared
// with whatever the accepted ones before it left.
TEST_F(ResultParsersTest, AMeterErrorGoesToItsPlaceOrChangesNothing)
{
    OpenAt(FMain->AAutoMistake, {1, 1, 0});
    Session->Dispatcher()->SetCurMode(TMeasureMode::MeterError);
    struct Case {
        const char* Text;
        int Place; // 0: the frame changes nothing
        const char* Shown;
        double Value;
        const char* ErrorLine;
    };
    // The last frame gets as far as the number conversion, whose complaint appears in PError; the
    // other refused frames leave that line empty.
    const Case cases[] = {
        {"C2 -0.15", 2, "-0.15", -0.15, ""},
        {"C1 0.5", 1, "0.5", 0.5, ""},
        {"C1 -----", 0, "", 0, ""}, // the display's placeholder before a value
        {"C1 -", 0, "", 0, ""},
        {"C1 .", 0, "", 0, ""},
        {"C3 0.2", 0, "", 0, ""}, // place 3 is not in use
        {"C1 0.2U", 0, "", 0, ""},
        {"1.5", 0, "", 0, ""}, // no place
        {"C1 5-", 0, "", 0, "«5-» не является целым числом"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // Cleared each time, so that a message from the previous frame cannot pass for this one's.
        FTest->PError->SetCaption(QString());
        const QStringList before = State();
        // Read only for a frame that must be accepted, because Place 0 would give the index -1.
        const int count = c.Place ? Stats().Count[c.Place - 1] : 0;
        Receive(QString::fromUtf8(c.Text));
        EXPECT_EQ(FTest->PError->GetCaption(), QString::fromUtf8(c.ErrorLine));
        if (c.Place == 0) {
            EXPECT_EQ(State(), before);
            continue;
        }
        const int p = c.Place;
        EXPECT_EQ(TestCell(p - 1, 1), QString::fromUtf8(c.Shown));
        EXPECT_EQ(Stats().Last[p - 1], c.Value);
        EXPECT_EQ(Stats().Count[p - 1], count + 1);
        // The view formats the value with three decimals, so 0.5 becomes 0.500, while the large
        // cell above keeps the text as it came.
        EXPECT_EQ(ViewCell(3 * p - 2), FloatToStrF(c.Value, ffFixed, 7, 3));
    }
    // Place 2 has received a single value, so its mean equals that value and its deviation is
    // zero.
    EXPECT_EQ(ViewCell(4), "-0.150");
    EXPECT_EQ(ViewCell(5), "-0.150") << "the mean";
    EXPECT_EQ(ViewCell(6), "0.000") << "the deviation";
    // One measurement per place is short of the three that this test asks for.
    EXPECT_EQ(Moves, 0);
}

TEST_F(ResultParsersTest, AValueOnALimitIsInsideAndBeyondItLightRed)
{
    struct Case {
        const char* Text;
        TColor Color;
    };
    // The last value returns inside after a red one, which shows that the colour is set anew for
    // each value and does not stick.
    const Case cases[] = {
        {"C1 1", White},         {"C1 1.001", LightRed}, {"C1 -1", White},
        {"C1 -1.001", LightRed}, {"C1 0", White},
    };
    for (TAction* mode : {FMain->AAutoRegul, FMain->AAutoMistake}) {
        SCOPED_TRACE(mode->GetName().toStdString());
        OpenAt(mode, {1, 0, 0});
        Session->Dispatcher()->SetCurMode(TMeasureMode::MeterError);
        // Taken before the first frame. After 1 and 1.001 the mean is 1.0005, itself beyond the
        // limit, and its cell must still keep this colour.
        const TColor meanColor = ViewColor(2);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Text);
            Receive(QString::fromUtf8(c.Text));
            EXPECT_EQ(TestColor(0, 1), c.Color);
            EXPECT_EQ(ViewColor(1), c.Color);
            EXPECT_EQ(ViewColor(2), meanColor) << "the mean is not judged";
        }
        Close();
    }
}

// The warm-up row is point 0, whose row of the result view holds the titles: its errors show in
// the large cells only.
TEST_F(ResultParsersTest, AWarmUpErrorLeavesTheResultViewsTitles)
{
    // Switched on and posted before OpenAt, which needs a row of PMode 5 to stand on.
    TDataSet* hand = DM->ADOHand;
    hand->Edit();
    hand->FieldByName(QStringLiteral("PProgon"))->SetAsBoolean(true);
    hand->Post();
    OpenAt(FMain->AAutoMistake, {1, 0, 0}, 5);
    // The checks below mean something only if the row found really is point 0.
    ASSERT_EQ(Point(), 0);
    Session->Dispatcher()->SetCurMode(TMeasureMode::MeterError);
    QStringList titles;
    for (int col = 0; col < FTest->GridView->GetColCount(); ++col)
        titles << FTest->GridView->GetCells(col, 0);
    // 1.5 is beyond the limit of 1, so a stray write to the titles would show as light red as well
    // as in the text.
    Receive(QStringLiteral("C1 1.5"));
    EXPECT_EQ(TestCell(0, 1), QStringLiteral("1.5"));
    EXPECT_EQ(Stats().Count[0], 1);
    for (int col = 0; col < FTest->GridView->GetColCount(); ++col) {
        EXPECT_EQ(FTest->GridView->GetCells(col, 0), titles.value(col)) << col;
        EXPECT_NE(FTest->GridView->GetCellProperties(col, 0)->GetColor(), LightRed) << col;
    }
}

// A point is complete when the counts of the places in use, leaving out flagged ones, average 3.
// In the second case the counts 3, 1 and 0 average 1.33, so there is no move although place 1 has
// its three. With every place flagged nothing is left to wait for, and the next frame moves on.
TEST_F(ResultParsersTest, AnAutomaticPointMovesOnWhenItsPlacesHaveTheirMeasurements)
{
    struct Case {
        const char* Name;
        std::array<int, 3> Use;
        // Goes into PlaceError1 to PlaceError3, the same flags that an installation error sets.
        std::array<int, 3> Flagged;
        QStringList Frames;
        // The total since the window was opened, not the moves of one frame. Entries beyond the
        // number of frames are not read.
        int MovesAfterEachFrame[4];
    };
    // "Поверка 3ф" asks for 3 measurements per point.
    const Case cases[] = {
        {"places 1 and 3, place 3 flagged",
         {1, 0, 1},
         {0, 0, 1},
         {"C1 0.1", "C1 0.2", "C3 0.3", "C1 0.3"},
         {0, 0, 0, 1}},
        {"three places: the mean of their counts",
         {1, 1, 1},
         {0, 0, 0},
         {"C1 0.1", "C1 0.1", "C1 0.1", "C2 0.1"},
         {0, 0, 0, 0}},
        {"every place flagged: the point is complete", {1, 1, 0}, {1, 1, 0}, {"C2 0.1"}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenAt(FMain->AAutoMistake, c.Use);
        Session->Dispatcher()->SetCurMode(TMeasureMode::MeterError);
        // Set after OpenAt, which clears the flags.
        Session->Run.PlaceError1 = c.Flagged[0];
        Session->Run.PlaceError2 = c.Flagged[1];
        Session->Run.PlaceError3 = c.Flagged[2];
        for (int i = 0; i < c.Frames.size(); ++i) {
            Receive(c.Frames[i]);
            EXPECT_EQ(Moves, c.MovesAfterEachFrame[i]) << "after " << c.Frames[i].toStdString();
        }
        Close();
    }
    // Counts 3, 3, 2 make a mean below 3; the third place's third value completes the point.
    OpenAt(FMain->AAutoMistake, {1, 1, 1});
    Session->Dispatcher()->SetCurMode(TMeasureMode::MeterError);
    // The eight frames give a mean of 8 / 3 = 2.67, which would round to 3, so a rounded mean
    // would move one frame too early.
    for (const char* frame : {"C1 0", "C1 0", "C1 0", "C2 0", "C2 0", "C2 0", "C3 0", "C3 0"})
        Receive(QString::fromLatin1(frame));
    EXPECT_EQ(Moves, 0);
    Receive(QStringLiteral("C3 0"));
    EXPECT_EQ(Moves, 1);
    Close();

    // The last point complete: the run ends, once.
    OpenAt(FMain->AAutoMistake, {1, 0, 0});
    Session->Dispatcher()->SetCurMode(TMeasureMode::MeterError);
    // With no next point to go to, completing this one has to end the run.
    FTest->ANext->SetEnabled(false);
    TDialogScript dialogs;
    // One answer for the one box expected; a second box would find none.
    dialogs.Answer(mrOk);
    for (const char* frame : {"C1 0", "C1 0", "C1 0"})
        Receive(QString::fromLatin1(frame));
    EXPECT_EQ(Moves, 0);
    ASSERT_EQ(dialogs.Calls().size(), 1);
    EXPECT_EQ(dialogs.Calls()[0].Text, "Тест завершен");
    EXPECT_FALSE(FTest->AStop->GetEnabled()) << "the run stopped";
    Receive(QStringLiteral("C1 0"));
    EXPECT_EQ(dialogs.Calls().size(), 1) << "a late result after the end is not parsed";
}

// One frame sets the verdict of one place. With two place marks in a frame the higher place gets
// it, whichever comes first in the text.
TEST_F(ResultParsersTest, SensitivityAndCreepRecordAVerdictPerPlace)
{
    struct Case {
        const char* Name;
        TMeasureMode Mode; // confirmed measurement mode
        const char* Text;
        int Place;
        const char* Shown;
        // For these tests Count holds a verdict code and not a number of values: 0 for no verdict,
        // 1 for "- - -", 2 for "= = =" and 3 for "Есть".
        int Code;
        bool LightRed;
    };
    // "Есть" is the wanted result for sensitivity and the unwanted one for creep, so only creep
    // paints it light red.
    const Case cases[] = {
        {"sensitivity found", TMeasureMode::Sensitivity, "ЧC3 ПP", 3, "Есть", 3, false},
        {"two place marks: the higher place", TMeasureMode::Sensitivity, "ЧC3ЧC1 ПP", 3, "Есть", 3,
         false},
        {"two place marks, the higher last", TMeasureMode::Creep, "CC1CC2 Z", 2, "- - -", 1, false},
        {"sensitivity, nothing yet", TMeasureMode::Sensitivity, "ЧC2 Z", 2, "- - -", 1, false},
        {"sensitivity, pulses", TMeasureMode::Sensitivity, "ЧC1 [", 1, "= = =", 2, false},
        {"sensitivity, no mark", TMeasureMode::Sensitivity, "ЧC1 1", 1, "", 0, false},
        {"creep found", TMeasureMode::Creep, "CC1 ERR", 1, "Есть", 3, true},
        {"creep, nothing", TMeasureMode::Creep, "CC2 Z", 2, "- - -", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenAt(FMain->AAutoMistake, {1, 1, 1}, 1); // the verdicts do not look at the row
        Session->Dispatcher()->SetCurMode(c.Mode);
        // A finished test leaves this at 1 and later replies are then ignored, so each case starts
        // from 0.
        Session->Dispatcher()->SetSensCreepDone(0);
        Receive(QString::fromUtf8(c.Text));
        EXPECT_EQ(TestCell(c.Place - 1, 1), QString::fromUtf8(c.Shown));
        EXPECT_EQ(Stats().Count[c.Place - 1], c.Code);
        EXPECT_EQ(TestColor(c.Place - 1, 1) == LightRed, c.LightRed);
        EXPECT_EQ(Session->Dispatcher()->SensCreepDone(), 0) << "two places still wait";
        EXPECT_EQ(Moves, 0);
        Close();
    }
}

// Only "found" brings the end nearer, and every place in use must reach it; a place not in use is
// not a substitute. A text ending in E ends the test whatever the verdicts are.
TEST_F(ResultParsersTest, AnExtraTestEndsOnceWhenEveryPlaceFoundItOrTheTextEndsInE)
{
    struct Case {
        const char* Name;
        TAction* TFMain::*Mode;
        std::array<int, 3> Use;
        QStringList Frames;
        bool Completes;
        // The box shown at the end; an empty text means that no box may appear.
        const char* Message;
    };
    const Case cases[] = {
        {"places 1 and 3 found", &TFMain::AAutoMistake, {1, 0, 1}, {"ЧC1 ПP", "ЧC3 ПP"}, true, ""},
        {"one place of two found", &TFMain::AAutoMistake, {1, 0, 1}, {"ЧC3 ПP"}, false, ""},
        {"ended without a verdict", &TFMain::AAutoMistake, {1, 1, 1}, {"ЧC2 1E"}, true, ""},
        {"a place not in use found", &TFMain::AAutoMistake, {1, 0, 0}, {"ЧC2 ПP"}, false, ""},
        {"regulation",
         &TFMain::AAutoRegul,
         {1, 0, 0},
         {"ЧC1 ПP"},
         true,
         "Тест чучствительности закончен!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenAt(FMain->*c.Mode, c.Use, 1);
        Session->Dispatcher()->SetCurMode(TMeasureMode::Sensitivity);
        Session->Dispatcher()->SetSensCreepDone(0);
        // The 40 seconds stand for a test still under way: completion must cut the countdown to 0,
        // and anything less must leave it alone.
        FTest->CountdownSeconds = 40;
        FTest->LTimeDec->SetCaption(QStringLiteral("0:40"));
        TDialogScript dialogs;
        if (*c.Message)
            dialogs.Answer(mrOk);
        for (const QString& frame : c.Frames)
            Receive(frame);
        EXPECT_EQ(Session->Dispatcher()->SensCreepDone(), c.Completes ? 1 : 0);
        EXPECT_EQ(FTest->CountdownSeconds, c.Completes ? 0 : 40);
        EXPECT_EQ(FTest->LTimeDec->GetCaption(), c.Completes ? "0:00" : "0:40");
        // Automatic verification goes on to the next point by itself, while regulation reports the
        // end in a box and stays where it is.
        const bool automatic = c.Mode == &TFMain::AAutoMistake;
        EXPECT_EQ(Moves, c.Completes && automatic ? 1 : 0);
        ASSERT_EQ(dialogs.Calls().size(), *c.Message ? 1 : 0);
        if (*c.Message) {
            EXPECT_EQ(dialogs.Calls()[0].Text, QString::fromUtf8(c.Message));
        }
        // The test ended: a late reply changes nothing.
        const QStringList before = State();
        Receive(QStringLiteral("ЧC1 Z"));
        // A test still under way may record this reply, so only the ended ones are compared.
        if (c.Completes) {
            EXPECT_EQ(State(), before);
        }
        Close();
    }
}

TEST_F(ResultParsersTest, HandModeListsEveryValueAndDrawsItWithTheLimits)
{
    OpenAt(FMain->AHand, {1, 1, 0});
    Session->Dispatcher()->SetCurMode(TMeasureMode::MeterError);
    // The point counts below hold only if the chart starts empty.
    FTest->ClearChart();
    // 0.0625 and 0.1875 are exact in binary and lie halfway between thousandths: 62.5 goes to 62
    // and 187.5 to 188. Their mean is 0.125 and their deviation 0.0625, which is listed as 0.062.
    for (const char* frame : {"C1 0.0625", "C1 0.1875", "C2 2"})
        Receive(QString::fromLatin1(frame));

    // Each place has a list of its own; this is place 1's, and it gets two of the three frames.
    TDataSet* list = DM->RXchan1;
    ASSERT_EQ(list->GetRecordCount(), 2);
    list->First();
    const auto field = [&](const char* Name) {
        return list->FieldByName(QString::fromLatin1(Name))->GetAsFloat();
    };
    EXPECT_EQ(field("Index"), 1);
    EXPECT_EQ(field("Result"), 0.062) << "halves go to the even thousandth";
    list->Next();
    EXPECT_EQ(field("Index"), 2);
    EXPECT_EQ(field("Result"), 0.188);
    EXPECT_EQ(field("Middle"), 0.125);
    EXPECT_EQ(field("SKO"), 0.062);
    EXPECT_EQ(field("max"), 1);
    EXPECT_EQ(field("min"), -1);
    EXPECT_EQ(DM->RXchan2->GetRecordCount(), 1);

    // Three series per place in the order value, mean and deviation, then the upper and the lower
    // limit: 3 * 3 + 2 = 11. Place p begins at index 3(p - 1), and the limits are at 9 and 10.
    const std::array<TLineSeries*, 11> series = FTest->ChartSeries();
    struct Expected {
        int Series;
        std::vector<double> Y;
        TColor Color;
    };
    // TColor keeps red in its low byte, so 0x0000FF is red and 0xFF0000 blue. Place 3 is not in
    // use and its series stays empty.
    const Expected expected[] = {
        {0, {0.062, 0.188}, TColor(0x0000FF)},
        {1, {0.062, 0.125}, TColor(0x0000FF)},
        {2, {0, 0.062}, TColor(0x0000FF)},
        {3, {2}, TColor(0xFF0000)},
        {6, {}, TColor(0x008000)},
        {9, {1, 1, 1}, TColor(0)},
        {10, {-1, -1, -1}, TColor(0)},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.Series + 1);
        const TLineSeries* s = series[size_t(e.Series)];
        // Stops the test on a wrong count, since the loop below indexes Y by the number of points
        // in the series.
        ASSERT_EQ(s->Count(), int(e.Y.size()));
        for (int i = 0; i < s->Count(); ++i) {
            EXPECT_EQ(s->Points(i).Y, e.Y[size_t(i)]);
            EXPECT_EQ(s->Points(i).Color, e.Color);
        }
    }
    // Place 1's two points reach x = 2, place 2's one x = 1; the limits follow the longest.
    EXPECT_EQ(series[0]->Points(1).X, 2);
    EXPECT_EQ(series[3]->Points(0).X, 1);
    EXPECT_EQ(series[9]->Points(2).X, 2);
    EXPECT_EQ(TestColor(1, 1), LightRed) << "2 is beyond the limit";
    EXPECT_EQ(TestColor(0, 1), White);
    EXPECT_EQ(Session->Run.PointStats[0].Count[0], 2);
}

TEST_F(ResultParsersTest, AValueOfTheOtherKindsTakesPlaceOne)
{
    // Regulation: a calibrator's value is never judged, a transducer's is.
    OpenAt(FMain->AAutoRegul, {1, 0, 0});
    // Replaces the layout for meter errors from OpenAt with the one for a single value, whose cell
    // is in column 1 of row 0.
    FTest->PrepareValueGrid();
    Session->Dispatcher()->SetCurMode(TMeasureMode::Calibrator);
    FTest->RBKalib->SetChecked(true);
    Receive(QStringLiteral("A5"));
    EXPECT_EQ(TestCell(1, 0), "5") << "the calibrator's first character is no part of the value";
    // 5 is well beyond the limit of 1 and stays white, whereas the transducer's 7 below turns red.
    EXPECT_EQ(TestColor(1, 0), White);
    EXPECT_EQ(ViewCell(1), "5.000");
    Session->Dispatcher()->SetCurMode(TMeasureMode::TransducerError);
    FTest->RBMeasureP->SetChecked(true);
    Receive(QStringLiteral("7"));
    EXPECT_EQ(TestColor(1, 0), LightRed);
    // Changing the mode does not clear the statistics: 5 and 7 together give the mean 6 and the
    // deviation 1.
    EXPECT_EQ(ViewCell(2), "6.000");
    EXPECT_EQ(ViewCell(3), "1.000");
    Close();

    // Automatic verification of a transducer moves on after the point's measurements.
    OpenAt(FMain->AAutoMistake, {1, 0, 0});
    FTest->PrepareValueGrid();
    Session->Dispatcher()->SetCurMode(TMeasureMode::TransducerError);
    FTest->RBMeasureP->SetChecked(true);
    for (const char* frame : {"0.1", "0.2"})
        Receive(QString::fromLatin1(frame));
    EXPECT_EQ(Moves, 0);
    // The third measurement completes the point, as it does for meter errors.
    Receive(QStringLiteral("0.3"));
    EXPECT_EQ(Moves, 1);
    EXPECT_EQ(ViewCell(2), "0.200");

    // Switched off while the window stays open: the kind of frame that has just been counted must
    // now leave no trace.
    Session->Run.Use1 = 0;
    const QStringList before = State();
    Receive(QStringLiteral("0.4"));
    EXPECT_EQ(State(), before) << "place 1 not in use";
}

// Unlike the other kinds, an energy frame only puts its text into the cell. The end of the output
// is seen as a change of the confirmed mode from Energy to EnergyDone.
TEST_F(ResultParsersTest, TheEnergyOutputShowsItsTextAndEndsWithEPoint)
{
    OpenAt(FMain->AHand, {1, 0, 0});
    FTest->PrepareValueGrid();
    struct Case {
        const char* Text;
        const char* Shown; // nullptr: the cell keeps its text
        TMeasureMode ModeAfter;
    };
    const Case cases[] = {
        {"L 12.5", "12.5", TMeasureMode::Energy},
        {"L.75", "75", TMeasureMode::Energy}, // a leading point is dropped
        {"L 1U", nullptr, TMeasureMode::Energy},
        {"E.", "", TMeasureMode::EnergyDone}, // the last result: nothing is parsed after it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // Set again for each case, so that none depends on the mode the one before it left.
        Session->Dispatcher()->SetCurMode(TMeasureMode::Energy);
        // A known text tells a cell left alone from one set to empty: "L 1U" keeps it and "E."
        // clears it.
        FTest->GridTest->SetCells(1, 0, QStringLiteral("before"));
        Receive(QString::fromLatin1(c.Text));
        EXPECT_EQ(TestCell(1, 0), c.Shown ? QString::fromLatin1(c.Shown) : "before");
        EXPECT_EQ(Session->Dispatcher()->CurMode(), c.ModeAfter);
    }
    EXPECT_EQ(Session->Run.PointStats[0].Count[0], 0) << "the energy output keeps no statistics";
}

TEST_F(ResultParsersTest, AnInstallationErrorMarksThePlacesCell)
{
    OpenAt(FMain->AAutoMistake, {1, 1, 0});
    // The digit after ERR is the error's code and the C mark names the place. The flag set here is
    // the one that takes the place out of the count of measurements when a point is checked for
    // completion.
    Receive(QStringLiteral("ERR7 C2"));
    EXPECT_EQ(TestCell(1, 1), "Err7");
    EXPECT_EQ(Session->Run.PlaceError2, 1);
    EXPECT_EQ(Session->Run.PlaceError1, 0);
    // After a stop the cells are gone; the error is still shown and flagged.
    FTest->ClearCurrentGrid();
    // Cleared so that the message of error 7 cannot pass for that of error 4.
    FTest->PError->SetCaption(QString());
    Receive(QStringLiteral("ERR4 C1"));
    EXPECT_EQ(Session->Run.PlaceError1, 1);
    EXPECT_EQ(FTest->PError->GetCaption(), ErrorText(4));
}

} // namespace
