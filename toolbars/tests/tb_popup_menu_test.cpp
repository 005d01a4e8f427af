// The popup menu of item trees: its popup notice, its run of the menu loop, its shortcuts, its
// skin and its form resource.
#include "platform/forms/image_list.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/fake/message_script.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "testing/forms_fixture.h"
#include "testing/published_properties.h"
#include "toolbars/tb_item.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_popup_menu.h"
#include "toolbars/tb_popup_window.h"
#include "toolbars/tb_skin.h"
#include "toolbars/toolbars_registration.h"

#include <gtest/gtest.h>

namespace {

// Exercises a popup menu with one entry, Open, which carries Ctrl+O and writes its clicks to Log.
// Popup runs a message loop of its own, so whatever should happen while the menu is open is
// scripted before the call, and the order of events is read from Log afterwards. Mouse capture
// tells whether a loop is running: the popup window holds it during the run and nobody does before
// or after. The other tests need no open menu and check shortcuts, skins and reading from a form
// resource.
class PopupMenuTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        Menu = new TTBPopupMenu(Form.get());
        Open = new TTBItem(Form.get());
        Open->SetCaption("&Open");
        // 0x4000 is the Ctrl bit of a TShortCut; the low part is the key code.
        Open->SetShortCut(TShortCut(0x4000 | 'O'));
        Open->FOnClick = [this](TObject*) { Log << "click Open"; };
        Menu->GetItems()->Add(Open);
    }

    TTBPopupMenu* Menu = nullptr;
    TTBItem* Open = nullptr;
    QStringList Log;
};

TEST_F(PopupMenuTest, OnPopupRunsBeforeTheMenuShowsAndAChosenEntryIsClickedAfterIt)
{
    Menu->FOnPopup = [this](TObject* Sender) {
        Log << (Sender == Menu ? "popup from the menu" : "popup from elsewhere");
        EXPECT_EQ(GetCapture(), nullptr) << "no loop runs yet";
        auto* late = new TTBItem(Form.get());
        late->SetCaption("Late");
        // Adding an entry inside the notice shows that the window is built from the entries only
        // after the handler returns.
        Menu->GetItems()->Add(late);
    };
    TMessageScript script;
    script.Then([this] {
        auto* window = dynamic_cast<TTBPopupWindow*>(FindControl(GetCapture()));
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(IsWindowVisible(window->Handle()));
        ASSERT_EQ(window->View()->ViewerCount(), 2) << "the entry OnPopup added shows";
        EXPECT_EQ(window->View()->Viewers(1)->Item()->GetCaption(), "Late");
        Log << "shown";
        // The character picks the entry whose caption marks O as its access key. It is posted, not
        // sent, so that this script step finishes before the loop handles it.
        PostMessage(window->Handle(), WM_CHAR, 'o', 0);
    });
    Menu->Popup(200, 100);
    // Pumping once more before the log is read also counts a click that is still queued when Popup
    // returns.
    Pump();
    EXPECT_EQ(Log, QStringList({"popup from the menu", "shown", "click Open"}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(PopupMenuTest, AFailingOnPopupLeavesNoMenuBehind)
{
    Menu->FOnPopup = [](TObject*) { throw Exception("no menu today"); };
    // The handler's exception has to reach the caller of Popup, with no capture taken and the
    // entries left as they were.
    EXPECT_THROW(Menu->Popup(200, 100), Exception);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Menu->GetItems()->Count(), 1);
}

TEST_F(PopupMenuTest, ItsEntriesShortcutsAreItsShortcuts)
{
    TMessage ctrlO{WM_KEYDOWN, 'O', 0};
    ASSERT_EQ(Open->GetShortCut(), TShortCut(0x4000 | 'O'));
    // The shift state of a shortcut comes from the keys held; a plain O is not Ctrl+O.
    EXPECT_FALSE(Menu->IsShortCut(ctrlO));
    // Without the Ctrl bit the shortcut is the bare key, so the very message refused above now
    // matches.
    Open->SetShortCut('O');
    EXPECT_TRUE(Menu->IsShortCut(ctrlO));
    Pump();
    // IsShortCut does more than answer: a match also clicks the entry. The single line in the log
    // shows that the refused call clicked nothing.
    EXPECT_EQ(Log, QStringList({"click Open"}));
}

TEST_F(PopupMenuTest, AFreedSkinGivesWayToTheDefaultSkin)
{
    EXPECT_EQ(Menu->GetSkin(), TBSkin());
    auto* skin = new TTBSkin(nullptr);
    Menu->SetSkin(skin);
    EXPECT_EQ(Menu->GetItems()->GetSkin(), skin);
    // Nobody resets the menu's skin by hand here. The menu and its items have to let go of the
    // freed skin themselves, or GetSkin would return a dangling pointer.
    skin->Free();
    EXPECT_EQ(Menu->GetSkin(), TBSkin());
    EXPECT_EQ(Menu->GetItems()->GetSkin(), TBSkin());
    Menu->SetSkin(nullptr);
    EXPECT_EQ(Menu->GetSkin(), TBSkin());
}

TEST_F(PopupMenuTest, AFormResourceSetsItsPropertiesAndItsEntries)
{
    // The classes have to be registered before the text is read, since the reader creates its
    // objects by class name.
    RegisterToolbarClasses();
    RegisterClasses(
        {TTBItem::StaticClass(), TTBSubmenuItem::StaticClass(), TImageList::StaticClass()});
    // LinkSubitems names Linked, which is defined further down inside the same menu, so the
    // reference can be resolved only once the nested entries have been read.
    const QString text = QStringLiteral("object Form: TForm\n"
                                        "  object Images: TImageList\n"
                                        "  end\n"
                                        "  object Skin1: TTBSkin\n"
                                        "  end\n"
                                        "  object Popup: TTBPopupMenu\n"
                                        "    Alignment = paCenter\n"
                                        "    Images = Images\n"
                                        "    LinkSubitems = Linked\n"
                                        "    Options = [tboShowHint]\n"
                                        "    Skin = Skin1\n"
                                        "    TrackButton = tbLeftButton\n"
                                        "    object Linked: TTBSubmenuItem\n"
                                        "      Caption = 'Linked'\n"
                                        "    end\n"
                                        "    object Plain: TTBItem\n"
                                        "      Caption = 'Plain'\n"
                                        "    end\n"
                                        "  end\n"
                                        "end\n");
    FormPtr form(new TForm(nullptr));
    // The call also fills the form from the text, which is why the popup can be looked up in it
    // afterwards. An empty result means that no property was lost.
    EXPECT_EQ(LostPublishedProperties(text, form.get()), "");
    auto* popup = static_cast<TTBPopupMenu*>(form->FindComponent("Popup"));
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetItems()->Count(), 2);
    EXPECT_EQ(popup->GetItems()->Items(1)->GetCaption(), "Plain");
}

} // namespace
