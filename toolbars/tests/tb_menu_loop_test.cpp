// The menus' modal loop driven by posted message scripts: keys, characters and clicks in a popup
// at a point and in a horizontal toolbar's menus, and what they leave behind.
#include "platform/forms/application.h"
#include "platform/forms/hint_window.h"
#include "platform/forms/win_control.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/fake/message_script.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "testing/forms_fixture.h"
#include "toolbars/tb_common.h"
#include "toolbars/tb_item.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_menu_loop.h"
#include "toolbars/tb_popup_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The popup window that holds the menus' capture while a loop runs.
TTBPopupWindow* CapturingPopup()
{
    // The cast gives null when nothing holds the capture or its holder is not a popup. Callers
    // dereference the result unchecked, so use this only in script steps, which run while the loop
    // has its popup up.
    return dynamic_cast<TTBPopupWindow*>(FindControl(GetCapture()));
}

// Follows the chain of open submenus to the innermost one. A view with nothing open is its own
// deepest view, and null comes back as null.
TTBView* DeepestView(TTBView* View)
{
    while (View && View->OpenView())
        View = View->OpenView();
    return View;
}

// An empty string covers both a null view and a view without a selection, so expecting an empty
// caption does not tell the two apart.
QString SelectedCaption(TTBView* View)
{
    return View && View->Selected() ? View->Selected()->Item()->GetCaption() : QString();
}

// The viewer's bounds are in the client coordinates of its view's window, so the midpoint is
// converted through that window. Bounds from 0 to 100 across and 20 to 40 down give the client
// point (50, 30).
TPoint ScreenCentreOf(TTBItemViewer* Viewer)
{
    const TRect bounds = Viewer->BoundsRect();
    return Viewer->View()->Window()->ClientToScreen(
        TPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2));
}

// The receiving window is looked up when the message is posted, not when it is fetched. The popup
// must therefore already be on screen, which is why the tests call this from script steps.
void PostMouse(UINT Msg, TPoint Screen, WPARAM Keys)
{
    MSG m;
    m.hwnd = WindowFromPoint(Screen);
    m.message = Msg;
    m.wParam = Keys;
    m.pt = Screen;
    TPoint client = Screen;
    // The message carries both forms of the position: screen coordinates in pt, and coordinates
    // relative to the window that was hit in lParam.
    ScreenToClient(m.hwnd, &client);
    m.lParam = PointToLParam(client);
    PostInputMessage(m);
}

// Keys go to whichever window holds the capture at the moment of the call, so a key meant for the
// menu has to be posted from inside the loop.
void PostKey(WORD Key)
{
    PostMessage(GetCapture(), WM_KEYDOWN, Key, 0);
    PostMessage(GetCapture(), WM_KEYUP, Key, 0);
}

