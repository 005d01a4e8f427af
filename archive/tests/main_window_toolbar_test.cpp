// The main window's menu toolbar with real Qt input: it carries every command, a click on an
// entry runs its action, Alt+letter opens a submenu, and "Таблица" follows the current grid.
#include "archive/archive_window.h"
#include "archive/query_window.h"
#include "archive/test_program_window.h"
#include "archive/tests/archive_program_fixture.h"
#include "archive/type_window.h"

#include "archive/query_builder_dialog.h"

#include "grid/db_grid.h"
#include "grid/selection/grid_selection.h"
#include "platform/dataset_actions/dataset_actions.h"
#include "platform/db/ado_dataset.h"
#include "platform/forms/actions.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/fake/message_script.h"
#include "platform/winapi/message_queue.h"
#include "testing/forms_fixture.h"
#include "testing/qstring_print.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_menu_loop_state.h"
#include "toolbars/tb_tool_window.h"
#include "toolbars/tb_toolbar.h"
#include "toolbars/tb_toolbar_view.h"

#include <set>

using namespace archive;
using archive::test_support::ArchiveProgramTest;

namespace {

// Works on the real archive windows, built by the base fixture and shown in SetUp. The mouse tests
// share one scheme: find the viewer that draws an entry, aim at its centre, and queue the later
// steps in a TMessageScript before sending the press that sets them off.
class MenuToolbarTest : public ArchiveProgramTest {
protected:
    void SetUp() override
    {
        ArchiveProgramTest::SetUp();
        // FExpert and its components have to exist before the lookup below, so the windows are
        // created first.
        CreateShownWindows();
        Menu = static_cast<TTBToolbar*>(FExpert->FindComponent(QStringLiteral("TBMenu")));
        ASSERT_NE(Menu, nullptr);
    }
    void TearDown() override
    {
        // Clears the menu keyboard flag before the base teardown, so that a test which leaves it
        // set does not hand it on to the next one.
        SetMenuKeyboardUsed(false);
        ArchiveProgramTest::TearDown();
    }

