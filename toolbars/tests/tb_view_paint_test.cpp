#include "platform/forms/custom_control.h"
#include "platform/winapi/handles.h"
#include "testing/forms_fixture.h"
#include "testing/qstring_print.h"
#include "toolbars/tests/tb_view_test_items.h"

#include <gtest/gtest.h>

namespace {

// A window that paints its view and counts its paints and erasures.
class TViewPaintTestWindow : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    void Paint() override
    {
        ++Paints;
        if (View)
            View->PaintAll(Canvas());
    }
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == WM_ERASEBKGND)
            ++Erases;
        TCustomControl::WndProc(Message);
    }

    TTBView* View = nullptr;
    int Paints = 0;
    int Erases = 0;
};

class ViewPaintTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        Window = new TViewPaintTestWindow(Form.get());
        Window->SetBounds(10, 10, 200, 40);
        Window->SetParent(Form.get());
        Root = new TTBRootItem(&Owner);
        for (const char* name : {"a", "b", "c"}) {
            auto* item = new TSizedTestItem(&Owner, 20, 22);
            item->SetName(QString::fromLatin1(name));
            item->PaintLog = &Log;
            Root->Add(item);
        }
        View.reset(new TTBView(nullptr, false, false, true, Window, Root, nullptr));
        Window->View = View.get();
        View->ValidateLayout();
        Pump();
        Forget();
    }
    void TearDown() override
    {
        Window->View = nullptr;
        View.reset();
        ShownFormTest::TearDown();
    }
    void Forget()
    {
        Log.clear();
        Window->Paints = Window->Erases = 0;
    }
    TRect Invalid() const
    {
        TRect rect;
        GetUpdateRect(Window->Handle(), &rect, FALSE);
        return rect;
    }

    TComponent Owner{nullptr};
    TViewPaintTestWindow* Window = nullptr;
    TTBRootItem* Root = nullptr;
    TViewPtr<> View;
    QStringList Log;
};

TEST_F(ViewPaintTest, ARelayoutIsPaintedOnceWithoutErasing)
{
    auto* b = static_cast<TSizedTestItem*>(Root->Items(1));
    b->Width = 30;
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

TEST_F(ViewPaintTest, AnEntryComingBackFromTheChevronRepaintsTheWindowOnce)
{
    auto* chevron = new TSizedTestItem(&Owner, 12, 22);
    chevron->SetName(QStringLiteral("chevron"));
    chevron->PaintLog = &Log;
    View.reset(new TChevronTestView(Root, chevron, true, Window));
    Window->View = View.get();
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
    View->IncludeViewState(tbvsPaintInOrder);
    InvalidateRect(Window->Handle(), nullptr, FALSE);
    Pump();
    EXPECT_EQ(Log.join(QStringLiteral(", ")), QStringLiteral("a selected, b, c"));
    EXPECT_EQ(View->State() & tbvsPaintInOrder, 0);
}

} // namespace