// Builds a form with one menu and a recording control beside it. Tests address the entries by
// index: 0 &Open, 1 &Save (disabled), 2 &Recent with its submenu, 3 Print, 4 Preview, 5 Help.
class MenuLoopTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        Root = new TTBRootItem(Form.get());
        // The text after the bar is the long hint, which the Enter case expects in
        // Application->GetHint() while the entry is selected.
        Add(Root, "&Open")->SetHint("Open|Opens the protocol");
        Add(Root, "&Save")->SetEnabled(false);
        Recent = Add(Root, "&Recent", new TTBSubmenuItem(Form.get()));
        Add(Recent, "&Alpha");
        Add(Recent, "&Beta");
        // This caption and the next have no accelerator and share their first letter, so typing p
        // can only move between them. Help, also without one, has a first letter of its own and is
        // carried out at once.
        Add(Root, "Print");
        Add(Root, "Preview");
        Add(Root, "Help")->SetHelpContext(42);
        Target = AddControl(Form.get(), "Target", 200);
        // Only these messages count in the log, so a press followed by its release leaves a single
        // entry.
        Target->Watched = {WM_LBUTTONDOWN, WM_CHAR};
    }

    void TearDown() override
    {
        // The keys leave the thread's keyboard-used flag set, as a menu would.
        SetMenuKeyboardUsed(false);
        ShownFormTest::TearDown();
    }

    // Without an Item a plain TTBItem is made; submenus are passed in ready-made. Returning the
    // item lets callers chain a setter or keep the pointer.
    TTBCustomItem* Add(TTBCustomItem* Parent, const QString& Caption, TTBCustomItem* Item = nullptr)
    {
        if (!Item)
            Item = new TTBItem(Form.get());
        Item->SetCaption(Caption);
        Parent->Add(Item);
        return Item;
    }

    // Pops the root's children up at a point and runs the loop until it ends; the popup is
    // freed afterwards, the action is not carried out.
    TTBDeferredAction RunPopupLoop(bool TrackRightButton = false)
    {
        const TPoint point(300, 50);
        TTBView* view = Root->CreatePopup(nullptr, nullptr, false, false, false, &point, 0);
        TWinControl* window = view->Window();
        // Must be set before the loop starts. It lets the right button test see its first release
        // swallowed while the second one closes the menu.
        view->IncludeViewState(tbvsIgnoreMouseUp);
        TTBDeferredAction action;
        try {
            RunMenuLoop(view, false, false, action, TrackRightButton, false);
        } catch (...) {
            // An exception leaving the loop must not leave the popup behind, so the window is
            // freed here as well before rethrowing.
            window->Free();
            throw;
        }
        // The action stays usable after this, because a click's target is an item of Root and not
        // a part of the popup.
        window->Free();
        return action;
    }

    QString ClickedCaption(const TTBDeferredAction& Action) const
    {
        // Target is a plain number whose meaning depends on Kind. It is an item's address only for
        // dkClickItem; for dkHelp it is a help context such as 42, which must not be cast to a
        // pointer.
        if (Action.Kind != dkClickItem)
            return QString();
        return reinterpret_cast<TTBCustomItem*>(Action.Target)->GetCaption();
    }

    TTBRootItem* Root = nullptr;
    TTBCustomItem* Recent = nullptr;
    TRecordingControl* Target = nullptr;
};

// One row of a table-driven test: the steps to play and the action the loop must end with. Clicked
// stays empty unless Kind is dkClickItem, matching what ClickedCaption returns.
struct KeyCase {
    const char* Name;
    // Functions rather than messages, because the capturing window and the open submenus exist
    // only once the loop is running.
    std::vector<std::function<void()>> Steps;
    TTBDeferredKind Kind;
    QString Clicked;
};

std::function<void()> KeyStep(WORD Key)
{
    return [Key] { PostKey(Key); };
}

// Posts the character alone, without key messages, so the case matters: 'o' and 'O' are separate
// cases.
std::function<void()> CharStep(char Character)
{
    return [Character] { PostMessage(GetCapture(), WM_CHAR, WPARAM(Character), 0); };
}

// An empty Deepest means the top menu, since Root has no caption. The strings are captured by
// value because the step runs after this function has returned.
std::function<void()> ExpectPopupMenu(QString Deepest, QString Selected)
{
    return [Deepest, Selected] {
        TTBView* deepest = DeepestView(CapturingPopup()->View());
        EXPECT_EQ(deepest->ParentItem()->GetCaption(), Deepest);
        EXPECT_EQ(SelectedCaption(deepest), Selected);
    };
}

