// TCustomMaskEdit: the edit whose text follows an edit mask.
#include "platform/forms/edits.h"

#include "platform/rtl/type_registry.h"
#include "platform/winapi/keyboard.h"
#include "platform/winapi/sounds.h"

LT_BEGIN_CLASS(TCustomMaskEdit, TCustomEdit)
LT_END_CLASS

QString TCustomMaskEdit::GetTextBuf() const
{
    // With a mask set, the text is worked out from the buffer through FMask, so it can differ from
    // what the edit shows. Code that needs caret positions must use EditBuffer().
    return IsMasked() ? FMask.TextFromEditText(EditBuffer()) : EditBuffer();
}

void TCustomMaskEdit::SetEditMask(const QString& Value)
{
    if (Value == FEditMask)
        return;
    // Taken while FMask is still the old one, because GetTextBuf reads the buffer through the
    // current mask.
    QString text = GetText();
    FEditMask = Value;
    FMask = TEditMask(Value);
    ApplySettings();
    SetEditText(IsMasked() ? FMask.FormatText(text) : text);
}

void TCustomMaskEdit::SetEditText(const QString& Value)
{
    if (Value == EditBuffer())
        return;
    // Tells the CM_TEXTCHANGED case of Dispatch to keep FText as given. The flag is lowered on the
    // throwing path too, or text set later from code would skip the mask.
    FSettingEditText = true;
    FText = Value;
    try {
        Perform(CM_TEXTCHANGED, 0, 0);
    } catch (...) {
        FSettingEditText = false;
        throw;
    }
    FSettingEditText = false;
}

void TCustomMaskEdit::ValidateEdit()
{
    if (!IsMasked() || !GetModified())
        return;
    // A negative position means nothing is missing. Otherwise the caret goes to the gap before the
    // throw leaves this method.
    int missing = FMask.FirstMissingPosition(EditBuffer());
    if (missing < 0)
        return;
    SetSelStart(missing);
    throw EDBEditError(MaskEditErrorText());
}

void TCustomMaskEdit::Reset()
{
    if (!GetModified())
        return;
    // FOldValue is a copy of the buffer, already in its edit form, so it goes back through
    // SetEditText and is not formatted again.
    SetEditText(FOldValue);
    SetModified(false);
}

void TCustomMaskEdit::KeyDown(WORD& Key, TShiftState Shift)
{
    TCustomEdit::KeyDown(Key, Shift);
    if (Key == VK_ESCAPE && Shift == TShiftState{} && IsMasked() && GetModified()) {
        Reset();
        Key = 0;
    }
}

void TCustomMaskEdit::ApplyMaskEdit(const TEditMask::TEdit& Edit, bool BeepWhenRefused)
{
    if (!Edit.Accepted && BeepWhenRefused)
        MessageBeep(0);
    // A refused edit still has its caret applied. When the text stays the same only the caret
    // moves, and ReplaceEditText is not called.
    if (Edit.Text != EditBuffer())
        ReplaceEditText(Edit.Text, Edit.Caret);
    else
        SetSelStart(Edit.Caret);
}

void TCustomMaskEdit::ReplaceSelection(const QString& Text)
{
    if (!IsMasked())
        return TCustomEdit::ReplaceSelection(Text);
    int start = GetSelStart(), length = GetSelLength();
    if (Text.isEmpty())
        return ApplyMaskEdit(FMask.Erase(EditBuffer(), start, length, false), false);
    ApplyMaskEdit(FMask.Paste(EditBuffer(), start, length, Text), true);
}

void TCustomMaskEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_TEXTCHANGED:
        // Text set from code goes through the mask; EditText is shown as it stands.
        if (IsMasked() && !FSettingEditText)
            FText = FMask.FormatText(FText);
        return TCustomEdit::Dispatch(Message);
    case CM_ENTER:
        FOldValue = EditBuffer();
        return TCustomEdit::Dispatch(Message);
    case CM_EXIT:
        // ValidateEdit throws on an incomplete text, and then the base class does not get the
        // message.
        if (IsMasked() && !GetComponentState().Contains(csDesigning))
            ValidateEdit();
        return TCustomEdit::Dispatch(Message);
    case CM_WANTSPECIALKEY:
        // The base class answers first, so that its result cannot overwrite the claim on Escape
        // made below.
        TCustomEdit::Dispatch(Message);
        if (Message.WParam == VK_ESCAPE && IsMasked() && GetModified())
            Message.Result = 1;
        return;
    default:
        TCustomEdit::Dispatch(Message);
    }
}

void TCustomMaskEdit::DefaultHandler(TMessage& Message)
{
    if (!IsMasked())
        return TCustomEdit::DefaultHandler(Message);
    // GetKeyState is negative while a key is down, so this takes Delete without Shift;
    // Shift+Delete goes to the base class.
    bool plainDelete =
        Message.Msg == WM_KEYDOWN && Message.WParam == VK_DELETE && GetKeyState(VK_SHIFT) >= 0;
    ushort code = Message.Msg == WM_CHAR ? ushort(Message.WParam) : 0;
    // Backspace (8) and printable characters are edited through the mask; other control characters
    // and 127 are left to the base class.
    bool typed = code == 8 || (code >= 32 && code != 127);
    if (!plainDelete && !typed)
        return TCustomEdit::DefaultHandler(Message);
    if (!CanEdit())
        return;
    int start = GetSelStart(), length = GetSelLength();
    if (plainDelete || code == 8)
        return ApplyMaskEdit(FMask.Erase(EditBuffer(), start, length, code == 8), false);
    QString adjusted = AdjustInsertedText(QString(QChar(code)));
    ApplyMaskEdit(FMask.TypeChar(EditBuffer(), start, length, adjusted.at(0)), true);
}
