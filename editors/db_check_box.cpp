/*
 * Shows a field or an unbound value as one of three check states and writes the user's choice
 * back. Values come in through the data link's OnDataChange: DataChange asks GetFieldState for the
 * state and stores it with SetStateInternal. Toggle changes FState and tells the link it was
 * modified, but does not write. Writing is done by UpdateData, which the link calls through
 * OnUpdateData and SetState calls directly, and which ends in WriteState unless a handler took the
 * write over. FState is shared by both directions, so it has to hold the new state before a write
 * starts.
 */
#include "editors/db_check_box.h"

#include "editors/button_face_paint.h"
#include "editors/key_values.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/forms/control_look.h"
#include "platform/rtl/collation.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

QString FirstValueInList(const QString& List)
{
    // ExtractFieldName returns the item at pos and moves pos past it, so "Yes;Y;1" gives "Yes"
    // here.
    int pos = 0;
    return ExtractFieldName(List, pos);
}

TCheckBoxState FieldCheckState(TField* Field, const QString& CheckedValues,
                               const QString& UncheckedValues)
{
    if (!Field)
        return cbUnchecked;
    // Null has to be caught before the Boolean branch, which can answer only checked or unchecked.
    if (Field->IsNull())
        return cbGrayed;
    if (Field->GetDataType() == ftBoolean)
        return Field->GetAsBoolean() ? cbChecked : cbUnchecked;
    QString text = Field->GetText();
    // The checked list is searched first, so a text that stands in both lists shows as checked.
    if (ValueInList(CheckedValues, text))
        return cbChecked;
    if (ValueInList(UncheckedValues, text))
        return cbUnchecked;
    return cbGrayed;
}

bool ValueInList(const QString& List, const QString& Text)
{
    // An empty list never enters the loop, so it matches nothing, not even an empty text.
    int pos = 0;
    while (pos < List.size())
        if (AnsiCompareText(ExtractFieldName(List, pos), Text) == 0)
            return true;
    return false;
}

LT_BEGIN_CLASS(TCustomDBCheckBoxEh, TButtonControl)
LT_END_CLASS

TCustomDBCheckBoxEh::TCustomDBCheckBoxEh(TComponent* AOwner)
    : TButtonControl(AOwner), FDataLink(std::make_unique<TFieldDataLinkEh>())
{
    SetBounds(0, 0, 97, 17);
    FTabStop = true;
    // Without csDoubleClicks the second press of a double click counts as an ordinary press, so
    // quick clicking toggles each time.
    FControlStyle.Exclude(csDoubleClicks);
    FControlStyle.Include(csReplicatable);
    FDataLink->SetControl(this);
    FDataLink->OnDataChange = [this](TObject*) { DataChange(); };
    FDataLink->OnUpdateData = [this](TObject*) { UpdateData(); };
    // The unbound value starts as the number 0, not as Null, which is what WriteState stores for a
    // grayed box.
    FDataLink->SetValue(Variant(0));
}

TCustomDBCheckBoxEh::~TCustomDBCheckBoxEh()
{
    // Both callbacks capture this, so they are cleared before the members go and the link can no
    // longer call into a half-destroyed box.
    FDataLink->OnDataChange = nullptr;
    FDataLink->OnUpdateData = nullptr;
}

void TCustomDBCheckBoxEh::SetDataSource(TDataSource* Value)
{
    // While a form is loading, a link whose source is fixed keeps it and ignores the one the form
    // names.
    if (!(FDataLink->GetDataSourceFixed() && GetComponentState().Contains(csLoading)))
        FDataLink->SetDataSource(Value);
    if (Value)
        Value->FreeNotification(this);
}

void TCustomDBCheckBoxEh::Notification(TComponent* AComponent, TOperation Operation)
{
    TButtonControl::Notification(AComponent, Operation);
    // The source asked for by FreeNotification is going away, so the link lets go of it before the
    // pointer dangles.
    if (Operation == opRemove && FDataLink && AComponent == GetDataSource())
        SetDataSource(nullptr);
}

void TCustomDBCheckBoxEh::SetAlignment(TAlignment Value)
{
    if (Value == FAlignment)
        return;
    FAlignment = Value;
    Invalidate();
}

void TCustomDBCheckBoxEh::SetFlat(bool Value)
{
    if (Value == FFlat)
        return;
    FFlat = Value;
    Invalidate();
}

void TCustomDBCheckBoxEh::SetAlwaysShowBorder(bool Value)
{
    if (Value == FAlwaysShowBorder)
        return;
    FAlwaysShowBorder = Value;
    Invalidate();
}

void TCustomDBCheckBoxEh::SetValueChecked(const QString& Value)
{
    FValueChecked = Value;
    // The same field text can mean another state under the new list, so the state is worked out
    // again.
    DataChange();
}