    // The midpoint uses integer division, so edges 10 and 31 give 20. The result is in the
    // coordinates of the viewer's own view, so it has to be sent to that view's host: the bar's
    // for a bar entry, the popup's for a popup entry.
    static QPoint CentreOf(const TTBItemViewer* Viewer)
    {
        const TRect r = Viewer->BoundsRect();
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Matches by item identity and returns null when the view has no viewer for the item. CentreOf
    // dereferences what it gets, so chaining the two needs an item that is present in that view.
    static TTBItemViewer* ViewerOf(TTBView* View, TTBCustomItem* Item)
    {
        for (int i = 0; i < View->ViewerCount(); ++i)
            if (View->Viewers(i)->Item() == Item)
                return View->Viewers(i);
        return nullptr;
    }
    // The menu loop ends with two escapes: one closes the submenu, one leaves the bar.
    static void EndMenuLoop()
    {
        for (int i = 0; i < 2; ++i)
            PostMessage(GetCapture(), WM_KEYDOWN, VK_ESCAPE, 0);
    }
    // Read through FExpert at each call, so unlike Menu it needs no new lookup after the windows
    // have been rebuilt.
    TTBCustomItem* TableSubmenu() const { return FExpert->TBActionsTable; }
    // A click on "Окно" in the bar, then on the entry of the window of that caption.
    void ChooseFromWindowMenu(const QString& Caption)
    {
        QWidget* bar = Menu->Host();
        // Takes the window menu by position, as entry 0 of the bar. Moving the top-level entries
        // breaks this helper as well as the caption check in the first test.
        const QPoint window = CentreOf(ViewerOf(Menu->View(), Menu->GetItems()->Items(0)));
        TMessageScript script;
        // Both steps are queued before the press because they have to run while the menu opened by
        // it is still being handled. The first releases the button over the bar entry, the second
        // works in the popup.
        script.Then([&] { SendHostMouse(bar, QEvent::MouseButtonRelease, window); }).Then([&] {
            TTBView* popup = Menu->View()->OpenView();
            // An ASSERT inside the lambda leaves only the lambda. The test itself goes on to the
            // checks after the press.
            ASSERT_NE(popup, nullptr) << "the press opened \"Окно\"";
            TTBItemViewer* entry = nullptr;
            for (int i = 0; i < popup->ViewerCount() && !entry; ++i)
                if (popup->Viewers(i)->Item()->GetCaption().endsWith(u' ' + Caption))
                    entry = popup->Viewers(i);
            ASSERT_NE(entry, nullptr);
            // The popup has a host of its own, and the entry's bounds are relative to that, not to
            // the bar.
            QWidget* host = popup->Window()->Host();
            SendHostMouse(host, QEvent::MouseButtonPress, CentreOf(entry));
            SendHostMouse(host, QEvent::MouseButtonRelease, CentreOf(entry));
        });
        SendHostMouse(bar, QEvent::MouseButtonPress, window);
        Pump();
        // A step left over means the press did not carry the menu through to the choice, so a
        // click that never happened cannot pass unnoticed.
        EXPECT_EQ(script.Remaining(), 0);
    }

    // Not owned here. It dangles once the windows are freed, so a test that rebuilds them must
    // look the toolbar up again before using it or ChooseFromWindowMenu.
    TTBToolbar* Menu = nullptr;
};

// Walks the item tree depth first, looking at the descendants of Item but not at Item itself. The
// set folds an action used by several entries into one, while WindowLists is only ever added to,
// so the caller starts it at 0.
void CollectActions(TTBCustomItem* Item, std::set<TBasicAction*>& Actions, int& WindowLists)
{
    for (int i = 0; i < Item->Count(); ++i) {
        TTBCustomItem* child = Item->Items(i);
        if (child->GetAction())
            Actions.insert(child->GetAction());
        if (child->ClassName() == QLatin1String("TTBMDIWindowItem"))
            ++WindowLists;
        CollectActions(child, Actions, WindowLists);
    }
}

TEST_F(MenuToolbarTest, TheMenuBarStandsInTheTopStripAndReachesEveryCommand)
{
    auto* strip =
        static_cast<TTBToolWindow*>(FExpert->FindComponent(QStringLiteral("TBToolWindow1")));
    auto* sys = static_cast<TTBToolbar*>(FExpert->FindComponent(QStringLiteral("TBSys")));
    ASSERT_TRUE(strip && sys);
    EXPECT_EQ(strip->GetAlign(), alTop);
    EXPECT_EQ(strip->GetHeight(), 24);
    EXPECT_EQ(strip->GetWidth(), FExpert->ClientWidth());
    EXPECT_EQ(Menu->GetParent(), strip);
    EXPECT_FALSE(Menu->GetMenuBar());
    EXPECT_TRUE(Menu->Showing());
    EXPECT_FALSE(sys->GetVisible());

    QStringList captions;
    for (int i = 0; i < Menu->GetItems()->Count(); ++i)
        captions << Menu->GetItems()->Items(i)->GetCaption();
    // The comparison is exact, in spelling as well as in order.
    EXPECT_EQ(captions, QStringList({"Окно", "Даные", "Таблица", "Настройки", "Справка"}));

    std::set<TBasicAction*> reached;
    int windowLists = 0;
    CollectActions(Menu->GetItems(), reached, windowLists);
    EXPECT_EQ(windowLists, 1);
    // The check runs one way: an action of ActionList1 missing from the menu fails, but the menu
    // may hold actions from elsewhere.
    for (int i = 0; i < FExpert->ActionList1->ActionCount(); ++i) {
        TBasicAction* action = FExpert->ActionList1->Actions(i);
        EXPECT_TRUE(reached.count(action)) << action->GetName().toStdString();
    }
}

TEST_F(MenuToolbarTest, AClickOnAnEntryOfTheMenuBarRunsItsAction)
{
    FTip->Show();
    FTip->DBTip->SetFocus();
    ASSERT_EQ(FExpert->CurrentGrid(), FTip->DBTip);
    // Starting with no selection matters: the gstAll expected at the end can then only come from
    // the click.
    ASSERT_EQ(FTip->DBTip->Selection()->GetKind(), gstNon);
    QWidget* bar = Menu->Host();
    const QPoint table = CentreOf(ViewerOf(Menu->View(), TableSubmenu()));
    TMessageScript script;
    script.Then([&] { SendHostMouse(bar, QEvent::MouseButtonRelease, table); }).Then([&] {
        TTBView* popup = Menu->View()->OpenView();
        ASSERT_NE(popup, nullptr) << "the press opened \"Таблица\"";
        TTBItemViewer* selectAll = nullptr;
        for (int i = 0; i < popup->ViewerCount() && !selectAll; ++i)
            if (popup->Viewers(i)->Item()->GetAction() == FExpert->ASelectAll)
                selectAll = popup->Viewers(i);
        ASSERT_NE(selectAll, nullptr);
        QWidget* host = popup->Window()->Host();
        SendHostMouse(host, QEvent::MouseButtonPress, CentreOf(selectAll));
        SendHostMouse(host, QEvent::MouseButtonRelease, CentreOf(selectAll));
    });
    SendHostMouse(bar, QEvent::MouseButtonPress, table);
    Pump();
    EXPECT_EQ(script.Remaining(), 0);
    // Running the entry must also close the popup, leaving no open view on the bar.
    EXPECT_EQ(Menu->View()->OpenView(), nullptr);
    EXPECT_EQ(FTip->DBTip->Selection()->GetKind(), gstAll) << "\"Выделить все\" ran";
    EXPECT_EQ(FExpert->CurrentGrid(), FTip->DBTip) << "the menu took no focus";
}

// "Таблица" follows the current grid through its entry's Enabled: the menu toolbar is no menu bar,
// so the entry is what the user sees and clicks.
// The second session of an archive left with the query window maximized: "Архив" reached through
// "Окно" takes the maximized state over, in front of the window it left (restored behind it), and
// its protocol commands are on; back to the query window, they are off again.
TEST_F(MenuToolbarTest, TheSecondSessionReachesTheProtocolCommandsThroughTheWindowMenu)
{
    FSQL->SetWindowState(wsMaximized);
    // Freeing the windows and creating them again stands for closing the program and starting it a
    // second time. The two assertions below confirm that the query window came back active and
    // maximized, which the first step relies on.
    FreeArchiveWindows();
    CreateShownWindows();
    // The old pointer went with the freed windows.
    Menu = static_cast<TTBToolbar*>(FExpert->FindComponent(QStringLiteral("TBMenu")));
    ASSERT_NE(Menu, nullptr);
    ASSERT_EQ(FExpert->ActiveMDIChild(), FSQL);
    ASSERT_EQ(FSQL->GetWindowState(), wsMaximized);

    // The rows run in order, each starting from the state the previous one left. Row one goes from
    // FSQL to FArchiv: FArchiv becomes maximized, FSQL normal, the two report actions turn on and
    // ASelect off. Row two reverses all of that. The windows are given as functions, so the
    // globals are read at the moment of the check.
    const struct {
        const char* Window;
        TCustomForm* (*Child)();
        TCustomForm* (*Left)();
        bool Protocols;
    } steps[] = {
        {"Архив", []() -> TCustomForm* { return FArchiv; }, []() -> TCustomForm* { return FSQL; },
         true},
        {"Данные из архива", []() -> TCustomForm* { return FSQL; },
         []() -> TCustomForm* { return FArchiv; }, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Window);
        ChooseFromWindowMenu(QString::fromUtf8(s.Window));
        EXPECT_EQ(FExpert->ActiveMDIChild(), s.Child());
        EXPECT_EQ(s.Child()->GetWindowState(), wsMaximized);
        EXPECT_EQ(s.Left()->GetWindowState(), wsNormal);
        // The enabled states are brought up to date here, so the checks below do not read those
        // from before the switch.
        FExpert->UpdateActions();
        EXPECT_EQ(FExpert->AReportXl->GetEnabled(), s.Protocols);
        EXPECT_EQ(FExpert->AGReportXL->GetEnabled(), s.Protocols);
        EXPECT_EQ(FExpert->ASelect->GetEnabled(), !s.Protocols);
    }
}

// A maximized child has no frame of its own: its minimize, restore and close buttons stand at the
// right end of the menu strip while it is maximized, the restore button brings it back to its
// place, and so does Ctrl+F5 in it (F5 stays "Обновить данные").
TEST_F(MenuToolbarTest, AMaximizedChildsButtonsStandAtTheRightEndOfTheMenuStrip)
{
    auto* buttons = static_cast<TControl*>(FExpert->FindComponent(QStringLiteral("MDIButtons")));
    ASSERT_NE(buttons, nullptr);
    // The buttons' visibility is refreshed by UpdateActions, so it is called before each
    // visibility check in this test.
    FExpert->UpdateActions();
    EXPECT_FALSE(buttons->GetVisible());

    FSQL->SetWindowState(wsMaximized);
    FExpert->UpdateActions();
    ASSERT_TRUE(buttons->GetVisible());
    EXPECT_EQ(buttons->GetParent(), Menu->GetParent());
    EXPECT_EQ(buttons->GetLeft() + buttons->GetWidth(), Menu->GetParent()->ClientWidth());

    // A real click on the middle button.
    const int width = GetSystemMetrics(SM_CXMENUSIZE) - 2;
    // Measured from the right edge: past one whole button and 2 more pixels, then half a button
    // back into the next. With SM_CXMENUSIZE at 20, width is 18 and x is the total width - 18 - 2
    // - 9, or 29 pixels from the right end.
    const TPoint restore(buttons->GetWidth() - width - 2 - width / 2, buttons->GetHeight() / 2);
    QWidget* window = FExpert->Host();
    // The point goes from the control's client area to the screen and then into the main window's
    // host, because the widget to click is looked up there.
    const QPoint local = window->mapFromGlobal(buttons->ClientToScreen(restore).ToQPoint());
    // childAt returns null when no child widget covers the point; the click then goes to the
    // window's own widget. Either way the point is mapped into the target's coordinates before it
    // is sent.
    QWidget* target = window->childAt(local) ? window->childAt(local) : window;
    ClickHostAt(target, target->mapFrom(window, local).x(), target->mapFrom(window, local).y());
    EXPECT_EQ(FSQL->GetWindowState(), wsNormal);
    FExpert->UpdateActions();
    EXPECT_FALSE(buttons->GetVisible());

    FTip->SetWindowState(wsMaximized);
    FTip->DBTip->SetFocus();
    int refreshed = 0;
    // Replaces the refresh handler with a counter. Ctrl+F5 must leave it at 0 while restoring the
    // window, and plain F5 must then raise it to 1, which shows that the two keys are told apart.
    FExpert->ARefrech->FOnExecute = [&refreshed](TObject*) { ++refreshed; };
    PressKey(FTip->DBTip->Host(), Qt::Key_F5, QString(), Qt::ControlModifier);
    EXPECT_EQ(FTip->GetWindowState(), wsNormal);
    EXPECT_EQ(refreshed, 0);
    PressKey(FTip->DBTip->Host(), Qt::Key_F5, QString());
    EXPECT_EQ(refreshed, 1);
}

// Checks both directions: focus in the grid enables the entry, focus in EMaker disables it.
// UpdateActions is not called in between, so the focus change alone has to be enough.
TEST_F(MenuToolbarTest, TheTableEntryIsEnabledExactlyWhileAGridIsCurrent)
{
    FTip->Show();
    FTip->DBTip->SetFocus();
    ASSERT_TRUE(TableSubmenu()->GetEnabled());
    EXPECT_TRUE(ViewerOf(Menu->View(), TableSubmenu())->Item()->GetEnabled());

    auto* maker = static_cast<TWinControl*>(FTip->FindComponent(QStringLiteral("EMaker")));
    maker->SetFocus();
    EXPECT_FALSE(TableSubmenu()->GetEnabled());
    EXPECT_FALSE(ViewerOf(Menu->View(), TableSubmenu())->Item()->GetEnabled());
    EXPECT_EQ(Menu->View()->OpenView(), nullptr);
}

// Every window's strip along its top, with its toolbars and the commands on them.
TEST_F(MenuToolbarTest, EachWindowCarriesItsToolbarsInAStripAlongItsTop)
{
    // Toolbars are listed in the order of the strip's controls, and hidden captions are gathered
    // over all toolbars of a window. Both lists are compared whole, so an extra entry fails just
    // as a missing one does.
    const struct {
        TCustomForm* Window;
        QStringList Toolbars; // "name:edge", hidden ones marked "-"
        QStringList Hidden;   // entries present but not shown
    } cases[] = {
        {FExpert, {"TBMenu:left", "TBSys:right-"}, {}},
        {FTip, {"TBNavigator:left"}, {}},
        {FTest, {"TBNavigator:left"}, {}},
        {FArchiv, {"TBNavigator:left"}, {"&Insert", "Сохранить изменения", "&Cancel"}},
        {FSQL, {"TBSelect:left", "TBNavigator:right"}, {}},
        {FSQLShape, {"TBQuery:left", "TBSelection:right"}, {}},
    };
    int toolbars = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Window->GetName().toStdString());
        auto* strip =
            dynamic_cast<TTBToolWindow*>(c.Window->FindComponent(QStringLiteral("TBToolWindow1")));
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->GetParent(), c.Window);
        EXPECT_EQ(strip->GetAlign(), alTop);
        EXPECT_EQ(strip->GetHeight(), 24);
        QStringList found, hidden;
        for (int i = 0; i < strip->ControlCount(); ++i) {
            auto* bar = dynamic_cast<TTBToolbar*>(strip->Controls(i));
            // The strip can hold other controls too, such as MDIButtons in the main window, and
            // these do not count as toolbars.
            if (!bar)
                continue;
            ++toolbars;
            // Any alignment other than alLeft is written as right. The hidden TBSys, for example,
            // comes out as "TBSys:right-".
            found << bar->GetName() + (bar->GetAlign() == alLeft ? ":left" : ":right") +
                         (bar->GetVisible() ? "" : "-");
            for (int j = 0; j < bar->GetItems()->Count(); ++j) {
                TTBCustomItem* item = bar->GetItems()->Items(j);
                // An entry has to do something: either run an action or open a submenu.
                EXPECT_TRUE(item->GetAction() || item->Count() > 0)
                    << item->GetName().toStdString();
                if (!item->GetVisible())
                    hidden << item->GetCaption();
            }
        }
        EXPECT_EQ(found, c.Toolbars);
        EXPECT_EQ(hidden, c.Hidden);
    }
    // The sum over the table: 2 + 1 + 1 + 1 + 2 + 2. A toolbar added to a strip changes this
    // number as well as its row.
    EXPECT_EQ(toolbars, 9);
    // The query window asks for a new query through the main window's command.
    auto* select = static_cast<TTBCustomItem*>(FSQL->FindComponent(QStringLiteral("TBISelect")));
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->GetAction(), FExpert->ASelect);
}

