// TTBCustomToolbar and the keyboard: accelerators typed with Alt, the menu bar's system key
// menu, and the form's key presses offered to the entries as shortcuts.
#include "toolbars/tb_toolbar.h"

#include "platform/forms/screen.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/sounds.h"
#include "toolbars/tb_dock.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_menu_loop.h"
#include "toolbars/tb_toolbar_view.h"

#include <algorithm>
#include <functional>

// True means the key was taken. False comes back when nothing is selectable, no entry has the key,
// or the entry found is disabled.
bool TTBCustomToolbar::OpenByAccelerator(QChar Key, bool RequirePrimary)
{
    FView->ShowAccelerators(true);
    // SystemCommand passes a null key when Alt or F10 is pressed alone; DialogChar turns a zero
    // character away before it gets here. The first entry is selected before the loop starts, and
    // no drop-down is asked for.
    if (Key.isNull()) {
        TTBItemViewer* first = FView->FirstSelectable();
        if (!first)
            return false;
        FView->SetSelected(first);
        EnterModalLoop(FView, tbmlSelectFirst);
        return true;
    }
    bool unique = false;
    TTBItemViewer* found = FindAccelerator(FView, nullptr, Key, unique, RequirePrimary);
    if (!found || !found->Item()->GetEnabled())
        return false;
    const bool submenu = found->Item()->ItemStyle() & ikHasSubmenu;
    // FindAccelerator reports through unique whether the key belongs to one entry alone. Such an
    // entry without a submenu is clicked directly and no modal loop runs; one with a submenu is
    // selected first, so that the loop's drop-down flag has an entry to apply to.
    if (unique && !submenu) {
        found->Item()->Click();
    } else if (unique) {
        FView->SetSelected(found);
        EnterModalLoop(FView, tbmlDropDown | tbmlSelectFirst);
    } else if (FMenuBar) {
        // Entries sharing the key: the first is selected and the loop waits for the next key.
        FView->SetSelected(found);
        EnterModalLoop(FView, tbmlSelectFirst);
    }
    FView->ShowAccelerators(false);
    return true;
}

bool TTBCustomToolbar::DialogChar(TMessage& Message)
{
    // Menu bars decline here and are served by SystemCommand, which declines for other toolbars,
    // so a toolbar answers one route or the other. A zero character would be taken for the null
    // key and select the first entry.
    if (FMenuBar || !GetEnabled() || !Showing() || Message.WParam == 0)
        return false;
    if (!OpenByAccelerator(QChar(char16_t(Message.WParam)), true))
        return false;
    Message.Result = 1;
    return true;
}

bool TTBCustomToolbar::SystemCommand(TMessage& Message)
{
    // The system uses the low four bits of the command itself, so they are masked off: 0xF102
    // still matches SC_KEYMENU, 0xF100. Alt+Space is left to the window's system menu, and nothing
    // opens while the mouse is captured.
    const QChar key(char16_t(Message.LParam));
    if (!FMenuBar || !GetEnabled() || !Showing() || (Message.WParam & 0xFFF0) != SC_KEYMENU ||
        key == QLatin1Char(' ') || GetCapture())
        return false;
    if (!OpenByAccelerator(key, false)) {
        // Alt+'-' opens the active MDI child's system menu: the platform's.
        if (key == QLatin1Char('-'))
            return false;
        // Other keys without a usable entry beep and still count as handled, which keeps Dispatch
        // from passing them to the base class.
        MessageBeep(0);
    }
    Message.Result = 1;
    return true;
}

// ---- the shortcut list and the main window's hook --------------------------------------------

// The toolbars that take their forms' key presses; the first hooks the main window.
class TTBToolbarShortCuts {
public:
    static std::vector<TTBCustomToolbar*>& List()
    {
        static std::vector<TTBCustomToolbar*> list;
        return list;
    }

