/*
 * Tests how actions are run by shortcuts, kept up to date in idle time, and routed to the focused
 * control. The fixture builds a form with a recording control, a text edit and an action list, and
 * collects in Executed the senders of actions made by AddAction. Tests type keys or call Execute,
 * let the queue drain with Pump, and then compare Executed, the control's log or the edit's text.
 * Enabled states that depend on an update are read after Idle, which gives the application one
 * idle step.
 */
#include "testing/forms_fixture.h"

#include "platform/forms/actions.h"
#include "platform/forms/edits.h"
#include "platform/forms/menus.h"

#include <QClipboard>
#include <QGuiApplication>
#include <functional>

namespace {

// A control that handles the actions offered to it itself, as a grid does.
class TActionHandlingControl : public TRecordingControl {
public:
    using TRecordingControl::TRecordingControl;
    void WndProc(TMessage& Message) override
    {
        if (Message.Msg == CM_ACTIONEXECUTE || Message.Msg == CM_ACTIONUPDATE) {
            // The action travels as a pointer in LParam. It is noted even when Handles is false,
            // so Offered shows what was asked and not what was accepted.
            Offered.push_back(reinterpret_cast<TBasicAction*>(Message.LParam));
            Message.Result = Handles;
            // Returning here keeps the base class from answering these two messages and
            // overwriting the result.
            return;
        }
        TRecordingControl::WndProc(Message);
    }
    std::vector<TBasicAction*> Offered;
    bool Handles = true;
};

// Shared setup for the action tests. The controls, the list and the actions are created with the
// form as owner, so the raw pointers are good for as long as Form lives.
class ActionTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        Form = MakeForm();
        Control = AddControl(Form.get(), "Control", 10);
        // Key presses are what the tests look for in Log, which they compare as a whole.
        Control->Watched = {WM_KEYDOWN};
        Edit = new TEdit(Form.get());
        Edit->SetParent(Form.get());
        Edit->SetBounds(10, 50, 120, 21);
        List = new TActionList(Form.get());
        Form->Show();
        // Tests start with the focus on the plain control, so one that needs the edit must focus
        // it itself.
        Control->SetFocus();
        Pump();
    }
    TAction* AddAction(TShortCut shortCut = scNone)
    {
        auto* action = new TAction(Form.get());
        action->SetActionList(List);
        action->SetShortCut(shortCut);
        // Besides recording the run, this gives the action a handler, which is what keeps it
        // enabled through an idle update.
        action->FOnExecute = [this](TObject* sender) { Executed.push_back(sender); };
        return action;
    }
    // One idle step of the application loop (OnIdle keeps it from waiting afterwards).
    void Idle()
    {
        Application->FOnIdle = [](TObject*, bool& done) { done = false; };
        Application->HandleMessage();
        // Application outlives this call, so the handler is taken off again.
        Application->FOnIdle = nullptr;
    }

    FormPtr Form;
    TRecordingControl* Control = nullptr;
    TEdit* Edit = nullptr;
    TActionList* List = nullptr;
    std::vector<TObject*> Executed;
};

TEST_F(ActionTest, AShortcutExecutesItsActionAndIsNotSeenByTheFocusedControl)
{
    struct Case {
        TShortCut ShortCut;
        int Key;
        Qt::KeyboardModifiers Modifiers;
    };
    // Two plain keys and two with Ctrl, among them keys that editing commands use: with no text
    // edit focused they belong to the actions.
    for (const Case& c : {Case{VK_F5, Qt::Key_F5, Qt::NoModifier},
                          Case{TShortCut(scCtrl | VK_DELETE), Qt::Key_Delete, Qt::ControlModifier},
                          Case{VK_INSERT, Qt::Key_Insert, Qt::NoModifier},
                          Case{TShortCut(scCtrl | 'C'), Qt::Key_C, Qt::ControlModifier}}) {
        SCOPED_TRACE(ShortCutToText(c.ShortCut).toStdString());
        TAction* action = AddAction(c.ShortCut);
        Executed.clear();
        Control->Log.clear();
        TypeKey(Control->Host(), c.Key, {}, c.Modifiers);
        Pump();
        EXPECT_EQ(Executed, std::vector<TObject*>{action});
        // The log must stay empty: the key press was used up by the shortcut and never reached the
        // focused control.
        EXPECT_TRUE(Control->Log.empty());
        // Freed before the next case, so that one action at a time is in the list.
        action->Free();
    }
}

