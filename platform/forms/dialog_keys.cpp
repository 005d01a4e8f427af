#include "platform/forms/dialog_keys.h"

#include "platform/forms/actions.h"
#include "platform/forms/application.h"
#include "platform/forms/form.h"
#include "platform/forms/shortcuts.h"

#include <algorithm>

namespace {

LRESULT DialogCodeMask(WORD key)
{
    switch (key) {
    case VK_TAB:
        return DLGC_WANTTAB;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        return DLGC_WANTARROWS;
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_CANCEL:
        return DLGC_WANTALLKEYS;
    default:
        return 0;
    }
}

// The keys that copy, cut, paste and select the text of a text edit. The edit takes them before
// its form's actions: an action of the same keys (a window's copy of records) acts where no text
// has the focus.
bool IsTextEditingKey(TWinControl* Control, const TMessage& Message)
{
    static constexpr TShortCut keys[] = {scCtrl | 'C', scCtrl | 'X', scCtrl | 'V', scCtrl | 'A'};
    return std::ranges::find(keys, ShortCutFromMessage(Message)) != std::end(keys) &&
           (Control->Perform(WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL);
}

bool MainActionTakes(TCustomForm* Main, TMessage& Message)
{
    for (int i = 0; i < Main->GetComponentCount(); ++i)
        if (auto* list = ObjectAs<TCustomActionList>(Main->GetComponent(i));
            list && list->IsShortCut(Message))
            return true;
    return false;
}

} // namespace

bool HandleDialogKey(TWinControl* Control, TMessage& Message)
{
    if (Control->GetComponentState().Contains(csDesigning) || IsTextEditingKey(Control, Message))
        return false;
    TCustomForm* form = GetParentForm(Control);
    if (form && form->IsShortCut(Message))
        return true;
    // Then the application's turn: components that hooked the main window take shortcuts of
    // every form.
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (main && main->Perform(CM_APPKEYDOWN, Message.WParam, Message.LParam) != 0)
        return true;
    // The main window's actions keep their shortcuts in its child windows, as its menu's items
    // are there for them.
    if (main && form && form != main && form->GetFormStyle() == fsMDIChild &&
        MainActionTakes(main, Message))
        return true;
    if (Control->Perform(CM_CHILDKEY, Message.WParam, LPARAM(Control)))
        return true;
    LRESULT mask = DialogCodeMask(WORD(Message.WParam));
    if (!mask || !form)
        return false;
    if (Control->Perform(CM_WANTSPECIALKEY, Message.WParam, Message.LParam))
        return false;
    if (Control->Perform(WM_GETDLGCODE, 0, 0) & mask)
        return false;
    return form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0;
}

bool HandleDialogChar(TWinControl* Control, TMessage& Message)
{
    if (Control->GetComponentState().Contains(csDesigning))
        return false;
    TCustomForm* form = GetParentForm(Control);
    // A control that takes characters takes them without Alt only.
    if (!form ||
        (Message.Msg != CN_SYSCHAR && (Control->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS)))
        return false;
    return form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0;
}