void TCustomDBCheckBoxEh::SetValueUnchecked(const QString& Value)
{
    FValueUnchecked = Value;
    DataChange();
}

// ---- state --------------------------------------------------------------------------------------

TCheckBoxState TCustomDBCheckBoxEh::GetFieldState()
{
    // Unbound, the two value lists play no part: the value is compared with true and false, and
    // one equal to neither is grayed.
    if (IsUnbound()) {
        Variant value = FDataLink->GetUnboundValue();
        if (VariantsEqualEh(value, Variant(true)))
            return cbChecked;
        if (VariantsEqualEh(value, Variant(false)))
            return cbUnchecked;
        return cbGrayed;
    }
    return FieldCheckState(GetField(), FValueChecked, FValueUnchecked);
}

void TCustomDBCheckBoxEh::DataChange()
{
    SetStateInternal(GetFieldState());
    // SetStateInternal marks every change, but one that came from the data is not the user's, so
    // the mark is taken off again; otherwise the box would claim Escape with nothing to undo.
    FStateChanged = false;
}

void TCustomDBCheckBoxEh::SetStateInternal(TCheckBoxState Value)
{
    // A state that stays the same raises no click and no repaint.
    if (Value == FState)
        return;
    FState = Value;
    // The handlers of a form still being read must not run.
    if (!FClicksDisabled && !GetComponentState().Contains(csLoading))
        Click();
    Invalidate();
    FStateChanged = true;
}

void TCustomDBCheckBoxEh::SetState(TCheckBoxState Value)
{
    // In the designer a bound box ignores the call, so its dataset is not put into edit state.
    if (GetComponentState().Contains(csDesigning) && !IsUnbound())
        return;
    if (!IsUnbound() && GetDataSource() && GetDataSource()->GetDataSet())
        GetDataSource()->GetDataSet()->Edit();
    SetStateInternal(Value);
    // A handler that sets the state while it is serving an update would otherwise start a second
    // update inside the first.
    if (FInUpdateData)
        return;
    try {
        UpdateData();
    } catch (...) {
        // The new state is already on show when the write fails, so the link is reset before the
        // exception goes on to the caller.
        FDataLink->Reset();
        throw;
    }
}

void TCustomDBCheckBoxEh::Toggle()
{
    if (!FDataLink->Edit())
        return;
    // With grayed allowed the cycle is unchecked, grayed, checked, unchecked; without it,
    // unchecked and checked alternate, and a box grayed by its data goes to checked.
    if (FState == cbUnchecked)
        FState = FAllowGrayed ? cbGrayed : cbChecked;
    else
        FState = FState == cbChecked ? cbUnchecked : cbChecked;
    FStateChanged = true;
    FDataLink->Modified();
    Invalidate();
}

void TCustomDBCheckBoxEh::Pressed()
{
    // The state changes first, so a click handler already sees the new one.
    Toggle();
    Click();
}

void TCustomDBCheckBoxEh::UpdateData()
{
    if (!FireUpdateDataEh(FOnUpdateData, this, FInUpdateData))
        WriteState();
}

void TCustomDBCheckBoxEh::WriteState()
{
    if (IsUnbound()) {
        FDataLink->SetValue(FState == cbGrayed ? Variant::Null() : Variant(GetChecked()));
        return;
    }
    TField* field = GetField();
    if (!field)
        return;
    // A text field gets the first item of the matching list: with "Y;Yes", a field holding "yes"
    // shows as checked, and toggling it off and on leaves "Y" in it.
    if (FState == cbGrayed)
        field->Clear();
    else if (field->GetDataType() == ftBoolean)
        field->SetAsBoolean(GetChecked());
    else
        field->SetText(FirstValueInList(GetChecked() ? FValueChecked : FValueUnchecked));
}

// ---- input --------------------------------------------------------------------------------------

void TCustomDBCheckBoxEh::KeyPress(QChar& Key)
{
    TButtonControl::KeyPress(Key);
    // Space toggles only on release, but the dataset is asked to enter edit state as soon as the
    // key is pressed.
    if (Key == u' ' || Key == QChar(8))
        FDataLink->Edit();
    else if (Key == QChar(27))
        FDataLink->Reset();
}

void TCustomDBCheckBoxEh::KeyUp(WORD& Key, TShiftState Shift)
{
    bool spaceReleased = Key == VK_SPACE && FPressed;
    if (spaceReleased) {
        FPressed = false;
        Invalidate();
    }
    TButtonControl::KeyUp(Key, Shift);
    // The inherited call gets Key by reference, so it is tested again: a space swallowed there
    // does not toggle.
    if (spaceReleased && Key == VK_SPACE)
        Toggle();
}

