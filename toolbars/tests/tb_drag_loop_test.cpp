/*
 * Drives the loops that drag a bar between docks and that resize a floating window, on a shown
 * form with a top dock holding a bar and an empty left dock. Many tests build a loop on the stack,
 * feed it screen points through HandlePosition, and compare its target with the state of the bar
 * and docks before and after Finish. Others queue the mouse and key messages first and then enter
 * Run or BeginMoving, which consume them. The point handed to a drag loop is the grip inside the
 * bar, so the bar's corner lies that far up and left of the cursor.
 */
#include "toolbars/tb_drag_loop.h"

#include "platform/forms/screen.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "testing/forms_fixture.h"
#include "toolbars/tb_dock.h"
#include "toolbars/tb_floating_window_parent.h"
#include "toolbars/tb_resize_loop.h"
#include "toolbars/tb_tool_window.h"

#include <gtest/gtest.h>

namespace {

// A bar of a fixed size that can shrink like a chevron toolbar.
class TDraggedTestBar : public TTBCustomDockableWindow {
public:
    explicit TDraggedTestBar(TComponent* AOwner) : TTBCustomDockableWindow(AOwner) {}
    TPoint CalcSizeFor(bool, TTBDockType, bool, TTBDock*) override { return Size; }
    TPoint GetBaseSize() override { return Size; }
    TTBShrinkMode GetShrinkMode() const override { return tbsmChevron; }
    void GetMinShrinkSize(int& Value) override { Value = 30; }
    // Both size methods read this on each call, so a test can change it after the bar is made, as
    // the over-full row test does with 300 by 20.
    TPoint Size{100, 20};
};

// Leaves Bar docked in Top at row 0, position 0, with Left empty. The form is passed as owner to
// the docks and bars, so the raw pointers are never deleted here and are valid only while the form
// lives.
class DragLoopTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        Form->SetBounds(50, 40, 420, 320);
        // The client size is set after the outer bounds so that it has the last word. The fixed
        // points of the tests rely on it: (250, 200) lies clear of both docks, and (2, 150) lies
        // at the left edge below the top dock.
        Form->SetClientWidth(400);
        Form->SetClientHeight(300);
        Top = AddDock(dpTop);
        Left = AddDock(dpLeft);
        Bar = AddBar(0, 0);
        Pump();
    }

    TTBDock* AddDock(TTBDockPosition Position)
    {
        auto* dock = new TTBDock(Form.get());
        dock->SetPosition(Position);
        dock->SetParent(Form.get());
        dock->SetFixAlign(true);
        return dock;
    }

    TDraggedTestBar* AddBar(int Row, int Pos)
    {
        auto* bar = new TDraggedTestBar(Form.get());
        bar->SetHideWhenInactive(false);
        bar->SetDockRow(Row);
        bar->SetDockPos(Pos);
        bar->SetParent(Top);
        return bar;
    }

    // A point in the form's client area, on the screen.
    TPoint OnForm(int X, int Y) const { return Form->ClientToScreen(TPoint(X, Y)); }

    TTBDock* Top = nullptr;
    TTBDock* Left = nullptr;
    TDraggedTestBar* Bar = nullptr;
};

TEST_F(DragLoopTest, CtrlFloatsTheBarOverADockAndReleasingItDocksAgain)
{
    TTBDragLoop loop(Bar, TPoint(10, 5));
    loop.HandlePosition(OnForm(200, 10));
    EXPECT_EQ(loop.Target(), Top);
    EXPECT_EQ(Bar->GetCurrentDock(), Top);

    // No new position is given, so the loop has to work out the target again from the last one.
    // The cursor is still over Top, and Ctrl alone turns the target into floating.
    loop.CtrlChanged(true);
    EXPECT_EQ(loop.Target(), nullptr);
    EXPECT_TRUE(Bar->Floating());
    ASSERT_NE(Bar->FloatingParent(), nullptr);

    loop.CtrlChanged(false);
    EXPECT_EQ(loop.Target(), Top);
    EXPECT_EQ(Bar->GetCurrentDock(), Top);
    loop.Finish(true);
    EXPECT_EQ(Bar->GetCurrentDock(), Top);
    // The frame the drag floated the bar in goes with the drag.
    EXPECT_EQ(Bar->FloatingParent(), nullptr);
    EXPECT_EQ(Top->MovingBar(), nullptr);
}

