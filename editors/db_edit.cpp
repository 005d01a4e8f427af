/*
 * Ties a masked text edit to a dataset field, or to an unbound value, through a data link. Data
 * comes in by the link's OnDataChange, where DataChanged picks the form of the text to show, and
 * goes out by UpdateData, either at once from ShowAndWrite or through the link when the focus
 * leaves. Window messages pass WndProc, Dispatch and DefaultHandler in turn, and a grid that hosts
 * the edit gets the first look at keys and messages. FEditFocused and FReadOnly steer most of
 * these paths, so their order against link calls matters.
 */
#include "editors/db_edit.h"

#include "editors/button_face_paint.h"
#include "editors/key_values.h"
#include "editors/popup_listbox.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/field_kinds.h"
#include "platform/forms/image_list.h"
#include "platform/forms/menus.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/keyboard.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/sounds.h"
#include "platform/winapi/system_colors.h"

namespace {

// Reads the field without a null test, so callers check for a field first.
bool IsStringField(const TField* Field)
{
    TFieldType type = Field->GetDataType();
    return type == ftString || type == ftWideString;
}

bool IsDesigning(const TComponent* Component)
{
    return Component->GetComponentState().Contains(csDesigning);
}

bool IsLoading(const TComponent* Component)
{
    return Component->GetComponentState().Contains(csLoading);
}

} // namespace

LT_BEGIN_CLASS(TCustomDBEditEh, TCustomMaskEdit)
LT_END_CLASS

TCustomDBEditEh::TCustomDBEditEh(TComponent* AOwner) : TCustomMaskEdit(AOwner)
{
    FControlStyle.Include(csCaptureMouse);
    FControlStyle.Include(csReplicatable);
    // The text shows the edit's own I-beam (an arrow while it cannot be edited); the button
    // strip and the image beside it show the arrow.
    FCursor = crDefault;
    // The link comes first because UpdateReadOnlyState, at the end of the constructor, asks it
    // whether the data can be modified.
    RecreateDataLink();
    // This calls ButtonsChanged at once, before FEditButtons, FEditImage and FMRUList are made, so
    // ButtonsChanged must cope with their absence.
    RecreateEditButton();
    FEditButtons = NewEditButtons();
    FEditButtons->OnChanged = [this](TObject*) { ButtonsChanged(); };
    FEditImage = std::make_unique<TEditImageEh>(this);
    FMRUList = std::make_unique<TMRUListEh>(this);
    FMRUList->OnSetDropDown = [this](TObject*) { MRUDropDown(); };
    FMRUList->OnSetCloseUp = [this](TObject*, bool accept) { MRUCloseUp(accept); };
    UpdateReadOnlyState();
}

TCustomDBEditEh::~TCustomDBEditEh()
{
    // The link and the buttons must not call back into a half-destroyed edit.
    FDataLink->OnDataChange = nullptr;
    FDataLink->OnEditingChange = nullptr;
    FDataLink->OnUpdateData = nullptr;
    FDataLink->OnActiveChange = nullptr;
    FDataLink.reset();
    for (const TEditButtonControlLineEh& line : FButtonControls)
        line.ButtonControl->OnButtonDown = nullptr;
    // Destroying the window here lets this class's own overrides still take its last messages; in
    // the base destructor they would be out of reach.
    DestroyHandle();
}

std::unique_ptr<TFieldDataLinkEh> TCustomDBEditEh::NewDataLink()
{
    return std::make_unique<TFieldDataLinkEh>();
}

std::unique_ptr<TEditButtonEh> TCustomDBEditEh::NewEditButton()
{
    return std::make_unique<TEditButtonEh>(static_cast<TWinControl*>(this));
}

std::unique_ptr<TEditButtonsEh> TCustomDBEditEh::NewEditButtons()
{
    return std::make_unique<TEditButtonsEh>(this, TVisibleEditButtonEh::StaticClass(),
                                            CollectionItemFactory<TVisibleEditButtonEh>());
}

// The callbacks hooked up here are the same four that the destructor clears, so a new one belongs
// in both places.
void TCustomDBEditEh::RecreateDataLink()
{
    FDataLink = NewDataLink();
    FDataLink->SetControl(this);
    FDataLink->OnDataChange = [this](TObject*) { DataChangeCallback(); };
    FDataLink->OnEditingChange = [this](TObject*) { EditingChanged(); };
    FDataLink->OnUpdateData = [this](TObject*) { UpdateData(); };
    FDataLink->OnActiveChange = [this](TObject*) { ActiveChanged(); };
}

