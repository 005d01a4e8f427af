/*
 * Checks what a view repaints, in which order, and whether the background is erased first. A test
 * changes an item or the view, may look at the invalid area while the paint is still pending, and
 * then pumps messages so the window paints. The window counts paints and erasures, and the entries
 * add themselves to a shared log. Counts and log mean something only if earlier paints were pumped
 * and forgotten before.
 */
#include "testing/qstring_print.h"
#include "toolbars/tests/tb_view_test_items.h"

#include <gtest/gtest.h>

namespace {

// A window that paints its test's view and counts its paints and erasures.
class TViewPaintTestWindow : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    void Paint() override
    {
        ++Paints;
        // SetUp hands over the pointer before it makes the view, so the view behind it has to be
        // checked as well.
        if (View && *View)
            (*View)->PaintAll(Canvas());
    }
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == WM_ERASEBKGND)
            ++Erases;
        TCustomControl::WndProc(Message);
    }

    // Points to the fixture's smart pointer and not to the view, so the window follows when a test
    // resets it to another view.
    const TViewPtr<>* View = nullptr;
    int Paints = 0;
    int Erases = 0;
};

// Three entries a, b and c in a row that write down their paints.
class ViewPaintTest : public ViewWindowTest<TViewPaintTestWindow> {
protected:
    void SetUp() override
    {
        ViewWindowTest::SetUp();
        Window->View = &View;
        for (const char* name : {"a", "b", "c"})
            Add(QString::fromLatin1(name))->PaintLog = &Log;
        MakeView();
        // Drops what the set-up itself painted, so each test counts from zero.
        Forget();
    }
    void Forget()
    {
        Log.clear();
        Window->Paints = Window->Erases = 0;
    }

    QStringList Log;
};

TEST_F(ViewPaintTest, ARelayoutIsPaintedOnceWithoutErasing)
{
    auto* b = static_cast<TSizedTestItem*>(Root->Items(1));
    b->Width = 30;
    // Width is written directly, so the change has to be announced. The new places and the window
    // width of 20 + 30 + 20 = 70 are there when the call returns; only the painting waits.
    b->NotifyChanged(true);
    EXPECT_TRUE(View->PositionsValid());
    EXPECT_EQ(ViewerPlaces(*View), QStringLiteral("0,0,20,22 20,0,30,22 50,0,20,22"));
    EXPECT_EQ(Window->ClientWidth(), 70);
    EXPECT_EQ(Window->Paints, 0); // painting waits for the window's paint message
    Pump();
    EXPECT_EQ(Window->Paints, 1);
    EXPECT_EQ(Window->Erases, 0);
    EXPECT_EQ(Log.join(QStringLiteral(", ")), QStringLiteral("a, b, c"));
}

// Three entries need 60, but 55 - 12 = 43 is left beside the chevron, so c is hidden at first.
// Marking c as used brings it back and hides b instead.
TEST_F(ViewPaintTest, AnEntryComingBackFromTheChevronRepaintsTheWindowOnce)
{
    auto* chevron = new TSizedTestItem(&Owner, 12, 22);
    chevron->SetName(QStringLiteral("chevron"));
    chevron->PaintLog = &Log;
    View.reset(new TChevronTestView(Root, chevron, true, Window));
    View->SetAvailableLength(55);
    View->SetChevronSize(12);
    View->ValidateLayout();
    Pump();
    Forget();

    View->MarkUsed(View->Viewers(2));
    EXPECT_EQ(ViewerPlaces(*View), QStringLiteral("0,0,20,22 - 20,0,20,22 43,0,12,22"));
    EXPECT_EQ(Window->Paints, 0);
    Pump();
    EXPECT_EQ(Window->Paints, 1);
    // The chevron lies beyond the window, which its toolbar would widen for it.
    EXPECT_EQ(Log.join(QStringLiteral(", ")), QStringLiteral("a, c"));
}

TEST_F(ViewPaintTest, AnEntryIsRepaintedAloneOverItsOwnBackground)
{
    View->RepaintViewer(View->Viewers(1));
    EXPECT_EQ(Invalid(), TRect(20, 0, 40, 22));
    EXPECT_EQ(Window->Paints, 0);
    Pump();
    EXPECT_EQ(Window->Paints, 1);
    EXPECT_EQ(Log, QStringList{QStringLiteral("b")});
    // A single entry has its background erased, unlike a relayout, which paints without erasing.
    EXPECT_EQ(Window->Erases, 1);
    EXPECT_EQ(View->Viewers(1)->PaintFlags(), 0);

    // A repaint of the item's look takes the same way.
    Forget();
    Root->Items(2)->SetEnabled(false);
    EXPECT_EQ(Invalid(), TRect(40, 0, 60, 22));
    Pump();
    EXPECT_EQ(Log, QStringList{QStringLiteral("c")});
}

TEST_F(ViewPaintTest, TheSelectedEntryIsPaintedLastUnlessOrderIsAsked)
{
    View->SetSelected(View->Viewers(0));
    InvalidateRect(Window->Handle(), nullptr, FALSE);
    Pump();
    EXPECT_EQ(Log.join(QStringLiteral(", ")), QStringLiteral("b, c, a selected"));

    Forget();
    // The state holds for one paint only and is cleared by it, as the last check shows.
    View->IncludeViewState(tbvsPaintInOrder);
    InvalidateRect(Window->Handle(), nullptr, FALSE);
    Pump();
    EXPECT_EQ(Log.join(QStringLiteral(", ")), QStringLiteral("a selected, b, c"));
    EXPECT_EQ(View->State() & tbvsPaintInOrder, 0);
}

// Only &Alpha has an accelerator: Beta has no ampersand, and a doubled one stands for the
// character itself. So just the first entry's 20x22 becomes invalid.
TEST_F(ViewPaintTest, ShowingAcceleratorsRepaintsOnlyCaptionsThatHaveOne)
{
    Root->Items(0)->SetCaption(QStringLiteral("&Alpha"));
    Root->Items(1)->SetCaption(QStringLiteral("Beta"));
    Root->Items(2)->SetCaption(QStringLiteral("Gam&&ma"));
    // Paints what the caption changes made invalid, which would otherwise mix with the area
    // checked below.
    Pump();
    // The system asks for underlines always here, so even a view that hides them shows them.
    View->SetOptions(tbvoptHideAccelsUntilKey);
    View->ShowAccelerators(false);
    EXPECT_NE(View->State() & tbvsShowAccels, 0);
    EXPECT_EQ(Invalid(), TRect(0, 0, 20, 22));
    Pump();
    // The accelerators are already shown, so nothing is left to repaint.
    View->ShowAccelerators(true);
    EXPECT_TRUE(Invalid().IsEmpty());
}

} // namespace
