// The main window's menu toolbar with real Qt input: it carries every command, a click on an
// entry runs its action, Alt+letter opens a submenu, and "Таблица" follows the current grid.
#include "archive/tests/archive_program_fixture.h"

#include "grid/db_grid.h"
#include "grid/grid_selection.h"
#include "platform/forms/actions.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/message_script.h"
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

class MenuToolbarTest : public ArchiveProgramTest {
protected:
    void SetUp() override
    {
        ArchiveProgramTest::SetUp();
        CreateShownWindows();
        Menu = static_cast<TTBToolbar*>(FExpert->FindComponent(QStringLiteral("TBMenu")));
        ASSERT_NE(Menu, nullptr);
    }
    void TearDown() override
    {
        SetMenuKeyboardUsed(false);
        ArchiveProgramTest::TearDown();
    }

    static QPoint CentreOf(const TTBItemViewer* Viewer)
    {
        const TRect r = Viewer->BoundsRect();
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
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
    TTBCustomItem* TableSubmenu() const { return FExpert->TBActionsTable; }

    TTBToolbar* Menu = nullptr;
};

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
    auto* strip = static_cast<TTBToolWindow*>(FExpert->FindComponent(QStringLiteral("TBToolWindow1")));
    auto* sys = static_cast<TTBToolbar*>(FExpert->FindComponent(QStringLiteral("TBSys")));
    ASSERT_TRUE(strip && sys);
    EXPECT_EQ(strip->GetAlign(), alTop);
    EXPECT_EQ(strip->GetHeight(), 24);
    EXPECT_EQ(strip->GetWidth(), FExpert->ClientWidth());
    EXPECT_EQ(Menu->GetParent(), strip);
    EXPECT_TRUE(Menu->GetMenuBar());
    EXPECT_TRUE(Menu->Showing());
    EXPECT_FALSE(sys->GetVisible());

    QStringList captions;
    for (int i = 0; i < Menu->GetItems()->Count(); ++i)
        captions << Menu->GetItems()->Items(i)->GetCaption();
    EXPECT_EQ(captions, QStringList({"Окно", "Даные", "Таблица", "Настройки", "Справка"}));

    std::set<TBasicAction*> reached;
    int windowLists = 0;
    CollectActions(Menu->GetItems(), reached, windowLists);
    EXPECT_EQ(windowLists, 1);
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
    ASSERT_EQ(FTip->DBTip->Selection()->GetKind(), gstNon);
    QWidget* bar = Menu->Host();
    const QPoint table = CentreOf(ViewerOf(Menu->View(), TableSubmenu()));
    TMessageScript script;
    script.Then([&] { SendHostMouse(bar, QEvent::MouseButtonRelease, table); })
        .Then([&] {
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
    EXPECT_EQ(Menu->View()->OpenView(), nullptr);
    EXPECT_EQ(FTip->DBTip->Selection()->GetKind(), gstAll) << "\"Выделить все\" ran";
    EXPECT_EQ(FExpert->CurrentGrid(), FTip->DBTip) << "the menu took no focus";
}

TEST_F(MenuToolbarTest, AltLetterOpensTheSubmenuOnlyWhileItIsEnabled)
{
    FTip->Show();
    FTip->DBTip->SetFocus();
    ASSERT_TRUE(TableSubmenu()->GetEnabled());
    QWidget* grid = FTip->DBTip->Host();
    const QString table = QStringLiteral("т");
    bool opened = false;
    {
        TMessageScript script;
        script.Then([&] {
            TTBView* popup = Menu->View()->OpenView();
            opened = popup && Menu->View()->OpenViewer()->Item() == TableSubmenu();
            EndMenuLoop();
        });
        PressKey(grid, table.at(0).unicode(), table, Qt::AltModifier);
        Pump();
        EXPECT_EQ(script.Remaining(), 0);
    }
    EXPECT_TRUE(opened) << "Alt+Т opened \"Таблица\"";
    EXPECT_EQ(Menu->View()->OpenView(), nullptr);

    // Leaving the grid disables "Таблица": its letter opens nothing, and its entry shows it.
    auto* maker = static_cast<TWinControl*>(FTip->FindComponent(QStringLiteral("EMaker")));
    maker->SetFocus();
    ASSERT_FALSE(TableSubmenu()->GetEnabled());
    EXPECT_FALSE(ViewerOf(Menu->View(), TableSubmenu())->Item()->GetEnabled());
    PressKey(maker->Host(), table.at(0).unicode(), table, Qt::AltModifier);
    Pump();
    EXPECT_EQ(Menu->View()->OpenView(), nullptr);
    EXPECT_EQ(GetCapture(), HWND(0)) << "no menu loop runs";
}

} // namespace