void TCustomDBEditEh::RecreateEditButton()
{
    FEditButton = NewEditButton();
    FEditButton->OnChanged = [this](TObject*) { ButtonsChanged(); };
    ButtonsChanged();
}

// ---- value and text -----------------------------------------------------------------------------

TAlignment TCustomDBEditEh::DefaultAlignment()
{
    TField* field = GetField();
    return field ? field->GetAlignment() : taLeftJustify;
}

// Until SetAlignment is called, the alignment follows the field, even when the field changes. The
// cast is needed because DefaultAlignment is a non-const virtual.
TAlignment TCustomDBEditEh::GetAlignment() const
{
    return FAlignmentAssigned ? FStoredAlignment
                              : const_cast<TCustomDBEditEh*>(this)->DefaultAlignment();
}

void TCustomDBEditEh::SetAlignment(TAlignment Value)
{
    FStoredAlignment = Value;
    // The flag lets an explicit left alignment win over a right-aligned field; the stored value
    // alone could not tell it from "not set".
    FAlignmentAssigned = true;
    UpdateTextAlignment();
    Invalidate();
}

// Without word wrap, a right-aligned text moves to the left on entering the edit and returns to
// the right on leaving it.
TAlignment TCustomDBEditEh::EditingAlignment()
{
    return FWordWrap ? GetAlignment() : taLeftJustify;
}

// The window aligns the text while it is edited; otherwise the shown text takes Alignment.
void TCustomDBEditEh::UpdateTextAlignment()
{
    SetTextAlignment(FEditFocused ? EditingAlignment() : GetAlignment());
}

bool TCustomDBEditEh::IsValidChar(QChar Ch)
{
    TField* field = GetField();
    return !field || field->IsValidChar(Ch);
}

// Goes straight to the inherited setter, because this class's SetText would run ShowAndWrite and
// write to the field.
void TCustomDBEditEh::InternalSetText(const QString& Text)
{
    TCustomMaskEdit::SetText(Text);
}

void TCustomDBEditEh::InternalSetValue(const Variant& Value)
{
    InternalSetText(VariantToTextEh(Value));
}

// Shows a text or value and, unless called from OnUpdateData, writes it at once; a bound edit
// puts its dataset into edit state first. A failed write shows the field's value again.
void TCustomDBEditEh::ShowAndWrite(const std::function<void()>& Show)
{
    // At design time a bound edit ignores assigned texts, so the data is not changed from the form
    // designer.
    if (IsDesigning(this) && !IsUnbound())
        return;
    // Both checks and the switch to edit state come before Show, so if one of them throws, the
    // shown text is untouched.
    if (!IsUnbound()) {
        TDataSource* source = GetDataSource();
        if (!source)
            DatabaseError(QStringLiteral("Missing DataSource property"), this);
        if (!source->GetDataSet())
            DatabaseError(QStringLiteral("Missing DataSet property"), this);
        source->GetDataSet()->Edit();
    }
    Show();
    // The UpdateData that fired the handler is still running; starting another one here would call
    // the handler again from within itself.
    if (FInUpdateData)
        return;
    try {
        UpdateData();
    } catch (...) {
        FDataLink->Reset();
        throw;
    }
}

void TCustomDBEditEh::SetText(const QString& Value)
{
    ShowAndWrite([&] { InternalSetText(Value); });
}

void TCustomDBEditEh::AssignValue(const Variant& Value)
{
    ShowAndWrite([&] { InternalSetValue(Value); });
}

// A limit of 0 means none was set, so only then does the field's size take over: a string field of
// size 20 gives a limit of 20. ResetMaxLength undoes this. The field must not be null.
void TCustomDBEditEh::SetMaxLengthFromField()
{
    TField* field = GetField();
    if (!IsDesigning(this) && IsStringField(field) && FMaxLength == 0)
        SetMaxLength(field->GetSize());
}

