/*
 * Checks how a view places its entries: in rows, wrapped columns and menu lines, behind a chevron,
 * and when measuring fails or must change nothing. The tests fill a root item with entries of
 * known size, build a view on it and either call CalculatePositions, whose first argument says
 * whether the result is committed, or go through ValidateLayout. Places are compared as text with
 * one group per viewer. Where a test makes its own owner, the owner is declared before the view,
 * so the view is destroyed first.
 */
#include "platform/forms/custom_control.h"
#include "platform/rtl/list.h"
#include "testing/forms_fixture.h"
#include "testing/qstring_print.h"
#include "toolbars/tb_control_item.h"
#include "toolbars/tests/tb_view_test_items.h"

#include <gtest/gtest.h>

namespace {

// Bits for LayoutEntry::Flags. LayoutSized makes the case loop set the toolbar style and toolbar
// size options, and LayoutHidden makes the entry invisible.
enum : int { LayoutSized = 1, LayoutHidden = 2 };

struct LayoutEntry {
    int Width;
    int Height;
    int Flags = 0;
};

// One row of the table: the arguments for CalculatePositions, the entries, and what must come out.
// The cases fill the fields by position, so a new or moved field has to be followed in each case.
struct LayoutCase {
    const char* Name;
    bool Toolbar;
    TTBViewOrientation Orientation;
    int WrapLength;
    std::vector<LayoutEntry> Entries;
    // One group per viewer in viewer order, as left,top,width,height, with a dash for a viewer
    // that is not shown. A hidden entry still needs its dash.
    const char* Places;
    // Size of the arranged layout with its floating margins: 60x22 of entries becomes 68x25 when
    // floating, which is 4 at the left and right, 2 above and 1 below.
    TPoint Bounds;
    // Size the visible entries would take in a single line, without margins. Three entries of
    // 20x22 give 60x22 even when they are wrapped into bounds of 50x44.
    TPoint Total;
    int Rows;
};

struct ViewLayoutTest : ::testing::Test {
    // Root is created with the address of Owner, and members are initialised in the order of their
    // declaration, so Owner has to come first.
    TComponent Owner{nullptr};
    TTBRootItem* Root = new TTBRootItem(&Owner);

