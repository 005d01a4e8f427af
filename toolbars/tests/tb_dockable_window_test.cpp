/*
 * Moves a tool window between a form, a panel, a dock and a floating frame of its own, and checks
 * what each move does to its parent, size, events and lists. Most tests share a fixture that
 * leaves the bar on the form, neither docked nor floating, with an event log for the tests that
 * compare order. Others cover sizing, closing, hit-testing and painting the docked frame, and the
 * skin and flag read from resource text. Docked sizes build on a content of 32 by 32, to which the
 * frame adds 4 each way and the drag handle its size along the dock.
 */
#include "toolbars/tb_dockable_window.h"

#include "platform/forms/panels.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/system_colors.h"
#include "testing/control_pixels.h"
#include "testing/forms_fixture.h"
#include "testing/published_properties.h"
#include "toolbars/tb_dock.h"
#include "toolbars/tb_floating_window_parent.h"
#include "toolbars/tb_skin.h"
#include "toolbars/tb_tool_window.h"
#include "toolbars/toolbars_registration.h"

#include <QRegularExpression>

namespace {

// A bar whose content always wants the same client size, so that what Arrange makes of it shows.
class TFixedContentBar : public TTBCustomDockableWindow {
public:
    explicit TFixedContentBar(TComponent* AOwner) : TTBCustomDockableWindow(AOwner)
    {
        SetName(QStringLiteral("FixedBar"));
    }
    TPoint CalcSizeFor(bool, TTBDockType, bool, TTBDock*) override { return Content; }
    TPoint GetBaseSize() override { return Content; }
    TPoint Content{60, 20};
};

class DockableWindowTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        // The base makes the form that everything below is parented to, so it runs first. The form
        // also owns the panel and the bar, so the fixture does not delete them.
        ShownFormTest::SetUp();
        Panel = new TPanel(Form.get());
        Panel->SetParent(Form.get());
        Panel->SetBounds(10, 100, 200, 80);
        Bar = new TTBToolWindow(Form.get());
        Bar->SetName(QStringLiteral("TBToolWindow1"));
        Bar->SetParent(Form.get());
        Pump();
    }

    // Writes down the placement events of the bar, in order.
    void RecordPlacementEvents()
    {
        // The handler that note returns keeps the Name pointer itself and outlives this method, so
        // pass only string literals.
        auto note = [this](const char* Name) {
            return [this, Name](TObject*) { Events.append(QString::fromLatin1(Name)); };
        };
        // The two numbers are the floating flag and whether there is a dock: docking logs
        // "DockChanging 0 1", floating "DockChanging 1 0" and a move to a plain parent
        // "DockChanging 0 0".
        Bar->FOnDockChanging = [this](TObject*, bool Floating, TTBDock* Dock) {
            Events.append(QStringLiteral("DockChanging %1 %2").arg(Floating).arg(Dock != nullptr));
        };
        Bar->FOnRecreating = note("Recreating");
        Bar->FOnMove = note("Move");
        Bar->FOnRecreated = note("Recreated");
        Bar->FOnDockChanged = note("DockChanged");
    }

    TTBDock* AddDock(TTBDockPosition Position)
    {
        auto* dock = new TTBDock(Form.get());
        dock->SetPosition(Position);
        dock->SetParent(Form.get());
        return dock;
    }

    TPanel* Panel = nullptr;
    TTBToolWindow* Bar = nullptr;
    QStringList Events;
};

TEST_F(DockableWindowTest, ChangingTheParentFiresThePlacementEventsInOrder)
{
    RecordPlacementEvents();
    const QStringList expected{"DockChanging 0 0", "Recreating", "Move", "Recreated",
                               "DockChanged"};
    Bar->SetParent(Panel);
    EXPECT_EQ(Events, expected);
    EXPECT_EQ(Bar->GetParent(), Panel);
    Events.clear();
    Bar->SetParent(Form.get());
    EXPECT_EQ(Events, expected);
    EXPECT_FALSE(Bar->Docked());
    EXPECT_FALSE(Bar->Floating());

    // The same parent again changes nothing; no parent announces nothing (the bar is leaving).
    Events.clear();
    Bar->SetParent(Form.get());
    EXPECT_TRUE(Events.isEmpty());
    Bar->SetParent(nullptr);
    EXPECT_TRUE(Events.isEmpty());
}