void TCustomDBEditEh::DataChanged()
{
    TField* field = GetField();
    if (field) {
        // The field's mask goes to the inherited setter, which leaves FEditMaskAssigned false; the
        // next field can then bring its own mask.
        if (!FEditMaskAssigned)
            TCustomMaskEdit::SetEditMask(field->GetEditMask());
        SetMaxLengthFromField();
        bool memo = ObjectAs<TMemoField>(field) != nullptr;
        // A focused edit that can be modified gets the field's editing text, otherwise its display
        // text. A price may so read 1,200.00 until the edit is entered and 1200 while it is
        // edited.
        if (FEditFocused && FDataLink->CanModify())
            InternalSetText(memo ? field->GetAsString() : field->GetText());
        else
            SetEditText(memo ? field->GetAsString() : field->GetDisplayText());
    } else {
        if (!FEditMaskAssigned)
            TCustomMaskEdit::SetEditMask(QString());
        SetEditText(IsUnbound() ? VariantToTextEh(FDataLink->GetUnboundValue()) : QString());
    }
    UpdateTextAlignment();
    UpdateReadOnlyState();
    // Comes last because setting the text above can run Change, which marks the edit as modified
    // though the user typed nothing.
    SetModified(false);
}

// The button update stays outside the virtual DataChanged, so it also happens when an override
// does not call the inherited version.
void TCustomDBEditEh::DataChangeCallback()
{
    DataChanged();
    UpdateButtonsState();
}

void TCustomDBEditEh::SetFocused(bool Value)
{
    if (Value == FEditFocused)
        return;
    FEditFocused = Value;
    UpdateTextAlignment();
    Invalidate();
    // Resetting the link loads the text anew, and DataChanged chooses its form by FEditFocused, so
    // the flag has to be set before. Text not yet written is lost here, which is why HandleExit
    // writes first.
    FDataLink->Reset();
}

bool TCustomDBEditEh::DoUpdateData()
{
    return FireUpdateDataEh(FOnUpdateData, this, FInUpdateData);
}

// An invalid masked text raises in ValidateEdit before anything is written. If DoUpdateData
// returns true, the event has done the writing and the field is left alone. The recent texts get
// the text only after a write that did not throw.
void TCustomDBEditEh::UpdateData()
{
    if (FEditFocused)
        ValidateEdit();
    if (!DoUpdateData())
        UpdateFieldFromText();
    SetModified(false);
    if (FMRUList->GetActive() && Showing())
        FMRUList->Add(GetText());
}

// The unbound value takes the masked text as shown, matching DataChanged, which puts it back with
// SetEditText. A bound field gets GetText, where the mask decides whether its literals are
// included.
void TCustomDBEditEh::UpdateFieldFromText()
{
    FDataLink->SetText(IsUnbound() ? GetEditText() : GetText());
}

// The link and the modified flag are set before the inherited Change, so code run from there
// already finds both up to date.
void TCustomDBEditEh::Change()
{
    FDataLink->Modified();
    SetModified(true);
    TCustomMaskEdit::Change();
}

void TCustomDBEditEh::ActiveChanged()
{
    ResetMaxLength();
    UpdateButtonsState();
}

void TCustomDBEditEh::EditingChanged()
{
    UpdateReadOnlyState();
}

// ---- properties ---------------------------------------------------------------------------------

void TCustomDBEditEh::SetDataField(const QString& Value)
{
    // Has to run before the name changes: ResetMaxLength looks up the old field by its name to see
    // whether the limit came from it.
    if (!IsDesigning(this))
        ResetMaxLength();
    FDataLink->SetFieldName(Value);
    UpdateButtonsState();
    Invalidate();
}

void TCustomDBEditEh::SetDataSource(TDataSource* Value)
{
    // While the form loads, a link whose source is fixed keeps that source instead of the one
    // being read.
    if (!(FDataLink->GetDataSourceFixed() && IsLoading(this)))
        FDataLink->SetDataSource(Value);
    // Asks to be told when the source is destroyed; Notification then calls back with null, so no
    // dangling pointer stays in the link.
    if (Value)
        Value->FreeNotification(this);
    DataChangeCallback();
    Invalidate();
}

void TCustomDBEditEh::SetReadOnly(bool Value)
{
    if (Value == FReadOnly)
        return;
    FReadOnly = Value;
    EditingChanged();
}

void TCustomDBEditEh::SetFlat(bool Value)
{
    if (Value == FFlat)
        return;
    FFlat = Value;
    // The window is made anew for the changed border, and the height follows because
    // FitHeightToFont counts flatness in.
    RecreateWnd();
    UpdateFixedHeight();
}

void TCustomDBEditEh::SetAlwaysShowBorder(bool Value)
{
    if (Value == FAlwaysShowBorder)
        return;
    FAlwaysShowBorder = Value;
    UpdateBorderState();
}

void TCustomDBEditEh::SetWordWrap(bool Value)
{
    if (Value == FWordWrap)
        return;
    FWordWrap = Value;
    UpdateTextAlignment();
}

