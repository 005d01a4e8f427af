// Toolbars under the mouse and the Alt key, with real Qt input: a press runs the menus' loop, the
// chosen action runs once the loop is over, and Alt+letter opens or carries out an entry.
#include "platform/forms/actions.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/fake/message_script.h"
#include "platform/winapi/message_queue.h"
#include "testing/application_errors.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_menu_loop_state.h"
#include "toolbars/tb_toolbar_view.h"
#include "toolbars/tests/tb_toolbar_fixture.h"

#include <gtest/gtest.h>

namespace {

// Each action and each submenu entry adds its own caption to Log when it runs, so a test reads
// from Log what ran, how often and in which order. The toolbar's entries stand at fixed indices
// that CentreOf relies on: 0 is Refresh, 1 is Insert, 2 is the Window submenu with Tile and
// Cascade.
class ToolbarInputTest : public ToolbarFormTest {
protected:
    void SetUp() override
    {
        ToolbarFormTest::SetUp();
        Bar->SetBounds(10, 10, 23, 22);
        Refresh = AddAction("&Refresh");
        Insert = AddAction("&Insert");
        AddItem(Refresh);
        AddItem(Insert);
        Window = new TTBSubmenuItem(Form.get());
        Window->SetCaption("&Window");
        Bar->GetItems()->Add(Window);
        for (const char* caption : {"&Tile", "&Cascade"}) {
            auto* item = new TTBItem(Form.get());
            item->SetCaption(caption);
            // The closure keeps only the pointer, which stays valid because the captions are
            // string literals.
            item->FOnClick = [this, caption](TObject*) { Log << caption; };
            Window->Add(item);
        }
        // CentreOf reads the viewers' bounds, so the layout has to be done before a test sends its
        // first mouse event.
        Bar->Arrange();
        Pump();
    }
    void TearDown() override
    {
        // The keys leave the thread's keyboard-used flag set, as a menu would.
        SetMenuKeyboardUsed(false);
        ToolbarFormTest::TearDown();
    }