TEST_F(DragLoopTest, ABarDraggedIntoAnotherDockGoesThereAndFloatsAwayFromDocks)
{
    TTBDragLoop loop(Bar, TPoint(10, 5));
    // Two pixels in from the left edge is enough to reach Left, although it holds no bar yet.
    loop.HandlePosition(OnForm(2, 150));
    EXPECT_EQ(loop.Target(), Left);
    // The bar is already in the new dock before Finish, because a smooth drag applies each place
    // as it goes. The tests that call SetSmoothDrag(false) rely on the opposite.
    EXPECT_EQ(Bar->GetCurrentDock(), Left);
    // The drag handle runs across the top of a bar in a left dock.
    EXPECT_EQ(Bar->GetHeight(), 20 + 4 + 6);
    EXPECT_EQ(Bar->GetWidth(), 100 + 4);

    loop.HandlePosition(OnForm(250, 200));
    EXPECT_EQ(loop.Target(), nullptr);
    EXPECT_TRUE(Bar->Floating());
    loop.Finish(true);
    EXPECT_TRUE(Bar->Floating());
    // The bar counts as having been docked in Left, although the drag merely passed through it, so
    // that is the dock it remembers when floating.
    EXPECT_EQ(Bar->GetLastDock(), Left);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DragLoopTest, ABarThatCannotFloatShowsNoEntryAwayFromDocksAndStays)
{
    Bar->SetDockMode(dmCannotFloat);
    const TRect before = Bar->BoundsRect();
    // Read before the loop exists, since the loop changes the cursor and Finish has to put back
    // this one.
    const TCursor start = Screen->GetCursor();
    TTBDragLoop loop(Bar, TPoint(10, 5));
    loop.HandlePosition(OnForm(250, 200));
    EXPECT_EQ(loop.Target(), nullptr);
    // A rectangle without width or without height is empty, so either one is enough to show that
    // no place is offered.
    EXPECT_TRUE(loop.DragRect().Width() <= 0 || loop.DragRect().Height() <= 0);
    EXPECT_EQ(Screen->GetCursor(), crNo);
    EXPECT_EQ(Bar->GetCurrentDock(), Top);
    // Even an accepted finish moves nothing here, because there is no valid place to apply.
    loop.Finish(true);
    EXPECT_EQ(Bar->GetCurrentDock(), Top);
    EXPECT_EQ(Bar->BoundsRect(), before);
    EXPECT_EQ(Screen->GetCursor(), start);
}

// The docks a drag offers, in the order it tries them (nullptr: floating).
std::vector<TTBDock*> DocksOffered(TTBCustomDockableWindow* Bar)
{
    TTBDragLoop loop(Bar, TPoint(10, 5));
    std::vector<TTBDock*> docks;
    for (const TTBDragTarget& target : loop.Targets())
        docks.push_back(target.Dock);
    // Finishing with false drops the drag without applying a place, so the bar keeps its dock and
    // a test can ask for the list again and again.
    loop.Finish(false);
    return docks;
}

TEST_F(DragLoopTest, DocksOfTheBarsDockFormsAreOfferedAfterItsOwnFormsInScreenOrder)
{
    const auto formWithDock = [](TRect Bounds, TTBDock*& Dock) {
        FormPtr form = MakeForm();
        form->SetBounds(Bounds.left, Bounds.top, Bounds.Width(), Bounds.Height());
        Dock = new TTBDock(form.get());
        Dock->SetParent(form.get());
        Dock->SetFixAlign(true);
        form->Show();
        return form;
    };
    TTBDock* firstDock = nullptr;
    TTBDock* secondDock = nullptr;
    TTBDock* hiddenDock = nullptr;
    // The three forms share the left edge 480 and have their tops at 40, 200 and 360, so screen
    // order is first, second, hidden.
    FormPtr first = formWithDock(TRect(480, 40, 700, 160), firstDock);
    FormPtr second = formWithDock(TRect(480, 200, 700, 320), secondDock);
    FormPtr hidden = formWithDock(TRect(480, 360, 700, 480), hiddenDock);
    hidden->Hide();
    Pump();
    EXPECT_EQ(DocksOffered(Bar), (std::vector<TTBDock*>{nullptr, Top, Left}));

    // Listed out of screen order, with the bar's own form among them.
    for (TCustomForm* form : {hidden.get(), second.get(), Form.get(), first.get()})
        Bar->AddDockForm(form);
    // The bar's own form is in the list too, yet its docks appear once, at the front. The hidden
    // form stays listed but its dock is left out.
    EXPECT_EQ(DocksOffered(Bar),
              (std::vector<TTBDock*>{nullptr, Top, Left, firstDock, secondDock}));

    TTBDragLoop loop(Bar, TPoint(10, 5));
    loop.HandlePosition(secondDock->ClientToScreen(TPoint(60, 0)));
    EXPECT_EQ(loop.Target(), secondDock);
    loop.Finish(true);
    EXPECT_EQ(Bar->GetCurrentDock(), secondDock);
    // Brings the bar home, so that the last list below is again the one for a bar docked in Form.
    Bar->SetCurrentDock(Top);

    // A form that goes leaves the list; one taken out is no longer offered.
    first.reset();
    Bar->RemoveDockForm(second.get());
    // The two forms left keep the order in which they were added, not their order on the screen.
    EXPECT_EQ(Bar->DockForms(), (std::vector<TCustomForm*>{hidden.get(), Form.get()}));
    EXPECT_EQ(DocksOffered(Bar), (std::vector<TTBDock*>{nullptr, Top, Left}));
}

