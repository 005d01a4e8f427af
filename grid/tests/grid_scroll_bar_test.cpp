// The scroll-bar settings of a grid: visibility, and an external scroll bar that the grid drives
// through the bar's window procedure, scrolled here by real keys on the bar.
#include "grid/grid_scroll_bar.h"
#include "grid_fixture.h"

#include "platform/rtl/type_registry.h"
#include "testing/error_message_of.h"
#include "testing/grid_thumb_drag.h"

#include <utility>
#include <vector>

namespace {

// A grid that writes down the scroll messages it gets.
class TScrollBarsGrid : public TDBGridEh {
public:
    using TDBGridEh::TDBGridEh;
    // The message is written down before the inherited handler runs, so the list shows what
    // arrived, whatever the grid then does with it.
    void WndProc(TMessage& Message) override
    {
        // For a scroll message sent on behalf of a scroll-bar control, LParam holds that control's
        // handle. Keeping it lets a test prove which bar the message came from.
        if (Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL)
            Scrolls.push_back({Message.Msg, Message.WParam, HWND(Message.LParam)});
        TDBGridEh::WndProc(Message);
    }
    TDBGridEhScrollBar* Horz() const { return GetHorzScrollBar(); }
    TVertDBGridEhScrollBar* Vert() const
    {
        // The cast is needed because VisibleMode belongs to the vertical settings class, while the
        // horizontal settings are used through the base class.
        return ObjectAs<TVertDBGridEhScrollBar>(GetVertScrollBar());
    }

    struct TScrollMessage {
        UINT Msg;
        WPARAM WParam;
        HWND Bar;
        // Memberwise equality lets a test compare the whole list at once, so an extra, missing or
        // reordered message fails it.
        bool operator==(const TScrollMessage&) const = default;
    };
    // Nothing clears this list, so expected counts run from the creation of the grid.
    std::vector<TScrollMessage> Scrolls;
};

// Fixture with one data source and a shown form. Grids and bars get the form as owner, so a test
// frees one itself only when the moment of its destruction matters or its name is needed again.
class GridScrollBarTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        Source = MakeSource(MakeDataSet());
        // The form has to be visible before a bar on it can take the keyboard focus that PressOn
        // relies on.
        Form->Show();
    }
    // A narrow grid on the form, so that its columns scroll.
    TScrollBarsGrid* AddGrid()
    {
        auto* grid = new TScrollBarsGrid(Form.get());
        grid->SetParent(Form.get());
        grid->SetBounds(0, 0, 120, 100);
        grid->SetDataSource(Source);
        Pump();
        return grid;
    }
    // Adds a bar below the grid's 100 pixels of height. Its position starts at 0 in a range of 0
    // to 10, so a forward key always has room to move it and a single line step ends at 1.
    TScrollBar* AddBar(const QString& Name, TScrollBarKind Kind)
    {
        auto* bar = new TScrollBar(Form.get());
        bar->SetName(Name);
        bar->SetKind(Kind);
        bar->SetBounds(0, 150, 200, 17);
        bar->SetParams(0, 0, 10);
        bar->SetParent(Form.get());
        Pump();
        return bar;
    }
    // The user presses a key on the focused bar.
    void PressOn(TScrollBar* Bar, int Key)
    {
        // The focus comes first, since the key is meant to reach the bar as it would from a user.
        Bar->SetFocus();
        PressKey(Bar->Host(), Key, QString());
    }

    TDataSource* Source = nullptr;
};

