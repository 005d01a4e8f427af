/*
 * Lays two panels out around a split bar and moves the bar by position, percentage, arrow keys and
 * mouse. The fixture links both panels to the bar before the form is shown, and the tests then
 * read the layout back as rectangles and positions. The limits of the bar, of its parent and of
 * its thickness are checked against fixed pixel values.
 */
#include "components_fixture.h"

#include "components/split_bar.h"

namespace {

class SplitBarTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        Form = MakeForm();
        Form->SetClientWidth(600);
        Form->SetClientHeight(300);
        // The bar's parent is 801 wide, wider than a window may be on the test screen.
        auto* room = new TPanel(Form.get());
        room->SetParent(Form.get());
        room->SetBevelOuter(bvNone);
        room->SetBounds(0, 0, 801, 300);
        A = new TPanel(Form.get());
        A->SetParent(room);
        B = new TPanel(Form.get());
        B->SetParent(room);
        Bar = new TabcSplitBar(Form.get());
        Bar->SetParent(room);
        Bar->SetWindowA(A);
        Bar->SetWindowB(B);
        Form->Show();
        Pump();
    }

    FormPtr Form;
    TPanel* A = nullptr;
    TPanel* B = nullptr;
    TabcSplitBar* Bar = nullptr;
};

TEST_F(SplitBarTest, ArrangesTheWindowsAroundTheBar)
{
    EXPECT_EQ(A->BoundsRect(), TRect(0, 0, 400, 300));
    EXPECT_EQ(Bar->BoundsRect(), TRect(400, 0, 404, 300));
    EXPECT_EQ(B->BoundsRect(), TRect(404, 0, 801, 300));
    EXPECT_EQ(Bar->GetCursor(), crHSplit);
    Bar->SetWindowB(nullptr);
    EXPECT_FALSE(Bar->CanMove());
    EXPECT_EQ(Bar->GetCursor(), crDefault);
    Bar->SetPos(100); // ignored without both windows
    EXPECT_EQ(Bar->GetPos(), 400);
}

TEST_F(SplitBarTest, ClampAppliesTheLimitsThenKeepsTheBarInsideTheParent)
{
    // A limit of 0 means none, as the case of 300 staying 300 shows. With a minimum of 900 and a
    // wanted 100, the minimum first raises the position to 900 and the parent then cuts it to 796,
    // so the parent has the last word.
    struct Case {
        int Min, Max, Wanted, Clamped;
    };
    // The parent area is 0 .. 801 and the bar 4 wide: the last place is 801 - 4 - 1 = 796.
    const Case cases[] = {
        {0, 0, -5, 0},      {0, 0, 300, 300},    {0, 0, 900, 796},   {50, 0, 10, 50},
        {0, 200, 300, 200}, {0, 2000, 900, 796}, {900, 0, 100, 796}, {50, 200, 100, 100},
    };
    for (const Case& c : cases) {
        // Both limits are cleared first, so what the case before left cannot affect the new ones
        // while they are set one by one.
        Bar->SetMax(0);
        Bar->SetMin(0);
        Bar->SetMax(c.Max);
        Bar->SetMin(c.Min);
        EXPECT_EQ(Bar->ClampSplitPosition(TPoint(c.Wanted, 7)), TPoint(c.Clamped, 7))
            << c.Min << " " << c.Max << " " << c.Wanted;
    }
    // A maximum beyond the parent never leaves the second window a negative size.
    Bar->SetMin(0);
    Bar->SetMax(5000);
    Bar->SetPos(3000);
    EXPECT_EQ(Bar->GetPos(), 796);
    EXPECT_GE(B->GetWidth(), 0);
}

TEST_F(SplitBarTest, PercentRoundsHalvesToEvenAndFollowsTheRealPosition)
{
    // Moves the bar away from 400, so that the 50 % below has something to change.
    Bar->SetPos(10);
    Bar->SetPercent(50); // 400.5 -> 400
    EXPECT_EQ(Bar->GetPos(), 400);
    EXPECT_EQ(Bar->GetPercent(), 50); // 400 / 801 = 49.94 %
    Bar->SetPercent(100);
    // 100 % would be 801, which is cut to 796. It still reads back as 100, though 796 / 801 is
    // 99.4 %.
    EXPECT_EQ(Bar->GetPos(), 796);
    EXPECT_EQ(Bar->GetPercent(), 100);
    Bar->SetPercent(0);
    EXPECT_EQ(Bar->GetPercent(), 0);
}

TEST_F(SplitBarTest, ArrowKeysMoveTheBar)
{
    Bar->SetTabStop(true);
    Bar->SetFocus();
    Bar->SetPos(400);
    // The steps build on one another: a plain arrow moves by 10, so 400 goes to 390 and back.
    struct Step {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        int Pos;
    };
    // A vertical bar takes Left and Right only; Shift goes to the ends (clamped).
    const Step steps[] = {{Qt::Key_Left, Qt::NoModifier, 390},
                          {Qt::Key_Right, Qt::NoModifier, 400},
                          {Qt::Key_Right, Qt::ShiftModifier, 796},
                          {Qt::Key_Left, Qt::ShiftModifier, 0}};
    for (const Step& step : steps) {
        TypeKey(Form->Host(), step.Key, QString(), step.Modifiers);
        Pump();
        EXPECT_EQ(Bar->GetPos(), step.Pos) << step.Key;
    }
}

TEST_F(SplitBarTest, ThicknessIsKeptBetweenOneAndTen)
{
    Bar->SetBounds(Bar->GetLeft(), 0, 12, 300);
    EXPECT_EQ(Bar->GetWidth(), 10);
    Bar->SetBounds(Bar->GetLeft(), 0, 0, 300);
    EXPECT_EQ(Bar->GetWidth(), 1);
    Bar->SetThickness(6);
    EXPECT_EQ(Bar->GetWidth(), 6);
}

TEST_F(SplitBarTest, DraggingShowsALineAndMovesOnRelease)
{
    int moves = 0;
    Bar->FOnSplitMove = [&](TObject*) { ++moves; };
    Bar->SetSplitMoveStyle(amsMedium);
    // Coordinates are relative to the bar at 400, so -100 is 300 on the parent. The 2 pixels
    // between the bar's edge and the grab point are not taken off.
    Bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 50));
    ASSERT_TRUE(Bar->Dragging());
    ASSERT_TRUE(Bar->DragLine());
    EXPECT_TRUE(Bar->DragLine()->Visible());
    Bar->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-100, 50));
    EXPECT_EQ(Bar->DragLine()->Rect(), TRect(300, 0, 304, 300));
    EXPECT_EQ(Bar->GetPos(), 400); // nothing moves before the release
    Bar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(-100, 50));
    EXPECT_FALSE(Bar->Dragging());
    EXPECT_EQ(Bar->GetPos(), 300);
    EXPECT_EQ(A->GetWidth(), 300);
    EXPECT_EQ(moves, 1);

    // The drag now starts with the bar at 300, so 52 means 300 + 52 = 352, reached before the
    // release.
    Bar->SetMoveImmediate(true);
    Bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 50));
    Bar->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(52, 50));
    EXPECT_EQ(Bar->GetPos(), 352); // the bar goes where the pointer is
    Bar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(52, 50));
}

} // namespace
