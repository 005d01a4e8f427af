// TWinControl: key messages, seen by a form with KeyPreview first, then by the control's key
// handlers and events.
#include "platform/forms/win_control.h"

#include "platform/forms/form.h"

// DefaultHandler gets the message only when no handler consumed the key, and it sees any key code
// the handlers put in WParam. Every message other than the four key-down and key-up ones is
// treated as a character.
void TWinControl::HandleKeyMessage(TMessage& Message)
{
    bool handled = false;
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        handled = DoKeyDown(Message);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        handled = DoKeyUp(Message);
        break;
    default:
        handled = DoKeyPress(Message);
    }
    if (!handled)
        DefaultHandler(Message);
}

bool TWinControl::DoKeyDown(TMessage& Message)
{
    TCustomForm* form = ParentForm();
    // The form != this test keeps a form from previewing its own keys and calling itself again.
    // The preview works on the same Message, so a key the form replaces reaches this control
    // replaced.
    if (form && form != this && form->GetKeyPreview() && form->DoKeyDown(Message))
        return true;
    WORD key = WORD(Message.WParam);
    KeyDown(key, KeyDataToShiftState(Message.LParam));
    // KeyDown takes the key by reference: changing 65 to 66 passes 66 on, while setting 0 marks
    // the key as handled.
    Message.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyUp(TMessage& Message)
{
    TCustomForm* form = ParentForm();
    if (form && form != this && form->GetKeyPreview() && form->DoKeyUp(Message))
        return true;
    WORD key = WORD(Message.WParam);
    KeyUp(key, KeyDataToShiftState(Message.LParam));
    Message.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyPress(TMessage& Message)
{
    TCustomForm* form = ParentForm();
    if (form && form != this && form->GetKeyPreview() && form->DoKeyPress(Message))
        return true;
    QChar ch(char16_t(Message.WParam));
    KeyPress(ch);
    Message.WParam = ch.unicode();
    // A null character means consumed, as key 0 does for the key-down and key-up messages.
    return ch.isNull();
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift)
{
    if (FOnKeyDown)
        FOnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(WORD& Key, TShiftState Shift)
{
    if (FOnKeyUp)
        FOnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(QChar& Key)
{
    if (FOnKeyPress)
        FOnKeyPress(this, Key);
}
