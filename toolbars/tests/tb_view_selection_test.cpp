/*
 * Checks which entry of a view gets selected, what that repaints and reports, and how presses and
 * releases of the mouse become clicks. The mouse tests put the pointer over an entry, select it
 * and then hand it the button event, in the order their Press and Release helpers fix. An entry
 * answers through the loop object, by setting Done or leaving an action, so no real modal loop has
 * to run. The action is data to be read afterwards; nothing is carried out here.
 */
#include "testing/qstring_print.h"
#include "toolbars/tb_menu_loop_state.h"
#include "toolbars/tests/tb_view_test_items.h"

#include <gtest/gtest.h>

namespace {

// A window 200x40 for views of 20x22 entries.
class ViewSelectionTest : public ViewWindowTest<TCustomControl> {
protected:
    // Makes a mouse move to the client point the message being handled.
    void MouseAt(int X, int Y)
    {
        QWidget* host = Window->Host();
        QMouseEvent event(QEvent::MouseMove, QPointF(X, Y), host->mapToGlobal(QPointF(X, Y)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(host, &event);
        MSG message;
        // Takes all waiting moves out of the queue, so the last one taken is the move just sent
        // and none is left for a later Pump.
        while (PeekMessage(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
        }
    }
    QString Name(TTBItemViewer* Viewer) const
    {
        // A null viewer gets a name too, so cases can be compared, and their failures read, as
        // names.
        return Viewer ? Viewer->Item()->GetName() : QStringLiteral("none");
    }
};

// Here b is hidden and c lacks ikSelectable, which leaves a and d. From d forward the search goes
// round to a, and from a backward to d. A null start gives the first entry going forward and the
// last going backward.
TEST_F(ViewSelectionTest, NextSelectableGoesRoundSkippingHiddenAndUnselectableEntries)
{
    Add(QStringLiteral("a"));
    Add(QStringLiteral("b"))->SetVisible(false);
    Add(QStringLiteral("c"), ikRepaintOnSelect);
    Add(QStringLiteral("d"));
    MakeView();
    TTBItemViewer* a = View->Viewers(0);
    TTBItemViewer* d = View->Viewers(3);
    const struct {
        TTBItemViewer* From;
        bool Forward;
        TTBItemViewer* Expected;
    } cases[] = {{nullptr, true, a},  {a, true, d},  {d, true, a},
                 {nullptr, false, d}, {d, false, a}, {a, false, d}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("from %1 %2").arg(Name(c.From)).arg(c.Forward).toStdString());
        EXPECT_EQ(Name(View->NextSelectable(c.From, c.Forward)), Name(c.Expected));
    }
    EXPECT_EQ(View->FirstSelectable(), a);
    View->SetSelected(d);
    View->SelectNext(true);
    EXPECT_EQ(View->Selected(), a);

    // Nothing selectable, or nothing at all.
    Root->Items(0)->SetVisible(false);
    Root->Items(3)->SetVisible(false);
    // With no entry left to stop at, the search has to end after one round instead of going on for
    // ever.
    EXPECT_EQ(View->NextSelectable(nullptr, true), nullptr);
    while (Root->Count() > 0)
        Root->Delete(0);
    EXPECT_EQ(View->NextSelectable(nullptr, false), nullptr);
}

TEST_F(ViewSelectionTest, SelectingRepaintsOnlyEntriesThatAskForItAndFiresOnSelect)
{
    QStringList log;
    // The handlers write to a log they hold by reference. The expected text shows the order: the
    // old entry reports out before the new one reports in, and selecting the same entry again
    // reports nothing.
    const TTBSelectEvent logSelect = [&log](TTBCustomItem* Sender, TTBItemViewer*, bool In) {
        log << Sender->GetName() + (In ? QStringLiteral(" in") : QStringLiteral(" out"));
    };
    Add(QStringLiteral("a"))->FOnSelect = logSelect;
    Add(QStringLiteral("quiet"), ikSelectable)->FOnSelect = logSelect;
    Add(QStringLiteral("c"))->FOnSelect = logSelect;
    MakeView();
    ASSERT_TRUE(Invalid().IsEmpty());

    View->SetSelected(View->Viewers(0));
    EXPECT_EQ(Invalid(), TRect(0, 0, 20, 22));
    Pump();
    View->SetSelected(View->Viewers(1));
    EXPECT_EQ(Invalid(), TRect(0, 0, 20, 22)); // the old one only: the new one does not ask
    Pump();
    View->SetSelected(View->Viewers(2));
    EXPECT_EQ(Invalid(), TRect(40, 0, 60, 22));
    Pump();
    View->SetSelected(View->Viewers(2));
    EXPECT_TRUE(Invalid().IsEmpty());
    View->SetSelected(nullptr);
    EXPECT_EQ(log.join(QStringLiteral(", ")),
              QStringLiteral("a in, a out, quiet in, quiet out, c in, c out"));
}

// Entry a has the default style and b only the two flags given. With the button held, moving off
// repaints a but not b, so ikRepaintOnSelect alone does not ask for it.
TEST_F(ViewSelectionTest, WithAButtonHeldTheMouseGoingOffRepaintsEntriesThatAskForIt)
{
    Add(QStringLiteral("a"));
    Add(QStringLiteral("b"), ikSelectable | ikRepaintOnSelect);
    MakeView();
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        TTBItemViewer* viewer = View->Viewers(index);
        // Five pixels into the entry. At y 5 the mouse is over it; y 35 is below its height of 22
        // but still inside the window of 40.
        const int x = viewer->BoundsRect().left + 5;
        MouseAt(x, 5);
        View->SetSelected(viewer);
        EXPECT_TRUE(View->MouseOverSelected());
        View->SetButtonHeld(true);
        Pump();
        MouseAt(x, 35);
        // Selecting the same viewer again is how the view learns that the mouse has moved off it.
        View->SetSelected(viewer);
        EXPECT_FALSE(View->MouseOverSelected());
        EXPECT_EQ(Invalid().IsEmpty(), index == 1);
        Pump();
        // Giving up the selection also ends the held state.
        View->SetSelected(nullptr);
        EXPECT_FALSE(View->ButtonHeld());
        Pump();
    }
}

// Of four entries two fit into 60 - 12 = 48. The popup is built on the same root, but with the
// toolbar view as its source it shows just c and d, the entries missing there.
TEST_F(ViewSelectionTest, AnEntryCarriedOutFromTheChevronPopupComesBackToTheToolbar)
{
    for (const char* name : {"a", "b", "c", "d"})
        Add(QString::fromLatin1(name));
    auto* chevron = new TSizedTestItem(&Owner, 12, 22);
    TViewPtr<TChevronTestView> toolbar(new TChevronTestView(Root, chevron, true));
    toolbar->SetAvailableLength(60);
    toolbar->SetChevronSize(12);
    toolbar->ValidateLayout();
    EXPECT_EQ(ViewerPlaces(*toolbar), QStringLiteral("0,0,20,22 20,0,20,22 - - 48,0,12,22"));

    TViewPtr<> popup(new TTBView(nullptr, false, false, true, nullptr, Root, nullptr));
    popup->SetChevronSourceView(toolbar.get());
    popup->ValidateLayout();
    EXPECT_EQ(ViewerPlaces(*popup), QStringLiteral("- - 0,0,20,22 20,0,20,22"));

    // The use is recorded in the popup but has to count in the toolbar view, where d moves to the
    // front of the priority list. The toolbar view is laid out again by this call: d takes x 20
    // and b goes behind the chevron.
    popup->MarkUsed(popup->Viewers(3));
    EXPECT_EQ(toolbar->PriorityList().front(), toolbar->Viewers(3));
    EXPECT_EQ(ViewerPlaces(*toolbar), QStringLiteral("0,0,20,22 - - 20,0,20,22 48,0,12,22"));
    EXPECT_EQ(toolbar->FirstShownByPriority(), toolbar->Viewers(3));
    // The popup outlives its source view here and must forget it.
    toolbar.reset();
    EXPECT_EQ(popup->ChevronSourceView(), nullptr);
}

// The modal loop hands the mouse to the selected entry.
class ViewerMouseTest : public ViewSelectionTest {
protected:
    void Press(int Index, TShiftState Shift = {})
    {
        TTBItemViewer* viewer = View->Viewers(Index);
        MouseAt(viewer->BoundsRect().left + 5, 5);
        View->SetSelected(viewer);
        // The coordinates are relative to the entry: the pointer was put 5 to the right of its
        // left edge.
        viewer->MousePressed(Shift, 5, 5, Loop);
    }
    void Release(int Index, int Y = 5)
    {
        // A Y of 35 releases the button below the entry while the entry is still the one that gets
        // the event.
        TTBItemViewer* viewer = View->Viewers(Index);
        MouseAt(viewer->BoundsRect().left + 5, Y);
        View->SetSelected(viewer);
        viewer->MouseReleased(5, Y, Loop);
    }
    TTBCustomItem* Clicked() const
    {
        // Target holds an item only for a click action, so Kind is checked before the cast. Null
        // means that nothing was chosen.
        return Action.Kind == dkClickItem ? reinterpret_cast<TTBCustomItem*>(Action.Target)
                                          : nullptr;
    }