// A text edit keeps the keys that copy, cut, paste and select its text, though enabled actions of
// its form have them: the edit acts on its text and the action does not run.
TEST_F(ActionTest, ATextEditKeepsItsEditingKeysFromTheFormsActions)
{
    // The selection is "ell" in "hello". Copying leaves the text alone, cutting leaves "ho", and
    // pasting "clip" over it gives "h" + "clip" + "o".
    const struct {
        int Key;
        QString Text;
        const char* TextAfter;
        const char* ClipboardAfter;
    } keys[] = {
        {Qt::Key_C, QStringLiteral("\x03"), "hello", "ell"},
        {Qt::Key_X, QStringLiteral("\x18"), "ho", "ell"},
        {Qt::Key_V, QStringLiteral("\x16"), "hclipo", "clip"},
        {Qt::Key_A, QStringLiteral("\x01"), "hello", "clip"},
    };
    Edit->SetFocus();
    Pump();
    for (const auto& k : keys) {
        SCOPED_TRACE(k.TextAfter);
        // Qt's codes for letter keys equal the capital letters' character codes, so they can be
        // joined with scCtrl directly.
        TAction* action = AddAction(TShortCut(scCtrl | k.Key));
        // Copy and cut change the clipboard, so it is set anew for each key.
        QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
        Edit->SetText(QStringLiteral("hello"));
        Edit->SetSelStart(1);
        Edit->SetSelLength(3);
        Executed.clear();
        TypeKey(Edit->Host(), k.Key, k.Text, Qt::ControlModifier);
        Pump();
        EXPECT_TRUE(Executed.empty());
        EXPECT_EQ(Edit->GetText(), QString::fromLatin1(k.TextAfter));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(k.ClipboardAfter));
        // Selecting all changes neither text nor clipboard; the selection growing from 3 to 5
        // characters is the sign that the edit acted.
        if (k.Key == Qt::Key_A) {
            EXPECT_EQ(Edit->GetSelLength(), 5) << "the whole text selected";
        }
        action->Free();
    }
}

TEST_F(ActionTest, ADisabledActionLeavesItsShortcutToTheControl)
{
    TAction* action = AddAction(VK_F5);
    // The shortcut still matches, but a disabled action must not swallow the key, so the control
    // logs it.
    action->SetEnabled(false);
    TypeKey(Control->Host(), Qt::Key_F5, {});
    Pump();
    EXPECT_TRUE(Executed.empty());
    EXPECT_EQ(Control->Log, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, VK_F5}}));
}

TEST_F(ActionTest, IdleTimeRunsOnUpdateAndDisablesActionsThatNobodyHandles)
{
    bool wanted = false;
    TAction* updated = AddAction();
    // The handler copies wanted into the enabled state, which makes it visible whether OnUpdate
    // has run.
    updated->FOnUpdate = [&](TObject*) { updated->SetEnabled(wanted); };
    TAction* executable = AddAction();
    // Neither orphan nor kept has an execute handler. They differ in DisableIfNoHandler alone, so
    // the idle step disables the first and spares the second.
    TAction* orphan = new TAction(Form.get());
    orphan->SetActionList(List);
    TAction* kept = new TAction(Form.get());
    kept->SetActionList(List);
    kept->SetDisableIfNoHandler(false);

    // This message gives the next HandleMessage something to process, so that call does no idle
    // work and updated is still enabled although wanted is false.
    PostMessage(Form->Handle(), WM_NULL, 0, 0);
    Application->HandleMessage();
    EXPECT_TRUE(updated->GetEnabled()) << "no update before the queue is empty";
    Idle();
    EXPECT_FALSE(updated->GetEnabled());
    EXPECT_TRUE(executable->GetEnabled());
    EXPECT_FALSE(orphan->GetEnabled());
    EXPECT_TRUE(kept->GetEnabled());
    wanted = true;
    Idle();
    EXPECT_TRUE(updated->GetEnabled());
}

TEST_F(ActionTest, TheActionListHandlersComeBeforeTheActionsOwn)
{
    TAction* action = AddAction(VK_F5);
    std::vector<TBasicAction*> seen;
    // By setting handled the list's handler ends the execution, so the action's own FOnExecute is
    // not called. With the list's handler removed, the same call reaches it.
    List->FOnExecute = [&](TBasicAction* a, bool& handled) {
        seen.push_back(a);
        handled = true;
    };
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(seen, std::vector<TBasicAction*>{action});
    EXPECT_TRUE(Executed.empty());
    List->FOnExecute = nullptr;
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(Executed, std::vector<TObject*>{action});
}

