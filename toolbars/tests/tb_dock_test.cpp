/*
 * Lays out docks and bars on a form and compares the resulting bounds, rows and sizes with numbers
 * worked out by hand. The layout tests mostly fix the form's client size first, since a dock takes
 * its length from it, then add docks and bars through the fixture's helpers and read the geometry
 * back. A test bar measures its content plus 4 in both directions unless the dock stretches or
 * shrinks it. The last test builds its dock from resource text instead and watches the event
 * handler bound there.
 */
#include "toolbars/tb_dock.h"

#include "platform/forms/forms_registration.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/type_registry.h"
#include "testing/forms_fixture.h"
#include "testing/published_properties.h"
#include "toolbars/tb_tool_window.h"
#include "toolbars/toolbars_registration.h"

#include <gtest/gtest.h>

// The owner of a dock in a resource: its handlers note who sent them.
class TDockOwnerForm : public TForm {
    LT_DECLARE_CLASS(TDockOwnerForm)
public:
    using TForm::TForm;
    void DockResize(TObject* Sender) { Resized.push_back(Sender); }
    void DockInsertRemove(TObject*, bool, TTBCustomDockableWindow*) {}
    void DockRequest(TObject*, TTBCustomDockableWindow*, bool&) {}
    std::vector<TObject*> Resized;
};

// clang-format off
LT_BEGIN_CLASS(TDockOwnerForm, TForm)
    LT_METHOD(DockResize)
    LT_METHOD(DockInsertRemove)
    LT_METHOD(DockRequest)
LT_END_CLASS
// clang-format on

namespace {

// A bar of a fixed content size whose shrink rules the test sets.
class TArrangedTestBar : public TTBCustomDockableWindow {
public:
    TArrangedTestBar(TComponent* AOwner, TPoint Size) : TTBCustomDockableWindow(AOwner), Size(Size)
    {
        // Without a handle the docked frame adds the same 4 in both directions, so content of 40
        // by 20 makes a bar of 44 by 24 in any dock.
        SetDragHandleStyle(dhNone);
    }
    TPoint CalcSizeFor(bool, TTBDockType, bool, TTBDock*) override { return Size; }
    TPoint GetBaseSize() override { return Size; }
    TTBShrinkMode GetShrinkMode() const override { return ShrinkMode; }
    void GetMinShrinkSize(int& Value) override { Value = MinLength; }

    TPoint Size;
    // Writing these fields arranges nothing, so a change on a docked bar has to be followed by
    // ArrangeBars or wrapped in BeginUpdate and EndUpdate.
    TTBShrinkMode ShrinkMode = tbsmNone;
    int MinLength = 0;
};

class DockTest : public ShownFormTest {
protected:
    TTBDock* AddDock(TTBDockPosition Position)
    {
        auto* dock = new TTBDock(Form.get());
        dock->SetPosition(Position);
        dock->SetParent(Form.get());
        return dock;
    }