TEST_F(DockableWindowTest, DockingFloatingAndComingBackFireTheEventsInTheSameOrder)
{
    TTBDock* dock = AddDock(dpTop);
    Bar->SetHideWhenInactive(false);
    RecordPlacementEvents();
    struct Step {
        const char* Name;
        std::function<void()> Change;
        QString Announced;
    };
    // The steps depend on their order, as each starts where the last one ended. A double click
    // floats a docked bar and returns a floating one to its last dock, so the same call announces
    // 0 1 and then 1 0.
    const Step steps[] = {
        {"dock", [&] { Bar->SetCurrentDock(dock); }, "DockChanging 0 1"},
        {"float", [&] { Bar->SetFloating(true); }, "DockChanging 1 0"},
        {"dock again", [&] { Bar->DoubleClick(); }, "DockChanging 0 1"},
        {"float again", [&] { Bar->DoubleClick(); }, "DockChanging 1 0"},
        {"back to the form", [&] { Bar->SetFloating(false); }, "DockChanging 0 0"},
    };
    for (const Step& step : steps) {
        Events.clear();
        step.Change();
        const QStringList expected{step.Announced, "Recreating", "Move", "Recreated",
                                   "DockChanged"};
        EXPECT_EQ(Events, expected) << step.Name;
    }
    // Ending the floating state puts the bar on the form, not back into the dock it used before.
    EXPECT_EQ(Bar->GetParent(), Form.get());
    EXPECT_EQ(Bar->FloatingParent(), nullptr);
}

TEST_F(DockableWindowTest, DockingSetsThePlacementAndTheDockListsAndLeavingKeepsTheLastDock)
{
    TTBDock* dock = AddDock(dpTop);
    RecordPlacementEvents();
    Bar->SetCurrentDock(dock);
    EXPECT_EQ(Events.first(), "DockChanging 0 1");
    EXPECT_TRUE(Bar->Docked());
    EXPECT_EQ(Bar->GetCurrentDock(), dock);
    EXPECT_EQ(Bar->GetLastDock(), dock);
    ASSERT_EQ(dock->Count(), 1);
    EXPECT_EQ(dock->Items(0), Bar);
    // The docked frame: 2 on every side and the single drag handle (6) along a top dock.
    EXPECT_EQ(Bar->GetDockedNCArea(), TPoint(4 + 6, 4));
    // Content of 32 by 32 plus the frame gives 42 by 36, and the dock takes the bar's height as
    // its own.
    EXPECT_EQ(Bar->BoundsRect(), Bounds(0, 0, 32 + 10, 32 + 4));
    EXPECT_EQ(dock->GetHeight(), 36);

    Bar->SetCurrentDock(nullptr);
    EXPECT_EQ(Bar->GetParent(), Form.get());
    EXPECT_FALSE(Bar->Docked());
    EXPECT_EQ(Bar->GetCurrentDock(), nullptr);
    EXPECT_EQ(Bar->GetLastDock(), dock);
    // The dock no longer counts the bar among its items but keeps it on its dock list, while the
    // bar still names it as its last dock. With nothing to show, the dock's height goes to 0.
    EXPECT_EQ(dock->Count(), 0);
    EXPECT_EQ(dock->DockListCount(), 1);
    EXPECT_EQ(dock->GetHeight(), 0);
    EXPECT_EQ(Bar->GetDockedNCArea(), TPoint(0, 0));

    // Double-clicking a bar that is not docked brings it back to its last dock.
    Bar->DoubleClick();
    EXPECT_EQ(Bar->GetCurrentDock(), dock);
}