    // The closure holds its own copy of the caption, because it runs long after the caller's
    // string may be gone.
    TAction* AddAction(const QString& Caption)
    {
        auto* action = new TAction(Form.get());
        action->SetCaption(Caption);
        action->FOnExecute = [this, Caption](TObject*) { Log << Caption; };
        return action;
    }
    TTBItem* AddItem(TAction* Action)
    {
        auto* item = new TTBItem(Form.get());
        item->SetAction(Action);
        Bar->GetItems()->Add(item);
        return item;
    }
    // Gives the point in the toolbar's own coordinates, as SendToolbarMouse gets it. Halves are
    // cut off: edges 0 and 23 give 11.
    QPoint CentreOf(int Index) const
    {
        const TRect r = Bar->View()->Viewers(Index)->BoundsRect();
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    QWidget* Host() const { return Bar->Host(); }

    TAction* Refresh = nullptr;
    TAction* Insert = nullptr;
    TTBSubmenuItem* Window = nullptr;
    QStringList Log;
};

TEST_F(ToolbarInputTest, PressAndReleaseOnAnEntryRunsItsActionOnceAfterTheLoop)
{
    TMessageScript script;
    // The step is queued before the press, because the loop that the press starts is what carries
    // it out.
    script.Then([this] {
        EXPECT_TRUE(Bar->InMousePress());
        EXPECT_TRUE(Log.isEmpty()) << "the action waits until the loop is over";
        SendToolbarMouse(Host(), QEvent::MouseButtonRelease, CentreOf(0));
    });
    SendToolbarMouse(Host(), QEvent::MouseButtonPress, CentreOf(0));
    Pump();
    // A step that never ran would also skip the expectations inside it, so the test checks that
    // none is left.
    EXPECT_EQ(script.Remaining(), 0);
    EXPECT_FALSE(Bar->InMousePress());
    EXPECT_EQ(Log, QStringList({"&Refresh"}));
}

// Covers two ways to get no click: the button is let go away from the toolbar, or the entry is
// disabled. Each has its own block, so that one script has ended before the next begins.
TEST_F(ToolbarInputTest, NothingRunsWhenTheMouseLeavesOrTheEntryIsDisabled)
{
    {
        TMessageScript script;
        script.Then([this] {
            // The negative x lies left of the toolbar, so both the move and the release miss every
            // entry.
            SendToolbarMouse(Host(), QEvent::MouseMove, QPoint(-20, 80));
            SendToolbarMouse(Host(), QEvent::MouseButtonRelease, QPoint(-20, 80));
        });
        SendToolbarMouse(Host(), QEvent::MouseButtonPress, CentreOf(1));
        Pump();
    }
    // The action is disabled, not the item; the entry follows the action it is linked to.
    Insert->SetEnabled(false);
    Pump();
    {
        TMessageScript script;
        script.Then([this] { SendToolbarMouse(Host(), QEvent::MouseButtonRelease, CentreOf(1)); });
        SendToolbarMouse(Host(), QEvent::MouseButtonPress, CentreOf(1));
        Pump();
        // A disabled entry starts no loop: the button is let go outside it.
        if (script.Remaining() > 0) {
            SendToolbarMouse(Host(), QEvent::MouseButtonRelease, CentreOf(1));
            Pump();
        }
    }
    EXPECT_TRUE(Log.isEmpty()) << Log.join(", ").toStdString();
    EXPECT_FALSE(Bar->InMousePress());
}

TEST_F(ToolbarInputTest, ASubmenuEntryOpensItsPopupAndASecondPressClosesIt)
{
    TMessageScript script;
    // The first release ends the opening click and must leave the popup open. The press in the
    // second step closes it, and the last release lets go of the button again.
    script.Then([this] { SendToolbarMouse(Host(), QEvent::MouseButtonRelease, CentreOf(2)); })
        .Then([this] {
            EXPECT_NE(Bar->View()->OpenView(), nullptr) << "the popup stays open";
            SendToolbarMouse(Host(), QEvent::MouseButtonPress, CentreOf(2));
        })
        .Then([this] { SendToolbarMouse(Host(), QEvent::MouseButtonRelease, CentreOf(2)); });
    SendToolbarMouse(Host(), QEvent::MouseButtonPress, CentreOf(2));
    Pump();
    EXPECT_EQ(Bar->View()->OpenView(), nullptr);
    EXPECT_TRUE(Log.isEmpty()) << Log.join(", ").toStdString();
}

TEST_F(ToolbarInputTest, AFailureInsideTheLoopLeavesThePressFlagCleared)
{
    // Collects the messages of failures that reach the application, so the exception can be
    // compared below.
    TApplicationErrors errors;
    Bar->SetMenuBar(true);
    Bar->Arrange();
    Pump();
    // Opening the submenu clicks its item, which fails.
    Window->FOnClick = [](TObject*) { throw Exception("cannot open"); };
    SendToolbarMouse(Host(), QEvent::MouseButtonPress, CentreOf(2));
    Pump();
    EXPECT_EQ(errors.Messages, QStringList({"cannot open"}));
    // The press flag, the loop's state bit and the mouse capture are each checked, since an
    // exception that skipped the cleanup could leave one of them behind.
    EXPECT_FALSE(Bar->InMousePress());
    EXPECT_FALSE(Bar->View()->State() & tbvsLoopRunning);
    EXPECT_EQ(GetCapture(), nullptr);
    // The button still counts as pressed, and its release now arrives with no loop to take it.
    SendToolbarMouse(Host(), QEvent::MouseButtonRelease, CentreOf(2));
    Pump();
}

TEST_F(ToolbarInputTest, AltLetterOnAToolbarClicksOrOpensTheEntryItMarks)
{
    // A unique entry without a submenu is clicked (its action runs).
    PressKey(Host(), Qt::Key_R, "r", Qt::AltModifier);
    Pump();
    EXPECT_EQ(Log, QStringList({"&Refresh"}));
    Log.clear();

    // One with a submenu opens it with its first entry selected; Enter chooses that entry.
    TMessageScript script;
    script.Then([this] {
        TTBView* popup = Bar->View()->OpenView();
        // A failed ASSERT leaves only this step, not the test, and then no Enter is posted.
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->Selected(), nullptr);
        EXPECT_EQ(popup->Selected()->Item()->GetCaption(), "&Tile");
        // The key goes to the window holding the capture and is posted, so it is handled after
        // this step has returned.
        PostMessage(GetCapture(), WM_KEYDOWN, VK_RETURN, 0);
    });
    PressKey(Host(), Qt::Key_W, "w", Qt::AltModifier);
    Pump();
    EXPECT_EQ(script.Remaining(), 0);
    EXPECT_EQ(Bar->View()->OpenView(), nullptr);
    EXPECT_EQ(Log, QStringList({"&Tile"}));
}

TEST_F(ToolbarInputTest, AFirstLetterWithoutAnAmpersandIsNoAccelerator)
{
    auto* plain = new TTBItem(Form.get());
    plain->SetCaption("Print");
    plain->FOnClick = [this](TObject*) { Log << "Print"; };
    Bar->GetItems()->Add(plain);
    // The result tells whether an entry took the letter; with the primary rule on, only a letter
    // marked by an ampersand counts.
    EXPECT_FALSE(Bar->OpenByAccelerator(QChar('p'), true));
    // Typed with Alt it reaches no entry.
    PressKey(Host(), Qt::Key_P, "p", Qt::AltModifier);
    Pump();
    EXPECT_TRUE(Log.isEmpty()) << Log.join(", ").toStdString();
    // Without the primary rule (the menu bar's system key) the first letter counts.
    EXPECT_TRUE(Bar->OpenByAccelerator(QChar('p'), false));
    Pump();
    EXPECT_EQ(Log, QStringList({"Print"}));
}

} // namespace