    TArrangedTestBar* AddBar(TTBDock* Dock, TPoint Size, int Row, int Pos)
    {
        auto* bar = new TArrangedTestBar(Form.get(), Size);
        // Row and position are set before the parent, so the arrangement that the new parent sets
        // off already finds them.
        bar->SetDockRow(Row);
        bar->SetDockPos(Pos);
        bar->SetParent(Dock);
        return bar;
    }
};

TEST_F(DockTest, AnEmptyDockIsZeroThickOrOneWithFixAlign)
{
    Form->SetClientWidth(300);
    Form->SetClientHeight(200);
    for (TTBDockPosition position : {dpTop, dpBottom, dpLeft, dpRight}) {
        TTBDock* dock = AddDock(position);
        const bool vertical = position == dpLeft || position == dpRight;
        auto across = [&] { return vertical ? dock->GetWidth() : dock->GetHeight(); };
        EXPECT_EQ(across(), 0) << position;
        dock->SetFixAlign(true);
        EXPECT_EQ(across(), 1) << position;
        TArrangedTestBar* bar = AddBar(dock, TPoint(40, 40), 0, 0);
        EXPECT_EQ(across(), 44) << position;
        // Deleting the bar has to make the dock rearrange by itself: the thickness falls back to
        // the 1 of FixAlign with no call from the test.
        delete bar;
        EXPECT_EQ(across(), 1) << position;
        delete dock;
    }
}

TEST_F(DockTest, ABottomOrRightDockThatGrowsKeepsItsFarEdge)
{
    Form->SetClientWidth(300);
    Form->SetClientHeight(200);
    for (TTBDockPosition position : {dpBottom, dpRight}) {
        TTBDock* dock = AddDock(position);
        AddBar(dock, TPoint(40, 20), 0, 0);
        const TRect before = dock->BoundsRect();
        // Row 1 is stacked next to row 0. At the bottom it adds the bar's height, 30 + 4 = 34, and
        // the top edge moves from 176 to 142; at the right it adds the width, 40 + 4 = 44, and the
        // left edge moves from 256 to 212.
        AddBar(dock, TPoint(40, 30), 1, 0);
        const TRect after = dock->BoundsRect();
        if (position == dpBottom) {
            EXPECT_EQ(after.bottom, 200);
            EXPECT_EQ(after.Height(), before.Height() + 34);
        } else {
            EXPECT_EQ(after.right, 300);
            EXPECT_EQ(after.Width(), before.Width() + 44);
        }
        delete dock;
    }
}

TEST_F(DockTest, BarsWithEqualRequestsKeepTheListOrderOverRepeatedArrangements)
{
    Form->SetClientWidth(1000);
    TTBDock* dock = AddDock(dpTop);
    std::vector<TArrangedTestBar*> bars;
    // The widths run from 24 to 32 and add up to 252, well within 1000, so nothing wraps and only
    // the order from left to right can vary.
    for (int i = 0; i < 9; ++i)
        bars.push_back(AddBar(dock, TPoint(20 + i, 20), 0, 0));
    for (int round = 0; round < 3; ++round) {
        dock->CommitNextArrangement();
        dock->ArrangeBars();
        for (size_t i = 1; i < bars.size(); ++i)
            EXPECT_LT(bars[i - 1]->GetLeft(), bars[i]->GetLeft()) << "round " << round;
    }
}

TEST_F(DockTest, AFullSizeBarTakesARowOfItsOwnAtTheDocksLength)
{
    Form->SetClientWidth(300);
    TTBDock* dock = AddDock(dpTop);
    TArrangedTestBar* other = AddBar(dock, TPoint(60, 20), 0, 0);
    TArrangedTestBar* full = AddBar(dock, TPoint(60, 20), 0, 100);
    // Both bars ask for row 0. The full-size one gets it alone, stretched from 64 to 300, although
    // it lies further along; the other is pushed to row 1, which starts at 24.
    full->SetFullSize(true);
    EXPECT_EQ(full->BoundsRect(), Bounds(0, 0, 300, 24));
    EXPECT_EQ(other->GetEffectiveDockRow(), 1);
    EXPECT_EQ(other->BoundsRect(), Bounds(0, 24, 64, 24));
    EXPECT_EQ(dock->GetHeight(), 48);
}

TEST_F(DockTest, AnOverFullRowWrapsOrShrinksItsChevronBar)
{
    Form->SetClientWidth(200);
    TTBDock* dock = AddDock(dpTop);
    TArrangedTestBar* first = AddBar(dock, TPoint(116, 20), 0, 0);
    // The dock is held until the shrink rules are set; otherwise the bar would first be arranged
    // as one that cannot shrink.
    dock->BeginUpdate();
    TArrangedTestBar* second = AddBar(dock, TPoint(116, 20), 0, 130);
    second->ShrinkMode = tbsmChevron;
    second->MinLength = 60;
    dock->EndUpdate();
    // Each bar wants 116 + 4 = 120, so the first leaves 200 - 120 = 80. The second may go down to
    // 60, so it stays in the row, moved from 130 back to 120 and cut to 80.
    EXPECT_EQ(second->GetEffectiveDockRow(), 0);
    EXPECT_EQ(second->BoundsRect(), Bounds(120, 0, 80, 24));
    // The row length tells the bar how much of itself it may show.
    EXPECT_EQ(second->GetRowLength(), 80);
    // A minimum of 90 does not fit into the remaining 80, so the bar wraps; uncut in its own row,
    // it has a row length of 0.
    second->MinLength = 90;
    dock->ArrangeBars();
    EXPECT_EQ(second->GetEffectiveDockRow(), 1);
    EXPECT_EQ(second->GetRowLength(), 0);
    EXPECT_EQ(first->GetEffectiveDockRow(), 0);
    dock->SetLimitToOneRow(true);
    dock->ArrangeBars();
    // One row only: the bar shrinks to its minimum even though the row stays over-full.
    EXPECT_EQ(second->GetEffectiveDockRow(), 0);
    EXPECT_EQ(second->GetWidth(), 90);
}

TEST_F(DockTest, RowSizesAndTheRowAtAPosition)
{
    Form->SetClientWidth(300);
    TTBDock* dock = AddDock(dpTop);
    AddBar(dock, TPoint(40, 20), 0, 0);
    AddBar(dock, TPoint(40, 30), 0, 50);
    // Row 4 is only a request: with rows 1 to 3 empty, the bar lands in effective row 1.
    // HighestRow tells the two apart by its argument.
    AddBar(dock, TPoint(40, 10), 4, 0)->SetFullSize(true);
    bool fullSize = true;
    EXPECT_EQ(dock->RowSize(0, fullSize), 34);
    EXPECT_FALSE(fullSize);
    EXPECT_EQ(dock->RowSize(1, fullSize), 14);
    EXPECT_TRUE(fullSize);
    EXPECT_EQ(dock->RowSize(-1, fullSize), 0);
    EXPECT_EQ(dock->HighestRow(true), 1);
    EXPECT_EQ(dock->HighestRow(false), 4);
    // A row includes its first pixel but not its end: row 0 covers 0 to 33 and row 1 covers 34 to
    // 47. At 48, past the last row, the answer is the next unused number.
    const std::pair<int, int> positions[] = {{0, 0}, {33, 0}, {34, 1}, {47, 1}, {48, 2}};
    for (auto [position, row] : positions)
        EXPECT_EQ(dock->RowAt(position), row) << position;
}

TEST_F(DockTest, InvalidPlacesAndEdgesAreRefusedAndChangeNothing)
{
    TTBDock* dock = AddDock(dpTop);
    AddBar(dock, TPoint(40, 20), 0, 0);
    try {
        dock->SetPosition(dpLeft);
        FAIL() << "no exception";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(),
                  "Cannot change Position of a TTBDock if it already contains controls");
    }
    EXPECT_EQ(dock->GetPosition(), dpTop);
    EXPECT_EQ(dock->GetAlign(), alTop);

