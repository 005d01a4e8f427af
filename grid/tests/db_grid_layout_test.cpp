/*
 * Checks when a grid lays itself out and which sizes come out of it. The first tests count layouts
 * through brackets, locks and the posted CM_DEFERLAYOUTEH message, starting from a counting grid
 * whose queue and counter have been emptied. Others change fonts, row heights, title lines or the
 * density and compare the measured cells with the same formulas. The rest follow a grid's ties to
 * shared objects, the global style and the work bitmap, and its column moves and scroll bars.
 * Tests that replace the global style must put the old one back, since it outlives a single test.
 */
#include "grid_fixture.h"

#include "editors/button_face_paint.h"
#include "grid/grid_scroll_bar.h"
#include "grid/grid_style.h"
#include "grid/work_bitmap.h"
#include "platform/rtl/math_utils.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/system_colors.h"

namespace {

class DBGridLayoutTest : public GridTest {
protected:
    // Returns a grid with nothing pending: the window is created, its messages are pumped, a
    // layout request still queued is removed, and only then is the counter set to 0. With another
    // order the layouts of the set-up would be counted in the tests.
    TCountingGrid* MakeCountingGrid()
    {
        auto* grid = new TCountingGrid(Form.get());
        grid->SetParent(Form.get());
        grid->SetBounds(0, 0, 300, 200);
        grid->SetDataSource(MakeSource(Data));
        grid->Handle();
        Pump();
        TakeQueued(grid->Handle(), CM_DEFERLAYOUTEH);
        grid->Layouts = 0;
        return grid;
    }
    // Removes the messages instead of dispatching them, so counting them causes no layout. Passing
    // Msg as both ends of the filter leaves other messages in the queue. A second call right after
    // returns 0.
    static int TakeQueued(HWND Window, UINT Msg)
    {
        int count = 0;
        MSG queued;
        while (PeekMessage(&queued, Window, Msg, Msg, PM_REMOVE | PM_NOYIELD))
            ++count;
        return count;
    }
    // Initialised after the base fixture is constructed, so whatever the base class holds is ready
    // for use by then.
    TRxMemoryData* Data = MakeDataSet();
};

TEST_F(DBGridLayoutTest, BracketsLayOutOnceAtTheOutermostEnd)
{
    TCountingGrid* grid = MakeCountingGrid();
    // Two requests and a complete inner bracket fall inside the outer one; they are merged into a
    // single layout when the count returns to 0.
    grid->BeginLayout();
    grid->LayoutChanged();
    grid->LayoutChanged();
    grid->BeginLayout();
    grid->EndLayout();
    EXPECT_EQ(grid->Layouts, 0) << "the inner end";
    grid->EndLayout();
    EXPECT_EQ(grid->Layouts, 1);

    // Unlike EndLayout, UnlockLayout does not make up for requests that came while the lock was
    // held.
    grid->LockLayout();
    grid->LayoutChanged();
    grid->UnlockLayout();
    EXPECT_EQ(grid->Layouts, 1) << "a request under the lock alone is dropped";

    grid->BeginLayout();
    grid->EndLayoutSilently();
    grid->UnlockLayout(); // one too many stays at 0
    EXPECT_EQ(grid->Layouts, 1);
    EXPECT_EQ(grid->LayoutLock(), 0);
    EXPECT_EQ(grid->UpdateLock(), 0);
    // Succeeds only while no bracket is open. The refused second call adds no level, so one
    // EndLayout is enough to balance both.
    EXPECT_TRUE(grid->TryBeginLayout());
    EXPECT_FALSE(grid->TryBeginLayout());
    grid->EndLayout();
}

TEST_F(DBGridLayoutTest, AtMostOneDeferredLayoutIsQueued)
{
    TCountingGrid* grid = MakeCountingGrid();
    HWND window = grid->Handle();
    // The first call posts the message; the second, made inside a bracket, closes that bracket and
    // finds a message already waiting, so the queue holds 1 and not 2.
    grid->DeferLayout();
    grid->BeginLayout();
    grid->DeferLayout();
    EXPECT_EQ(grid->UpdateLock(), 0) << "the bracket closes silently";
    EXPECT_EQ(grid->Layouts, 0);
    EXPECT_EQ(TakeQueued(window, CM_DEFERLAYOUTEH), 1);

    // The previous message was taken out without being handled, so this call has to post a new
    // one.
    grid->DeferLayout();
    Pump();
    EXPECT_EQ(grid->Layouts, 1) << "the deferred message lays out";
    EXPECT_EQ(TakeQueued(window, CM_DEFERLAYOUTEH), 0);

    // The edit controls' drop-down placement message is not a layout request.
    PostMessage(window, WM_USER + 100, 0, 0);
    Pump();
    EXPECT_EQ(grid->Layouts, 1);
}

TEST_F(DBGridLayoutTest, ADeferredLayoutWaitsForTheLock)
{
    TCountingGrid* grid = MakeCountingGrid();
    grid->LockLayout();
    // SendMessage runs the handler at once, under the lock. The handler must neither lay out nor
    // lose the request, so it posts the message to itself for later.
    SendMessage(grid->Handle(), CM_DEFERLAYOUTEH, 0, 0);
    EXPECT_EQ(grid->Layouts, 0);
    EXPECT_EQ(TakeQueued(grid->Handle(), CM_DEFERLAYOUTEH), 1) << "posted again";
    // The queue is empty again at this point, so this posts one message and gives up the lock
    // taken above; pumping then yields exactly one layout.
    grid->DeferLayout();
    EXPECT_EQ(grid->LayoutLock(), 0) << "releases the caller's lock";
    Pump();
    EXPECT_EQ(grid->Layouts, 1);
}

// Each right edge is scaled and rounded, and a width is the difference of two edges. For 1, 1, 1
// at 3/2 the edges 1.5, 3 and 4.5 become 2, 3 and 5, giving 2, 1, 2. Rounding each width alone
// would give 2, 2, 2 and make the grid one pixel too wide.
TEST_F(DBGridLayoutTest, ChangeScaleScalesWidthsOnRunningSums)
{
    struct Case {
        const char* name;
        std::vector<int> widths;
        int m, d;
        std::vector<int> scaled;
    };
    const std::vector<Case> cases{
        {"even", {10, 10, 10}, 3, 2, {15, 15, 15}},
        {"rounding does not drift", {1, 1, 1}, 3, 2, {2, 1, 2}},
        {"down", {30, 45}, 2, 3, {20, 30}},
        {"same density", {7, 9}, 4, 4, {7, 9}},
        {"stored density of 0", {7, 9}, 3, 0, {7, 9}},
        {"negative density", {7, 9}, 3, -2, {7, 9}},
    };
    for (const Case& c : cases) {
        TDBGridEh* grid = MakeGrid(MakeSource(Data));
        // The bracket keeps the grid from laying out for each column while the list is being
        // replaced.
        grid->BeginLayout();
        grid->GetColumns()->Clear();
        for (int width : c.widths)
            grid->GetColumns()->Add()->SetWidth(width);
        grid->EndLayout();
        grid->GetTitleFont()->SetSize(10);
        grid->ChangeScale(c.m, c.d);
        std::vector<int> widths;
        for (int i = 0; i < grid->GetColumns()->Count(); ++i)
            widths.push_back(grid->GetColumns()->Items(i)->GetWidth());
        EXPECT_EQ(widths, c.scaled) << c.name;
        // A density of 0 or below leaves the font as it was, like the widths, and keeps the
        // expected value from being computed with such a divisor.
        EXPECT_EQ(grid->GetTitleFont()->GetSize(), c.d > 0 ? MulDiv(10, c.m, c.d) : 10) << c.name;
        // Raw column 0 is the indicator, so raw column 1 holds the first scaled width.
        EXPECT_EQ(grid->GetColWidths(1), c.scaled[0]) << c.name << ": the grid laid out";
    }
}

TEST_F(DBGridLayoutTest, ChangeScaleScalesAssignedColumnFontsOnly)
{
    TDBGridEh* grid = MakeGrid(MakeSource(Data));
    grid->GetFont()->SetSize(10);
    grid->SetParentFont(false);
    grid->GetTitleFont()->SetSize(10);
    grid->GetColumns()->Clear();
    TColumnEh* own = grid->GetColumns()->Add();
    TColumnEh* following = grid->GetColumns()->Add();
    // Changing a column's font makes it the column's own. The other column is never touched and
    // must go on taking its font from the grid; scaling it as well would cut that tie.
    own->GetFont()->SetSize(12);
    own->GetTitle()->GetFont()->SetSize(8);
    ASSERT_TRUE(own->IsAssigned(cvTitleFont));
    ASSERT_FALSE(following->IsAssigned(cvFont));
    grid->ChangeScale(3, 2);
    EXPECT_EQ(own->GetFont()->GetSize(), 18);
    EXPECT_EQ(own->GetTitle()->GetFont()->GetSize(), 12);
    EXPECT_EQ(grid->GetFont()->GetSize(), 15);
    EXPECT_FALSE(following->IsAssigned(cvFont)) << "still follows the grid";
}

TEST_F(DBGridLayoutTest, RowHeightSnapsToWholeLines)
{
    TDBGridEh* grid = MakeGrid(MakeSource(Data));
    const int h = grid->TextHeightIn(grid->GetFont());
    // What a row needs beyond its text lines. With a text height of 13 and a line of 1 the base is
    // 4; a height of 4 + 13 + 7 = 24 holds 1.6 lines and snaps to 4 + 2 * 13 = 30.
    const int base = 3 + grid->GetGridLineWidth();
    struct Case {
        const char* name;
        int rowHeight;
        int lines;
    };
    const std::vector<Case> cases{
        {"1.6 lines become 2", base + h + h * 6 / 10, 2},
        {"1.4 lines become 1", base + h + h * 4 / 10, 1},
        {"less than a line becomes one", base + 1, 1},
    };
    for (const Case& c : cases) {
        // Switches fitting off before the new height is set; switching it on again afterwards is
        // what snaps the height. Otherwise the option would already be on from the previous case.
        grid->SetOptionsEh(DefaultDBGridEhOptions);
        grid->SetRowLines(0);
        grid->SetRowHeight(c.rowHeight);
        grid->SetOptionsEh(DefaultDBGridEhOptions | TDBGridEhOptions{dghFitRowHeightToText});
        EXPECT_EQ(grid->GetDefaultRowHeight(), base + c.lines * h) << c.name;
        EXPECT_EQ(grid->GetRowLines(), c.lines) << c.name;
        // After snapping, the lines are kept in RowLines and RowHeight holds only the base, so the
        // two together give the default row height.
        EXPECT_EQ(grid->GetRowHeight(), base) << c.name;
    }
}

TEST_F(DBGridLayoutTest, GridsFollowTheSharedStyle)
{
    TDBGridEhStyle* before = GlobalGridStyle();
    ASSERT_NE(before, nullptr);
    auto* style = new TDBGridEhStyle;
    SetGlobalGridStyle(style);
    TCountingGrid* grid = MakeCountingGrid();
    EXPECT_EQ(grid->Style(), style);
    EXPECT_TRUE(style->IsGridRegistered(grid));

    // The old style becomes current again before the other is deleted, so the grid has a style to
    // move to.
    SetGlobalGridStyle(before);
    delete style;
    EXPECT_EQ(grid->Style(), before) << "registers with the current one";
    EXPECT_TRUE(before->IsGridRegistered(grid));
    // Moving from one style to another costs no layout.
    EXPECT_EQ(grid->Layouts, 0);

    auto* last = new TDBGridEhStyle;
    SetGlobalGridStyle(last);
    TCountingGrid* lonely = MakeCountingGrid();
    // This time the deleted style is the current one, so the grid registered with it has no
    // successor to turn to.
    delete last;
    EXPECT_EQ(lonely->Style(), nullptr);
    EXPECT_EQ(lonely->Layouts, 1) << "no style left: the grid lays out";
    // Later tests read the global style, so it must not stay without the original.
    SetGlobalGridStyle(before);

    delete grid;
    EXPECT_FALSE(before->IsGridRegistered(grid));
}

TEST_F(DBGridLayoutTest, EachGridHoldsTheWorkBitmap)
{
    // Counted against the number at the start, since other users may already hold the bitmap.
    const int users = WorkBitmapUsers();
    TDBGridEh* grid = MakeGrid();
    EXPECT_EQ(WorkBitmapUsers(), users + 1);
    EXPECT_NE(WorkBitmap(), nullptr);
    delete grid;
    EXPECT_EQ(WorkBitmapUsers(), users);
}

TEST_F(DBGridLayoutTest, MovedColumnsReportDataColumns)
{
    for (bool indicator : {true, false}) {
        TCountingGrid* grid = MakeCountingGrid();
        if (!indicator)
            grid->SetOptions(grid->GetOptions() - TDBGridOptions{dgIndicator});
        TColumnEh* moved = grid->GetColumns()->Items(0);
        std::vector<int> heard;
        grid->FOnColumnMoved = [&](TObject*, int From, int To) { heard = {From, To}; };
        // ColumnMoved takes raw columns, the event reports data columns. With the indicator the
        // move is from raw 1 to 3, without it from 0 to 2, and the handler hears 0 and 2 both
        // times.
        grid->ColumnMoved(grid->DataToRawColumn(0), grid->DataToRawColumn(2));
        EXPECT_EQ(heard, (std::vector<int>{0, 2})) << indicator;
        EXPECT_EQ(moved->Index(), 2) << indicator;
    }
}

TEST_F(DBGridLayoutTest, EditButtonSizeAndWordWrapFollowTheRowHeight)
{
    TDBGridEh* grid = MakeGrid(MakeSource(Data));
    const int scrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(grid->ButtonWidth(), scrollWidth);
    grid->SetFlat(true);
    EXPECT_EQ(grid->ButtonWidth(), FlatButtonWidth() + 1);
    grid->SetFlat(false);

    grid->SetRowLines(3);
    EXPECT_EQ(grid->ButtonHeight(), scrollWidth) << "a tall row";
    EXPECT_TRUE(grid->WordWrapAllowed());
    // Clears the lines so that the heights set below count alone.
    grid->SetRowLines(0);
    grid->SetRowHeight(scrollWidth);
    EXPECT_EQ(grid->ButtonHeight(), scrollWidth) << "a low row";
    grid->SetRowHeight(scrollWidth * 3 / 2 + 1);
    EXPECT_EQ(grid->ButtonHeight(), scrollWidth) << "above one and a half buttons";
    // Up to one and a half button widths the button fills the row; above that it keeps its own
    // size. With a scroll bar 17 wide the limit is 25: a row of 24 gets a button of 24, a row of
    // 26 one of 17.
    grid->SetRowHeight(scrollWidth * 3 / 2 - 1);
    EXPECT_EQ(grid->ButtonHeight(), scrollWidth * 3 / 2 - 1);
    // A row as high as one line of text has no room for a second, so wrapping is refused.
    grid->SetRowHeight(grid->TextMetricsIn(grid->GetFont()).tmHeight);
    EXPECT_FALSE(grid->WordWrapAllowed());
}

TEST_F(DBGridLayoutTest, TitleLinesMeasureTheHighestTitleFont)
{
    TDBGridEh* grid = MakeGrid(MakeSource(Data));
    TFont* big = grid->GetColumns()->Items(2)->GetTitle()->GetFont();
    big->SetSize(grid->GetTitleFont()->GetSize() * 2);
    grid->SetTitleLines(1);
    const TEXTMETRIC metrics = grid->TextMetricsIn(big);
    // With a line count the title row is that many lines plus 3 pixels; with a count of 0 it is
    // the text height plus 4. The font measured is the highest among the titles, not the grid's
    // title font.
    EXPECT_EQ(grid->GetRowHeights(0), metrics.tmHeight + metrics.tmExternalLeading + 2 + 1);
    grid->SetTitleLines(0);
    EXPECT_EQ(grid->GetRowHeights(0), grid->TextHeightIn(big) + 4);

    // Two titles in one font, one of them back to the grid's title font: the other still counts,
    // and once neither is big the grid's font does.
    TFont* other = grid->GetColumns()->Items(0)->GetTitle()->GetFont();
    other->Assign(big);
    big->Assign(grid->GetTitleFont());
    // Going to 1 and back to 0 is a real change of the property each time, so the height is
    // measured afresh.
    grid->SetTitleLines(1);
    grid->SetTitleLines(0);
    EXPECT_EQ(grid->GetRowHeights(0), grid->TextHeightIn(other) + 4);
    // Shows that the check above can tell the two fonts apart.
    EXPECT_GT(grid->TextHeightIn(other), grid->TextHeightIn(grid->GetTitleFont()));
    other->Assign(grid->GetTitleFont());
    grid->SetTitleLines(1);
    grid->SetTitleLines(0);
    EXPECT_EQ(grid->GetRowHeights(0), grid->TextHeightIn(grid->GetTitleFont()) + 4);
}

TEST_F(DBGridLayoutTest, HorizontalScrollBarOnlyWhenWanted)
{
    TDBGridEh* grid = MakeGrid(MakeSource(Data));
    grid->HandleNeeded();
    EXPECT_EQ(grid->GetScrollBars(), ssHorizontal);
    grid->SetAutoFitColWidths(true);
    EXPECT_EQ(grid->GetScrollBars(), ssNone) << "the columns fit";
    grid->SetAutoFitColWidths(false);
    EXPECT_EQ(grid->GetScrollBars(), ssHorizontal);
    // Overrides the column widths: the bar was shown just before with the same columns.
    grid->GetHorzScrollBar()->SetVisibleMode(sbNeverShowEh);
    EXPECT_EQ(grid->GetScrollBars(), ssNone) << "never shown";
}

} // namespace
