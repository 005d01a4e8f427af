// A toolbar as its form's menu bar: what follows the switch, the system key menu with its beeps,
// Alt+letter typed in an MDI child, and key presses offered to the entries as shortcuts.
#include "platform/winapi/capture.h"
#include "platform/winapi/fake/message_script.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/sounds.h"
#include "testing/forms_fixture.h"
#include "toolbars/tb_hooks.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_menu_loop_state.h"
#include "toolbars/tb_toolbar.h"
#include "toolbars/tb_toolbar_view.h"

#include <gtest/gtest.h>

namespace {

// Counts into an integer it does not own, which must outlive the player. The fixture holds that
// integer and removes the player in TearDown.
class TBeepCounter : public TSoundPlayer {
public:
    explicit TBeepCounter(int* ACount) : Count(ACount) {}
    void Beep(UINT) override { ++*Count; }
    int* Count;
};

class ToolbarMenuBarTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        SetSoundPlayer(std::make_unique<TBeepCounter>(&Beeps));
        Frame = MakeForm("Frame");
        Frame->SetFormStyle(fsMDIForm);
        Application->SetMainForm(Frame.get());
        Frame->Show();
        Bar = new TTBToolbar(Frame.get());
        Bar->SetParent(Frame.get());
        File = new TTBSubmenuItem(Frame.get());
        File->SetCaption("&File");
        Bar->GetItems()->Add(File);
        for (const char* caption : {"&New", "&Open"})
            Add(File, caption);
        Add(Bar->GetItems(), "&Edit");
        Add(Bar->GetItems(), "&Export");
    }
    // The sound player and the keyboard flag live outside the fixture, so they are reset here to
    // keep them from reaching the next test. The frame goes while Log and Beeps still exist, since
    // the handlers and the player refer to them.
    void TearDown() override
    {
        Frame.reset();
        Application->SetMainForm(nullptr);
        SetSoundPlayer(nullptr);
        SetMenuKeyboardUsed(false);
        FormsTest::TearDown();
    }

    // The click handler keeps the bare Caption pointer, so callers must pass string literals or
    // other text that outlives the item.
    TTBItem* Add(TTBCustomItem* Parent, const char* Caption)
    {
        auto* item = new TTBItem(Frame.get());
        item->SetCaption(Caption);
        item->FOnClick = [this, Caption](TObject*) { Log << Caption; };
        Parent->Add(item);
        return item;
    }
    // Delivers the command straight to the toolbar. A result of 1 means that the toolbar took the
    // key, 0 that it left it alone.
    LRESULT KeyMenu(char16_t Key) { return Bar->Perform(WM_SYSCOMMAND, SC_KEYMENU, LPARAM(Key)); }
    // Must be called before the key that opens the menu, because the menu loop does not return
    // until it is ended. Check runs inside the loop, where selection and popup still exist. A
    // failed ASSERT leaves only Check, so the Escapes are posted anyway; there are two because a
    // popup may be open above the bar.
    void EndLoopWithEscape(TMessageScript& Script, std::function<void()> Check)
    {
        Script.Then([Check] {
            Check();
            for (int i = 0; i < 2; ++i)
                PostMessage(GetCapture(), WM_KEYDOWN, VK_ESCAPE, 0);
        });
    }

    int Beeps = 0;
    FormPtr Frame;
    TTBToolbar* Bar = nullptr;
    TTBSubmenuItem* File = nullptr;
    QStringList Log;
};

TEST_F(ToolbarMenuBarTest, SwitchingMenuBarCarriesItsSettingsAndTheHookClient)
{
    TThreadHookManager& hooks = TThreadHookManager::Instance();
    // Taken as a baseline, since other clients may already be registered; only the difference of
    // one belongs to this toolbar.
    const int hookCount = hooks.HookCount(thGetMessage);
    Bar->SetMenuBar(true);
    EXPECT_TRUE(Bar->GetFullSize());
    EXPECT_EQ(Bar->GetShrinkMode(), tbsmWrap);
    EXPECT_FALSE(Bar->GetCloseButton());
    EXPECT_TRUE(Bar->GetProcessShortCuts());
    EXPECT_TRUE(Bar->ControlStyle().Contains(csMenuEvents));
    EXPECT_TRUE(Bar->View()->Options() & tbvoptHideAccelsUntilKey);
    EXPECT_EQ(hooks.HookCount(thGetMessage), hookCount + 1);
    Bar->SetMenuBar(false);
    EXPECT_FALSE(Bar->GetFullSize());
    EXPECT_EQ(Bar->GetShrinkMode(), tbsmChevron);
    EXPECT_TRUE(Bar->GetCloseButton());
    EXPECT_FALSE(Bar->GetProcessShortCuts());
    EXPECT_FALSE(Bar->ControlStyle().Contains(csMenuEvents));
    EXPECT_FALSE(Bar->View()->Options() & tbvoptHideAccelsUntilKey);
    EXPECT_EQ(hooks.HookCount(thGetMessage), hookCount);
    // A menu bar freed as one lets its hook client go.
    Bar->SetMenuBar(true);
    // Bar dangles from here on, so nothing after this may use it.
    Bar->Free();
    EXPECT_EQ(hooks.HookCount(thGetMessage), hookCount);
}

