/*
 * Exercises a split container in two forms: the bare base class, which has no divider to grab, and
 * a small subclass that supplies two panes and one vertical divider. The subclass takes its hit
 * area and its layout from XBand, so the band decides both where a drag can start and where the
 * panes end. The tests cover pane order, cursors, dragging and the kept percentage.
 */
#include "components_fixture.h"

#include "components/split_container.h"

namespace {

// Two panes side by side, the x divider between them.
class TTwoPaneSplit : public TabcCustomSplit {
public:
    using TabcCustomSplit::TabcCustomSplit;

protected:
    int PaneCount() override { return 2; }
    const TClass* PaneClass() override { return TabcSplitPane::StaticClass(); }
    // Both ends of the band count as divider; 0 says that none was hit.
    TCursor DividerAt(int X, int) override
    {
        auto [start, end] = XBand();
        return X >= start && X <= end ? crHSplit : 0;
    }
    // Keeps the current y, so a drag moves the divider sideways only.
    TPoint MapMousePoint(int X, int) override { return TPoint(X, GetSplitY()); }
    // The first pane stops just before the band and the second starts just after its last pixel.
    // For a band of 48 to 51 they end at 48 (exclusive) and begin at 52.
    void ArrangePanes(const TRect& Rect) override
    {
        auto [start, end] = XBand();
        if (Pane(0))
            Pane(0)->SetBounds(Rect.left, Rect.top, start - Rect.left, Rect.Height());
        if (Pane(1))
            Pane(1)->SetBounds(end + 1, Rect.top, Rect.right - end - 1, Rect.Height());
    }
};

class SplitContainerTest : public ShownFormTest {};

TEST_F(SplitContainerTest, PaneIndexOutsideTheListIsRefusedWithOneMessage)
{
    auto* split = new TabcCustomSplit(Form.get());
    split->SetParent(Form.get());
    std::vector<TabcSplitPane*> panes;
    for (int i = 0; i < 3; ++i) {
        panes.push_back(new TabcSplitPane(Form.get()));
        split->AddPane(panes.back(), panes.back()->Link());
    }
    // Indexes run from 0 to 2 with three panes, so 3 is the first one too many.
    for (int index : {5, 3, -1}) {
        try {
            panes[0]->SetPaneIndex(index);
            // Reached only when nothing was thrown.
            ADD_FAILURE() << index;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), QString("%1 is an invalid PaneIndex value.  PaneIndex must be "
                                           "between 0 and 2")
                                       .arg(index));
        }
        EXPECT_EQ(panes[0]->GetPaneIndex(), 0);
    }
    // Moving the first pane to the end shifts the others down by one, so panes[1] becomes number
    // 0.
    panes[0]->SetPaneIndex(2);
    EXPECT_EQ(split->Pane(2), panes[0]);
    EXPECT_EQ(panes[1]->GetPaneIndex(), 0);
    delete panes[1];
    EXPECT_EQ(split->PaneListCount(), 2);
    TabcSplitPane loose(nullptr);
    EXPECT_EQ(loose.GetPaneIndex(), -1);
}

TEST_F(SplitContainerTest, ABaseContainerNeverStartsADrag)
{
    auto* split = new TabcCustomSplit(Form.get());
    split->SetParent(Form.get());
    // The points lie at both edges and around the split position of 50, where a divider would be
    // expected.
    for (int x : {0, 49, 50, 51, 99}) {
        split->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(x, 50));
        EXPECT_EQ(split->CurrentCursor(), crDefault) << x;
    }
    split->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    split->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 50));
    split->Perform(WM_LBUTTONUP, 0, MAKELPARAM(20, 50));
    EXPECT_EQ(split->GetSplitX(), 50);
}

TEST_F(SplitContainerTest, DividerCursorsFollowTheLocks)
{
    TabcCustomSplit split(nullptr);
    struct Case {
        // A locked direction drops out of the cross cursor: with x locked only the vertical split
        // is left, with both locked nothing.
        bool LockX, LockY;
        TCursor Cross, X, Y;
    };
    const Case cases[] = {{false, false, crSplitCross, crHSplit, crVSplit},
                          {true, false, crVSplit, crDefault, crVSplit},
                          {false, true, crHSplit, crHSplit, crDefault},
                          {true, true, crDefault, crDefault, crDefault}};
    for (const Case& c : cases) {
        split.SetLockX(c.LockX);
        split.SetLockY(c.LockY);
        EXPECT_EQ(split.CursorForDivider(crSplitCross), c.Cross);
        EXPECT_EQ(split.CursorForDivider(crHSplit), c.X);
        EXPECT_EQ(split.CursorForDivider(crVSplit), c.Y);
        EXPECT_EQ(split.CursorForDivider(0), crDefault);
    }
}

TEST_F(SplitContainerTest, DividerIsClampedDraggedAndKeptAsAPercentage)
{
    auto* split = new TTwoPaneSplit(Form.get());
    split->SetParent(Form.get());
    split->CreatePanes();
    ASSERT_EQ(split->PaneListCount(), 2);
    EXPECT_EQ(split->XBand(), std::make_pair(48, 51));
    // Frame 1, divider 2: e = 2 / 2 + 1 + 1 = 3, so x stays within 3 .. 100 - 3.
    const std::pair<int, int> clamps[] = {{-10, 3}, {0, 3}, {60, 60}, {99, 97}, {500, 97}};
    for (auto [wanted, clamped] : clamps)
        EXPECT_EQ(split->ClampSplitPoint(TPoint(wanted, 50)).x, clamped) << wanted;

    int moves = 0;
    split->FOnSplitXMove = [&](TObject*) { ++moves; };
    split->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
    EXPECT_EQ(split->CurrentCursor(), crHSplit);
    split->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    split->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 50));
    split->Perform(WM_LBUTTONUP, 0, MAKELPARAM(30, 50));
    EXPECT_EQ(split->GetSplitX(), 30);
    EXPECT_EQ(split->GetSplitXPercent(), 30);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(split->Pane(0)->GetWidth(), 27); // up to the band at 30 - 2 / 2 - 1, inside the frame

    // 30 % of 200 is 60; once the percentage is no longer kept, the width of 300 leaves the
    // divider at 60.
    split->SetKeepXPercent(true);
    split->SetWidth(200);
    EXPECT_EQ(split->GetSplitX(), 60);
    split->SetKeepXPercent(false);
    split->SetWidth(300);
    EXPECT_EQ(split->GetSplitX(), 60);
}

} // namespace
