// The grid's window settings beside its cells: the depth of its border (Ctl3D, also from the
// parent), the reading order a resource gives it, and the context popup event.
#include "testing/forms_fixture.h"

#include "platform/forms/draw_grid.h"
#include "platform/forms/panels.h"

namespace {

class GridFrameTest : public ShownFormTest {
protected:
    // Makes a 200 by 100 grid that is owned by Form but placed in Parent. Scroll bars are off so
    // that only the border takes pixels from the client area, and the handle is made and events
    // are pumped before a test reads any size.
    TCustomDrawGrid* MakeFramedGrid(TWinControl* Parent)
    {
        auto* grid = new TCustomDrawGrid(Form.get());
        grid->SetParent(Parent);
        grid->SetScrollBars(ssNone);
        grid->SetBounds(0, 0, 200, 100);
        grid->HandleNeeded();
        Pump();
        return grid;
    }
};

TEST_F(GridFrameTest, Ctl3DSinksTheBorderTwoPixelsDeepAndWithoutItOne)
{
    TCustomDrawGrid* grid = MakeFramedGrid(Form.get());
    EXPECT_TRUE(grid->GetCtl3D());
    // The border counts on both sides: 200 - 4 leaves 196 with the sunken edge, and 200 - 2 leaves
    // 198 without it.
    EXPECT_EQ(grid->ClientWidth(), 200 - 2 * 2);
    grid->SetCtl3D(false);
    Pump();
    EXPECT_EQ(grid->ClientWidth(), 200 - 2 * 1);
    EXPECT_EQ(grid->ClientHeight(), 100 - 2 * 1);
    grid->SetCtl3D(true);
    Pump();
    EXPECT_EQ(grid->ClientWidth(), 200 - 2 * 2);
}

TEST_F(GridFrameTest, ParentCtl3DTakesTheParentsAndASetCtl3DEndsIt)
{
    auto* panel = new TPanel(Form.get());
    panel->SetParent(Form.get());
    panel->SetBounds(0, 0, 300, 200);
    panel->SetCtl3D(false);
    TCustomDrawGrid* grid = MakeFramedGrid(panel);
    EXPECT_TRUE(grid->GetParentCtl3D());
    // The panel was set to false before the grid was made, and turning the flag on takes that
    // value over.
    grid->SetParentCtl3D(true);
    EXPECT_FALSE(grid->GetCtl3D()) << "the panel's";
    grid->SetCtl3D(true);
    EXPECT_FALSE(grid->GetParentCtl3D());
    // Following the parent again discards the true set just above.
    grid->SetParentCtl3D(true);
    EXPECT_FALSE(grid->GetCtl3D());
    EXPECT_TRUE(grid->GetParentCtl3D());
    // A form publishes no Ctl3D: the grid keeps its own.
    TCustomDrawGrid* onForm = MakeFramedGrid(Form.get());
    // False differs from the true of a new grid, so the check shows that the next call left the
    // value alone.
    onForm->SetCtl3D(false);
    onForm->SetParentCtl3D(true);
    EXPECT_FALSE(onForm->GetCtl3D());
    EXPECT_TRUE(onForm->GetParentCtl3D());
}

TEST_F(GridFrameTest, ASetBiDiModeEndsParentBiDiMode)
{
    TCustomDrawGrid* grid = MakeFramedGrid(Form.get());
    EXPECT_EQ(grid->GetBiDiMode(), bdLeftToRight);
    EXPECT_TRUE(grid->GetParentBiDiMode());
    grid->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(grid->GetBiDiMode(), bdRightToLeft);
    EXPECT_FALSE(grid->GetParentBiDiMode());
    grid->SetParentBiDiMode(true);
    EXPECT_TRUE(grid->GetParentBiDiMode());
    EXPECT_EQ(grid->GetBiDiMode(), bdRightToLeft) << "a form has no reading order to give";
}

TEST_F(GridFrameTest, OnContextPopupSeesTheClientPointAndMayKeepTheMenuAway)
{
    TCustomDrawGrid* grid = MakeFramedGrid(Form.get());
    struct Case {
        TPoint Screen;
        bool Handle;
        TPoint Client;
        LRESULT Result;
    };
    // Taken at run time, so that the cases hold wherever the form stands on the screen. A point 30
    // right of and 20 below this origin must reach the handler as (30, 20), while (-1, -1) is
    // passed on unchanged.
    const TPoint origin = grid->ClientToScreen(TPoint(0, 0));
    const Case cases[] = {
        {TPoint(origin.x + 30, origin.y + 20), true, TPoint(30, 20), 1},
        {TPoint(origin.x + 5, origin.y + 7), false, TPoint(5, 7), 0},
        {TPoint(-1, -1), true, TPoint(-1, -1), 1},
    };
    for (const Case& c : cases) {
        TPoint seen;
        // Set anew in each pass, because it captures c and seen by reference. The Handled value it
        // leaves decides the message result: 1 for true, 0 for false.
        grid->FOnContextPopup = [&](TObject* Sender, TPoint MousePos, bool& Handled) {
            EXPECT_EQ(Sender, grid);
            seen = MousePos;
            Handled = c.Handle;
        };
        EXPECT_EQ(grid->Perform(WM_CONTEXTMENU, WPARAM(0), PointToLParam(c.Screen)), c.Result);
        EXPECT_EQ(seen, c.Client);
    }
}

} // namespace