    TSizedTestItem* AddEntry(int Width, int Height, const QString& Name = {})
    {
        auto* item = new TSizedTestItem(&Owner, Width, Height);
        item->SetName(Name);
        Root->Add(item);
        return item;
    }
};

TEST_F(ViewLayoutTest, PlacesRowsWrapsStretchesAndMirrors)
{
    const std::vector<LayoutEntry> three{{20, 22}, {20, 22}, {20, 22}};
    // With a wrap length of 50, two widths of 20 reach 40 and a third would reach 60, so it starts
    // a row at y 22. Vertical layouts wrap by height and put later columns further left: widths
    // 20, 16 and 20 place the first column at x 36, the second at 20 and the third at 0. A column
    // may fill the limit exactly, as heights 30 and 20 do with 50.
    const LayoutCase cases[] = {
        {"no limit, centred across the row",
         true,
         tbvoHorizontal,
         0,
         {{20, 22}, {30, 22}, {25, 18}},
         "0,0,20,22 20,0,30,22 50,2,25,18",
         {75, 22},
         {75, 22},
         1},
        {"wrap length 0 never wraps",
         true,
         tbvoHorizontal,
         0,
         {{40, 20}, {40, 20}, {40, 20}},
         "0,0,40,20 40,0,40,20 80,0,40,20",
         {120, 20},
         {120, 20},
         1},
        {"wrapped rows are as long as the wrap length",
         true,
         tbvoHorizontal,
         50,
         three,
         "0,0,20,22 20,0,20,22 0,22,20,22",
         {50, 44},
         {60, 22},
         2},
        {"wrap shorter than one entry: one per row",
         true,
         tbvoHorizontal,
         10,
         three,
         "0,0,20,22 0,22,20,22 0,44,20,22",
         {20, 66},
         {60, 22},
         3},
        {"floating, wrap shorter than one entry: no empty row",
         true,
         tbvoFloating,
         10,
         three,
         "4,2,20,22 4,24,20,22 4,46,20,22",
         {28, 69},
         {60, 22},
         3},
        {"floating margins",
         true,
         tbvoFloating,
         100,
         {{20, 22}, {20, 18}, {20, 22}},
         "4,2,20,22 24,4,20,18 44,2,20,22",
         {68, 25},
         {60, 22},
         1},
        {"vertical columns wrap and the first stands at the right",
         true,
         tbvoVertical,
         50,
         {{20, 30}, {16, 30}, {20, 30}},
         "36,0,20,30 20,0,16,30 0,0,20,30",
         {56, 50},
         {20, 90},
         3},
        {"vertical, a narrow entry centred across the column",
         true,
         tbvoVertical,
         0,
         {{20, 22}, {12, 22}, {20, 22}},
         "0,0,20,22 4,22,12,22 0,44,20,22",
         {20, 66},
         {20, 66},
         1},
        {"vertical, centred in its own wrapped column",
         true,
         tbvoVertical,
         50,
         {{20, 30}, {12, 20}, {16, 30}},
         "16,0,20,30 20,30,12,20 0,0,16,30",
         {36, 50},
         {20, 80},
         2},
        {"menu lines below toolbar-sized entries, as wide as the widest",
         false,
         tbvoHorizontal,
         0,
         {{20, 22, LayoutSized}, {20, 22, LayoutSized}, {50, 18}, {40, 18}},
         "0,0,20,22 20,0,20,22 0,22,50,18 0,40,50,18",
         {50, 58},
         {130, 22},
         1},
        {"hidden entries take no room",
         true,
         tbvoHorizontal,
         0,
         {{20, 22}, {30, 22, LayoutHidden}, {20, 22}},
         "0,0,20,22 - 20,0,20,22",
         {40, 22},
         {40, 22},
         1},
        {"nothing shown is 23x22",
         true,
         tbvoHorizontal,
         0,
         {{20, 22, LayoutHidden}},
         "-",
         {23, 22},
         {23, 22},
         1},
        {"nothing shown, floating, is 23x22 with its margins",
         true,
         tbvoFloating,
         0,
         {},
         "",
         {23, 22},
         {23, 22},
         1},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh owner and root for each case keep the entries of one case out of the next.
        TComponent owner(nullptr);
        auto* root = new TTBRootItem(&owner);
        for (const LayoutEntry& entry : c.Entries) {
            auto* item = new TSizedTestItem(&owner, entry.Width, entry.Height);
            if (entry.Flags & LayoutSized)
                item->SetOptions({tboToolbarStyle, tboToolbarSize});
            item->SetVisible((entry.Flags & LayoutHidden) == 0);
            root->Add(item);
        }
        TViewPtr<> view(new TTBView(nullptr, false, false, c.Toolbar, nullptr, root, nullptr));
        int rows = 0;
        TPoint bounds(0, 0);
        TPoint total;
        view->CalculatePositions(true, c.Orientation, c.WrapLength, 0, 0, rows, bounds, total);
        EXPECT_EQ(ViewerPlaces(*view), QString::fromLatin1(c.Places));
        EXPECT_EQ(bounds, c.Bounds);
        EXPECT_EQ(total, c.Total);
        EXPECT_EQ(rows, c.Rows);
        // The orientation passed in holds for the calculation only. The vertical and floating
        // cases must leave the view's own orientation as it was, even though they commit their
        // places.
        EXPECT_EQ(view->Orientation(), tbvoHorizontal);
    }
}

// Four entries of 20 need 80. With 60 available and a chevron of 12, 48 remains, so two entries
// stay and the chevron stands at 60 - 12 = 48. With 15 available only 3 remains, yet one entry is
// kept and the chevron follows it at 20. The bounds leave out the chevron, while the total still
// counts the entries behind it.
TEST_F(ViewLayoutTest, TheChevronHidesTheLeastRecentlyUsedEntriesFirst)
{
    struct ChevronCase {
        const char* Name;
        int Available;
        int UsedFirst; // an entry carried out before the layout, -1 for none
        const char* Places;
        TPoint Bounds;
        bool ChevronEnabled;
    };
    const ChevronCase cases[] = {
        {"no limit", 0, -1, "0,0,20,22 20,0,20,22 40,0,20,22 60,0,20,22 -", {80, 22}, false},
        {"room for all", 80, -1, "0,0,20,22 20,0,20,22 40,0,20,22 60,0,20,22 -", {80, 22}, false},
        {"room for two", 60, -1, "0,0,20,22 20,0,20,22 - - 48,0,12,22", {40, 22}, true},
        {"room for none keeps one", 15, -1, "0,0,20,22 - - - 20,0,12,22", {20, 22}, true},
        {"a used entry stays", 60, 3, "0,0,20,22 - - 20,0,20,22 48,0,12,22", {40, 22}, true},
    };
    for (const ChevronCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TComponent owner(nullptr);
        auto* root = new TTBRootItem(&owner);
        for (int i = 0; i < 4; ++i)
            root->Add(new TSizedTestItem(&owner, 20, 22));
        auto* chevron = new TSizedTestItem(&owner, 12, 22);
        // Starts disabled, so finding it enabled afterwards shows that the layout did it.
        chevron->SetEnabled(false);
        TViewPtr<TChevronTestView> view(new TChevronTestView(root, chevron, true));
        view->SetAvailableLength(c.Available);
        view->SetChevronSize(12);
        // Marking entry 3 as used puts it ahead of the others in priority, so entries 1 and 2 give
        // way and entry 3 moves up to x 20.
        if (c.UsedFirst >= 0)
            view->MarkUsed(view->Viewers(c.UsedFirst));
        int rows = 0;
        TPoint bounds(0, 0);
        TPoint total;
        view->CalculatePositions(true, tbvoHorizontal, 0, c.Available, 12, rows, bounds, total);
        EXPECT_EQ(ViewerPlaces(*view), QString::fromLatin1(c.Places));
        EXPECT_EQ(bounds, c.Bounds);
        EXPECT_EQ(total, TPoint(80, 22));
        EXPECT_EQ(chevron->GetEnabled(), c.ChevronEnabled);
    }
}

// The trial run uses other settings than the view: vertical, 50 available and a chevron of 12.
// That leaves 38 for heights of 22, so one entry fits and the bounds are 20x22, while the
// committed layout keeps all four in a row.
TEST_F(ViewLayoutTest, MeasuringWithoutCommitChangesNothing)
{
    for (int i = 0; i < 4; ++i)
        AddEntry(20, 22);
    auto* chevron = new TSizedTestItem(&Owner, 12, 22);
    chevron->SetEnabled(false);
    TViewPtr<TChevronTestView> view(new TChevronTestView(Root, chevron, true));
    // Commits a first layout, so that the trial run has places it could spoil.
    view->ValidateLayout();
    const QString before = ViewerPlaces(*view);
    int rows = 0;
    TPoint bounds(0, 0);
    TPoint total;
    EXPECT_FALSE(view->CalculatePositions(false, tbvoVertical, 0, 50, 12, rows, bounds, total));
    EXPECT_EQ(bounds, TPoint(20, 22));
    EXPECT_EQ(ViewerPlaces(*view), before);
    EXPECT_EQ(view->Orientation(), tbvoHorizontal);
    // The trial run found entries that do not fit, but enabling the chevron and marking viewers as
    // off the edge belong to a committed layout.
    EXPECT_FALSE(chevron->GetEnabled());
    EXPECT_TRUE(view->PositionsValid());
    EXPECT_FALSE(view->Viewers(1)->OffEdge());
}

class ViewControlLayoutTest : public ShownFormTest {};

TEST_F(ViewControlLayoutTest, AControlBehindTheChevronLeavesTheWindowAndDoesNotEnableIt)
{
    auto* window = new TCustomControl(Form.get());
    window->SetBounds(0, 0, 200, 30);
    window->SetParent(Form.get());
    TComponent owner(nullptr);
    auto* root = new TTBRootItem(&owner);
    root->Add(new TSizedTestItem(&owner, 20, 22));
    auto* control = AddControl(window, QStringLiteral("Edit"), 0);
    control->SetBounds(0, 0, 30, 22);
    root->Add(new TTBControlItem(&owner, control));
    auto* chevron = new TSizedTestItem(&owner, 12, 22);
    TViewPtr<TChevronTestView> view(new TChevronTestView(root, chevron, false, window));

    // No limit is set yet, so both entries are shown and the layout moves the control itself to
    // its entry's place at x 20.
    view->ValidateLayout();
    EXPECT_EQ(ViewerPlaces(*view), QStringLiteral("0,0,20,22 20,0,30,22 -"));
    EXPECT_EQ(control->GetLeft(), 20);

    // A limit of 40 leaves 28 beside the chevron. The entry of 20 fits, but the control would end
    // at 50, so it is the one to go, and the chevron stands at 28.
    view->SetAvailableLength(40);
    view->SetChevronSize(12);
    view->InvalidateLayout();
    view->ValidateLayout();
    EXPECT_EQ(ViewerPlaces(*view), QStringLiteral("0,0,20,22 - 28,0,12,22"));
    EXPECT_FALSE(chevron->GetEnabled());
    // Moved to the client size the window had then (the first layout's 50x22), size kept.
    EXPECT_EQ(TPoint(control->GetLeft(), control->GetTop()), TPoint(50, 22));
    EXPECT_EQ(control->GetWidth(), 30);
    TList hidden;
    view->AppendHiddenControls(&hidden);
    ASSERT_EQ(hidden.Count(), 1);
    // The list holds untyped pointers, hence the cast. It must name the control itself, not its
    // item or viewer.
    EXPECT_EQ(hidden.Items(0), static_cast<void*>(control));
}

// An entry whose measuring fails.
class TFailingMeasureItem : public TSizedTestItem {
public:
    using TSizedTestItem::TSizedTestItem;
    // Only declared here, because the body needs the complete viewer class that follows.
    std::unique_ptr<TTBItemViewer> CreateViewer(TTBView* View) override;
};

class TFailingMeasureViewer : public TTBItemViewer {
public:
    using TTBItemViewer::TTBItemViewer;
    void MeasureSize(TCanvas*, int&, int&) override { throw Exception(QStringLiteral("broken")); }
};

std::unique_ptr<TTBItemViewer> TFailingMeasureItem::CreateViewer(TTBView* View)
{
    return std::make_unique<TFailingMeasureViewer>(View, this);
}

// A vertical layout is asked of a horizontal view and breaks off at the second entry. A change of
// orientation made for the calculation has to be undone on this way out too, or later layouts
// would run in the wrong direction.
TEST_F(ViewLayoutTest, AFailedMeasureLeavesTheViewInItsOwnOrientation)
{
    AddEntry(20, 22);
    Root->Add(new TFailingMeasureItem(&Owner, 20, 22));
    TViewPtr<> view(new TTBView(nullptr, false, false, true, nullptr, Root, nullptr));
    int rows = 0;
    TPoint bounds(0, 0);
    TPoint total;
    EXPECT_THROW(view->CalculatePositions(true, tbvoVertical, 0, 0, 0, rows, bounds, total),
                 Exception);
    EXPECT_EQ(view->Orientation(), tbvoHorizontal);
}

// An entry that asks for a new viewer at every layout while Recreate is set.
class TRecreatingTestItem : public TSizedTestItem {
public:
    using TSizedTestItem::TSizedTestItem;
    bool ViewerNeedsRecreate(TTBItemViewer*) override { return Recreate; }
    // Off at first, so the test can settle on a viewer before it asks for a new one.
    bool Recreate = false;
};

TEST_F(ViewLayoutTest, AViewerAskedForAgainIsReplacedOnlyWhenTheLayoutCommits)
{
    AddEntry(20, 22);
    auto* item = new TRecreatingTestItem(&Owner, 30, 22);
    Root->Add(item);
    TViewPtr<> view(new TTBView(nullptr, true, false, true, nullptr, Root, nullptr));
    view->ValidateLayout();
    // Kept only to compare addresses. Once the committed layout below has replaced the viewer,
    // this pointer must not be followed.
    TTBItemViewer* old = view->Viewers(1);
    view->SetSelected(old);
    item->Recreate = true;

    int rows = 0;
    TPoint bounds(0, 0);
    TPoint total;
    // The trial run still measures the entry, 20 + 30 = 50 wide, but keeps its viewer although a
    // new one is asked for.
    view->CalculatePositions(false, tbvoHorizontal, 0, 0, 0, rows, bounds, total);
    EXPECT_EQ(total, TPoint(50, 22));
    EXPECT_EQ(view->Viewers(1), old);

    view->InvalidateLayout();
    view->ValidateLayout();
    TTBItemViewer* replacement = view->Viewers(1);
    EXPECT_NE(replacement, old);
    // The new viewer takes over the index, the item, the place in the priority list and the
    // selection. A selection still naming the old one would point to a viewer that is no longer in
    // the view.
    EXPECT_EQ(replacement->Item(), item);
    EXPECT_EQ(view->PriorityList().back(), replacement);
    EXPECT_EQ(view->Selected(), replacement);
    EXPECT_EQ(ViewerPlaces(*view), QStringLiteral("0,0,20,22 20,0,30,22"));
}

} // namespace