    static void Join(TTBCustomToolbar* Toolbar)
    {
        // The test must come before the push: only the step from an empty list to one toolbar
        // installs the hook. Duplicates are not refused here; the flag in UpdateShortCutMembership
        // prevents them.
        if (List().empty() && Application)
            Application->HookMainWindow(MainWindowHook);
        List().push_back(Toolbar);
    }

    static void Leave(TTBCustomToolbar* Toolbar)
    {
        // Erasing comes first, so that the last toolbar to leave finds the list empty and removes
        // the hook.
        std::erase(List(), Toolbar);
        if (List().empty() && Application)
            Application->UnhookMainWindow();
    }

private:
    static bool MainWindowHook(TMessage& Message)
    {
        if (Message.Msg == CM_APPKEYDOWN)
            return AppKeyDown(Message);
        if (Message.Msg == CM_APPSYSCOMMAND)
            return AppSysCommand(Message);
        return false;
    }

    static bool OfferToForm(TCustomForm* Form, TMessage& Key)
    {
        // By copy: a handler may free a toolbar.
        const std::vector<TTBCustomToolbar*> toolbars = List();
        for (TTBCustomToolbar* toolbar : toolbars) {
            // The membership test must stay first: a toolbar that left the list during an earlier
            // handler is skipped before its pointer is followed. Menu bars are listed even without
            // FProcessShortCuts, hence the test of that flag.
            if (std::find(List().begin(), List().end(), toolbar) == List().end() ||
                !toolbar->FProcessShortCuts || toolbar->BarParentForm() != Form ||
                !Form->HandleAllocated() || !IsWindowEnabled(Form->Handle()))
                continue;
            bool handled = false;
            if (toolbar->FOnShortCut)
                toolbar->FOnShortCut(Key, handled);
            if (!handled)
                handled = toolbar->FItems->DispatchShortCut(Key);
            if (handled)
                return true;
        }
        return false;
    }

    static bool AppKeyDown(TMessage& Message)
    {
        TMessage key;
        key.Msg = WM_KEYDOWN;
        key.WParam = Message.WParam;
        key.LParam = Message.LParam;
        TCustomForm* active = Screen ? Screen->ActiveForm() : nullptr;
        TCustomForm* main = Application->MainForm();
        // The active form's toolbars come first, then the main form's. When the active form is the
        // main form, the second offer is skipped, so no toolbar sees the key twice.
        const bool handled = (active && OfferToForm(active, key)) ||
                             (main && active != main && OfferToForm(main, key));
        if (handled)
            Message.Result = 1;
        return handled;
    }

    // The system key menu goes to the first menu bar (or dock holding one) of the active form.
    static bool AppSysCommand(TMessage& Message)
    {
        TCustomForm* active = Screen ? Screen->ActiveForm() : nullptr;
        if (!active)
            return false;
        auto* command = reinterpret_cast<TMessage*>(Message.LParam);
        // Searches depth first in control order. The lambda calls itself by name, which is why it
        // is held in a std::function. A hidden or disabled control is passed over together with
        // everything inside it.
        std::function<bool(TWinControl*)> search = [&](TWinControl* Parent) {
            for (int i = 0; i < Parent->ControlCount(); ++i) {
                auto* control = dynamic_cast<TWinControl*>(Parent->Controls(i));
                if (!control || !control->GetVisible() || !control->GetEnabled())
                    continue;
                const bool takesMenu =
                    (dynamic_cast<TTBDock*>(control) || dynamic_cast<TTBCustomToolbar*>(control)) &&
                    control->ControlStyle().Contains(csMenuEvents);
                // LParam carried a pointer to the original message, whose parameters are passed on
                // here. A zero result means the control declined, and the search goes on, first
                // among that control's own children.
                if (takesMenu &&
                    control->Perform(WM_SYSCOMMAND, command->WParam, command->LParam) != 0)
                    return true;
                if (control->Showing() && search(control))
                    return true;
            }
            return false;
        };
        if (!search(active))
            return false;
        Message.Result = 1;
        return true;
    }
};