TEST_F(ActionTest, AutoCheckAndGroupsKeepOneActionChecked)
{
    TAction* first = AddAction();
    TAction* second = AddAction();
    TAction* other = AddAction();
    for (TAction* a : {first, second})
        a->SetGroupIndex(1);
    other->SetChecked(true);
    // With AutoCheck, executing the action checks it. The second one is then checked from code,
    // and that too must uncheck its neighbour in group 1.
    first->SetAutoCheck(true);
    first->Execute();
    EXPECT_TRUE(first->GetChecked());
    second->SetChecked(true);
    EXPECT_FALSE(first->GetChecked());
    EXPECT_TRUE(other->GetChecked()) << "an action without a group is left alone";
}

// One standard edit action with the selection it starts from and what it should leave behind.
// Enabled is both the state expected after an idle update and the expected result of Execute.
struct EditCase {
    const char* Name;
    std::function<TEditAction*(TComponent*)> Make;
    int SelStart;
    int SelLength;
    bool Enabled;
    QString TextAfter;
    QString ClipboardAfter;
};

TEST_F(ActionTest, StandardEditActionsWorkOnTheFocusedEdit)
{
    // All cases start from "hello" with "clip" on the clipboard. Cutting 2 characters from 0
    // leaves "llo" and copies "he"; deleting 4 from 1 leaves "h" and the clipboard untouched. Copy
    // is disabled with nothing selected, and select all when all 5 characters already are.
    const std::vector<EditCase> cases{
        {"copy", [](TComponent* o) { return new TEditCopy(o); }, 1, 3, true, "hello", "ell"},
        {"copy nothing", [](TComponent* o) { return new TEditCopy(o); }, 2, 0, false, "hello",
         "clip"},
        {"cut", [](TComponent* o) { return new TEditCut(o); }, 0, 2, true, "llo", "he"},
        {"paste", [](TComponent* o) { return new TEditPaste(o); }, 5, 0, true, "helloclip", "clip"},
        {"delete", [](TComponent* o) { return new TEditDelete(o); }, 1, 4, true, "h", "clip"},
        {"select all", [](TComponent* o) { return new TEditSelectAll(o); }, 0, 0, true, "hello",
         "clip"},
        {"all selected", [](TComponent* o) { return new TEditSelectAll(o); }, 0, 5, false, "hello",
         "clip"},
    };
    Edit->SetFocus();
    Pump();
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
        TEditAction* action = c.Make(Form.get());
        action->SetActionList(List);
        Edit->SetText(QStringLiteral("hello"));
        Edit->SetSelStart(c.SelStart);
        Edit->SetSelLength(c.SelLength);
        // The idle step brings the enabled state in line with the selection just made; without it
        // the check below would read the state from before any update.
        Idle();
        EXPECT_EQ(action->GetEnabled(), c.Enabled);
        EXPECT_EQ(action->Execute(), c.Enabled);
        Pump();
        EXPECT_EQ(Edit->GetText(), c.TextAfter);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.ClipboardAfter);
        action->Free();
    }
}

TEST_F(ActionTest, EditActionsAreDisabledWhenNoEditHasTheFocus)
{
    auto* copy = new TEditCopy(Form.get());
    copy->SetActionList(List);
    Edit->SetText(QStringLiteral("hello"));
    Edit->SetFocus();
    Pump();
    // With text selected there is something to copy, so the later change to disabled comes from
    // the focus and not from an empty selection.
    Edit->SelectAll();
    Idle();

    EXPECT_TRUE(copy->GetEnabled());
    Control->SetFocus();
    Idle();
    EXPECT_FALSE(copy->GetEnabled());
    Edit->SetFocus();
    Idle();
    EXPECT_TRUE(copy->GetEnabled());
}

TEST_F(ActionTest, AFocusedControlThatHandlesTheActionGetsItBeforeTheStandardBehaviour)
{
    auto* grid = new TActionHandlingControl(Form.get());
    grid->SetParent(Form.get());
    grid->SetBounds(10, 100, 80, 40);
    auto* copy = new TEditCopy(Form.get());
    copy->SetActionList(List);
    grid->SetFocus();
    EXPECT_TRUE(copy->Execute());
    // Execute updates the action first, so the same pointer is noted twice.
    EXPECT_EQ(grid->Offered, (std::vector<TBasicAction*>{copy, copy}))
        << "offered for the update before the execution";

    // The control still hears the offer but declines it. No edit has the focus either, so the
    // update leaves copy disabled and Execute returns false.
    grid->Handles = false;
    grid->Offered.clear();
    EXPECT_FALSE(copy->Execute()) << "nobody handles it: disabled";
    EXPECT_FALSE(copy->GetEnabled());
}

} // namespace