void TCustomDBEditEh::SetAutoSize(bool Value)
{
    if (Value == FAutoSize)
        return;
    TCustomMaskEdit::SetAutoSize(Value);
    UpdateFixedHeight();
}

void TCustomDBEditEh::SetEditMask(const QString& Value)
{
    // An equal mask is skipped only if it was assigned before. The first assignment always goes
    // through, since it makes the edit's own mask win over the field's.
    if (FEditMaskAssigned && Value == FEditMask)
        return;
    // An unbound edit has no field to fetch its text from again, so a text loaded before the mask
    // is saved here and put back after it.
    bool keepText = IsLoading(this) && IsUnbound();
    QString text = GetText();
    TCustomMaskEdit::SetEditMask(Value);
    FEditMaskAssigned = true;
    if (keepText)
        InternalSetText(text);
    // Unbound, the text in its new form becomes the stored value; bound, the field's value is
    // shown again under the new mask.
    if (IsUnbound())
        UpdateFieldFromText();
    else
        DataChangeCallback();
}

// Changes only the window's state; FReadOnly keeps what the property's user asked for.
void TCustomDBEditEh::SetEditReadOnly(bool Value)
{
    Perform(EM_SETREADONLY, Value, 0);
}

// An OnUpdateData handler keeps the edit writable even if the link cannot modify anything, since
// the handler may store the text elsewhere. FReadOnly and the hosting grid can each still forbid
// editing.
void TCustomDBEditEh::UpdateReadOnlyState()
{
    bool readOnly = FReadOnly || (!FDataLink->CanModify() && !FOnUpdateData);
    if (!readOnly && FHolder && !FHolder->EditorCanModify(this))
        readOnly = true;
    SetEditReadOnly(readOnly);
}

// Asking has an effect: the link's Edit tries to put the dataset into edit state, so it is called
// only when FReadOnly allows it.
bool TCustomDBEditEh::EditCanModify()
{
    return !FReadOnly && FDataLink->Edit();
}

bool TCustomDBEditEh::StepByWheel(bool Up, TShiftState Shift)
{
    bool plain = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
    // Edit stands last so that a wheel turn with a modifier key, or over an edit without steps,
    // does not start editing the record.
    if (!HasSteps() || !plain || FReadOnly || !FDataLink->Edit())
        return false;
    StepUpDown(Up);
    return true;
}

bool TCustomDBEditEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    return TCustomMaskEdit::DoMouseWheelDown(Shift, MousePos) || StepByWheel(false, Shift);
}

bool TCustomDBEditEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    return TCustomMaskEdit::DoMouseWheelUp(Shift, MousePos) || StepByWheel(true, Shift);
}

// Clears a limit equal to the size of the string field, taking it as set by SetMaxLengthFromField:
// with a field of size 20, a limit of 20 goes back to 0 and a limit of 10 stays. The field is
// looked up by name in the dataset, not taken from the link.
void TCustomDBEditEh::ResetMaxLength()
{
    if (FMaxLength <= 0)
        return;
    TDataSource* source = GetDataSource();
    TDataSet* dataSet = source ? source->GetDataSet() : nullptr;
    TField* field = dataSet ? dataSet->FindField(GetDataField()) : nullptr;
    if (field && IsStringField(field) && field->GetSize() == FMaxLength)
        SetMaxLength(0);
}

void TCustomDBEditEh::Loaded()
{
    TCustomMaskEdit::Loaded();
    ResetMaxLength();
    if (IsDesigning(this))
        DataChangeCallback();
    UpdateBorderState();
}

// The null tests let this run before the link, image or buttons exist. A popup menu may serve
// several buttons, so all of them are searched without stopping at the first match.
void TCustomDBEditEh::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomMaskEdit::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (FDataLink && AComponent == GetDataSource()) {
        SetDataSource(nullptr);
        return;
    }
    if (FEditImage && AComponent == FEditImage->GetImages()) {
        FEditImage->SetImages(nullptr);
        return;
    }
    if (!ObjectAs<TPopupMenu>(AComponent))
        return;
    if (FEditButton && FEditButton->GetDropdownMenu() == AComponent)
        FEditButton->SetDropdownMenu(nullptr);
    for (int i = 0; FEditButtons && i < FEditButtons->Count(); ++i)
        if (FEditButtons->Items(i)->GetDropdownMenu() == AComponent)
            FEditButtons->Items(i)->SetDropdownMenu(nullptr);
}

// ---- window -------------------------------------------------------------------------------------

