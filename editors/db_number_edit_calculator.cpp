// TCustomDBNumberEditEh: the calculator that drops down under the number edit. It never has the
// focus: the edit forwards the typed characters to it.
#include "editors/calculator.h"
#include "editors/db_number_edit.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/message_queue.h"

TPopupCalculatorEh* TCustomDBNumberEditEh::PopupCalculator()
{
    if (!FPopupCalculator) {
        FPopupCalculator = new TPopupCalculatorEh(this);
        FPopupCalculator->SetVisible(false);
        FPopupCalculator->SetParent(this);
        if (HandleAllocated())
            FPopupCalculator->HandleNeeded();
    }
    return FPopupCalculator;
}

void TCustomDBNumberEditEh::DropDown()
{
    TCustomDBEditEh::DropDown();
    if (FCalculatorVisible)
        return;
    if (FOnDropDown)
        FOnDropDown(this);
    TPopupCalculatorEh* calculator = PopupCalculator();
    calculator->SetValue(FNumberValue.IsNull() ? Variant(0) : FNumberValue);
    calculator->SetFlat(FFlat);
    TPoint pos;
    PlaceDropDownUnderEditEh(this, calculator, 0, pos);
    calculator->SetBounds(pos.x, pos.y, calculator->GetWidth(), calculator->GetHeight());
    calculator->SetVisible(true);
    calculator->HandleNeeded();
    FCalculatorVisible = true;
    FDropDownOpen = true;
    SetSelLength(0);
}

void TCustomDBNumberEditEh::CloseUp(bool Accept)
{
    if (!FCalculatorVisible)
        return;
    if (GetCapture())
        SendMessage(GetCapture(), WM_CANCELMODE, 0, 0);
    FPopupCalculator->SetVisible(false);
    FCalculatorVisible = false;
    FDropDownOpen = false;
    TCustomDBEditEh::CloseUp(Accept);
    if (HandleAllocated() && EditButtonControl())
        PostMessage(Handle(), CM_DROPDOWNCLOSEDEH, WPARAM(EditButtonControl()), 0);
    if (Accept && !FReadOnly && FDataLink->Edit()) {
        Variant value = FPopupCalculator->GetValue();
        int type = value.VarType();
        bool numeric = type == varSmallint || type == varInteger || type == varSingle ||
                       type == varDouble || type == varCurrency;
        // The accepted result keeps to the limits like a typed or assigned one.
        if (numeric)
            InternalSetValue(Variant(ClampValue(value.AsDouble())));
        if (Focused())
            SelectAll();
    }
    if (FOnCloseUp)
        FOnCloseUp(this, Accept);
}

void TCustomDBNumberEditEh::WndProc(TMessage& Message)
{
    // The calculator never has the focus: the keys it answers are handed to it, key-downs
    // (Delete, the arrows) as well as characters, and the edit behind it sees none of them.
    bool key = Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN || Message.Msg == WM_CHAR;
    ushort code = ushort(Message.WParam);
    if (FCalculatorVisible && key && (code == 13 || (code >= 32 && code <= 126))) {
        FPopupCalculator->Perform(Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    if (FCalculatorVisible && WheelToDropDown(Message, FPopupCalculator))
        return;
    if (FCalculatorVisible) {
        switch (Message.Msg) {
        case WM_KILLFOCUS:
            CloseUp(false);
            break;
        case CM_CANCELMODE: {
            auto* sender = reinterpret_cast<TControl*>(Message.LParam);
            bool inside = sender == FPopupCalculator || ContainsControl(sender) ||
                          FPopupCalculator->ContainsControl(sender);
            TCustomDBEditEh::WndProc(Message);
            if (!inside || sender == this)
                CloseUp(false);
            return;
        }
        default:
            break;
        }
    }
    TCustomDBEditEh::WndProc(Message);
}