TEST_F(MenuToolbarTest, AClickOnARecordCommandMovesTheWindowsData)
{
    FTip->Show();
    Pump();
    auto* bar = static_cast<TTBToolbar*>(FTip->FindComponent(QStringLiteral("TBNavigator")));
    auto* next = FTip->FindComponent(QStringLiteral("DataSetNext1"));
    ASSERT_TRUE(bar && next);
    // Puts the data on record 1, so that a single step forward must end on record 2. The types
    // need at least two records for this.
    DM->ADOTip->First();
    TTBItemViewer* viewer = nullptr;
    for (int i = 0; i < bar->View()->ViewerCount() && !viewer; ++i)
        if (bar->View()->Viewers(i)->Item()->GetAction() == next)
            viewer = bar->View()->Viewers(i);
    ASSERT_NE(viewer, nullptr);
    TMessageScript script;
    // No popup is involved, so the release is the only scripted step. It is queued first so that
    // it is ready while the press is being handled.
    script.Then([&] { SendHostMouse(bar->Host(), QEvent::MouseButtonRelease, CentreOf(viewer)); });
    SendHostMouse(bar->Host(), QEvent::MouseButtonPress, CentreOf(viewer));
    Pump();
    EXPECT_EQ(script.Remaining(), 0);
    EXPECT_EQ(DM->ADOTip->GetRecNo(), 2) << "\"&Next\" ran on the types";
}