void TCustomDBEditEh::CreateWnd()
{
    TCustomMaskEdit::CreateWnd();
    UpdateFixedHeight();
    UpdateBorderState();
    LayoutButtons();
    UpdateButtonsState();
    TCustomImageList* images = FEditImage->GetImages();
    // Uses the set width if it is above 0, else that of the image list, plus 4: images 16 wide
    // take 20. A changed image gets here again by RecreateWnd.
    FImageWidth = 0;
    if (FEditImage->GetVisible() && images)
        FImageWidth =
            (FEditImage->GetWidth() > 0 ? FEditImage->GetWidth() : images->GetWidth()) + 4;
    UpdateEditRect();
    UpdateTextAlignment();
}

// The style flag set here also tells the font change handler in Dispatch whether the height has to
// follow the font.
void TCustomDBEditEh::UpdateFixedHeight()
{
    if (FAutoSize && FBorderStyle == bsSingle) {
        FControlStyle.Include(csFixedHeight);
        FitHeightToFont();
    } else {
        FControlStyle.Exclude(csFixedHeight);
    }
}

void TCustomDBEditEh::FitHeightToFont()
{
    // With a system border of 1, the extra height is 8 for a 3-D edit that is not flat, 6 if only
    // one of flat and non-3-D holds, and 4 if both do. A text height of 13 so gives 21 in the
    // first case.
    int extra = GetSystemMetrics(SM_CYBORDER) * (6 + 2 * (int(!FFlat) - int(!FCtl3D)));
    int textHeight = TextHeightOfFont(GetFont());
    TCustomImageList* images = FEditImage->GetImages();
    if (images && FEditImage->GetUseImageHeight() && images->GetHeight() > textHeight)
        textHeight = images->GetHeight();
    SetHeight(extra + textHeight);
}

void TCustomDBEditEh::SetFocus()
{
    // A hosted edit that is not visible ignores the call. HandleAllocated is tested first because
    // asking for Handle could create the window.
    if (FHolder && !(HandleAllocated() && IsWindowVisible(Handle())))
        return;
    TCustomMaskEdit::SetFocus();
}

void TCustomDBEditEh::SetInplaceEditHolder(TWinControl* Grid)
{
    if (Grid == FInplaceEditHolder)
        return;
    // The interface is checked before either member changes, so a grid that lacks it raises and
    // leaves the old holder in place. FInplaceEditHolder and FHolder are two views of one object
    // and must change together.
    IInplaceEditHolderEh* holder = nullptr;
    if (Grid) {
        holder = dynamic_cast<IInplaceEditHolderEh*>(Grid);
        if (!holder)
            throw Exception(
                QStringLiteral("InplaceEditHolder have to support IInplaceEditHolderEh interface"));
    }
    FInplaceEditHolder = Grid;
    FHolder = holder;
    UpdateReadOnlyState();
}

void TCustomDBEditEh::ShowInRect(const TRect& Rect)
{
    if (InPlace())
        return MoveInPlace(Rect, true);
    SetBoundsRect(Rect);
}

void TCustomDBEditEh::MoveInPlace(const TRect& Rect, bool Redraw)
{
    if (Rect.IsEmpty())
        return HideInPlace();
    HandleNeeded();
    // Names the grid as the control pressed, which counts as outside the edit, so an open list of
    // recent texts closes before the edit moves.
    Perform(CM_CANCELMODE, 0, LPARAM(FInplaceEditHolder));
    SetBoundsRect(Rect);
    SetVisible(true);
    BringToFront();
    if (Redraw)
        Invalidate();
    // Comes after the edit is made visible, because SetFocus ignores a hidden hosted edit. The
    // focus is taken only from the grid, not from some other control.
    if (FInplaceEditHolder->Focused())
        SetFocus();
}

void TCustomDBEditEh::HideInPlace()
{
    if (!InPlace())
        return SetVisible(false);
    if (!HandleAllocated() || !GetVisible())
        return;
    // Must be read before hiding, which takes the focus away; the grid gets the focus back only if
    // the edit had it.
    bool hadFocus = Focused();
    SetBounds(0, 0, 0, 0);
    SetVisible(false);
    if (hadFocus && FInplaceEditHolder->CanFocus())
        FInplaceEditHolder->SetFocus();
}

// ---- keyboard -----------------------------------------------------------------------------------