    TTBDock* inner = AddDock(dpLeft);
    auto* toolWindow = new TTBToolWindow(Form.get());
    toolWindow->SetParent(Form.get());
    // The inner dock starts on the form, a parent it accepts, so a refused move can be seen to
    // leave it there.
    for (TWinControl* parent : std::initializer_list<TWinControl*>{dock, toolWindow}) {
        try {
            inner->SetParent(parent);
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidOperation& e) {
            EXPECT_EQ(e.Message(),
                      "A TTBDock control cannot be placed inside a tool window or another TTBDock");
        }
        EXPECT_EQ(inner->GetParent(), Form.get());
    }
}

TEST_F(DockTest, BoundLinesTakeAPixelOfTheClientAreaOnTheirEdges)
{
    Form->SetClientWidth(300);
    TTBDock* dock = AddDock(dpTop);
    dock->HandleNeeded();
    dock->SetBoundLines(TTBDockBoundLines{blTop, blBottom, blLeft});
    TArrangedTestBar* bar = AddBar(dock, TPoint(40, 20), 0, 0);
    // Each line takes one pixel: top and bottom add 2 to the height of 24, and the left one cuts
    // the client width from 300 to 299. The bar stays at (0, 0) because its bounds count from the
    // client area.
    EXPECT_EQ(dock->GetHeight(), 24 + 2);
    EXPECT_EQ(dock->ClientWidth(), 299);
    EXPECT_EQ(bar->BoundsRect(), Bounds(0, 0, 44, 24));
}

// A dock of a form resource reports its size changes to the handler the resource bound, as when
// the user makes the window wider.
TEST(DockStream, AFormResourceSetsEveryPublishedEventAndAWiderWindowResizesTheDock)
{
    RegisterToolbarClasses();
    RegisterFormsClasses();
    RegisterClasses({TDockOwnerForm::StaticClass()});
    const QString text = QStringLiteral("object Form: TDockOwnerForm\n"
                                        "  Width = 300\n"
                                        "  Height = 200\n"
                                        "  object Dock1: TTBDock\n"
                                        "    AllowDrag = False\n"
                                        "    BoundLines = [blTop, blBottom]\n"
                                        "    FixAlign = True\n"
                                        "    LimitToOneRow = True\n"
                                        "    OnInsertRemoveBar = DockInsertRemove\n"
                                        "    OnRequestDock = DockRequest\n"
                                        "    OnResize = DockResize\n"
                                        "  end\n"
                                        "end\n");
    std::unique_ptr<TDockOwnerForm, FormDeleter> form(new TDockOwnerForm(nullptr));
    EXPECT_EQ(LostPublishedProperties(text, form.get()), "");
    auto* dock = static_cast<TTBDock*>(form->FindComponent(QStringLiteral("Dock1")));
    ASSERT_NE(dock, nullptr);
    form->Show();
    Pump();
    // Reports from showing the form are dropped, so what remains is the wider window's doing:
    // exactly one, with the dock as sender.
    form->Resized.clear();
    QWidget* window = form->Host();
    window->resize(window->width() + 40, window->height());
    Pump();
    EXPECT_EQ(dock->GetWidth(), form->ClientWidth());
    EXPECT_EQ(form->Resized, std::vector<TObject*>{dock});
}

} // namespace