TEST_F(MenuLoopTest, KeysAndCharactersEndTheLoopWithTheirAction)
{
    // Selections follow from the entry order. With nothing selected, Down lands on &Open, and a
    // second Down stops on the disabled &Save rather than skipping it. End selects Help, and three
    // times Up passes Preview and Print to reach &Recent. Typing p three times gives Print,
    // Preview and Print again, so the search wraps around. Cases that leave the menu open finish
    // with Esc, as otherwise nothing would end the loop.
    const KeyCase cases[] = {
        {"Esc in the top menu", {KeyStep(VK_ESCAPE)}, dkNothing, {}},
        {"Esc closes only the submenu",
         {CharStep('r'), ExpectPopupMenu("&Recent", "&Alpha"), KeyStep(VK_ESCAPE),
          ExpectPopupMenu({}, "&Recent"), KeyStep(VK_ESCAPE)},
         dkNothing,
         {}},
        {"Alt", {KeyStep(VK_DOWN), KeyStep(VK_MENU)}, dkNothing, {}},
        {"F10", {KeyStep(VK_DOWN), KeyStep(VK_F10)}, dkNothing, {}},
        {"Enter on an enabled entry",
         {KeyStep(VK_DOWN),
          [] { EXPECT_EQ(Application->GetHint(), "Opens the protocol") << "the long hint"; },
          KeyStep(VK_RETURN)},
         dkClickItem,
         "&Open"},
        {"Enter on a disabled entry",
         {KeyStep(VK_DOWN), KeyStep(VK_DOWN), ExpectPopupMenu({}, "&Save"), KeyStep(VK_RETURN)},
         dkNothing,
         {}},
        {"Enter on a submenu entry",
         {KeyStep(VK_HOME), KeyStep(VK_DOWN), KeyStep(VK_DOWN), KeyStep(VK_RETURN),
          ExpectPopupMenu("&Recent", "&Alpha"), KeyStep(VK_DOWN), KeyStep(VK_RETURN)},
         dkClickItem,
         "&Beta"},
        {"Right opens a submenu, Left closes it",
         {KeyStep(VK_END), KeyStep(VK_UP), KeyStep(VK_UP), KeyStep(VK_UP),
          ExpectPopupMenu({}, "&Recent"), KeyStep(VK_RIGHT), ExpectPopupMenu("&Recent", "&Alpha"),
          KeyStep(VK_LEFT), ExpectPopupMenu({}, "&Recent"), KeyStep(VK_ESCAPE)},
         dkNothing,
         {}},
        {"a unique accelerator", {CharStep('o')}, dkClickItem, "&Open"},
        {"an accelerator in another case", {CharStep('O')}, dkClickItem, "&Open"},
        {"a disabled entry's accelerator closes without a command", {CharStep('s')}, dkNothing, {}},
        {"a repeated first letter only selects",
         {CharStep('p'), ExpectPopupMenu({}, "Print"), CharStep('p'),
          ExpectPopupMenu({}, "Preview"), CharStep('p'), ExpectPopupMenu({}, "Print"),
          KeyStep(VK_RETURN)},
         dkClickItem,
         "Print"},
        {"a unique first letter carries out", {CharStep('h')}, dkClickItem, "Help"},
        {"an unknown character beeps and stays",
         {CharStep('z'), KeyStep(VK_ESCAPE)},
         dkNothing,
         {}},
        {"Tab selects the next entry",
         {KeyStep(VK_TAB), ExpectPopupMenu({}, "&Open"), KeyStep(VK_ESCAPE)},
         dkNothing,
         {}},
        {"F1 asks for the selected entry's help", {KeyStep(VK_END), KeyStep(VK_F1)}, dkHelp, {}},
        {"F1 without a help context goes on",
         {KeyStep(VK_HOME), KeyStep(VK_F1), KeyStep(VK_ESCAPE)},
         dkNothing,
         {}},
    };
    // Each case gets a new script and a new popup, while the items in Root are shared by all of
    // them.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMessageScript script;
        for (const auto& step : c.Steps)
            script.Then(step);
        const TTBDeferredAction action = RunPopupLoop();
        EXPECT_EQ(script.Remaining(), 0) << "the loop ended early";
        EXPECT_EQ(action.Kind, c.Kind);
        EXPECT_EQ(ClickedCaption(action), c.Clicked);
        if (c.Kind == dkHelp) {
            // The context number given to Help in SetUp, the entry that End selects.
            EXPECT_EQ(action.Target, 42);
        }
        // A capture left behind would also mislead the next case, whose steps post to the
        // capturing window.
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST_F(MenuLoopTest, AClickOutsideEndsTheLoopAndStillReachesItsTarget)
{
    TMessageScript script;
    // Press and release go into one step, because a release in a step of its own would be left
    // over if the press had already ended the loop.
    script.Then([this] {
        PostMouse(WM_LBUTTONDOWN, Target->ClientToScreen(TPoint(5, 5)), MK_LBUTTON);
        PostMouse(WM_LBUTTONUP, Target->ClientToScreen(TPoint(5, 5)), 0);
    });
    EXPECT_EQ(RunPopupLoop().Kind, dkNothing);
    EXPECT_EQ(script.Remaining(), 0);
    // Delivers what the loop left in the queue, including the click that closed the menu.
    Pump();
    ASSERT_EQ(Target->Log.size(), 1u);
    EXPECT_EQ(Target->Log[0].first, UINT(WM_LBUTTONDOWN));
}

TEST_F(MenuLoopTest, TheCharacterThatClosedTheMenuReachesNoWindow)
{
    TMessageScript script;
    // The second character is queued directly for Target behind the one that closes the menu, so
    // it is still waiting when the loop ends. It must be discarded too, not just the first.
    script.Then([this] {
        PostMessage(GetCapture(), WM_CHAR, 'o', 0);
        PostMessage(Target->Handle(), WM_CHAR, 'o', 0);
    });
    EXPECT_EQ(ClickedCaption(RunPopupLoop()), "&Open");
    Pump();
    EXPECT_TRUE(Target->Log.empty());
}

TEST_F(MenuLoopTest, TheRightButtonReleaseThatOpenedTheMenuIsIgnoredOnce)
{
    const TPoint outside = Target->ClientToScreen(TPoint(5, 5));
    // One release must leave the menu open, so Esc has to close it; with two, the second release
    // outside closes it by itself.
    for (int releases : {1, 2}) {
        SCOPED_TRACE(releases);
        TMessageScript script;
        for (int i = 0; i < releases; ++i)
            script.Then([outside] { PostMouse(WM_RBUTTONUP, outside, 0); });
        if (releases == 1)
            script.Then(KeyStep(VK_ESCAPE)); // still open after the first release
        EXPECT_EQ(RunPopupLoop(true).Kind, dkNothing);
        EXPECT_EQ(script.Remaining(), 0);
    }
}

TEST_F(MenuLoopTest, KeysAreDroppedWhileTheLeftButtonIsHeld)
{
    TMessageScript script;
    TPoint open;
    // The position is known only once the popup exists, so the first step stores it and the last
    // one reuses it for the release.
    script.Then([&open] {
        open = ScreenCentreOf(CapturingPopup()->View()->Viewers(0));
        PostMouse(WM_MOUSEMOVE, open, 0);
        PostMouse(WM_LBUTTONDOWN, open, MK_LBUTTON);
    });
    // If this key were obeyed, the menu would close without a command and the clicked caption
    // would be empty instead of &Open.
    script.Then(KeyStep(VK_ESCAPE));
    script.Then(KeyStep(VK_DOWN));
    script.Then([&open] { PostMouse(WM_LBUTTONUP, open, 0); });
    EXPECT_EQ(ClickedCaption(RunPopupLoop()), "&Open");
    EXPECT_EQ(script.Remaining(), 0);
}

TEST_F(MenuLoopTest, HoveringASubmenuEntryOpensItAfterTheMenuDelayAndLeavingClosesIt)
{
    TMessageScript script;
    TTBView* top = nullptr;
    script.Then([&top] {
        top = CapturingPopup()->View();
        PostMouse(WM_MOUSEMOVE, ScreenCentreOf(top->Viewers(2)), 0);
    });
    script.Then([this, &top] {
        EXPECT_EQ(SelectedCaption(top), "&Recent");
        EXPECT_EQ(top->OpenView(), nullptr) << "not before the delay";
        // Stops one millisecond short of the delay and adds the last one in the next step, which
        // pins the exact limit. With a delay of 400 the clock moves 399 and then 1.
        Clock.Advance(MenuPopupDelay() - 1);
        // WM_NULL asks for nothing itself; it gives the loop a message to fetch now that the clock
        // has moved.
        PostMessage(top->Window()->Handle(), WM_NULL, 0, 0);
    });
    script.Then([this, &top] {
        EXPECT_EQ(top->OpenView(), nullptr);
        Clock.Advance(1);
        PostMessage(top->Window()->Handle(), WM_NULL, 0, 0);
    });
    script.Then([&top] {
        // A failed ASSERT leaves only this lambda, not the test.
        ASSERT_NE(top->OpenView(), nullptr);
        EXPECT_EQ(top->OpenView()->ParentItem()->GetCaption(), "&Recent");
        PostMouse(WM_MOUSEMOVE, ScreenCentreOf(top->Viewers(3)), 0);
    });
    script.Then([this, &top] {
        EXPECT_NE(top->OpenView(), nullptr) << "crossing entries leaves it open for the delay";
        Clock.Advance(MenuPopupDelay());
        PostMessage(top->Window()->Handle(), WM_NULL, 0, 0);
    });
    script.Then([&top] {
        EXPECT_EQ(top->OpenView(), nullptr);
        EXPECT_EQ(SelectedCaption(top), "Print");
        PostKey(VK_ESCAPE);
    });
    EXPECT_EQ(RunPopupLoop().Kind, dkNothing);
    EXPECT_EQ(script.Remaining(), 0);
}

bool HintShowing()
{
    // Without a hint window, no hint counts as showing.
    return Application->HintWindow() && Application->HintWindow()->IsShowing();
}

TEST_F(MenuLoopTest, AnEntryThatShowsHintsGetsItsHintWhenTheMouseRestsOnIt)
{
    // Only &Open gets the option. Print gets a hint text without it, which shows that the text
    // alone is not enough.
    Root->Items(0)->SetOptions(TTBItemOptions{tboShowHint});
    Root->Items(3)->SetHint("Print|Prints the protocol");
    TMessageScript script;
    TTBView* top = nullptr;
    // Makes a step that moves the mouse onto an entry. The first such step to run also fills top,
    // since the popup does not exist while the script is being built.
    const auto restOn = [this, &top](int Index) {
        return [this, &top, Index] {
            if (!top)
                top = CapturingPopup()->View();
            PostMouse(WM_MOUSEMOVE, ScreenCentreOf(top->Viewers(Index)), 0);
        };
    };
    const auto waitForHint = [this, &top] {
        Clock.Advance(Application->HintPause);
        PostMessage(top->Window()->Handle(), WM_NULL, 0, 0);
    };
    script.Then(restOn(0));
    script.Then(waitForHint);
    script.Then([&restOn] {
        EXPECT_TRUE(HintShowing()) << "an entry with its hint shown";
        // Entries are not controls themselves, so the hint belongs to the popup window that shows
        // them.
        EXPECT_EQ(Application->HintControl(), CapturingPopup());
        // The first call builds the step and the second pair of parentheses runs it at once.
        restOn(3)();
    });
    script.Then([&waitForHint] {
        EXPECT_FALSE(HintShowing()) << "moved to an entry whose hint is not shown";
        waitForHint();
    });
    script.Then([&restOn] {
        EXPECT_FALSE(HintShowing());
        restOn(0)();
    });
    // Comes before the hint pause has passed, so a hint for &Open is still pending when the menu
    // closes. The clock is moved past the pause after the loop to show that it never appears.
    script.Then([] { PostKey(VK_ESCAPE); });
    EXPECT_EQ(RunPopupLoop().Kind, dkNothing);
    EXPECT_EQ(script.Remaining(), 0);
    Clock.Advance(Application->HintPause);
    Pump();
    EXPECT_FALSE(HintShowing()) << "the key cancelled the waiting hint";
}

TEST_F(MenuLoopTest, ALostCaptureEndsTheLoop)
{
    TMessageScript script;
    script.Then([] { ReleaseCapture(); });
    EXPECT_EQ(RunPopupLoop().Kind, dkNothing);
    EXPECT_EQ(script.Remaining(), 0);
}

TEST_F(MenuLoopTest, AnExceptionInAClickHandlerStillCleansUp)
{
    // The submenu's popup notice clicks its item; a failing handler there fails the opening.
    Recent->FOnClick = [](TObject*) { throw Exception("cannot open"); };
    TMessageScript script;
    // The accelerator opens &Recent, whose handler throws. The exception passes through the loop
    // and through RunPopupLoop, which frees the popup and rethrows.
    script.Then(CharStep('r'));
    EXPECT_THROW(RunPopupLoop(), Exception);
    EXPECT_EQ(GetCapture(), nullptr);
    // A loop that discards characters must stop doing so even when it is left by an exception.
    PostMessage(Target->Handle(), WM_CHAR, 'x', 0);
    Pump();
    EXPECT_EQ(Target->Log.size(), 1u) << "characters after the loop are delivered again";
}

// A toolbar's own view: a horizontal menu bar.
class TMenuBarTestView : public TTBView {
public:
    using TTBView::TTBView;
    // The only difference from a plain TTBView.
    bool IsToolbarView() const override { return true; }
};

// Adds a menu bar to the inherited form, with entries 0 &File, 1 &Edit and 2 &About. The first two
// have a submenu of one line each, and &About is a plain entry.
class MenuBarLoopTest : public MenuLoopTest {
protected:
    void SetUp() override
    {
        MenuLoopTest::SetUp();
        Bar = new TTBRootItem(Form.get());
        File = Add(Bar, "&File", new TTBSubmenuItem(Form.get()));
        Add(File, "&New");
        Edit = Add(Bar, "&Edit", new TTBSubmenuItem(Form.get()));
        Add(Edit, "&Copy");
        Add(Bar, "&About");
        Window = new TCustomControl(Form.get());
        Window->SetBounds(0, 0, 300, 24);
        Window->SetParent(Form.get());
        View = new TMenuBarTestView(Form.get(), false, false, true, Window, Bar, nullptr);
        View->ValidateLayout();
        Pump();
    }

    TTBDeferredAction RunBarLoop()
    {
        TTBDeferredAction action;
        // Every run starts from &File, wherever the previous case left the selection.
        View->SetSelected(View->FirstSelectable());
        try {
            RunMenuLoop(View, false, false, action, false, false);
        } catch (...) {
            // The bar's view outlives the run, unlike the popup in RunPopupLoop, so only its
            // submenus are closed.
            View->ClosePopups();
            throw;
        }
        View->ClosePopups();
        return action;
    }

    // An empty Open means that no submenu is dropped down.
    std::function<void()> ExpectBar(QString Selected, QString Open)
    {
        return [this, Selected, Open] {
            EXPECT_EQ(SelectedCaption(View), Selected);
            EXPECT_EQ(View->OpenView() ? View->OpenView()->ParentItem()->GetCaption() : QString(),
                      Open);
        };
    }

    TTBCustomItem* File = nullptr;
    TTBCustomItem* Edit = nullptr;
    TTBRootItem* Bar = nullptr;
    TCustomControl* Window = nullptr;
    TMenuBarTestView* View = nullptr;
};

TEST_F(MenuBarLoopTest, LeftAndRightWalkTheTopLevelMenus)
{
    // Once a menu is dropped down, Left and Right carry that on to the next entry. From &File,
    // Left wraps to &About, which has nothing to open, and another Left reaches &Edit and opens it
    // again. With a submenu open, the first Esc closes it and the second ends the loop.
    const KeyCase cases[] = {
        {"Down opens the submenu",
         {KeyStep(VK_DOWN), ExpectBar("&File", "&File"), KeyStep(VK_RETURN)},
         dkClickItem,
         "&New"},
        {"Right moves to the next menu and opens it",
         {KeyStep(VK_DOWN), KeyStep(VK_RIGHT), ExpectBar("&Edit", "&Edit"), KeyStep(VK_RETURN)},
         dkClickItem,
         "&Copy"},
        {"Left goes back, past the first to the last",
         {KeyStep(VK_DOWN), KeyStep(VK_LEFT), ExpectBar("&About", {}), KeyStep(VK_LEFT),
          ExpectBar("&Edit", "&Edit"), KeyStep(VK_ESCAPE), ExpectBar("&Edit", {}),
          KeyStep(VK_ESCAPE)},
         dkNothing,
         {}},
        {"Right without the drop-down only moves",
         {KeyStep(VK_RIGHT), ExpectBar("&Edit", {}), KeyStep(VK_RETURN),
          ExpectBar("&Edit", "&Edit"), KeyStep(VK_ESCAPE), KeyStep(VK_ESCAPE)},
         dkNothing,
         {}},
        {"Enter on a plain entry of the bar",
         {KeyStep(VK_END), KeyStep(VK_RETURN)},
         dkClickItem,
         "&About"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMessageScript script;
        for (const auto& step : c.Steps)
            script.Then(step);
        const TTBDeferredAction action = RunBarLoop();
        EXPECT_EQ(script.Remaining(), 0) << "the loop ended early";
        EXPECT_EQ(action.Kind, c.Kind);
        EXPECT_EQ(ClickedCaption(action), c.Clicked);
        // The view is shared by the cases, so the state is cleared here; otherwise "Right without
        // the drop-down" could start with it set by an earlier case.
        View->ExcludeViewState(tbvsDropDown);
    }
}

TEST_F(MenuBarLoopTest, EnterModalLoopCarriesOutTheChoiceOnceTheMenusAreClosed)
{
    QStringList clicks;
    // The item is captured by value, because each handler needs its own and the loop variable is
    // gone when it runs.
    for (TTBCustomItem* item : {Bar->Items(2), File->Items(0)})
        item->FOnClick = [&clicks, item](TObject*) { clicks << item->GetCaption(); };
    TMessageScript script;
    // End selects the last entry, &About, and Enter chooses it.
    script.Then(KeyStep(VK_END)).Then(KeyStep(VK_RETURN));
    EnterModalLoop(View, 0);
    EXPECT_EQ(View->Selected(), nullptr);
    EXPECT_EQ(View->State() & tbvsLoopRunning, 0);
    EXPECT_TRUE(clicks.isEmpty()) << "carried out through the queue, after the loop";
    Pump();
    EXPECT_EQ(clicks, QStringList({"&About"}));

    // Dropped down from the first entry, its submenu opens with its first line selected.
    View->SetSelected(View->Viewers(0));
    // The same script takes further steps after its first ones have been played.
    script.Then([this] {
        ASSERT_NE(View->OpenView(), nullptr);
        EXPECT_EQ(SelectedCaption(View->OpenView()), "&New");
        PostKey(VK_RETURN);
    });
    EnterModalLoop(View, tbmlDropDown | tbmlSelectFirst);
    EXPECT_EQ(View->OpenView(), nullptr) << "closed before the click";
    Pump();
    EXPECT_EQ(clicks, QStringList({"&About", "&New"}));
    EXPECT_EQ(script.Remaining(), 0);
}

TEST_F(MenuBarLoopTest, SpaceOnTheBarAsksForTheSystemMenu)
{
    SetActiveWindow(Form->Handle());
    TMessageScript script;
    script.Then([] { PostMessage(GetCapture(), WM_CHAR, ' ', 0); });
    const TTBDeferredAction action = RunBarLoop();
    EXPECT_EQ(action.Kind, dkSystemMenuKey);
    // The action also carries the character that was typed, here 32 for the space.
    EXPECT_EQ(action.Parameter, uint32_t(' '));
}

} // namespace