void TCustomDBEditEh::KeyDown(WORD& Key, TShiftState Shift)
{
    // A handler consumes a key by setting it to 0, and nothing after it sees the key. The grid
    // comes first, then the inherited handler, the button shortcuts and Ctrl+A.
    if (FHolder) {
        FHolder->EditorKeyDown(this, Key, Shift);
        if (Key == 0)
            return;
    }
    TCustomMaskEdit::KeyDown(Key, Shift);
    if (Key == 0)
        return;
    if (TEditButtonControlEh* button = FindButtonByShortCut(ShortCut(Key, Shift))) {
        ButtonKeyPress(button);
        Key = 0;
        return;
    }
    if (Key == 'A' && Shift == TShiftState{ssCtrl}) {
        SelectAll();
        Key = 0;
        return;
    }
    // Delete and Shift+Insert change the text without sending a character to KeyPress, so the
    // dataset must enter edit state here.
    bool deleting = Key == VK_DELETE || (Key == VK_INSERT && Shift == TShiftState{ssShift});
    if (deleting && !FReadOnly)
        FDataLink->Edit();
}

// Enter accepts an open drop-down and Esc drops it; the edit sees neither.
bool TCustomDBEditEh::CloseDropDownByKey(QChar& Key)
{
    if (!FDropDownOpen || (Key != u'\r' && Key != QChar(27)))
        return false;
    CloseUp(Key == u'\r');
    Key = QChar();
    return true;
}

void TCustomDBEditEh::KeyPress(QChar& Key)
{
    if (CloseDropDownByKey(Key))
        return;
    if (FHolder) {
        FHolder->EditorKeyPress(this, Key);
        if (Key.isNull())
            return;
    }
    TCustomMaskEdit::KeyPress(Key);
    if (Key.isNull())
        return;
    ushort code = Key.unicode();
    // Only printable characters are checked against the field; control characters such as
    // Backspace pass.
    if (code > 31 && GetField() && !IsValidChar(Key)) {
        MessageBeep(0);
        Key = QChar();
        return;
    }
    // Backspace, Ctrl+V, Ctrl+X and printable characters are about to change the text, so editing
    // starts first. Ctrl+C, code 3, changes nothing and is left out.
    if (code == 8 || code == 22 || code == 24 || code >= 32) {
        if (!FReadOnly)
            FDataLink->Edit();
    } else if (code == 27) {
        // Esc brings back the field's value in place of the typed text; the character is dropped
        // because it has done its work.
        FDataLink->Reset();
        SelectAll();
        Key = QChar();
    }
}

void TCustomDBEditEh::KeyUp(WORD& Key, TShiftState Shift)
{
    if (FHolder) {
        FHolder->EditorKeyUp(this, Key, Shift);
        if (Key == 0)
            return;
    }
    TCustomMaskEdit::KeyUp(Key, Shift);
}

// ---- messages -----------------------------------------------------------------------------------

void TCustomDBEditEh::WndProc(TMessage& Message)
{
    // While a drop-down is open, Enter and Esc are its own, not the window's buttons'.
    bool dropDownKey = Message.Msg == CM_WANTSPECIALKEY &&
                       (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE);
    if (FDropDownOpen && dropDownKey) {
        Message.Result = 1;
        return;
    }
    // The hook ends the handling by leaving a nonzero result; otherwise the message goes on,
    // possibly changed by the hook.
    if (FHolder) {
        FHolder->EditorWndProcHook(this, Message);
        if (Message.Result != 0)
            return;
        // The first click of a double-click may hit the grid, which then puts the edit under the
        // mouse, and the window sees the second as a single click. Comparing it with the grid's
        // last press turns it into a double-click. The time difference is unsigned, so a wrap of
        // the tick counter does no harm.
        if (Message.Msg == WM_LBUTTONDOWN) {
            TPoint pos;
            DWORD time = 0;
            FHolder->LastMouseDown(pos, time);
            TPoint here = ClientToScreen(MessagePoint(Message));
            if (IsDoubleClickAt(pos, here, int(GetMessageTime() - time)))
                Message.Msg = WM_LBUTTONDBLCLK;
        }
    }
    if (MRUDroppedDown() && (RouteMRUKey(Message) || WheelToDropDown(Message, FMRUListbox)))
        return;
    TCustomMaskEdit::WndProc(Message);
}

bool TCustomDBEditEh::WheelToDropDown(TMessage& Message, TWinControl* DropDown)
{
    return WheelToDropDownEh(Message, DropDown);
}