// The caption's accelerator toggles, without a click, once the box has the focus.
bool TCustomDBCheckBoxEh::ToggleByAccel(WPARAM Char)
{
    if (!CanFocus() || !IsAccel(Char, GetCaption()))
        return false;
    SetFocus();
    // The focus can be refused, for instance when the control being left holds on to it; then
    // nothing toggles, yet the key still counts as handled.
    if (Focused())
        Toggle();
    return true;
}

void TCustomDBCheckBoxEh::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_DIALOGCHAR:
        Message.Result = ToggleByAccel(Message.WParam) ? 1 : 0;
        return;
    case CM_EXIT:
        // A write that fails keeps the focus here (the focus manager holds it).
        FDataLink->UpdateRecord();
        return TButtonControl::Dispatch(Message);
    case CM_WANTSPECIALKEY:
        TButtonControl::Dispatch(Message);
        // Escape is claimed only while a change of the user's is pending; at other times it stays
        // free for the form.
        if (Message.WParam == VK_ESCAPE && FStateChanged)
            Message.Result = 1;
        return;
    case CM_GETDATALINK:
        Message.Result = LRESULT(FDataLink.get());
        return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        TButtonControl::Dispatch(Message);
        // LParam names the control the mouse crossed, so a message passed up from a child does not
        // alter the hot look.
        if (Message.LParam == 0 || Message.LParam == LPARAM(this)) {
            FMouseInside = Message.Msg == CM_MOUSEENTER;
            Invalidate();
        }
        return;
    default:
        TButtonControl::Dispatch(Message);
    }
}

// ---- painting -----------------------------------------------------------------------------------

void TCustomDBCheckBoxEh::PaintButton(TCanvas* Canvas)
{
    bool boxRight = FAlignment == taLeftJustify;
    TRect client = GetClientRect();
    TRect box = CheckBoxRect(client, boxRight ? 1 : 0, 1);
    TRect caption =
        boxRight ? TRect(0, 0, box.left - 5, FHeight) : TRect(box.right + 5, 0, FWidth, FHeight);
    Canvas->SetFont(GetFont());
    Canvas->GetBrush()->SetColor(FColor);
    QString text = GetCaption();
    TSize extent = Canvas->TextExtent(text);
    // Centres the text line: a height of 17 and a text height of 13 give 8 - 6 = 2.
    int top = FHeight / 2 - extent.cy / 2;
    if (GetEnabled()) {
        Canvas->TextOut(caption.left, top, text);
    } else {
        // Disabled text is drawn twice, a highlight copy one pixel down and right and then the
        // gray one; a solid brush would make the second drawing wipe out the first.
        Canvas->GetBrush()->SetStyle(bsClear);
        Canvas->GetFont()->SetColor(clBtnHighlight);
        Canvas->TextOut(caption.left + 1, top + 1, text);
        Canvas->GetFont()->SetColor(clGrayText);
        Canvas->TextOut(caption.left, top, text);
        Canvas->GetBrush()->SetStyle(bsSolid);
    }
    // The focus frame surrounds the text by a pixel or so and is cut off at the box's own edges
    // when the caption is too long.
    TRect focus(caption.left - 1, top - 1, std::min<int>(caption.left + extent.cx + 1, FWidth),
                std::min<int>(top + extent.cy + 2, FHeight));
    DrawFocus(Canvas, focus);
    bool hot = FMouseInside;
    PaintEditButtonEh(Canvas->GetHandle(), box, FColor, FaceCheckBox, FPressed ? 1 : 0, FFlat,
                      hot || Focused() || FAlwaysShowBorder, GetEnabled(), int(FState));
}

LT_BEGIN_CLASS(TDBCheckBoxEh, TCustomDBCheckBoxEh)
    LT_PROPERTY_DEFAULT(Alignment, GetAlignment, SetAlignment, taRightJustify)
    LT_PROPERTY_DEFAULT(AllowGrayed, GetAllowGrayed, SetAllowGrayed, false)
    LT_PROPERTY_DEFAULT(AlwaysShowBorder, GetAlwaysShowBorder, SetAlwaysShowBorder, false)
    // State carries it in a form.
    LT_PROPERTY_DEFAULT(Checked, GetChecked, SetChecked, false)
    LT_STORED(false)
    LT_PROPERTY(DataField, GetDataField, SetDataField)
    LT_PROPERTY(DataSource, GetDataSource, SetDataSource)
    LT_PROPERTY_DEFAULT(Flat, GetFlat, SetFlat, false)
    LT_PROPERTY_DEFAULT(ReadOnly, GetReadOnly, SetReadOnly, false)
    LT_PROPERTY_DEFAULT(State, GetState, SetState, cbUnchecked)
    LT_STORED(&TCustomDBCheckBoxEh::IsStateStored)
    LT_PROPERTY(ValueChecked, GetValueChecked, SetValueChecked)
    LT_PROPERTY(ValueUnchecked, GetValueUnchecked, SetValueUnchecked)
LT_END_CLASS
