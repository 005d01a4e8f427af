/*
 * Checks two things: a click deferred through RunDeferredAction, and an item whose entries mirror
 * the child windows of an MDI frame. The first fixture swaps in a player that records sounds as
 * text and points the settings at a temporary directory; the second shows a real frame and opens
 * children in it. A deferred click takes effect in Pump(), so what is checked before that call
 * still sees the old state.
 */
#include "platform/forms/application.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/registry.h"
#include "platform/winapi/settings_store.h"
#include "platform/winapi/sounds.h"
#include "testing/application_errors.h"
#include "testing/forms_fixture.h"
#include "testing/qstring_print.h"
#include "toolbars/tb_deferred_action.h"
#include "toolbars/tb_mdi_window_item.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TRecordingSoundPlayer : public TSoundPlayer {
public:
    explicit TRecordingSoundPlayer(QStringList& Played) : FPlayed(Played) {}
    bool PlayAlias(const QString& Alias, UINT Flags) override
    {
        // The flags are written in hexadecimal without a prefix, so 0x10013 for MenuCommand is
        // logged as "MenuCommand 10013".
        FPlayed << QStringLiteral("%1 %2").arg(Alias).arg(Flags, 0, 16);
        return true;
    }

private:
    // Refers to the fixture's list, so the player must be uninstalled before that list goes.
    QStringList& FPlayed;
};

struct DeferredClickTest : ::testing::Test {
    QTemporaryDir Settings;
    QStringList Played;
    TComponent Owner{nullptr};

    void SetUp() override
    {
        SettingsStore::SetDirectoryForTests(Settings.path());
        SetSoundPlayer(std::make_unique<TRecordingSoundPlayer>(Played));
    }
    void TearDown() override
    {
        SetSoundPlayer(nullptr);
        SettingsStore::SetDirectoryForTests(QString());
    }
    static TTBDeferredAction ClickOf(TTBCustomItem* Item, bool Sound)
    {
        // The item travels as a plain integer, which does not keep it alive; the last field is 1
        // to ask for the sound and 0 for none.
        return {dkClickItem, reinterpret_cast<intptr_t>(Item), Sound ? 1u : 0u};
    }
};

TEST_F(DeferredClickTest, TheItemIsClickedOnceWhenTheQueueRuns)
{
    auto* item = new TTBItem(&Owner);
    int clicks = 0;
    item->FOnClick = [&clicks](TObject*) { ++clicks; };
    RunDeferredAction(ClickOf(item, true));
    // Nothing may run inside the call itself. The two Pump() calls that follow show that the click
    // comes once and is not repeated.
    EXPECT_EQ(clicks, 0);
    Pump();
    Pump();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Played.isEmpty()) << "no sound configured";

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(
        QStringLiteral("\\AppEvents\\Schemes\\Apps\\.Default\\MenuCommand\\.Current"), true));
    registry.WriteString(QString(), QStringLiteral("menu.wav"));
    RunDeferredAction(ClickOf(item, true));
    Pump();
    EXPECT_EQ(Played, QStringList({"MenuCommand 10013"}));
    EXPECT_EQ(clicks, 2);
    RunDeferredAction(ClickOf(item, false));
    Pump();
    EXPECT_EQ(Played.size(), 1) << "the menu asked for no sound";
    EXPECT_EQ(clicks, 3);
}

TEST_F(DeferredClickTest, ARaisingClickReachesTheApplication)
{
    TApplicationErrors errors;
    auto* item = new TTBItem(&Owner);
    // The exception is thrown while Pump() handles the message; Pump() has to return normally and
    // the text has to turn up in errors.Messages.
    item->FOnClick = [](TObject*) { throw Exception(QStringLiteral("click failed")); };
    RunDeferredAction(ClickOf(item, false));
    Pump();
    EXPECT_EQ(errors.Messages, QStringList({"click failed"}));
}

TEST_F(DeferredClickTest, AnItemFreedBeforeTheMessageIsNotClicked)
{
    auto* keep = new TTBItem(&Owner); // keeps the message window alive
    auto* item = new TTBItem(&Owner);
    int clicks = 0;
    item->FOnClick = [&clicks](TObject*) { ++clicks; };
    RunDeferredAction(ClickOf(item, false));
    // The queued action still holds the item's address here, so the click must be dropped without
    // touching the item.
    item->Free();
    Pump();
    EXPECT_EQ(clicks, 0);
    (void)keep;
}

// ---- the window-list item on a real MDI frame

struct WindowListTest : ::testing::Test {
    FormPtr Frame = MakeForm("Frame");
    std::vector<FormPtr> Children;
    TTBMDIWindowItem* Item = nullptr;

    void SetUp() override
    {
        Frame->SetFormStyle(fsMDIForm);
        Application->SetMainForm(Frame.get());
        Frame->Show();
        Item = new TTBMDIWindowItem(Frame.get());
    }
    void TearDown() override
    {
        // The children go first, and the main form is unset while Frame still exists; Frame itself
        // is destroyed with the fixture.
        Children.clear();
        Application->SetMainForm(nullptr);
    }
    void OpenChild(const QString& Caption)
    {
        Children.push_back(MakeForm());
        Children.back()->SetCaption(Caption);
        Children.back()->SetFormStyle(fsMDIChild);
        Children.back()->Show();
    }
    QStringList Entries()
    {
        // Brings the entries up to date with the open windows, so a test must call this before it
        // uses Item->Items().
        Item->UpdateFromAction();
        QStringList result;
        for (int i = 0; i < Item->Count(); ++i) {
            TTBCustomItem* entry = Item->Items(i);
            result << entry->GetCaption() + (entry->GetChecked() ? "*" : "") +
                          (entry->GetEnabled() ? "" : " (disabled)");
        }
        return result;
    }
};

TEST_F(WindowListTest, TheEntriesFollowTheChildWindows)
{
    EXPECT_EQ(Item->GetCaption(), "(Window List)");
    EXPECT_TRUE(Item->ItemStyle() & ikInlineGroup);
    EXPECT_EQ(Entries(), QStringList());
    OpenChild("Protocol");
    OpenChild("Archive");
    EXPECT_EQ(Entries(), QStringList({"&1 Protocol", "&2 Archive*"}));
    OpenChild("Query");
    EXPECT_EQ(Entries(), QStringList({"&1 Protocol", "&2 Archive", "&3 Query*"}));
    // Closes "Archive", the middle child; "Query" then moves up from &3 to &2.
    Children.erase(Children.begin() + 1);
    EXPECT_EQ(Entries(), QStringList({"&1 Protocol", "&2 Query*"}));
    Item->SetEnabled(false);
    EXPECT_EQ(Entries(), QStringList({"&1 Protocol (disabled)", "&2 Query* (disabled)"}));
}

TEST_F(WindowListTest, ADeferredClickOnAnEntryActivatesItsWindow)
{
    OpenChild("Protocol");
    OpenChild("Archive");
    // Called for its effect only: it creates the entries that Items(0) needs.
    Entries();
    // "Archive" was opened last and is active, so activating entry 0, "Protocol", is a visible
    // change.
    RunDeferredAction({dkClickItem, reinterpret_cast<intptr_t>(Item->Items(0)), 0});
    Pump();
    EXPECT_EQ(Frame->ActiveMDIChild(), Children[0].get());
    EXPECT_EQ(Entries(), QStringList({"&1 Protocol*", "&2 Archive"}));
}

} // namespace