TEST_F(DragLoopTest, ARequestDockRefusalPassesTheDockOver)
{
    int asked = 0;
    Left->FOnRequestDock = [&asked](TObject*, TTBCustomDockableWindow*, bool& Accept) {
        ++asked;
        Accept = false;
    };
    TTBDragLoop loop(Bar, TPoint(10, 5));
    loop.HandlePosition(OnForm(2, 150));
    // The loop may ask more than once for one position, so the count is only checked to be above
    // zero. With Left refused, no other dock lies under the point and the target falls back to
    // floating.
    EXPECT_GT(asked, 0);
    EXPECT_EQ(loop.Target(), nullptr);
    loop.Finish(false);
}

TEST_F(DragLoopTest, NinePixelsAlongAnOverFullRowKeepTheStartStateAndTenLockTheRow)
{
    // The sizes 100 and 300 use up the client width of 400 before any border or handle is added,
    // so the row is over-full.
    TDraggedTestBar* second = AddBar(0, 200);
    second->Size = TPoint(300, 20);
    Pump();
    // The rest depends on the second bar having stayed in the first row, hence an assertion that
    // ends the test.
    ASSERT_EQ(second->GetEffectiveDockRow(), 0);
    const TPoint press = second->ClientToScreen(TPoint(10, 5));
    TTBDragLoop loop(second, TPoint(10, 5));
    loop.HandlePosition(TPoint(press.x + 9, press.y));
    EXPECT_FALSE(Top->RowLocked());
    // The distance counts from the press: this step is one pixel long, but it brings the total
    // from 9 to 10, and that locks the row.
    loop.HandlePosition(TPoint(press.x + 10, press.y));
    EXPECT_TRUE(Top->RowLocked());
    EXPECT_EQ(Screen->GetCursor(), crSizeWE);
    // Locked, the bar stays in its row wherever the cursor goes across.
    loop.HandlePosition(TPoint(press.x + 10, press.y + 200));
    EXPECT_EQ(loop.Target(), Top);
    EXPECT_EQ(second->GetEffectiveDockRow(), 0);
    loop.Finish(true);
    EXPECT_FALSE(Top->RowLocked());
}

TEST_F(DragLoopTest, ABarDroppedInTheFirstQuarterOfARowStartsANewRowBeforeIt)
{
    TDraggedTestBar* other = AddBar(0, 150);
    Pump();
    // The row is 24 thick: a centre 5 down lies in its first quarter.
    TTBDragLoop loop(other, TPoint(10, 10));
    // The cursor is 3 down and the grip is 10 into the bar, so the bar's top is at 3 - 10 = -7.
    // Half its thickness of 24 brings the centre to -7 + 12 = 5, and the first quarter ends at 6.
    loop.HandlePosition(OnForm(300, 5 - 12 + 10));
    loop.Finish(true);
    EXPECT_EQ(other->GetEffectiveDockRow(), 0);
    EXPECT_EQ(Bar->GetEffectiveDockRow(), 1);
    // Two rows of 24: the dropped bar takes row 0 and pushes Bar to row 1.
    EXPECT_EQ(Top->GetHeight(), 48);
}

