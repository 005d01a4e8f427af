// The test window in its work modes, opened by the main window's actions over a copy of the demo
// database, with the installation simulator on a real pseudo-terminal.
#include "bench/data_module.h"
#include "bench/link/link_engine.h"
#include "bench/link/reply_dispatcher.h"
#include "bench/main_window.h"
#include "bench/records/settings.h"
#include "bench/run_window.h"
#include "bench/tests/expected_colors.h"
#include "bench/tests/run_window_fixture.h"
#include "bench/threaded_timer.h"
#include "components/color_string_grid.h"
#include "components/toolbar_button.h"
#include "editors/db_check_box.h"
#include "editors/db_combo_box.h"
#include "editors/db_number_edit.h"
#include "grid/columns/column.h"
#include "grid/db_grid.h"
#include "platform/db/ado_command.h"
#include "platform/forms/actions.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/pages.h"
#include "platform/forms/panels.h"
#include "platform/forms/std_labels.h"
#include "platform/winapi/gdi.h"
#include "testing/forms_fixture.h"
#include "testing/users_numeric_locale.h"

#include <QFontMetrics>
#include <functional>

#include <cmath>

namespace {

using namespace bench;
using namespace bench::test_support;

// The helpers look at the window from outside: StoreKind prepares the settings it opens with,
// Kind, CheckedKind and ShownKindPanel tell what it has chosen, and HandField reaches the hand
// table's current row.
class TestWindowTest : public TestWindowFixture {
protected:
    // Reads the settings first and changes one of them, so the other choices survive. Call it
    // before Open, as the window takes the stored kind when it opens.
    static void StoreKind(int Regim)
    {
        TRegIniFile ini = Ini();
        TMeasureSettings settings = ReadMeasureSettings(ini);
        settings.Regim = Regim;
        WriteMeasureSettings(ini, settings);
    }
    static TRadioButton* Kind(int Tag)
    {
        // The array order fixes the numbers used throughout: 0 power, 1 meter error, 2 transducer
        // error, 3 calibrator, 4 energy. The tag is not checked, so keep it within 0 to 4.
        return std::array{FTest->RBPower, FTest->RBMeasureCH, FTest->RBMeasureP, FTest->RBKalib,
                          FTest->RBEnergy}[size_t(Tag)];
    }
    static int CheckedKind()
    {
        for (int tag = 0; tag < 5; ++tag)
            if (Kind(tag)->GetChecked())
                return tag;
        // Reached when no button is ticked. -1 matches none of the expected kinds, so such a
        // window fails the comparison.
        return -1;
    }
    static TPanel* ShownKindPanel()
    {
        TPanel* shown = nullptr;
        // Goes through the whole list instead of stopping at the first visible panel, so that a
        // second one is noticed. With none visible the result is null.
        for (TPanel* panel : {FTest->PHPower, FTest->PHMistakeCH, FTest->PHMistakePR,
                              FTest->PHKalib, FTest->PHEnergy})
            if (panel->GetVisible()) {
                EXPECT_EQ(shown, nullptr) << "two kind panels shown";
                shown = panel;
            }
        return shown;
    }
    static TField* HandField(const char* Name)
    {
        return DM->ADOHand->FieldByName(QString::fromLatin1(Name));
    }
};

TEST_F(TestWindowTest, EachWorkModeSetsUpItsControls)
{
    struct Case {
        const char* Name;
        // A pointer to member: the table names the action, and FMain->*c.Mode picks it from the
        // main window when the case runs.
        TAction* TFMain::*Mode;
        QString Type;
        QString Caption;
        bool Time, Navigator, Number, ParamPreobr, MeasureTime, Hand;
        // Which kind buttons are enabled, by tag. A meter is not offered kind 2 and a transducer
        // not kind 1; hand mode adds power and energy, and verification leaves a single kind.
        std::array<bool, 5> Kinds;
        // Kind 0 is offered in hand mode alone. The other modes fall back to their first enabled
        // kind, hence the meter or transducer error panel there.
        TPanel* TFTest::*Panel; // with the stored kind 0
        bool FictiveAEnabled, FictiveAChecked, CountColumn;
    };
    // Before each opening: the fictive input possible, "Ввод фиктивного" of the working table
    // ticked but disabled, the measurement count column hidden; hand mode leaves all three.
    const Case cases[] = {
        {"verification, meter",
         &TFMain::AAutoMistake,
         Meter,
         "Поверка",
         true,
         false,
         true,
         false,
         false,
         false,
         {false, true, false, false, false},
         &TFTest::PHMistakeCH,
         false,
         false,
         true},
        {"verification, transducer",
         &TFMain::AAutoMistake,
         Transducer,
         "Поверка",
         true,
         false,
         true,
         false,
         false,
         false,
         {false, false, true, false, false},
         &TFTest::PHMistakePR,
         false,
         false,
         true},
        {"regulation, meter",
         &TFMain::AAutoRegul,
         Meter,
         "Режим регулировки",
         true,
         true,
         false,
         false,
         false,
         false,
         {false, true, false, true, false},
         &TFTest::PHMistakeCH,
         true,
         true,
         false},
        {"regulation, transducer",
         &TFMain::AAutoRegul,
         Transducer,
         "Режим регулировки",
         true,
         true,
         false,
         false,
         false,
         false,
         {false, false, true, true, false},
         &TFTest::PHMistakePR,
         true,
         true,
         false},
        {"hand, meter",
         &TFMain::AHand,
         Meter,
         "Ручной режим",
         false,
         false,
         false,
         true,
         true,
         true,
         {true, true, false, true, true},
         &TFTest::PHPower,
         false,
         true,
         false},
        {"hand, transducer",
         &TFMain::AHand,
         Transducer,
         "Ручной режим",
         false,
         false,
         false,
         true,
         true,
         true,
         {true, false, true, true, true},
         &TFTest::PHPower,
         false,
         true,
         false},
    };
    // Fixes the starting kind. Opening and closing writes the kind in use back to the settings, so
    // later cases may start from the kind their predecessor left.
    StoreKind(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // These lines set the state described above the table, mostly the opposite of what a mode
        // should produce. The tick is set while the box is enabled, and the box is disabled
        // afterwards.
        FTest->DBFictive->SetEnabled(true);
        FTest->DBFictiveA->SetEnabled(true);
        FTest->DBFictiveA->SetChecked(true);
        FTest->DBFictiveA->SetEnabled(false);
        FTest->DBGrid->ColumnByFieldName(QStringLiteral("PCountMeasure"))->SetVisible(false);
        // Enabled on purpose: opening has to switch it off, as the moves between points are not
        // available before a run.
        FTest->ANext->SetEnabled(true);

        Open(FMain->*c.Mode, c.Type);
        EXPECT_EQ(FTest->GetCaption(), c.Caption);
        EXPECT_EQ(FTest->PTime->GetVisible(), c.Time);
        EXPECT_EQ(FTest->PNavigator->GetVisible(), c.Navigator);
        EXPECT_EQ(FTest->PNumber->GetVisible(), c.Number);
        EXPECT_FALSE(FTest->PReport->GetVisible());
        EXPECT_TRUE(FTest->PView->GetVisible());
        EXPECT_EQ(FTest->GBParamPreobr->GetVisible(), c.ParamPreobr);
        EXPECT_EQ(FTest->GBTime->GetVisible(), c.MeasureTime);
        // The meter's outputs take the place of hidden measurement parameters: no empty block.
        EXPECT_EQ(FTest->PRGOut->GetLeft(),
                  c.MeasureTime ? FTest->GBTime->BoundsRect().right : FTest->GBTime->GetLeft());
        EXPECT_EQ(FTest->PHand->GetVisible(), c.Hand);
        EXPECT_EQ(FTest->PMistake->GetVisible(), !c.Hand);
        EXPECT_TRUE(FTest->GridTest->GetVisible());
        for (TAction* move : {FTest->ASelect, FTest->APrior, FTest->ANext})
            EXPECT_FALSE(move->GetEnabled()) << move->GetName().toStdString();
        for (int tag = 0; tag < 5; ++tag)
            EXPECT_EQ(Kind(tag)->GetEnabled(), c.Kinds[size_t(tag)]) << "kind " << tag;
        EXPECT_EQ(ShownKindPanel(), FTest->*c.Panel);
        EXPECT_EQ(FTest->DBFictiveA->GetEnabled(), c.FictiveAEnabled);
        EXPECT_EQ(FTest->DBFictiveA->GetChecked(), c.FictiveAChecked);
        EXPECT_EQ(FTest->DBGrid->ColumnByFieldName(QStringLiteral("PCountMeasure"))->GetVisible(),
                  c.CountColumn);
        // One entry per row of the working table and one more, since points are numbered from 1
        // and index 0 exists as well. Hand mode has the single entry 0.
        EXPECT_EQ(Session->Run.PointStats.size(),
                  c.Hand ? 1 : DM->ADOTestBuf->GetRecordCount() + 1);
        Close();
        // Closing has to clear the mode; otherwise the next case would open over the old one.
        EXPECT_EQ(Session->WorkMode(), 0);
    }
}

// The source parameters and the result cells lie inside their group boxes, under the captions
// "Параметры источника" and "Результат " and inside the frames, in hand mode and in verification.
TEST_F(TestWindowTest, TheParameterAndResultGroupsShowTheirCaptionsAndFrames)
{
    for (TAction* TFMain::*mode : {&TFMain::AHand, &TFMain::AAutoMistake}) {
        Open(FMain->*mode, Meter);
        // The parameter group holds two panels of which one is shown: PHand in hand mode, PMistake
        // otherwise. The visible one is measured.
        const std::pair<TGroupBox*, TControl*> groups[] = {
            {FTest->GBParam, FTest->PHand->GetVisible() ? FTest->PHand : FTest->PMistake},
            {FTest->GBResult, FTest->GridTest}};
        for (const auto& [group, content] : groups) {
            const int caption = QFontMetrics(FontOf(group->GetFont()->GetHandle())).height();
            // The frame takes a pixel at the left, right and bottom, the caption a text line at
            // the top. The line height comes from the group's own font, so the check holds at
            // another font size.
            const TRect inner(1, caption, group->GetWidth() - 1, group->GetHeight() - 1);
            const TRect bounds = content->BoundsRect();
            EXPECT_TRUE(bounds.left >= inner.left && bounds.top >= inner.top &&
                        bounds.right <= inner.right && bounds.bottom <= inner.bottom)
                << content->GetName().toStdString() << " at " << bounds.left << "," << bounds.top
                << "-" << bounds.right << "," << bounds.bottom << " in "
                << group->GetName().toStdString();
            // A control shrunk to nothing would also lie inside the frame, so the content must
            // fill more than half of the group's height.
            EXPECT_GT(bounds.bottom - bounds.top, group->GetHeight() / 2);
        }
        Close();
    }
}

TEST_F(TestWindowTest, TheStoredKindIsTakenWhenOfferedElseTheFirstOffered)
{
    struct Case {
        const char* Name;
        TAction* TFMain::*Mode;
        QString Type;
        int Stored, Checked;
        TPanel* TFTest::*Panel;
    };
    // Kind 1 is not offered for a transducer, so 2 is taken; energy, 4, gives way to 1 in
    // verification; 7 is no kind at all and gives 0. The regulation and energy-in-hand cases keep
    // what was stored, as the mode offers it.
    const Case cases[] = {
        {"meter error stored, transducer", &TFMain::AAutoMistake, Transducer, 1, 2,
         &TFTest::PHMistakePR},
        {"energy stored, verification", &TFMain::AAutoMistake, Meter, 4, 1, &TFTest::PHMistakeCH},
        {"calibrator stored, regulation", &TFMain::AAutoRegul, Meter, 3, 3, &TFTest::PHKalib},
        {"energy stored, hand", &TFMain::AHand, Meter, 4, 4, &TFTest::PHEnergy},
        {"out of range stored, hand", &TFMain::AHand, Meter, 7, 0, &TFTest::PHPower},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        StoreKind(c.Stored);
        Open(FMain->*c.Mode, c.Type);
        EXPECT_EQ(CheckedKind(), c.Checked);
        EXPECT_EQ(ShownKindPanel(), FTest->*c.Panel);
        Close();
        // The kind written back is the one used, not the one read: after the first case the
        // settings hold 2 although 1 was stored. StoreKind therefore runs anew in each case.
        EXPECT_EQ(ReadMeasureSettings(*FMain->Ini()).Regim, c.Checked) << "written back on close";
    }
}

TEST_F(TestWindowTest, ClosingStoresTheChoicesAndResetsTheWindow)
{
    TRegIniFile ini = Ini();
    // The first number is the kind and the third the telemetry output. The edits below change all
    // five, to 3, 0, 1, 0, 0, so a setting that is not written back keeps its old number and
    // shows.
    WriteMeasureSettings(ini, TMeasureSettings{0, 1, 2, 1, 1});
    Open(FMain->AHand, Meter);
    EXPECT_EQ(FTest->RGtimePower->GetItemIndex(), 1);
    EXPECT_EQ(FTest->RGOutTelem->GetItemIndex(), 2);
    EXPECT_EQ(FTest->RGTimePreobr->GetItemIndex(), 1);
    EXPECT_EQ(FTest->RGKalib->GetItemIndex(), 1);

    FTest->RBKalib->SetChecked(true);
    FTest->RGtimePower->SetItemIndex(0);
    FTest->RGOutTelem->SetItemIndex(1);
    FTest->RGTimePreobr->SetItemIndex(0);
    FTest->RGKalib->SetItemIndex(0);
    FTest->BView->SetDown(true);
    // The handler is called directly after the button's state is set, since it reads that state to
    // choose the page. Regulation shows TSView for the same button, hand mode the chart.
    FTest->BViewClick(FTest->BView);
    EXPECT_EQ(FTest->PControl->GetActivePage(), FTest->TSGraphic) << "hand mode shows the chart";
    // Leftovers of a run made by hand: a running clock, two enabled timers and a changed group
    // height. Closing has to put each of them back, or the next opening would start with them.
    FTest->LTime->SetCaption(QStringLiteral("1:05"));
    FTest->GlobalTime->SetEnabled(true);
    FTest->TTime->SetEnabled(true);
    FTest->GBParam->SetHeight(100);
    Close();

    // 3 is the calibrator ticked above. The settings are read anew from the main window's file, so
    // this is what the next opening gets.
    EXPECT_EQ(ReadMeasureSettings(*FMain->Ini()), (TMeasureSettings{3, 0, 1, 0, 0}));
    EXPECT_FALSE(FTest->BView->GetDown());
    EXPECT_EQ(FTest->PControl->GetActivePage(), FTest->TSControl);
    EXPECT_EQ(FTest->LTime->GetCaption(), QStringLiteral("0:00"));
    EXPECT_FALSE(FTest->GlobalTime->GetEnabled());
    EXPECT_FALSE(FTest->TTime->GetEnabled());
    EXPECT_EQ(FTest->GBParam->GetHeight(), 223);
    EXPECT_EQ(Session->WorkMode(), 0);

    // With no kind ticked the stored kind stays.
    Open(FMain->AHand, Meter);
    // With no button ticked there is no kind to write. Storing a "none" value would lose the
    // calibrator choice made above, so 3 has to remain.
    for (int tag = 0; tag < 5; ++tag)
        Kind(tag)->SetChecked(false);
    Close();
    EXPECT_EQ(ReadMeasureSettings(*FMain->Ini()).Regim, 3);
}

// The points grid's columns the mode shows that end beyond the grid's client area.
QStringList CutColumns(TDBGridEh* Grid)
{
    QStringList cut;
    // The indicator column stands left of the data columns and takes up room, but it is not among
    // VisibleColumns; it is counted here when the grid has one.
    int right = Grid->GetOptions().Contains(dgIndicator) ? Grid->GetColWidths(0) : 0;
    for (int i = 0; i < Grid->VisibleColumns().Count(); ++i) {
        TColumnEh* column = Grid->VisibleColumns().Items(i);
        // The extra pixel is the grid line after the column. Without it a last column cut by a few
        // pixels would pass as whole.
        right += column->GetWidth() + 1;
        // The edge only moves to the right, so once one column is cut the ones after it are listed
        // too.
        if (right > Grid->ClientWidth())
            cut << column->GetTitle()->GetCaption();
    }
    return cut;
}

// Every control of each mode lies whole within its parent, at the smallest size the window can
// take, at the smallest screen of a bench PC and at the size of a large screen; the result area
// keeps room for its cells and the points grid shows each of its columns whole. After the
// automatic mode has maximized the window, the next mode opens at the window's own size.
TEST_F(TestWindowTest, EachModeIsWholeAtTheSmallestAndALargeSize)
{
    // A std::function because the lambda calls itself for nested controls, which an auto variable
    // could not do in its own initialiser. It holds itself by reference and must not outlive this
    // test.
    std::function<void(TWinControl*, QStringList&)> cutControls = [&](TWinControl* Parent,
                                                                      QStringList& Cut) {
        const TRect client = Parent->GetClientRect();
        for (int i = 0; i < Parent->ControlCount(); ++i) {
            TControl* control = Parent->Controls(i);
            // A hidden control is skipped together with what it contains: panels of the other
            // modes may lie anywhere.
            if (!control->GetVisible())
                continue;
            const TRect bounds = control->BoundsRect();
            if (bounds.left < client.left || bounds.top < client.top ||
                bounds.right > client.right || bounds.bottom > client.bottom)
                Cut << control->GetName();
            // Child positions are relative to their parent, so each level is compared with its own
            // parent's client area. Controls that are not windowed have no children and end the
            // descent.
            if (auto* inner = ObjectAs<TWinControl>(control))
                cutControls(inner, Cut);
        }
    };
    // Verification comes first because it maximizes the window; hand mode after it shows whether
    // the window returns to its normal state.
    const std::pair<TAction * TFMain::*, const char*> modes[] = {
        {&TFMain::AAutoMistake, "verification"},
        {&TFMain::AHand, "hand"},
        {&TFMain::AAutoRegul, "regulation"}};
    for (const auto& [mode, name] : modes) {
        Open(FMain->*mode, Meter);
        if (mode != &TFMain::AAutoMistake) {
            EXPECT_EQ(FTest->GetWindowState(), wsNormal) << name;
        }
        // Verification leaves the window maximized, and the sizes below are meant for a normal
        // window.
        FTest->SetWindowState(wsNormal);
        // 600 x 450 is less than the window accepts. It has to stop at its minimum, at least 796 x
        // 540, and the layout is then checked at that size.
        for (const QSize size : {QSize(600, 450), QSize(800, 600), QSize(1280, 990)}) {
            SCOPED_TRACE(testing::Message()
                         << name << " at " << size.width() << "x" << size.height());
            FTest->SetBounds(0, 0, size.width(), size.height());
            // Lets the resize messages run, so that the positions read below belong to the new
            // size.
            Pump();
            EXPECT_GE(FTest->GetWidth(), 796);
            EXPECT_GE(FTest->GetHeight(), 540);
            QStringList cut;
            cutControls(FTest, cut);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
            EXPECT_GE(FTest->GBResult->GetHeight(), 60);
            // The points grid lies on this panel, which hand mode hides; the widths of a hidden
            // grid say nothing about what the operator sees.
            if (FTest->PMistake->GetVisible()) {
                const QStringList columns = CutColumns(FTest->DBGrid);
                EXPECT_TRUE(columns.isEmpty()) << columns.join(QStringLiteral(", ")).toStdString();
            }
        }
        Close();
    }
}

TEST_F(TestWindowTest, TheResultViewPageFollowsTheViewButton)
{
    Open(FMain->AAutoRegul, Meter);
    FTest->BView->SetDown(true);
    FTest->BViewClick(FTest->BView);
    // Regulation shows the result view here, where hand mode shows the chart for the same button.
    EXPECT_EQ(FTest->PControl->GetActivePage(), FTest->TSView);
    FTest->BView->SetDown(false);
    FTest->BViewClick(FTest->BView);
    EXPECT_EQ(FTest->PControl->GetActivePage(), FTest->TSControl);
}

TEST_F(TestWindowTest, AnEmptyHandTableGetsTheDefaultRow)
{
    DM->ADOCommand1->SetCommandText(QStringLiteral("Delete * from THand"));
    DM->ADOCommand1->Execute();
    // The delete went past the dataset, which still holds the rows it loaded. Opening it again
    // makes it see the empty table, and the assert confirms that before the window opens.
    DM->ADOHand->Close();
    DM->ADOHand->Open();
    ASSERT_TRUE(DM->ADOHand->IsEmpty());
    Open(FMain->AHand, Meter);

    ASSERT_EQ(DM->ADOHand->GetRecordCount(), 1);
    // The types matter as well as the numbers: the values are compared as variants with the
    // field's own, so the switches are booleans and the percentages floating-point.
    const std::pair<const char*, Variant> expected[] = {
        {"PVoltage", 55.0}, {"PTok", 1.0},      {"PPerU", 100.0},   {"PPerI", 100.0},
        {"PKM", 1.0},       {"PLC", 0},         {"PAngle", 0},      {"PTimeS", 5},
        {"PDop", 1.0},      {"PDopMin", -1.0},  {"PFreq", 50.0},    {"PFregIn", false},
        {"PkEnergy", 0.1},  {"PPhaseUA", true}, {"PPhaseUB", true}, {"PPhaseUC", true},
        {"PPhaseIA", true}, {"PPhaseIB", true}, {"PPhaseIC", true},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(HandField(name)->GetValue(), value) << name;
    // These four stay null and do not get a 0, so the default row tells "not set" from a value of
    // zero.
    for (const char* empty : {"PFictive", "PProgon", "PPerUProgon", "PReductRate"})
        EXPECT_TRUE(HandField(empty)->IsNull()) << empty;
}

// The operator types into a hand edit: focus, select all, the text.
void TypeInto(TDBNumberEditEh* Edit, const QString& Text)
{
    // The order is needed: the edit acts on changes while it has the focus, the pump lets the
    // focus arrive, and selecting the old text makes the typing replace it instead of adding to
    // it.
    Edit->SetFocus();
    Pump();
    Edit->SelectAll();
    TypeText(Edit->Host(), Text);
    Pump();
}

// What the hand edits hold before a case, set while neither edit of the pair has the focus.
void SetPowerFactor(int LC, double KM, double Angle)
{
    // Factor, load and angle recompute one another when changed with the focus on one of them.
    // Moving the focus to the voltage first lets the three be set freely, even to values that
    // contradict each other.
    FTest->DBVoltage->SetFocus();
    FTest->DBLC->SetValue(Variant(LC));
    FTest->DBkm->SetValue(Variant(KM));
    FTest->DBAngle->SetValue(Variant(Angle));
}

TEST_F(TestWindowTest, ThePowerFactorSetsTheLoadAndTheAngle)
{
    // L stands for angles with a positive tangent, C for those with a negative one. 0.5 is 60
    // degrees with L and 300 with C; -0.5 is 240 with L and 120 with C. A factor of 1 or -1 clears
    // the load, and a 0 typed without a load gives L and 90 degrees.
    struct Case {
        int LC;
        QString Typed;
        int NewLC;
        double Angle;
    };
    // Every keystroke counts: "-0.5" passes through "-0", a power factor of 0.
    const Case cases[] = {
        {0, "0.5", 1, 60}, {2, "0.5", 2, 300}, {1, "-0.5", 1, 240}, {2, "-0.5", 2, 120},
        {0, "0", 1, 90},   {2, "1", 0, 0},     {1, "-1", 0, 180},
    };
    Open(FMain->AHand, Meter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed.toStdString() + " after LC " + std::to_string(c.LC));
        // 0.25 and 45 do not belong together and are not among the expected results, so an edit
        // that was not recomputed is noticed.
        SetPowerFactor(c.LC, 0.25, 45);
        TypeInto(FTest->DBkm, c.Typed);
        EXPECT_EQ(FTest->DBLC->GetValue().AsInteger(), c.NewLC);
        EXPECT_NEAR(FTest->DBAngle->GetValue().AsDouble(), c.Angle, 1e-9);
    }
    // Choosing the load with the focus on it recomputes the angle.
    SetPowerFactor(1, 0.5, 60);
    // Here the factor stays at 0.5 and the load changes from L to C, so 60 degrees turns into 360
    // - 60 = 300.
    FTest->DBLC->SetFocus();
    FTest->DBLC->SetValue(Variant(2));
    EXPECT_NEAR(FTest->DBAngle->GetValue().AsDouble(), 300, 1e-9);
    // A power factor set while neither edit has the focus changes nothing else.
    SetPowerFactor(0, 1, 45);
    // The focus is on the angle while the factor is changed from outside, as happens when a row is
    // loaded. The load must stay 0 and the angle 45, although 0.5 typed by hand would give 60.
    FTest->DBAngle->SetFocus();
    FTest->DBkm->SetValue(Variant(0.5));
    EXPECT_EQ(FTest->DBLC->GetValue().AsInteger(), 0);
    EXPECT_NEAR(FTest->DBAngle->GetValue().AsDouble(), 45, 1e-9);
}

TEST_F(TestWindowTest, TheAngleSetsTheLoadAndThePowerFactor)
{
    struct Case {
        QString Typed;
        int LC;
        double KM;
    };
    // The reverse direction: 60 and 200 have a positive tangent and give L, 120 and 300 give C. At
    // 90 the load is L and at 270 it is C; 0 and 180 have none. At 200 the factor is the cosine,
    // about -0.94.
    const Case cases[] = {
        {"300", 2, 0.5}, {"90", 1, 0},     {"270", 2, 0},
        {"60", 1, 0.5},  {"120", 2, -0.5}, {"200", 1, std::cos(200 * M_PI / 180)},
        {"0", 0, 1},     {"180", 0, -1},
    };
    Open(FMain->AHand, Meter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        SetPowerFactor(1, 0.25, 45);
        TypeInto(FTest->DBAngle, c.Typed);
        EXPECT_EQ(FTest->DBLC->GetValue().AsInteger(), c.LC);
        const double km = FTest->DBkm->GetValue().AsDouble();
        EXPECT_NEAR(km, c.KM, 1e-12);
        // The cosine of 90 degrees computed in floating point is around 6e-17 and would pass the
        // tolerance above. The exact comparison shows that right angles are given a true zero.
        if (c.KM == 0) {
            EXPECT_EQ(km, 0.0) << "a right angle gives a power factor of exactly 0";
        }
    }
    // A full turn or more changes nothing; neither does an angle set without the focus.
    for (bool focused : {true, false}) {
        // Two values that must be ignored, for different reasons: 360 is out of the range even
        // with the focus, and 90 is valid but arrives without it. Load and factor keep the values
        // set here.
        SetPowerFactor(1, 0.25, 45);
        if (focused)
            FTest->DBAngle->SetFocus();
        FTest->DBAngle->SetValue(Variant(focused ? 360 : 90));
        EXPECT_EQ(FTest->DBLC->GetValue().AsInteger(), 1) << focused;
        EXPECT_EQ(FTest->DBkm->GetValue().AsDouble(), 0.25) << focused;
    }
}

// On a Russian desktop the C library writes a comma for the point; the typed numbers reach the
// installation with a point all the same.
TEST_F(TestWindowTest, TypedHandNumbersGoOutWithAPointUnderTheUsersLocale)
{
    const UsersNumericLocale russian;
    if (!russian.Set())
        GTEST_SKIP() << "no Russian locale on this machine";
    Open(FMain->AHand, Meter);
    // Opening the window queues commands of its own. Waiting for an empty queue and an idle engine
    // keeps them out of the part of the log compared below.
    ASSERT_TRUE(RunUntil(
        [] { return Session->Engine()->Queue().isEmpty() && !Session->Engine()->Busy(); }));
    TypeInto(FTest->DBVoltage, QStringLiteral("230"));
    TypeInto(FTest->DBTok, QStringLiteral("2.5"));
    // Load C is set beforehand, as typing 0,5 keeps a load that is already there. The factor 1
    // makes sure that the typed text really changes something.
    SetPowerFactor(2, 1, 0);
    // Typed with a comma, as the operator would on such a desktop, while the current above has a
    // point. Both have to go out with a point, as 0.5= and 2.5=.
    TypeInto(FTest->DBkm, QStringLiteral("0,5"));
    const qsizetype before = SimulatorLog().size();
    ClickInTheMiddle(FTest->BGo);
    const QList<QByteArray> expected = {
        ">", "\x82", "F", "50=", "230=", "100=", "@", "2.5=", "100=C", "0.5=H="};
    // The commands go out one after another, so the test waits until enough have been logged and
    // then compares. The comparison takes just the expected count, as the measurement may go on
    // sending.
    EXPECT_TRUE(RunUntil([&] { return SimulatorLog().size() >= before + expected.size(); }));
    EXPECT_EQ(SimulatorLog().mid(before, expected.size()), expected)
        << SimulatorLog().mid(before).join(' ').toStdString();
}

TEST_F(TestWindowTest, ACurrentAboveTheTypesLargestTurnsBothEditsLightRed)
{
    struct Case {
        QString Current, Percent;
        TColor Color;
    };
    // The product of both edits counts against 10 A: 10 A at 150 % is 15 A and red, 5 A at 201 %
    // is 10.05 A and red. Exactly 10 A, as 10 at 100 % or 5 at 200 %, is still allowed, and 20 A
    // at 10 % is just 2 A.
    const Case cases[] = {
        {"10", "150", LightRed}, {"10", "100", clWhite}, {"5", "200", clWhite},
        {"5", "201", LightRed},  {"20", "10", clWhite},
    };
    // Done before the window opens, since the run takes the largest current from the type at that
    // moment; the assert on Run.Imax confirms it.
    Types()->Locate(QStringLiteral("PIndex"), Variant(TypeNamed(Meter)), {});
    Types()->Edit();
    TypeField("PImax")->SetAsFloat(10);
    Types()->Post();
    Open(FMain->AHand, Meter);
    ASSERT_EQ(Session->Run.Imax, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE((c.Current + " A at " + c.Percent + " %").toStdString());
        TypeInto(FTest->DBTok, c.Current);
        TypeInto(FTest->DBPerTok, c.Percent);
        EXPECT_EQ(FTest->DBTok->GetColor(), c.Color);
        EXPECT_EQ(FTest->DBPerTok->GetColor(), c.Color);
    }
}

TEST_F(TestWindowTest, LeavingAnEmptiedEditStoresZero)
{
    Open(FMain->AHand, Meter);
    // Each edit emptied gets 0, or its lowest value where 0 is out of its range.
    const struct {
        TDBNumberEditEh* Edit;
        const char* Field;
        // 0 where the edit's range includes it, otherwise the lowest value: 47.5 for the
        // frequency, 1 for the current percentage and the time, 0.00001 for the energy.
        double Stored;
    } cases[] = {
        {FTest->DBVoltage, "PVoltage", 0},
        {FTest->DBTok, "PTok", 0},
        {FTest->DBkm, "PKM", 0},
        {FTest->DBperVoltage, "PPerU", 0},
        {FTest->DBPerTok, "PPerI", 1},
        {FTest->DBAngle, "PAngle", 0},
        {FTest->DBFreg, "PFreq", 47.5},
        {FTest->DBDop, "PDop", 0},
        {FTest->DBDopMin, "PDopMin", 0},
        {FTest->DBTimeS, "PTimeS", 1},
        {FTest->DBkEnergy, "PkEnergy", 0.00001},
    };
    // Empties all the edits at once, yet the operator leaves just the voltage below. Leaving one
    // edit is thus expected to fill every empty one of them.
    for (const auto& c : cases)
        c.Edit->SetValue(Variant());
    // The operator empties the voltage and leaves it.
    FTest->DBVoltage->SetFocus();
    Pump();
    FTest->DBVoltage->SelectAll();
    // Backspace on the selected text empties the edit by way of a key, as the operator does it,
    // and not through SetValue.
    PressKey(FTest->DBVoltage->Host(), Qt::Key_Backspace, QStringLiteral("\b"));
    Pump();
    // Moving the focus away is what triggers the filling; the checks below rely on the pump that
    // follows.
    FTest->DBTok->SetFocus();
    Pump();
    for (const auto& c : cases) {
        // Null is ruled out separately from the value, so that an expected 0 is known to be stored
        // and not merely read from an empty field.
        EXPECT_FALSE(HandField(c.Field)->IsNull()) << c.Field;
        EXPECT_EQ(HandField(c.Field)->GetAsFloat(), c.Stored) << c.Field;
    }
    EXPECT_NE(DM->ADOHand->GetState(), dsEdit) << "the hand row is posted";
}

TEST_F(TestWindowTest, TheKindSetsTheLowestCurrentAndTheWorkingTableColumns)
{
    struct Case {
        int Kind;
        double Lowest;
        bool TimeS, Limits;
    };
    // Meter error, calibrator, meter error again: the third case shows that the columns hidden for
    // the calibrator come back and that the lowest current drops to 0 again.
    const Case cases[] = {
        {1, 0, true, true},
        {3, 1, false, false},
        {1, 0, true, true},
    };
    Open(FMain->AAutoRegul, Meter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        // Stores 0.5 % anew for each case, because the calibrator's lowest value of 1 raises it to
        // 1 and the next case would start from that.
        DM->ADOHand->Edit();
        HandField("PPerI")->SetAsFloat(0.5);
        DM->ADOHand->Post();
        Kind(c.Kind)->SetChecked(true);
        // Called with the ticked button, as it sets the limit and the columns by the kind it is
        // given. Ticking alone is not relied on here.
        FTest->ShowKindPanel(Kind(c.Kind));
        EXPECT_EQ(FTest->DBPerTok->GetMinValue(), c.Lowest);
        // 0.5 stays where the lowest is 0 and becomes 1 where the lowest is 1.
        EXPECT_EQ(FTest->DBPerTok->GetValue().AsDouble(), std::max(0.5, c.Lowest));
        auto shown = [](const char* field) {
            return FTest->DBGrid->ColumnByFieldName(QString::fromLatin1(field))->GetVisible();
        };
        EXPECT_EQ(shown("PTimeS"), c.TimeS);
        EXPECT_EQ(shown("PMeasureMax"), c.Limits);
        EXPECT_EQ(shown("PMeasureMin"), c.Limits);
    }
}

TEST_F(TestWindowTest, TheHandParametersAreReadFromTheEdits)
{
    Open(FMain->AHand, Meter);
    // Ticking external synchronisation puts 50 into the frequency edit: the frequency comes after.
    const std::pair<const char*, Variant> hand[] = {
        {"PTok", 2.5},      {"PPerI", 40.0},     {"PKM", -0.5},       {"PLC", 2},
        {"PVoltage", 57.7}, {"PPerU", 100.5},    {"PFregIn", true},   {"PFreq", 60.0},
        {"PTimeS", 7},      {"PkEnergy", 0.002}, {"PDop", 0.5},       {"PDopMin", -0.25},
        {"PFictive", true}, {"PPhaseUB", false}, {"PPhaseIC", false},
    };
    // Written in the order of the table: ticking PFregIn puts 50 into the frequency, and the 60
    // after it has to win. The row is posted before reading.
    DM->ADOHand->Edit();
    for (const auto& [name, value] : hand)
        HandField(name)->SetValue(value);
    DM->ADOHand->Post();
    FTest->DBFictive->SetEnabled(true);
    // The two time choices differ, 1 for the power and 0 for the other kinds, so TimeChoice tells
    // which group was read.
    FTest->RGtimePower->SetItemIndex(1);
    FTest->RGTimePreobr->SetItemIndex(0);
    FTest->RGOutTelem->SetItemIndex(2);
    FTest->RGKalib->SetItemIndex(1);
    FTest->RBPower->SetChecked(true);

    TPointParams p;
    FTest->ReadHandParams(p);
    EXPECT_EQ(p.CurrentA, 2.5);
    EXPECT_EQ(p.CurrentPercent, 40);
    EXPECT_EQ(p.PowerFactor, -0.5);
    EXPECT_EQ(p.LC, 2);
    EXPECT_EQ(p.Voltage, 57.7);
    EXPECT_EQ(p.VoltagePercent, 100) << "a half rounds to even";
    EXPECT_EQ(p.Frequency, 60);
    EXPECT_TRUE(p.ExtSync);
    // A set bit switches a phase off: 0x02 is voltage phase B and 0x20 current phase C, the two
    // unticked above. With no phase off 0x80 alone remains, as the next test expects.
    EXPECT_EQ(p.PhaseMask, 0x80 | 0x02 | 0x20);
    EXPECT_EQ(p.TimeChoice, 1) << "the power's time with the power kind";
    EXPECT_EQ(p.TimeS, 7);
    EXPECT_EQ(p.MeterConstant, 1) << "1000 imp/kWh";
    EXPECT_TRUE(p.Fictive);
    EXPECT_EQ(p.TelemetryOutput, 2);
    EXPECT_EQ(p.Kalib, 1);
    EXPECT_EQ(p.EnergyAmount, 0.002);
    EXPECT_EQ(p.MaxLimit, 0.5);
    EXPECT_EQ(p.MinLimit, -0.25);

    // Nothing but the kind changes before the second reading, so the time choice has to follow the
    // kind and not the last group touched.
    FTest->RBKalib->SetChecked(true);
    FTest->ReadHandParams(p);
    EXPECT_EQ(p.TimeChoice, 0) << "the measuring time of the other kinds";
}

TEST_F(TestWindowTest, ThePointParametersAreReadFromTheCurrentRow)
{
    for (TAction* TFMain::*mode : {&TFMain::AAutoRegul, &TFMain::AAutoMistake}) {
        const bool verification = mode == &TFMain::AAutoMistake;
        SCOPED_TRACE(verification ? "verification" : "regulation");
        Open(FMain->*mode, Meter);
        // Ticked in both modes on purpose: regulation has to take the tick over and verification
        // has to ignore it, even though the box is enabled and ticked here.
        FTest->DBFictiveA->SetEnabled(true);
        FTest->DBFictiveA->SetChecked(true);
        FTest->RGTimePreobr->SetItemIndex(1);
        TDataSet* buf = DM->ADOTestBuf;
        // Picks the point at 0.2 % current, whose fraction shows that the current percentage is
        // not rounded to a whole number.
        ASSERT_TRUE(buf->Locate(QStringLiteral("PPersentI"), Variant(0.2), {}));
        TPointParams p;
        // Leftovers as from a hand measurement. Both belong to kinds the points do not use, so
        // reading a point has to set them to 0 and not just leave them.
        p.Kalib = 1;
        p.EnergyAmount = 1;
        FTest->ReadPointParams(p);
        EXPECT_EQ(p.CurrentA, 5) << "the type's nominal current";
        EXPECT_EQ(p.Voltage, 220);
        EXPECT_EQ(p.CurrentPercent, 0.2);
        EXPECT_EQ(p.PowerFactor, 1);
        EXPECT_EQ(p.VoltagePercent, 100);
        EXPECT_EQ(p.TimeS, 3);
        EXPECT_EQ(p.Frequency, 50);
        EXPECT_EQ(p.PhaseMask, 0x80);
        EXPECT_EQ(p.TimeChoice, 1);
        EXPECT_EQ(p.MeterConstant, 1);
        EXPECT_EQ(p.Fictive, !verification) << "never in an automatic run";
        EXPECT_EQ(p.Kalib, 0);
        EXPECT_EQ(p.EnergyAmount, 0);
        Close();
    }
}

TEST_F(TestWindowTest, ThePanelSwitchesActOnTheirControls)
{
    Open(FMain->AAutoRegul, Meter);
    struct Case {
        const char* Name;
        // A pointer to a member function, so that one loop can run all the switches and tell
        // LockModeChoice from the others by comparing the pointers.
        void (TFTest::*Switch)();
        std::vector<TControl*> Controls;
        bool Enabled;
    };
    // The two pairs share PHMistakePR and PMistake, and differ in the third panel: the meter error
    // for measuring, PHKalib for the calibrator. LockModeChoice has no counterpart here.
    const std::vector<Case> cases = {
        {"measure off",
         &TFTest::DisableMeasureParams,
         {FTest->PHMistakePR, FTest->PHMistakeCH, FTest->PMistake},
         false},
        {"measure on",
         &TFTest::EnableMeasureParams,
         {FTest->PHMistakePR, FTest->PHMistakeCH, FTest->PMistake},
         true},
        {"calibrator off",
         &TFTest::DisableCalibratorParams,
         {FTest->PHMistakePR, FTest->PHKalib, FTest->PMistake},
         false},
        {"calibrator on",
         &TFTest::EnableCalibratorParams,
         {FTest->PHMistakePR, FTest->PHKalib, FTest->PMistake},
         true},
        {"lock", &TFTest::LockModeChoice, {FTest->RGReg, FTest->PRGOut}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts each control in the opposite state, so a switch that leaves one of them alone is
        // caught.
        for (TControl* control : c.Controls)
            control->SetEnabled(!c.Enabled);
        FTest->PReport->SetVisible(true);
        (FTest->*c.Switch)();
        for (TControl* control : c.Controls)
            EXPECT_EQ(control->GetEnabled(), c.Enabled) << control->GetName().toStdString();
        // Locking the mode choice also hides the report panel; the four other switches must leave
        // it visible.
        EXPECT_EQ(FTest->PReport->GetVisible(), c.Switch != &TFTest::LockModeChoice);
    }
}

TEST_F(TestWindowTest, TheSequencesLearnTheKindOfTheCurrentRow)
{
    struct Case {
        const char* Name;
        TAction* TFMain::*Mode;
        double PercentI; // locates the row; 0: hand mode
        int PointKind;
    };
    // 0 and 1 are the modes of ordinary and sensitivity points as the working table stores them.
    // Hand mode has no row to take a mode from and reports 3.
    const Case cases[] = {
        {"ordinary point", &TFMain::AAutoRegul, 10, 0},
        {"sensitivity point", &TFMain::AAutoRegul, 0.2, 1},
        {"hand mode", &TFMain::AHand, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(FMain->*c.Mode, Meter);
        TPointParams p;
        if (c.PercentI > 0) {
            ASSERT_TRUE(
                DM->ADOTestBuf->Locate(QStringLiteral("PPersentI"), Variant(c.PercentI), {}));
            // The row is located first, because the parameters and the point's kind come from the
            // current row of the working table.
            FTest->ReadPointParams(p);
        } else {
            FTest->ReadHandParams(p);
        }
        // -1 is no kind, so a QueueSourceSetup that does not set one cannot pass with the value
        // left by the case before.
        Session->SetPointKind(-1);
        EXPECT_TRUE(FTest->QueueSourceSetup(p));
        EXPECT_EQ(Session->PointKind(), c.PointKind);
        // The test looks at the kind alone. The commands just queued are dropped, so they do not
        // run on into the closing of the window.
        Session->Engine()->ClearQueue();
        Close();
    }
}

TEST_F(TestWindowTest, TheFirstPointsMeterErrorStartReachesTheInstallation)
{
    Open(FMain->AAutoMistake, Meter);
    // The commands sent on opening have to be through before the log position is taken, otherwise
    // they would be counted as part of the start.
    ASSERT_TRUE(RunUntil(
        [] { return Session->Engine()->Queue().isEmpty() && !Session->Engine()->Busy(); }));
    const qsizetype before = SimulatorLog().size();
    DM->ADOTestBuf->First();
    // The expected commands are those of an ordinary point; a first row of another mode would make
    // the comparison below meaningless.
    ASSERT_EQ(DM->ADOTestBuf->FieldByName(QStringLiteral("PMode"))->GetAsInteger(), 0);
    TPointParams p;
    FTest->ReadPointParams(p);
    ASSERT_TRUE(FTest->StartMeterError(p));
    // The mode changes when the simulator's answer has been handled, not when the command is
    // queued, so this waits for the whole exchange to finish.
    ASSERT_TRUE(RunUntil([] {
        return Session->Dispatcher()->CurMode() == TMeasureMode::MeterError;
    })) << "the installation confirms the meter-error mode";
    // 220 V at 100 %, 5 A at 10 %, all phases, power factor 1 at 50 Hz; 1000 imp/kWh and 10 s.
    const QList<QByteArray> expected = {">",  "\x80", "F", "50=", "220=", "100=", "@",
                                        "5=", "10=C", "=", "=",   "=",    "1=",   "10="};
    // Compares the log to its end, without a length as in the locale test, so a command too many
    // fails here as well as one missing or out of order.
    EXPECT_EQ(SimulatorLog().mid(before), expected);
}

} // namespace