bool TCustomDBEditEh::CloseDropDownOutside(TMessage& Message, TWinControl* DropDown)
{
    // Focus moving into the drop-down itself keeps it open. The result is still false for this
    // message, so the caller goes on handling it.
    if (Message.Msg == WM_KILLFOCUS && HWND(Message.WParam) != DropDown->Handle())
        CloseUp(false);
    if (Message.Msg != CM_CANCELMODE)
        return false;
    // Calls this class's version by name, so an override that uses this helper is not entered
    // again. The true returned below tells the caller that the message has been dealt with.
    TCustomDBEditEh::WndProc(Message);
    auto* sender = reinterpret_cast<TControl*>(Message.LParam);
    const bool inside = sender == this || ContainsControl(sender) || sender == DropDown ||
                        DropDown->ContainsControl(sender);
    if (!inside)
        CloseUp(false);
    return true;
}

// If validation, the exit handler or the write throws, SetFocused is not reached and the edit
// keeps both its editing state and the typed text.
void TCustomDBEditEh::HandleExit()
{
    if (!IsDesigning(this))
        ValidateEdit();
    DoExit();
    try {
        FDataLink->UpdateRecord();
    } catch (...) {
        // The focus manager keeps the focus here; the text is offered for correction.
        SelectAll();
        throw;
    }
    // Only now may the link be reset: before the write, the reset would replace the typed text
    // with the field's old value.
    SetFocused(false);
}

// The typed character's text is kept for the key handlers while the character is handled.
void TCustomDBEditEh::TypedChar(TMessage& Message)
{
    FTypedCharText = QString(QChar(char16_t(Message.WParam)));
    try {
        TCustomMaskEdit::Dispatch(Message);
    } catch (...) {
        // Cleared on this path too, or later key handlers would find a character that is no longer
        // being handled.
        FTypedCharText.clear();
        throw;
    }
    FTypedCharText.clear();
}

LRESULT TCustomDBEditEh::DialogCode()
{
    LRESULT code = DLGC_WANTARROWS | DLGC_HASSETSEL | DLGC_WANTCHARS;
    if (FWantTabs)
        code |= DLGC_WANTTAB;
    if (FWantReturns)
        code |= DLGC_WANTALLKEYS;
    // If the grid wants Tab, the edit claims it as well, so the key arrives in KeyDown, where the
    // grid sees it first.
    if (FInplaceEditHolder && (FInplaceEditHolder->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB))
        code |= DLGC_WANTTAB;
    return code;
}

// Enter and Esc choose from the recent texts while one is selected; Esc restores a changed text.
bool TCustomDBEditEh::WantsSpecialKey(WORD Key)
{
    bool mruChoice = MRUDroppedDown() && FMRUListbox->GetItemIndex() >= 0;
    return ((Key == VK_RETURN || Key == VK_ESCAPE) && mruChoice) ||
           (Key == VK_ESCAPE && GetModified());
}

// A press outside the edit and its list of recent texts closes the list.
void TCustomDBEditEh::CloseMRUOnCancelMode(TControl* Sender)
{
    bool inside = Sender == this || ContainsControl(Sender) ||
                  (FMRUListbox && (Sender == FMRUListbox || FMRUListbox->ContainsControl(Sender)));
    if (MRUDroppedDown() && !inside)
        FMRUList->CloseUp(false);
}