TEST_F(ToolbarMenuBarTest, TheSystemKeyMenuBeepsOnlyForKeysThatAreNotTheMinus)
{
    Bar->SetMenuBar(true);
    EXPECT_EQ(KeyMenu('-'), 0) << "left to the platform: the MDI child's system menu";
    EXPECT_EQ(Beeps, 0);
    // No entry has q as its accelerator, so the key is taken with a beep and no menu loop starts.
    EXPECT_EQ(KeyMenu('q'), 1);
    EXPECT_EQ(Beeps, 1);
    // Not a menu bar: the system key menu is not the toolbar's.
    Bar->SetMenuBar(false);
    EXPECT_EQ(KeyMenu('q'), 0);
    EXPECT_EQ(Beeps, 1);
}

// Both &Edit and &Export answer to e. With a single match the entry could be run at once; here
// Edit is only selected, so the click log stays empty.
TEST_F(ToolbarMenuBarTest, TwoEntriesSharingAnAcceleratorSelectTheFirstAndWait)
{
    Bar->SetMenuBar(true);
    TMessageScript script;
    EndLoopWithEscape(script, [this] {
        ASSERT_NE(Bar->View()->Selected(), nullptr);
        EXPECT_EQ(Bar->View()->Selected()->Item()->GetCaption(), "&Edit");
        EXPECT_EQ(Bar->View()->OpenView(), nullptr);
    });
    EXPECT_EQ(KeyMenu('e'), 1);
    Pump();
    // Shows that the scripted step really ran; without this the checks inside it could be skipped
    // unnoticed.
    EXPECT_EQ(script.Remaining(), 0);
    EXPECT_TRUE(Log.isEmpty()) << Log.join(", ").toStdString();
    EXPECT_EQ(Beeps, 0);
}

TEST_F(ToolbarMenuBarTest, AltLetterInAnMdiChildReachesTheFramesMenuBar)
{
    Bar->SetMenuBar(true);
    FormPtr child = MakeForm("Child");
    child->SetFormStyle(fsMDIChild);
    child->Show();
    Pump();
    TMessageScript script;
    EndLoopWithEscape(script, [this] {
        TTBView* popup = Bar->View()->OpenView();
        ASSERT_NE(popup, nullptr) << "Alt+F opened the frame's File menu";
        ASSERT_NE(popup->Selected(), nullptr);
        EXPECT_EQ(popup->Selected()->Item()->GetCaption(), "&New");
    });
    // The key goes to the window of the child, which has no menu bar of its own. F matches only
    // &File, so its popup opens with the first entry selected.
    PressKey(child->Host(), Qt::Key_F, "f", Qt::AltModifier);
    Pump();
    EXPECT_EQ(script.Remaining(), 0);
    EXPECT_EQ(Beeps, 0);
}

TEST_F(ToolbarMenuBarTest, ShortCutsReachTheEntriesUntilTheLastToolbarLeaves)
{
    auto* refresh = Add(Bar->GetItems(), "Refresh");
    refresh->SetShortCut(VK_F5);
    // Focus sits on a plain control, so the toolbar can see the key only by way of the form and
    // not as the focused window.
    auto* target = AddControl(Frame.get(), "Target", 100);
    target->SetFocus();
    PressKey(target->Host(), Qt::Key_F5, QString());
    EXPECT_TRUE(Log.isEmpty()) << "the toolbar does not take shortcuts yet";
    Bar->SetProcessShortCuts(true);
    QStringList offered;
    // Leaves Handled untouched, so the key goes on to the entries: it is recorded here and Refresh
    // is still clicked.
    Bar->FOnShortCut = [&offered](TMessage& Msg, bool&) { offered << QString::number(Msg.WParam); };
    PressKey(target->Host(), Qt::Key_F5, QString());
    Pump();
    EXPECT_EQ(Log, QStringList({"Refresh"}));
    EXPECT_EQ(offered, QStringList({QString::number(VK_F5)}));
    // Its OnShortCut may keep the key from the entries.
    Bar->FOnShortCut = [](TMessage&, bool& Handled) { Handled = true; };
    PressKey(target->Host(), Qt::Key_F5, QString());
    Pump();
    // Still the one click from the earlier press, as the handler claimed this one.
    EXPECT_EQ(Log.size(), 1);
    // The last toolbar gone, the main window's hook goes with it: keys pass as before.
    Bar->Free();
    PressKey(target->Host(), Qt::Key_F5, QString());
    Pump();
    EXPECT_EQ(Log.size(), 1);
}

} // namespace