TEST_F(MenuToolbarTest, TheRecordCommandsFollowTheFocusedGrid)
{
    FTest->Show();
    auto* next =
        dynamic_cast<TDataSetAction*>(FTest->FindComponent(QStringLiteral("DataSetNext1")));
    ASSERT_NE(next, nullptr);
    // Before the test moves the focus itself, the action already points at the main grid's source.
    // Going to DBTestPoint and back then shows that it switches in both directions.
    EXPECT_EQ(next->GetDataSource(), DM->DSTest);
    FTest->DBTestPoint->SetFocus();
    EXPECT_EQ(next->GetDataSource(), DM->DSTestPoint);
    FTest->DBTest->SetFocus();
    EXPECT_EQ(next->GetDataSource(), DM->DSTest);
    // The query window's commands keep no source: they act on whatever grid has the focus.
    FSQL->Show();
    FSQL->DBSQL->SetFocus();
    auto* sqlNext =
        dynamic_cast<TDataSetAction*>(FSQL->FindComponent(QStringLiteral("DataSetNext1")));
    ASSERT_NE(sqlNext, nullptr);
    EXPECT_EQ(sqlNext->GetDataSource(), nullptr);
}

TEST_F(MenuToolbarTest, TheQueryBuilderHidesAndShowsItsSelectionToolbar)
{
    FSQLShape->Show();
    Pump();
    auto* query = static_cast<TTBToolbar*>(FSQLShape->FindComponent(QStringLiteral("TBQuery")));
    auto* selection =
        static_cast<TTBToolbar*>(FSQLShape->FindComponent(QStringLiteral("TBSelection")));
    ASSERT_TRUE(query && selection);
    EXPECT_TRUE(selection->Showing());
    selection->SetVisible(false);
    // Lets the pending messages run, so that Showing and the layout reflect the change before they
    // are checked.
    Pump();
    EXPECT_FALSE(selection->Showing());
    EXPECT_TRUE(query->Showing());
    selection->SetVisible(true);
    Pump();
    EXPECT_TRUE(selection->Showing());
    // Being visible again is not enough: the toolbar must also be laid out anew, with its right
    // edge at the end of the strip.
    EXPECT_EQ(selection->BoundsRect().right, selection->GetParent()->ClientWidth());
    FSQLShape->Hide();
}

} // namespace