    TTBDeferredAction Action;
    // Keeps the address of Action. Tests may assign a fresh value to Action between steps, because
    // the object stays the same.
    TTBMenuLoop Loop{nullptr, false, false, &Action};
};

TEST_F(ViewerMouseTest, AToolbarButtonIsClickedByAPressAndAReleaseOverIt)
{
    Add(QStringLiteral("a"));
    MakeView();
    Loop.View = View.get();
    Press(0);
    EXPECT_TRUE(View->ButtonHeld());
    EXPECT_FALSE(Loop.Done);
    Release(0);
    EXPECT_FALSE(View->ButtonHeld());
    EXPECT_TRUE(Loop.Done);
    EXPECT_EQ(Clicked(), Root->Items(0));
    EXPECT_EQ(Action.Parameter & 0xFF, 1u); // not the loop's own toolbar: with the sound

    // Released off the entry: nothing is chosen.
    Action = {};
    Loop.Done = false;
    Press(0);
    Release(0, 35);
    EXPECT_EQ(Clicked(), nullptr);
    // Released without a press on a toolbar: nothing either.
    Release(0);
    EXPECT_EQ(Clicked(), nullptr);
}

// A menu line needs no press of its own: a release over it is enough. The disabled toolbar entry
// chooses nothing, and pressing it ends the loop only while the view has tbvsLoopRunning set.
TEST_F(ViewerMouseTest, AMenuLineIsClickedOnReleaseAndADisabledToolbarEntryEndsItsLoop)
{
    Add(QStringLiteral("line"));
    MakeView(false);
    Release(0);
    EXPECT_EQ(Clicked(), Root->Items(0));
    EXPECT_TRUE(Loop.Done);

    Add(QStringLiteral("off"))->SetEnabled(false);
    MakeView(true);
    Action = {};
    Loop.Done = false;
    Press(1);
    EXPECT_FALSE(Loop.Done); // no loop runs on the view
    View->IncludeViewState(tbvsLoopRunning);
    Press(1);
    EXPECT_TRUE(Loop.Done);
    EXPECT_EQ(Clicked(), nullptr);
}

// A toolbar's own view, as the toolbar's view class is one.
class TToolbarTestView : public TTBView {
public:
    using TTBView::TTBView;
    bool IsToolbarView() const override { return true; }
};

// The first press opens the submenu and switches to drop-down mode without holding the button. The
// second press only sets PressedAgain, and it is the release after it that ends the loop, with
// nothing clicked.
TEST_F(ViewerMouseTest, APressedSubmenuOpensInDropDownModeAndASecondPressEndsTheLoop)
{
    auto* submenu = new TPopupTestItem(&Owner);
    submenu->SetName(QStringLiteral("menu"));
    Root->Add(submenu);
    auto* entry = new TSizedTestItem(&Owner, 20, 22);
    entry->SetOptions({tboDefault});
    submenu->Add(entry);
    MakeView<TToolbarTestView>();
    Loop.View = View.get();
    View->IncludeViewState(tbvsLoopRunning);

    Press(0);
    ASSERT_NE(View->OpenView(), nullptr);
    EXPECT_NE(View->State() & tbvsDropDown, 0);
    EXPECT_FALSE(View->ButtonHeld());
    EXPECT_FALSE(Loop.PressedAgain);
    Press(0);
    EXPECT_TRUE(Loop.PressedAgain);
    Release(0);
    EXPECT_TRUE(Loop.Done);
    EXPECT_EQ(Clicked(), nullptr);

    // A double click carries out the submenu's default entry.
    View->ClosePopups();
    // Starts a new loop with both flags off, so Done and PressedAgain from the first part cannot
    // decide the checks below.
    Loop = {View.get(), false, false, &Action};
    Press(0, {ssDouble});
    EXPECT_TRUE(Loop.Done);
    // The click goes to the entry marked tboDefault and not to the submenu item that was pressed.
    EXPECT_EQ(Clicked(), entry);
    EXPECT_EQ(Action.Parameter & 0xFF, 1u);
}

} // namespace