TEST_F(DockableWindowTest, DoubleClicksDockIntoTheDefaultDockAndFloatAgain)
{
    TTBDock* dock = AddDock(dpTop);
    // With the last dock out of use, the double click has to take DefaultDock. Row 3 and position
    // 50 do not survive it: the bar ends up asking for row 0 and position -8, and the arrangement
    // brings the negative position to 0.
    Bar->SetUseLastDock(false);
    Bar->SetDefaultDock(dock);
    Bar->SetDockRow(3);
    Bar->SetDockPos(50);
    Bar->Perform(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(Bar->GetCurrentDock(), dock);
    EXPECT_EQ(Bar->GetDockRow(), 0);
    EXPECT_EQ(Bar->GetDockPos(), -8);
    EXPECT_EQ(Bar->GetEffectiveDockPos(), 0);

    Bar->Perform(WM_NCLBUTTONDBLCLK, WPARAM(HT_TB_DRAGHANDLE), 0);
    EXPECT_TRUE(Bar->Floating());
    // A bar that may not float stays where it is.
    Bar->SetFloating(false);
    // The bar is docked again before its mode forbids floating, so the same double click now meets
    // a docked bar that has to stay.
    Bar->SetCurrentDock(dock);
    Bar->SetDockMode(dmCannotFloat);
    Bar->Perform(WM_NCLBUTTONDBLCLK, WPARAM(HT_TB_DRAGHANDLE), 0);
    EXPECT_EQ(Bar->GetCurrentDock(), dock);
}

TEST_F(DockableWindowTest, ABarWithoutAParentFormCannotLeaveForItOrFloat)
{
    // The form owns this panel but is not its parent. The moves need a form up the chain of
    // parents, and this chain ends at the panel.
    auto* loosePanel = new TPanel(Form.get());
    Bar->SetParent(loosePanel);
    const std::vector<std::pair<const char*, std::function<void()>>> moves{
        {"CurrentDock := nil", [this] { Bar->SetCurrentDock(nullptr); }},
        {"Floating", [this] { Bar->SetFloating(true); }},
    };
    for (const auto& [name, move] : moves) {
        try {
            move();
            ADD_FAILURE() << name << ": no error";
        } catch (const EInvalidOperation& e) {
            EXPECT_EQ(e.Message(), "Control 'TBToolWindow1' has no parent window") << name;
        }
        EXPECT_EQ(Bar->GetParent(), loosePanel) << name;
        EXPECT_FALSE(Bar->Floating()) << name;
        EXPECT_EQ(Bar->FloatingParent(), nullptr) << name;
    }
}

TEST_F(DockableWindowTest, AFailedChangeOfParentLeavesThePlacementAndTheLocksAsTheyWere)
{
    TTBDock* dock = AddDock(dpTop);
    // An exception from a handler has to reach the caller and leave the bar on the form, undocked.
    Bar->FOnDockChangingHidden = [](TObject*, bool, TTBDock*) {
        throw EInvalidOperation(QStringLiteral("refused"));
    };
    EXPECT_THROW(Bar->SetCurrentDock(dock), EInvalidOperation);
    EXPECT_EQ(Bar->GetParent(), Form.get());
    EXPECT_FALSE(Bar->Docked());
    EXPECT_EQ(Bar->GetCurrentDock(), nullptr);
    // The platform refuses a control as its own parent, half-way through the change.
    Bar->FOnDockChangingHidden = nullptr;
    EXPECT_THROW(Bar->SetParent(Bar), EInvalidOperation);
    EXPECT_EQ(Bar->GetParent(), Form.get());

    // Nothing stays locked: the bar arranges itself and the dock arranges its bars.
    Bar->Arrange();
    EXPECT_FALSE(Bar->GetRearrangePending());
    EXPECT_FALSE(Bar->ArrangeLocked());
    Bar->SetCurrentDock(dock);
    EXPECT_EQ(dock->GetHeight(), 36);
}

TEST(DockableWindowArrange, TheBarSizesItselfToItsContentUnlessItsAnchorsHoldASide)
{
    struct Case {
        bool AutoResize;
        TAnchors Anchors;
        TSize Expected;
    };
    // An axis is held when both of its sides are anchored: left with right keeps the width of 100,
    // top with bottom the height of 50. A free axis takes the content's 60 or 20. Without
    // AutoResize both stay as they were set.
    const Case cases[] = {
        {true, {akLeft, akTop}, {60, 20}},
        {true, {akLeft, akTop, akRight}, {100, 20}},
        {true, {akLeft, akTop, akBottom}, {60, 50}},
        {true, {akLeft, akTop, akRight, akBottom}, {100, 50}},
        {false, {akLeft, akTop}, {100, 50}},
    };
    FormPtr form = MakeForm();
    // The cases are taken by reference because the failure message works out the case number from
    // the address of c within the array.
    for (const Case& c : cases) {
        auto* bar = new TFixedContentBar(form.get());
        // AutoResize is off while the bar gets its parent and bounds; otherwise it could shrink to
        // its content before the anchors are set, and there would be no larger size left for them
        // to hold.
        bar->SetAutoResize(false);
        bar->SetParent(form.get());
        bar->SetBounds(5, 6, 100, 50);
        bar->SetAnchors(c.Anchors);
        bar->SetAutoResize(c.AutoResize);
        bar->Arrange();
        EXPECT_EQ(bar->BoundsRect(), Bounds(5, 6, c.Expected.cx, c.Expected.cy))
            << c.AutoResize << " case " << (&c - cases);
        delete bar;
    }
}

TEST(DockableWindowArrange, WaitsForLoadingAndForTheSizeLock)
{
    FormPtr form = MakeForm();
    auto* bar = new TFixedContentBar(form.get());
    bar->SetParent(form.get());
    bar->Content = TPoint(70, 30);
    // While the lock is held, Arrange only notes that it is wanted, and the bar keeps the 60 by 20
    // it got with its parent. EndSizeLock carries out the noted request without a second call. The
    // bar is not docked, so no frame is added and its bounds equal its content.
    bar->BeginSizeLock();
    bar->Arrange();
    EXPECT_TRUE(bar->GetRearrangePending());
    EXPECT_EQ(bar->BoundsRect(), Bounds(0, 0, 60, 20));
    bar->EndSizeLock();
    EXPECT_FALSE(bar->GetRearrangePending());
    EXPECT_EQ(bar->BoundsRect(), Bounds(0, 0, 70, 30));
    // Without a parent there is nothing to size to yet.
    bar->SetParent(nullptr);
    bar->Content = TPoint(80, 40);
    bar->Arrange();
    EXPECT_TRUE(bar->GetRearrangePending());
}

TEST_F(DockableWindowTest, CloseAsksTheQueryFirst)
{
    for (const bool canClose : {false, true}) {
        Bar->SetVisible(true);
        int closed = 0;
        // CanClose comes in as true, so a handler that leaves it alone allows the close. A refusal
        // stops both the hiding and OnClose.
        Bar->FOnCloseQuery = [canClose](TObject*, bool& CanClose) {
            EXPECT_TRUE(CanClose);
            CanClose = canClose;
        };
        Bar->FOnClose = [&closed](TObject*) { ++closed; };
        Bar->Close();
        EXPECT_EQ(Bar->GetVisible(), !canClose) << canClose;
        EXPECT_EQ(closed, canClose ? 1 : 0) << canClose;
    }
}

TEST_F(DockableWindowTest, VisibleFiresOnVisibleChangedAndUpdatesTheDock)
{
    TTBDock* dock = AddDock(dpTop);
    Bar->SetCurrentDock(dock);
    std::vector<bool> seen;
    // The handler reads the property, which shows that the event comes after the new value is in
    // place.
    Bar->FOnVisibleChanged = [&seen, this](TObject*) { seen.push_back(Bar->GetVisible()); };
    Bar->SetVisible(false);
    // Count leaves out hidden bars, so the dock collapses to 0, yet showing the bar again brings
    // it back into the same dock without another SetCurrentDock.
    EXPECT_EQ(dock->Count(), 0);
    EXPECT_EQ(dock->GetHeight(), 0);
    Bar->SetVisible(true);
    EXPECT_EQ(dock->Count(), 1);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(DockableWindowTest, FloatingPutsTheBarInAFrameOfItsOwnAndBack)
{
    Bar->SetHideWhenInactive(false);
    // This is where the frame's top left corner goes. It is set before floating, because that
    // creates the frame at once.
    Bar->SetFloatingPosition(TPoint(300, 200));
    Bar->SetFloating(true);
    TTBFloatingWindowParent* frame = Bar->FloatingParent();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(Bar->Floating());
    EXPECT_EQ(Bar->GetParent(), frame);
    EXPECT_EQ(frame->GetParentForm(), Form.get());
    EXPECT_EQ(Bar->BarParentForm(), Form.get());
    EXPECT_EQ(frame->ClientWidth(), 32);
    EXPECT_EQ(frame->ClientHeight(), 32);
    EXPECT_EQ(TPoint(frame->GetLeft(), frame->GetTop()), TPoint(300, 200));
    // The list belongs to the class and not to one form, so a bar that another test left floating
    // would show up here. Ending the floating state has to take the bar off it.
    EXPECT_EQ(TTBCustomDockableWindow::FloatingBars(), std::vector<TTBCustomDockableWindow*>{Bar});
    EXPECT_TRUE(IsWindowVisible(frame->Handle()));

    Bar->SetFloating(false);
    EXPECT_EQ(Bar->GetParent(), Form.get());
    EXPECT_FALSE(Bar->Floating());
    EXPECT_EQ(Bar->FloatingParent(), nullptr);
    EXPECT_TRUE(TTBCustomDockableWindow::FloatingBars().empty());
}

// The frame's name once held its own address in eight hex digits, which a 64-bit address does
// not fit; the names come from a count now, each one new.
TEST_F(DockableWindowTest, FloatingFramesAreNamedFromACount)
{
    auto* second = new TTBToolWindow(Form.get());
    second->SetParent(Form.get());
    // The two frames have to be made one right after the other, since another frame in between
    // would use up a number and break the difference of 1.
    Bar->SetFloating(true);
    second->SetFloating(true);
    const QString first = Bar->FloatingParent()->GetName();
    const QString next = second->FloatingParent()->GetName();
    const QRegularExpression pattern(QStringLiteral("^NBFloatingWindowParent_([0-9a-f]{8})$"));
    const auto firstMatch = pattern.match(first);
    const auto nextMatch = pattern.match(next);
    ASSERT_TRUE(firstMatch.hasMatch()) << first.toStdString();
    ASSERT_TRUE(nextMatch.hasMatch()) << next.toStdString();
    // The digits are read as hexadecimal, so 0000000f followed by 00000010 counts as one step.
    EXPECT_EQ(nextMatch.captured(1).toUInt(nullptr, 16),
              firstMatch.captured(1).toUInt(nullptr, 16) + 1);
}

TEST_F(DockableWindowTest, AFloatingBarHidesWithItsMinimizedForm)
{
    Bar->SetHideWhenInactive(false);
    Bar->SetFloating(true);
    // One handle serves the whole test, so neither minimizing nor the later change of mode may
    // replace the frame's window.
    HWND frame = Bar->FloatingParent()->Handle();
    ASSERT_TRUE(IsWindowVisible(frame));
    Form->SetWindowState(wsMinimized);
    Pump();
    EXPECT_FALSE(IsWindowVisible(frame));
    Form->SetWindowState(wsNormal);
    Pump();
    EXPECT_TRUE(IsWindowVisible(frame));
    // Over all forms the bar does not follow its form.
    Bar->SetFloatingMode(fmOnTopOfAllForms);
    Form->SetWindowState(wsMinimized);
    Pump();
    EXPECT_TRUE(IsWindowVisible(frame));
}

TEST_F(DockableWindowTest, AFloatingBarHidesWhileTheApplicationIsInactive)
{
    // HideWhenInactive is left at its default, which is on; the first half of the test relies on
    // that.
    Bar->SetFloating(true);
    HWND frame = Bar->FloatingParent()->Handle();
    auto activate = [this](bool Active) {
        SetActiveWindow(Active ? Form->Handle() : nullptr);
        SendMessage(Form->Handle(), WM_ACTIVATEAPP, Active, 0);
    };
    activate(true);
    ASSERT_TRUE(IsWindowVisible(frame));
    activate(false);
    EXPECT_FALSE(IsWindowVisible(frame));
    activate(true);
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_FALSE(Bar->CaptionInactive());
    // A bar that stays draws its caption inactive instead.
    Bar->SetHideWhenInactive(false);
    activate(false);
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_TRUE(Bar->CaptionInactive());
    activate(true);
    EXPECT_FALSE(Bar->CaptionInactive());
}

TEST_F(DockableWindowTest, TheDockedFrameFollowsTheHandleStyleAndTheCloseButton)
{
    TTBDock* top = AddDock(dpTop);
    TTBDock* left = AddDock(dpLeft);
    struct Case {
        TTBDragHandleStyle Style;
        bool CloseButton;
        int Handle;
    };
    // A close button makes the handle 14 whatever the style. The handle adds to the width in a top
    // dock and to the height in a left one: the double handle of 9 gives (13, 4) and then (4, 13).
    const Case cases[] = {
        {dhSingle, false, 6}, {dhDouble, false, 9}, {dhNone, false, 0},
        {dhSingle, true, 14}, {dhDouble, true, 14}, {dhNone, true, 14},
    };
    for (const Case& c : cases) {
        Bar->SetDragHandleStyle(c.Style);
        Bar->SetCloseButtonWhenDocked(c.CloseButton);
        Bar->SetCurrentDock(top);
        EXPECT_EQ(Bar->DragHandleSize(), c.Handle);
        EXPECT_EQ(Bar->GetDockedNCArea(), TPoint(4 + c.Handle, 4));
        EXPECT_EQ(Bar->ClientWidth(), Bar->GetWidth() - 4 - c.Handle);
        Bar->SetCurrentDock(left);
        EXPECT_EQ(Bar->GetDockedNCArea(), TPoint(4, 4 + c.Handle));
        EXPECT_EQ(Bar->ClientHeight(), Bar->GetHeight() - 4 - c.Handle);
    }
    // A dock without dragging has no handle.
    left->SetAllowDrag(false);
    EXPECT_EQ(Bar->GetDockedNCArea(), TPoint(4, 4));
    EXPECT_EQ(Bar->ClientHeight(), Bar->GetHeight() - 4);
}

TEST_F(DockableWindowTest, TheDockedFrameAnswersHitsOnTheHandleAndTheCloseButton)
{
    Bar->SetCloseButtonWhenDocked(true);
    Bar->SetCurrentDock(AddDock(dpTop));
    Pump();
    // WM_NCHITTEST takes screen coordinates, so points in the frame are counted from the window's
    // rectangle and the inner one from the client origin.
    const TPoint origin = Bar->ClientToScreen(TPoint(0, 0));
    TRect window;
    GetWindowRect(Bar->Handle(), &window);
    auto hit = [this](TPoint Screen) {
        return Bar->Perform(WM_NCHITTEST, 0, MAKELPARAM(Screen.x, Screen.y));
    };
    EXPECT_EQ(hit(TPoint(origin.x + 5, origin.y + 5)), HTCLIENT);
    // The close button is the square of side 11 at (3, 2); the rest of the frame drags.
    EXPECT_EQ(hit(TPoint(window.left + 5, window.top + 5)), HT_TB_CLOSE);
    // The bar is 36 high, so this point at 34 lies below the button, which ends at 12. The next
    // point is on the thin frame at the far side, which drags too.
    EXPECT_EQ(hit(TPoint(window.left + 5, window.bottom - 2)), HT_TB_DRAGHANDLE);
    EXPECT_EQ(hit(TPoint(window.right - 1, window.top + 1)), HT_TB_DRAGHANDLE);
}

// The frame of a bar in a top dock, painted into an image: the classic grip is a raised strip
// three pixels wide, the Office XP one a column of dots on the skin's ring.
TEST_F(DockableWindowTest, TheDockedFrameDrawsItsGripInTheLookOfTheSkin)
{
    Bar->SetCurrentDock(AddDock(dpTop));
    // The image starts in a marker colour, so a pixel the bar left alone can be told from a
    // painted one. The image's device context travels in the wParam; it is deleted before the
    // return because it draws into this local image.
    auto paintFrame = [this] {
        QImage image(Bar->GetWidth(), Bar->GetHeight(), QImage::Format_RGB32);
        image.fill(Unpainted);
        HDC dc = CreateImageDC(&image);
        Bar->Perform(WM_NCPAINT, WPARAM(dc), 0);
        DeleteDC(dc);
        return image;
    };
    auto* skin = new TTBSkin(Form.get());
    skin->SetSkinType(tbsDisabled);
    Bar->SetSkin(skin);
    QImage classic = paintFrame();
    const int bottom = Bar->GetHeight() - 1;
    EXPECT_EQ(PixelColor(classic, 0, 0), TColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
    EXPECT_EQ(PixelColor(classic, 0, bottom), TColor(GetSysColor(COLOR_BTNSHADOW)));
    // The strip runs from 3 to 5 across, from 3 down to 2 short of the bottom.
    EXPECT_EQ(PixelColor(classic, 3, 10), TColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
    EXPECT_EQ(PixelColor(classic, 4, 10), TColor(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(PixelColor(classic, 5, 10), TColor(GetSysColor(COLOR_BTNSHADOW)));
    EXPECT_EQ(PixelColor(classic, 6, 10), TColor(GetSysColor(COLOR_BTNFACE)));

    // The same skin object changes its type, and the next painting has to follow without another
    // SetSkin.
    skin->SetSkinType(tbsOfficeXP);
    QImage officeXP = paintFrame();
    const TColor dot = TColor(ColorToRGB(skin->GetColors()->GetColor(tcDragHandle)));
    // The dots sit on every other pixel: one at 3, a gap in the face colour at 4, the next at 5.
    EXPECT_EQ(PixelColor(officeXP, 4, 3), dot);
    EXPECT_EQ(PixelColor(officeXP, 4, 4), TColor(ColorToRGB(skin->GetColors()->GetColor(tcFace))));
    EXPECT_EQ(PixelColor(officeXP, 4, 5), dot);
    EXPECT_EQ(PixelColor(officeXP, 1, 10),
              TColor(ColorToRGB(skin->GetColors()->GetColor(tcToolbar))));
    EXPECT_EQ(PixelColor(officeXP, 0, 10), TColor(ColorToRGB(Bar->GetColor())));
    // Across, the client area begins at 2 + 6 = 8, so this point lies inside it and must keep the
    // marker colour: the frame paints only itself.
    EXPECT_EQ(officeXP.pixelColor(20, 20), Unpainted);
}

TEST_F(DockableWindowTest, TheDockedCloseButtonClosesOnAReleaseOverIt)
{
    Bar->SetCloseButtonWhenDocked(true);
    Bar->SetCurrentDock(AddDock(dpTop));
    Pump();
    TRect window;
    GetWindowRect(Bar->Handle(), &window);
    // The button spans 2 to 12 down, so 6 is on it, while 36 - 3 = 33 is below it.
    const TPoint onButton(window.left + 6, window.top + 6);
    const TPoint offButton(window.left + 6, window.bottom - 3);
    struct Case {
        TPoint ReleasedAt;
        bool Closes;
    };
    // The release off the button comes first, because a close hides the bar and would leave
    // nothing to press for the other case.
    for (const Case c : {Case{offButton, false}, Case{onButton, true}}) {
        int closed = 0;
        Bar->FOnClose = [&closed](TObject*) { ++closed; };
        SetCursorPos(onButton.x, onButton.y);
        // The release waits in the queue; the mouse has moved to where it happens.
        const TPoint client = Bar->ScreenToClient(c.ReleasedAt);
        // Unlike the press, these messages carry client coordinates. The button lies in the frame
        // to the left of the client area, so x is negative and has to survive being packed into 16
        // bits.
        PostMessage(Bar->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
        PostMessage(Bar->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
        SetCursorPos(c.ReleasedAt.x, c.ReleasedAt.y);
        // The press goes last because its handler reads the queued release itself: the outcome is
        // settled when Perform returns, and the checks need no Pump. The capture has to be
        // released in both cases.
        Bar->Perform(WM_NCLBUTTONDOWN, WPARAM(HT_TB_CLOSE), MAKELPARAM(onButton.x, onButton.y));
        EXPECT_EQ(closed, c.Closes ? 1 : 0);
        EXPECT_EQ(Bar->GetVisible(), !c.Closes);
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

// A skin read from a form arrives before the window exists: the bar takes it all the same.
TEST(DockableWindowSkin, ASkinReadFromTheFormIsKeptBeforeTheWindowExists)
{
    RegisterToolbarClasses();
    FormPtr form = LoadForm(QStringLiteral("object Form: TForm\n"
                                           "  object Skin1: TTBSkin\n"
                                           "  end\n"
                                           "  object TBToolWindow1: TTBToolWindow\n"
                                           "    Skin = Skin1\n"
                                           "  end\n"
                                           "end\n"));
    auto* bar = static_cast<TTBToolWindow*>(form->FindComponent("TBToolWindow1"));
    auto* skin = static_cast<TTBBaseSkin*>(form->FindComponent("Skin1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->HandleAllocated());
    EXPECT_EQ(bar->GetSkin(), skin);
    bar->SetSkin(nullptr);
    // A bar without a skin of its own answers with the shared one from TBSkin.
    EXPECT_EQ(bar->GetSkin(), TBSkin());
    bar->SetSkin(skin);
    // Deleting a skin in use has to make the bar let go of it; a pointer kept here would dangle.
    delete skin;
    EXPECT_EQ(bar->GetSkin(), TBSkin());
}

TEST(DockableWindowStream, FormsWrittenAtRunTimeSayLoadedBarsWereSavedAtRunTime)
{
    RegisterToolbarClasses();
    const QString designed = QStringLiteral("object Form: TForm\n"
                                            "  object TBToolWindow1: TTBToolWindow\n"
                                            "  end\n"
                                            "end\n");
    FormPtr form = LoadForm(designed);
    auto* bar = static_cast<TTBToolWindow*>(form->FindComponent("TBToolWindow1"));
    // The designed text does not mention the flag, so it reads false. Writing the form out adds it
    // as True, and the bar loaded from that second text then reports true.
    EXPECT_FALSE(bar->SavedAtRunTime());
    const QString written = published_properties_detail::WrittenText(form.get());
    EXPECT_TRUE(written.contains("SavedAtRunTime = True")) << written.toStdString();
    FormPtr reloaded = LoadForm(written);
    EXPECT_TRUE(
        static_cast<TTBToolWindow*>(reloaded->FindComponent("TBToolWindow1"))->SavedAtRunTime());
}

} // namespace
