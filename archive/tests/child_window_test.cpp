// What the archive's child windows share, driven through their grids and keys: the record
// commands follow the table under them.
#include "archive/archive_window.h"
#include "archive/query_window.h"
#include "archive/test_program_window.h"
#include "archive/tests/reference_editor_fixture.h"
#include "archive/type_window.h"

#include "grid/db_grid.h"
#include "platform/forms/actions.h"
#include "platform/forms/fake/dialog_script.h"
#include "testing/forms_fixture.h"

using namespace archive;
using archive::test_support::ExecuteAndRefresh;
using archive::test_support::ReferenceEditorTest;

namespace {

using ChildWindowTest = ReferenceEditorTest;

// A click into the grid's rows, as the user gives the grid the focus.
void ClickIntoGrid(TDBGridEh* Grid)
{
    ClickHostAt(Grid->Host(), Grid->GetWidth() / 2, Grid->GetHeight() - 5);
    ASSERT_TRUE(Grid->Focused());
}

// "Удалить запись" of each window is on over rows to delete and off over an empty table, where
// Ctrl+Delete asks nothing.
TEST_F(ChildWindowTest, TheDeleteCommandIsOffOverAnEmptyTableAndAsksNothing)
{
    const struct {
        const char* Name;
        TDBGridEh* (*Grid)();
        const char* Emptying;
    } cases[] = {
        {"types", [] { return FTip->DBTip; }, "delete from TTip"},
        {"programs", [] { return FTest->DBTest; }, "delete from TTest"},
        {"points", [] { return FTest->DBTestPoint; }, "delete from TTestPoint"},
        {"runs", [] { return FArchiv->DBTest; }, "delete from TMeasure"},
        {"places", [] { return FArchiv->DBPosition; }, "delete from TPositionCH"},
        {"results", [] { return FArchiv->DBResult; }, "delete from TResult"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        RestartOnFreshDemo();
        auto* window = static_cast<TCustomForm*>(c.Grid()->GetOwner());
        auto* remove = dynamic_cast<TAction*>(window->FindComponent(QStringLiteral("ADelete")));
        ASSERT_NE(remove, nullptr);
        window->Show();
        ClickIntoGrid(c.Grid());
        remove->Update();
        EXPECT_TRUE(remove->GetEnabled());

        ExecuteAndRefresh(QString::fromLatin1(c.Emptying));
        ClickIntoGrid(c.Grid());
        TDialogScript dialogs;
        PressKey(c.Grid()->Host(), Qt::Key_Delete, QString(), Qt::ControlModifier);
        EXPECT_FALSE(remove->GetEnabled());
        EXPECT_TRUE(dialogs.Calls().isEmpty()) << dialogs.Calls().value(0).Text.toStdString();
        EXPECT_TRUE(Errors.empty()) << Errors.front().toStdString();
        Errors.clear();
    }
}

// "Выбор данных из архива" follows the query window being the active child, whatever its size:
// the windows brought forward through the window list (one behind a maximized child cannot be
// clicked) and then clicked into, the commands updated as the program does when it is idle.
TEST_F(ChildWindowTest, TheQueryCommandFollowsTheQueryWindowBeingActive)
{
    auto activate = [](TDBGridEh* Grid) {
        static_cast<TCustomForm*>(Grid->GetOwner())->Show();
        ClickIntoGrid(Grid);
        FExpert->UpdateActions();
        return FExpert->ASelect->GetEnabled();
    };
    const struct {
        TWindowState QueryWindow;
        TDBGridEh* (*Grid)();
        bool Enabled;
    } steps[] = {
        {wsNormal, [] { return FTip->DBTip; }, false},
        {wsNormal, [] { return FSQL->DBSQL; }, true},
        {wsNormal, [] { return FArchiv->DBTest; }, false},
        {wsMaximized, [] { return FSQL->DBSQL; }, true},
        {wsMaximized, [] { return FTest->DBTest; }, false},
        {wsMaximized, [] { return FSQL->DBSQL; }, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Grid()->GetOwner()->GetName().toStdString());
        FSQL->SetWindowState(s.QueryWindow);
        EXPECT_EQ(activate(s.Grid()), s.Enabled);
        EXPECT_EQ(FExpert->ActiveMDIChild(), s.Grid()->GetOwner());
    }
}

} // namespace