TEST_F(DragLoopTest, EscapeWithoutSmoothDragChangesNothingAndEveryExitCleansUp)
{
    Bar->SetSmoothDrag(false);
    struct Case {
        const char* Name;
        std::function<void()> Post;
    };
    const Case cases[] = {
        {"escape", [this] { PostMessage(Bar->Handle(), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"another press", [this] { PostMessage(Bar->Handle(), WM_LBUTTONDOWN, 0, 0); }},
        {"lost capture", [] { ReleaseCapture(); }},
        {"quit", [] { PostQuitMessage(7); }},
    };
    for (const Case& c : cases) {
        const TRect before = Bar->BoundsRect();
        const TPoint far = Bar->ScreenToClient(OnForm(250, 200));
        // The move is queued ahead of the message that ends the drag, so the loop first sees a
        // place away from the docks and then has to discard it. Mouse messages carry client
        // coordinates, hence the conversion above.
        PostMessage(Bar->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(far.x, far.y));
        {
            // The inner block destroys the loop before the checks, so they also cover what its
            // destructor cleans up.
            TTBDragLoop loop(Bar, TPoint(10, 5));
            if (std::string(c.Name) == "lost capture")
                PostMessage(Bar->Handle(), WM_CANCELMODE, 0, 0);
            else
                c.Post();
            loop.Run();
        }
        EXPECT_EQ(Bar->GetCurrentDock(), Top) << c.Name;
        EXPECT_EQ(Bar->BoundsRect(), before) << c.Name;
        EXPECT_EQ(GetCapture(), nullptr) << c.Name;
        EXPECT_EQ(Top->MovingBar(), nullptr) << c.Name;
        EXPECT_FALSE(Bar->Dragging()) << c.Name;
    }
    // The quit is posted again for the loop outside.
    MSG msg;
    // Taking the quit out of the queue keeps it from ending a later message loop. For the same
    // reason the quit case stands last in the table.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(DragLoopTest, AReleaseWithoutSmoothDragAppliesTheLastPlace)
{
    Bar->SetSmoothDrag(false);
    const TPoint far = Bar->ScreenToClient(OnForm(250, 200));
    PostMessage(Bar->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(far.x, far.y));
    PostMessage(Bar->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(far.x, far.y));
    // Both messages have to be in the queue before this call, because it runs the drag to its end
    // before it returns.
    Bar->BeginMoving(10, 5);
    EXPECT_TRUE(Bar->Floating());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DragLoopTest, AResizeHoldsTheDraggedEdgeAtTheMinimum)
{
    auto* window = new TTBToolWindow(Form.get());
    window->SetHideWhenInactive(false);
    window->SetParent(Form.get());
    window->SetFloatingPosition(TPoint(200, 200));
    window->SetFloating(true);
    window->SetMinClientWidth(40);
    window->SetMinClientHeight(30);
    TTBFloatingWindowParent* frame = window->FloatingParent();
    const TRect start = frame->BoundsRect();
    // The minimum applies to the client area. Adding this difference turns it into the smallest
    // frame size, 40 + x by 30 + y.
    const TPoint nonClient(frame->GetWidth() - frame->ClientWidth(),
                           frame->GetHeight() - frame->ClientHeight());
    // The loop measures from where the cursor is when it is built, so the cursor goes first to the
    // last pixel inside the corner; right and bottom themselves lie just outside.
    SetCursorPos(start.right - 1, start.bottom - 1);
    {
        TTBResizeLoop loop(window, twshBottomRight);
        // From right - 1 to right + 19 is 20 pixels, so the right edge moves by 20, and the
        // unchanged y leaves the bottom alone.
        loop.HandlePosition(TPoint(start.right + 19, start.bottom - 1));
        EXPECT_EQ(loop.SizingRect(), TRect(start.left, start.top, start.right + 20, start.bottom));
        loop.HandlePosition(TPoint(start.left, start.top));
        EXPECT_EQ(loop.SizingRect(),
                  Bounds(start.left, start.top, 40 + nonClient.x, 30 + nonClient.y));
    }
    // Dragging the left edge past the right one holds it back at the minimum from the right.
    const TRect before = frame->BoundsRect();
    SetCursorPos(before.left, before.bottom - 1);
    TTBResizeLoop left(window, twshLeft);
    left.HandlePosition(TPoint(before.left + 500, before.bottom - 1));
    EXPECT_EQ(left.SizingRect(),
              TRect(before.right - 40 - nonClient.x, before.top, before.right, before.bottom));
}

} // namespace