TEST_F(GridScrollBarTest, ScrollingTheExternalBarScrollsTheGrid)
{
    // Two cases pair the settings with a bar of the other kind. The expected message follows the
    // settings: a vertical bar attached to the horizontal settings still yields WM_HSCROLL.
    struct Case {
        bool Vertical;          // which of the grid's settings the bar is attached to
        TScrollBarKind BarKind; // the bar's own kind does not matter
        int Key;
        int Code;
        UINT Msg;
    };
    const Case cases[] = {{false, sbHorizontal, Qt::Key_Right, SB_LINEDOWN, WM_HSCROLL},
                          {false, sbVertical, Qt::Key_PageDown, SB_PAGEDOWN, WM_HSCROLL},
                          {true, sbVertical, Qt::Key_Down, SB_LINEDOWN, WM_VSCROLL},
                          {true, sbHorizontal, Qt::Key_End, SB_BOTTOM, WM_VSCROLL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        // A new grid for each case starts with an empty message list and with its columns
        // unscrolled.
        TScrollBarsGrid* grid = AddGrid();
        TScrollBar* bar = AddBar(QStringLiteral("SBExt"), c.BarKind);
        TDBGridEhScrollBar* settings = c.Vertical ? grid->Vert() : grid->Horz();
        settings->SetExtScrollBar(bar);
        EXPECT_EQ(settings->GetExtScrollBar(), bar);
        // Attaching works by replacing the bar's window procedure, so a bar that is being driven
        // no longer has its own.
        EXPECT_FALSE(bar->HasOwnWindowProc());
        const int leftCol = grid->GetLeftCol();

        PressOn(bar, c.Key);
        const int position = bar->GetPosition();
        EXPECT_GT(position, 0); // the bar's own handling ran as well
        // One key press gives two messages, the action and then SB_ENDSCROLL. Both carry the bar's
        // handle and 0 in the high word, where a thumb position would otherwise go.
        EXPECT_EQ(grid->Scrolls, (std::vector<TScrollBarsGrid::TScrollMessage>{
                                     {c.Msg, MAKEWPARAM(c.Code, 0), bar->Handle()},
                                     {c.Msg, MAKEWPARAM(SB_ENDSCROLL, 0), bar->Handle()}}));
        // Only the horizontal cases check that the grid itself moved; for the vertical ones the
        // messages are the whole proof.
        if (!c.Vertical) {
            EXPECT_GT(grid->GetLeftCol(), leftCol);
        }
        // Both are freed in each round because the next one adds another bar named SBExt to the
        // same owner, where component names must be unique.
        grid->Free();
        bar->Free();
    }
}

TEST_F(GridScrollBarTest, ABarAnotherObjectDrivesCannotBeAttached)
{
    TScrollBarsGrid* first = AddGrid();
    TScrollBarsGrid* second = AddGrid();
    TScrollBar* bar = AddBar(QStringLiteral("SBShared"), sbHorizontal);
    first->Horz()->SetExtScrollBar(bar);

    const QString message =
        QStringLiteral("Possible SBShared already attached to the other control.");
    EXPECT_EQ(ErrorMessageOf<Exception>([&] { second->Horz()->SetExtScrollBar(bar); }), message);
    // The refusal also covers the other settings of the same grid. What counts is that the window
    // procedure is already taken, not which grid took it.
    EXPECT_EQ(ErrorMessageOf<Exception>([&] { first->Vert()->SetExtScrollBar(bar); }), message);
    // A refused attachment leaves the settings without a bar, not half attached.
    EXPECT_EQ(second->Horz()->GetExtScrollBar(), nullptr);
    EXPECT_EQ(first->Vert()->GetExtScrollBar(), nullptr);

    // The first grid still drives it, and only the first.
    PressOn(bar, Qt::Key_Right);
    EXPECT_EQ(first->Scrolls.size(), 2u); // the line and the end of the scroll
    EXPECT_TRUE(second->Scrolls.empty());

    // So does any object that put its own window procedure in place.
    TScrollBar* watched = AddBar(QStringLiteral("SBWatched"), sbVertical);
    // This procedure only forwards to the bar's normal handling, so the bar behaves as before. Its
    // mere presence is enough for the attachment to be refused.
    watched->WindowProc = [watched](TMessage& Message) { watched->WndProc(Message); };
    EXPECT_EQ(ErrorMessageOf<Exception>([&] { second->Vert()->SetExtScrollBar(watched); }),
              QStringLiteral("Possible SBWatched already attached to the other control."));
}

TEST_F(GridScrollBarTest, DetachingOrReplacingTheBarGivesItsWindowProcedureBack)
{
    TScrollBarsGrid* grid = AddGrid();
    TScrollBar* one = AddBar(QStringLiteral("SBOne"), sbHorizontal);
    TScrollBar* two = AddBar(QStringLiteral("SBTwo"), sbHorizontal);
    grid->Horz()->SetExtScrollBar(one);
    // Attaching a second bar without detaching the first must release the first, or its keys would
    // go on scrolling the grid.
    grid->Horz()->SetExtScrollBar(two);
    EXPECT_TRUE(one->HasOwnWindowProc());
    EXPECT_FALSE(two->HasOwnWindowProc());
    PressOn(one, Qt::Key_Right);
    // The released bar still works by itself: one line step takes it from 0 to 1, and the grid
    // hears nothing.
    EXPECT_EQ(one->GetPosition(), 1);
    EXPECT_TRUE(grid->Scrolls.empty());

    grid->Horz()->SetExtScrollBar(nullptr);
    EXPECT_TRUE(two->HasOwnWindowProc());
    PressOn(two, Qt::Key_Right);
    EXPECT_TRUE(grid->Scrolls.empty());
    // Another grid may take it now.
    TScrollBarsGrid* other = AddGrid();
    other->Vert()->SetExtScrollBar(one);
    EXPECT_EQ(other->Vert()->GetExtScrollBar(), one);
}

TEST_F(GridScrollBarTest, DestroyingTheGridGivesTheBarBackAndAFreedBarIsForgotten)
{
    TScrollBarsGrid* grid = AddGrid();
    TScrollBar* bar = AddBar(QStringLiteral("SBExt"), sbHorizontal);
    grid->Horz()->SetExtScrollBar(bar);
    // The grid goes while the bar is still attached. If the bar kept the grid's procedure, the
    // next key press would call into a destroyed object.
    grid->Free();
    Pump();
    EXPECT_TRUE(bar->HasOwnWindowProc());
    PressOn(bar, Qt::Key_Right);
    EXPECT_EQ(bar->GetPosition(), 1);

    TScrollBarsGrid* next = AddGrid();
    next->Vert()->SetExtScrollBar(bar);
    // Now the opposite order: the bar goes first, and the settings must drop their pointer to it.
    bar->Free();
    EXPECT_EQ(next->Vert()->GetExtScrollBar(), nullptr);
    // With the bar gone, the grid's own bar answers.
    EXPECT_EQ(next->Vert()->IsShowing(), next->ScrollBarShown(SB_VERT));
    next->Free();
}

TEST_F(GridScrollBarTest, VisibleSwitchesTheModeAndTheExternalBar)
{
    TScrollBarsGrid* grid = AddGrid();
    TVertDBGridEhScrollBar* vert = grid->Vert();
    EXPECT_EQ(vert->GetVisibleMode(), sbAutoShowEh);
    EXPECT_TRUE(vert->GetVisible());
    struct Case {
        TScrollBarVisibleModeEh Mode;
        bool Visible;
    };
    // Visible is derived from the mode: it is false for sbNeverShowEh and true for the other two.
    for (const Case& c :
         {Case{sbAlwaysShowEh, true}, Case{sbNeverShowEh, false}, Case{sbAutoShowEh, true}}) {
        vert->SetVisibleMode(c.Mode);
        EXPECT_EQ(vert->GetVisible(), c.Visible) << c.Mode;
    }

    TScrollBar* bar = AddBar(QStringLiteral("SBExt"), sbVertical);
    // The mode starts at always so that the later switch off and on can show that the earlier mode
    // is not remembered.
    vert->SetVisibleMode(sbAlwaysShowEh);
    vert->SetExtScrollBar(bar);
    vert->SetVisible(false);
    EXPECT_EQ(vert->GetVisibleMode(), sbNeverShowEh);
    EXPECT_FALSE(bar->GetVisible());
    EXPECT_FALSE(vert->IsShowing());
    vert->SetVisible(true);
    EXPECT_EQ(vert->GetVisibleMode(), sbAutoShowEh); // not back to always
    EXPECT_TRUE(bar->GetVisible());
    EXPECT_TRUE(vert->IsShowing());

    // A bar attached to hidden settings is hidden.
    TScrollBar* other = AddBar(QStringLiteral("SBOther"), sbHorizontal);
    // Hiding comes before attaching here, so the bar must take over the existing state rather than
    // wait for the next change.
    grid->Horz()->SetVisible(false);
    grid->Horz()->SetExtScrollBar(other);
    EXPECT_FALSE(other->GetVisible());
}

TEST_F(GridScrollBarTest, ScrollInfoAndShowingComeFromTheExternalBarWhenOneIsAttached)
{
    TScrollBarsGrid* grid = AddGrid();
    const TCustomGrid::TScrollInfo own = grid->Horz()->ReadScrollInfo();
    EXPECT_EQ(own, grid->GetScrollInfo(SB_HORZ));
    EXPECT_EQ(grid->Horz()->IsShowing(), grid->ScrollBarShown(SB_HORZ));
    EXPECT_EQ(grid->Vert()->IsShowing(), grid->ScrollBarShown(SB_VERT));
    grid->Horz()->SetVisible(false);
    EXPECT_FALSE(grid->Horz()->IsShowing());

    TScrollBar* bar = AddBar(QStringLiteral("SBExt"), sbHorizontal);
    bar->SetParams(4, 1, 30);
    bar->SetPageSize(5);
    // The settings were switched off above and must be on again, because attaching to hidden
    // settings would hide the bar.
    grid->Horz()->SetVisible(true);
    grid->Horz()->SetExtScrollBar(bar);
    const TCustomGrid::TScrollInfo external = grid->Horz()->ReadScrollInfo();
    // The fields are minimum, maximum, page and position, while SetParams takes the position
    // first: (4, 1, 30) with a page of 5 reads back as {1, 30, 5, 4}.
    EXPECT_EQ(external, (TCustomGrid::TScrollInfo{1, 30, 5, 4}));
    EXPECT_TRUE(grid->Horz()->IsShowing());
    // Hiding the bar directly leaves the settings' own Visible alone, yet IsShowing follows the
    // bar.
    bar->SetVisible(false);
    EXPECT_FALSE(grid->Horz()->IsShowing());
}

TEST_F(GridScrollBarTest, AssignCopiesVisibleTrackingAndTheBar)
{
    TScrollBarsGrid* grid = AddGrid();
    TScrollBar* bar = AddBar(QStringLiteral("SBExt"), sbHorizontal);
    grid->Horz()->SetExtScrollBar(bar);
    // These settings stand alone and have no external bar, so assigning them also detaches the one
    // that the target holds.
    TVertDBGridEhScrollBar source(grid, sbVertical);
    source.SetVisibleMode(sbNeverShowEh);
    source.SetTracking(true);
    grid->Horz()->Assign(&source);
    EXPECT_FALSE(grid->Horz()->GetVisible());
    EXPECT_TRUE(grid->Horz()->GetTracking());
    EXPECT_EQ(grid->Horz()->GetExtScrollBar(), nullptr);
    EXPECT_TRUE(bar->HasOwnWindowProc());

    source.SetVisibleMode(sbAlwaysShowEh);
    grid->Vert()->Assign(&source);
    EXPECT_EQ(grid->Vert()->GetVisibleMode(), sbAutoShowEh); // Visible is copied, not the mode
    TFont font;
    // A source of an unrelated class is refused with an exception instead of being ignored.
    EXPECT_THROW(grid->Vert()->Assign(&font), Exception);
}

// What a form resource sets reaches the settings by name; only the vertical bar has VisibleMode.
TEST_F(GridScrollBarTest, PublishedPropertiesAreRegistered)
{
    TScrollBarsGrid* grid = AddGrid();
    TScrollBar* bar = AddBar(QStringLiteral("SBExt"), sbVertical);
    TVertDBGridEhScrollBar* vert = grid->Vert();
    for (const char* name : {"Tracking", "Visible", "VisibleMode"})
        EXPECT_TRUE(IsDefaultPropValue(vert, GetPropInfo(vert, QString::fromLatin1(name)))) << name;
    // The enumeration value travels as an integer in the Variant, and the setter must turn it back
    // into the mode.
    SetPropValue(vert, QStringLiteral("VisibleMode"), Variant(int(sbNeverShowEh)));
    SetObjectProp(vert, GetPropInfo(vert, QStringLiteral("ExtScrollBar")), bar);
    EXPECT_EQ(vert->GetVisibleMode(), sbNeverShowEh);
    EXPECT_EQ(vert->GetExtScrollBar(), bar);
    EXPECT_FALSE(bar->HasOwnWindowProc());
    // Visible reads the mode, and a form keeps it only when it is off.
    EXPECT_FALSE(GetPropValue(vert, QStringLiteral("Visible")).AsBoolean());
    EXPECT_FALSE(IsDefaultPropValue(vert, GetPropInfo(vert, QStringLiteral("Visible"))));
    EXPECT_EQ(GetPropInfo(grid->Horz(), QStringLiteral("VisibleMode")), nullptr);
    EXPECT_NE(GetPropInfo(grid->Horz(), QStringLiteral("ExtScrollBar")), nullptr);
}

} // namespace