void TTBCustomToolbar::UpdateShortCutMembership()
{
    // A menu bar joins even without FProcessShortCuts, because the main window hook also brings
    // the system key menu. The stored flag makes repeated calls harmless: Join and Leave run only
    // when membership really changes.
    const bool member =
        (FProcessShortCuts || FMenuBar) && !GetComponentState().Contains(csDesigning);
    if (member == FRegisteredForShortCuts)
        return;
    FRegisteredForShortCuts = member;
    if (member)
        TTBToolbarShortCuts::Join(this);
    else
        TTBToolbarShortCuts::Leave(this);
}

void TTBCustomToolbar::SetProcessShortCuts(bool Value)
{
    if (Value == FProcessShortCuts)
        return;
    FProcessShortCuts = Value;
    UpdateShortCutMembership();
}

void TTBCustomToolbar::SetMenuBar(bool Value)
{
    if (Value == FMenuBar)
        return;
    FMenuBar = Value;
    TControlStyle style = ControlStyle();
    if (Value) {
        style.Include(csMenuEvents);
        FView->SetOptions(FView->Options() | tbvoptHideAccelsUntilKey);
    } else {
        style.Exclude(csMenuEvents);
        FView->SetOptions(FView->Options() & ~tbvoptHideAccelsUntilKey);
    }
    SetControlStyle(style);
    // While loading, the properties tied to the menu bar role are left alone, so setting the role
    // does not overwrite values loaded for them.
    if (!GetComponentState().Contains(csLoading)) {
        SetFullSize(Value);
        SetShrinkMode(Value ? tbsmWrap : tbsmChevron);
        SetCloseButton(!Value);
        SetProcessShortCuts(Value);
    }
    if (Value)
        InstallHookClient(MenuBarHookProc, {tbheGetMessage},
                          GetComponentState().Contains(csDesigning));
    else
        RemoveHookClient(MenuBarHookProc);
    FMenuBarHookInstalled = Value;
    // SetProcessShortCuts has often updated the membership already, but it is skipped while
    // loading and returns early when its value stays the same. This call covers those cases.
    UpdateShortCutMembership();
}

namespace {

// The form a window belongs to, through its control.
TCustomForm* FormOfWindow(HWND Wnd)
{
    // Climbs until a window has a control of its own, so a bare native window inside a control
    // still leads to the form. The first control found decides.
    for (HWND w = Wnd; w; w = GetParent(w))
        if (TWinControl* control = FindControl(w))
            return GetParentForm(control);
    return nullptr;
}

} // namespace

// Alt+letter typed in an MDI child with nothing of its own focused, and Alt+'-' anywhere in an
// MDI child, go to the frame's menu bar.
void TTBCustomToolbar::MenuBarHookProc(TTBHookEvent Event, HWND, WPARAM, LPARAM lParam)
{
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (Event != tbheGetMessage || !msg || msg->message != WM_SYSCHAR || !msg->hwnd || !Application)
        return;
    TCustomForm* main = Application->MainForm();
    if (!main || !main->HandleAllocated() || GetCapture())
        return;
    TCustomForm* form = FormOfWindow(msg->hwnd);
    if (!form || form->GetFormStyle() != fsMDIChild || main->GetFormStyle() != fsMDIForm)
        return;
    // With the child form's own window as the target, any character is forwarded; from a control
    // inside it, only '-' is.
    const bool childItself = form->HandleAllocated() && msg->hwnd == form->Handle();
    if (!childItself && msg->wParam != '-')
        return;
    SendMessage(main->Handle(), WM_SYSCOMMAND, SC_KEYMENU, msg->wParam);
    // The character has been sent on synchronously as a system command, so the retrieved message
    // is blanked; otherwise it would be processed a second time.
    msg->message = WM_NULL;
}