void TCustomDBEditEh::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CHAR:
        return TypedChar(Message);
    case WM_GETDLGCODE:
        Message.Result = DialogCode();
        return;
    case CM_WANTSPECIALKEY:
        // The inherited answer comes first and is only ever raised to 1, so a key it claimed stays
        // claimed.
        TCustomMaskEdit::Dispatch(Message);
        if (WantsSpecialKey(WORD(Message.WParam)))
            Message.Result = 1;
        return;
    // These change the text without a key press, for example from a context menu, so the dataset
    // enters edit state before the window acts.
    case WM_PASTE:
    case WM_CUT:
    case WM_UNDO:
        if (!FReadOnly)
            FDataLink->Edit();
        return TCustomMaskEdit::Dispatch(Message);
    case CN_COMMAND:
        // The change is reported while the message that caused it is still being handled, so it is
        // only noted here; DefaultHandler refreshes the list afterwards.
        if (HIWORD(Message.WParam) == EN_CHANGE)
            FTextChangePending = true;
        return TCustomMaskEdit::Dispatch(Message);
    case CM_ENTER:
        // Set before the inherited handling, so code run on entering already finds the editing
        // text.
        SetFocused(true);
        TCustomMaskEdit::Dispatch(Message);
        return;
    case CM_EXIT:
        return HandleExit();
    case WM_SIZE:
        TCustomMaskEdit::Dispatch(Message);
        LayoutButtons();
        UpdateEditRect();
        return;
    case WM_SETFOCUS:
        TCustomMaskEdit::Dispatch(Message);
        UpdateBorderState();
        Invalidate();
        return;
    case WM_KILLFOCUS:
        TCustomMaskEdit::Dispatch(Message);
        // Focus going to the list of recent texts itself does not close it.
        if (MRUDroppedDown() && HWND(Message.WParam) != FMRUListbox->Handle())
            FMRUList->CloseUp(false);
        UpdateBorderState();
        Invalidate();
        return;
    case WM_NCPAINT:
        if (FFlat && FCtl3D && FBorderStyle == bsSingle)
            return PaintFlatBorder(HDC(Message.WParam), FBorderActive);
        return TCustomMaskEdit::Dispatch(Message);
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        TCustomMaskEdit::Dispatch(Message);
        // Messages about a child control carry that control in LParam and are ignored; only the
        // edit's own enter and leave count.
        if (Message.LParam == 0 || Message.LParam == LPARAM(this)) {
            FMouseInside = Message.Msg == CM_MOUSEENTER;
            UpdateBorderState();
        }
        return;
    case CM_COLORCHANGED:
    case CM_ENABLEDCHANGED:
        TCustomMaskEdit::Dispatch(Message);
        UpdateButtonsState();
        return;
    case CM_FONTCHANGED:
        TCustomMaskEdit::Dispatch(Message);
        if (FControlStyle.Contains(csFixedHeight) && !IsLoading(this))
            FitHeightToFont();
        UpdateEditRect();
        return;
    case CM_SYSCOLORCHANGE:
        TCustomMaskEdit::Dispatch(Message);
        ClearButtonsBitmapCache();
        return;
    case CM_EDITIMAGECHANGEDEH:
        // The image width is worked out in CreateWnd, so an existing window is made anew; without
        // one, the next creation picks up the change.
        if (HandleAllocated())
            RecreateWnd();
        return;
    case CM_DROPDOWNCLOSEDEH:
        return;
    case CM_GETDATALINK:
        // The link stays owned by the edit; whoever asks must not delete it.
        Message.Result = LRESULT(FDataLink.get());
        return;
    case CM_CANCELMODE:
        TCustomMaskEdit::Dispatch(Message);
        return CloseMRUOnCancelMode(reinterpret_cast<TControl*>(Message.LParam));
    default:
        TCustomMaskEdit::Dispatch(Message);
    }
}

void TCustomDBEditEh::DefaultHandler(TMessage& Message)
{
    // Line feeds, and Enter or Tab characters that the edit does not want, stop here, so the
    // window neither inserts them nor beeps.
    if (Message.Msg == WM_CHAR) {
        ushort code = ushort(Message.WParam);
        if ((code == 13 && !FWantReturns) || (code == 9 && !FWantTabs) || code == 10)
            return;
    }
    // Covers presses, releases and double-clicks of the left, right and middle buttons, but not
    // moves or the wheel. Over the buttons or the image they are kept from the text, so the caret
    // stays put. With the mouse captured by the edit, a drag begun in the text still gets its
    // release there.
    if (Message.Msg >= WM_LBUTTONDOWN && Message.Msg <= WM_MBUTTONDBLCLK &&
        GetCapture() != (HandleAllocated() ? Handle() : nullptr)) {
        TPoint point = MessagePoint(Message);
        TRect buttons = GetEditButtonsRect();
        TRect image = GetImageRect();
        if (buttons.Contains(point) || image.Contains(point))
            return;
    }
    TCustomMaskEdit::DefaultHandler(Message);
    // The list follows what the user's message did to the text.
    if (FTextChangePending) {
        // Cleared before the refresh, so messages handled during it do not start another one for
        // the same change.
        FTextChangePending = false;
        RefreshMRUDropDown();
    }
}

// Of the properties published here, WantReturns and WantTabs each act in two places: DialogCode
// claims the key when on, and DefaultHandler drops its character when off.
LT_BEGIN_CLASS(TDBEditEh, TCustomDBEditEh)
    LT_DB_EDIT_PUBLISHED
    LT_DB_TEXT_EDIT_PUBLISHED
    LT_PROPERTY(PasswordChar, GetPasswordChar, SetPasswordChar)
    LT_PROPERTY_DEFAULT(WantReturns, GetWantReturns, SetWantReturns, false)
    LT_PROPERTY_DEFAULT(WantTabs, GetWantTabs, SetWantTabs, false)
LT_END_CLASS