// The grid's own bar over 100,000 records, its thumb dragged with the mouse: the position is
// wider than the 16 bits of a scroll message.
class GridThumbDragTest : public ShownGridTest {};

TEST_F(GridThumbDragTest, DraggingTheThumbReachesTheMiddleAndTheLastRecord)
{
    // The count must exceed 65,535, the largest value that 16 bits hold.
    constexpr int Count = 100000;
    MakeGridOf(Count);
    for (bool tracking : {false, true}) {
        SCOPED_TRACE(tracking ? "tracking" : "not tracking");
        Grid->GetVertScrollBar()->SetTracking(tracking);
        // The second round begins where the first ended, on the last record, so the data set is
        // moved back to the first.
        Data->First();
        Pump();
        GridThumbDrag drag(Grid);
        const auto [top, bottom] = drag.Thumb();
        ASSERT_EQ(top, drag.TrackTop());
        // The thumb can travel the track's length less its own. With 50 free pixels, for instance,
        // one pixel is worth 2,000 records and the slack becomes 2,010.
        const int free = drag.TrackBottom() - drag.TrackTop() - (bottom - top);

        // One pixel of the track stands for Count / free records.
        const int slack = Count / free + 10;
        // The thumb is gripped 2 pixels below its top edge, so every later target adds the same 2
        // to land the edge where it is wanted.
        drag.Press(top + 2);
        drag.Move(top + free / 2 + 2);
        EXPECT_EQ(drag.Thumb().first, top + free / 2);
        // With tracking the current record follows the mouse during the drag; without it, the
        // record stays put until the button is released.
        if (tracking)
            EXPECT_NEAR(Num(), Count / 2, slack);
        else
            EXPECT_EQ(Num(), 1);
        drag.Release(top + free / 2 + 2);
        EXPECT_NEAR(Num(), Count / 2, slack);

        drag.Press(drag.Thumb().first + 2);
        // The mouse goes well past the end of the bar, and the thumb must stop at the end of its
        // track, which stands for the last record.
        drag.Move(drag.Bar().bottom + 100);
        if (tracking)
            EXPECT_EQ(Num(), Count);
        else
            EXPECT_NEAR(Num(), Count / 2, slack);
        drag.Release(drag.Bar().bottom + 100);
        EXPECT_EQ(Num(), Count);
        // The full position comes back. Cut to 16 bits, 100,000 would read as 34,464.
        EXPECT_EQ(Grid->GetScrollInfo(SB_VERT).Pos, Count);
    }
}
