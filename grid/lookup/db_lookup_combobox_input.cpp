// TCustomDBLookupComboboxEh: typing in its two styles, the keys, the wheel, the mouse on the text
// and the drop-down data grid.
#include "editors/drop_down_window.h"
#include "editors/size_grip.h"
#include "grid/columns/grid_columns.h"
#include "grid/lookup/db_lookup_combobox.h"
#include "grid/lookup/popup_data_grid.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/forms/clipboard.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/keyboard.h"
#include "platform/winapi/message_queue.h"

namespace {

// Accepts string fields that are stored or internally calculated. Lookup and plain calculated
// fields fail, so IncrementalSearch ignores typing when one of them is the shown field.
bool IsTextField(const TField* Field)
{
    const TFieldType type = Field->GetDataType();
    const TFieldKind kind = Field->GetFieldKind();
    return (kind == fkData || kind == fkInternalCalc) && (type == ftString || type == ftWideString);
}

// The range test relies on the consecutive Windows message numbers. It covers press, release and
// double-click of the left, right and middle buttons; WM_MOUSEMOVE lies just below it and
// WM_MOUSEWHEEL just above.
bool IsMouseButtonMessage(UINT Msg)
{
    return Msg >= WM_LBUTTONDOWN && Msg <= WM_MBUTTONDBLCLK;
}

} // namespace

// ---- typing -------------------------------------------------------------------------------------

void TCustomDBLookupComboboxEh::IncrementalSearch(const QString& Typed)
{
    // CanEditValue(true) stands last because it tries to start an edit, which must not happen when
    // the shown field cannot be searched.
    if (!FShownListField || !IsTextField(FShownListField) || !CanEditValue(true))
        return;
    // With "Berlin" shown and "lin" selected, the selection grows from 3 to 4 and "Be" counts as
    // typed. With all 6 characters selected it restarts at 1, leaving "Berli". Neither case
    // searches or changes the key.
    if (Typed == QStringLiteral("\b")) {
        // The typed part shrinks by one character: the completed tail grows by one.
        const int size = int(GetText().size());
        SelectTail(GetSelLength() == size ? 1 : GetSelLength() + 1);
        return;
    }
    // The selected tail is only a completion, so it is dropped: "Ber" before a selected "lin" plus
    // a typed "g" searches for "Berg". An empty Typed searches for the head alone.
    FindListText(GetText().left(GetSelStart()) + Typed, true);
}

// After an edit of the free text: the text is searched as a whole, and a record found keeps the
// caret where it was with the rest selected.
void TCustomDBLookupComboboxEh::SearchWholeText()
{
    // Taken before the search, because a record found can replace the text and move the caret.
    const int start = GetSelStart();
    if (!FindListText(GetText(), false))
        return;
    SetSelStart(start);
    SetSelLength(int(GetText().size()) - start);
}

// In csDropDownEh the edit pastes by itself and the result is searched as a whole. In
// csDropDownListEh nothing is inserted: the clipboard text is handled like typed characters and
// looked up as the start of a value.
void TCustomDBLookupComboboxEh::PasteForSearch(TMessage& Message)
{
    if (!GetReadOnly())
        FDataLink->Edit();
    if (FStyle == csDropDownEh) {
        TCustomDBEditEh::Dispatch(Message);
        return SearchWholeText();
    }
    const QString text = Clipboard()->GetAsText();
    if (!text.isEmpty())
        IncrementalSearch(text);
}

void TCustomDBLookupComboboxEh::KeyPress(QChar& Key)
{
    // The base goes first and may consume the key by clearing it; nothing is searched then.
    TCustomDBEditEh::KeyPress(Key);
    if (Key.isNull())
        return;
    // Backspace needs its own branch ahead of the control character test below, which would
    // otherwise let it through to the edit. In csDropDownEh it does pass, and Dispatch searches
    // afterwards.
    if (Key == QChar(8) && FStyle == csDropDownListEh) {
        IncrementalSearch(QStringLiteral("\b"));
        Key = QChar();
        return;
    }
    if (Key.unicode() <= 31)
        return;
    // The list opens before the search, so the first typed character already moves within the
    // visible list.
    if (FDropDownBox->GetAutoDrop() && FListActive && !FDroppedDown)
        DropDown();
    if (FStyle == csDropDownListEh) {
        const QString typed = GetTypedCharText();
        IncrementalSearch(typed.isEmpty() ? QString(Key) : typed);
        // Cleared whether or not a record was found, so that the edit does not insert the
        // character as well.
        Key = QChar();
    }
}

// ---- keys ---------------------------------------------------------------------------------------

bool TCustomDBLookupComboboxEh::RouteDropDownKey(WORD Key, TShiftState Shift)
{
    // Ctrl is routed along with the paging keys so that the grid sees it go down; KeyUp sends the
    // matching release. Home and End go to the grid only with Ctrl, as without it they move the
    // caret in the text.
    const bool paging =
        Key == VK_CONTROL || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN;
    const bool ends = (Key == VK_HOME || Key == VK_END) && Shift.Contains(ssCtrl);
    if (!FDroppedDown || (!paging && !ends))
        return false;
    FPopupGrid->Perform(WM_KEYDOWN, Key, 0);
    return true;
}

void TCustomDBLookupComboboxEh::KeyDown(WORD& Key, TShiftState Shift)
{
    TCustomDBEditEh::KeyDown(Key, Shift);
    if (Key == 0)
        return;
    TSpecRowEh* row = SpecRow();
    // The special row's shortcut is tested before the other keys, so it wins over stepping and
    // deleting. The text comes from the row's own cell, since its value need not belong to a
    // record of the list.
    if (FListActive && row->GetVisible() && row->GetShortCut() == ShortCut(Key, Shift)) {
        AssignKeyValue(row->GetValue());
        ShowText(row->GetCellText(FListFieldIndex));
        SelectWholeText();
        Key = 0;
        return;
    }
    // The closed state is tested before CanEditValue(true), so arrows in an open list do not start
    // an edit here; they fall through to RouteDropDownKey and only browse.
    if (FListActive && (Key == VK_UP || Key == VK_DOWN) && !FDroppedDown && CanEditValue(true)) {
        StepListValue(Key == VK_UP);
        Key = 0;
        return;
    }
    if (RouteDropDownKey(Key, Shift)) {
        Key = 0;
        return;
    }
    // Delete clears the key at once if no bound key field is required, which includes an unbound
    // control. With a required field the whole text must be selected: 3 of 6 characters selected
    // changes nothing, all 6 clears it. The key is swallowed in both cases.
    if (Key == VK_DELETE && FStyle == csDropDownListEh && CanEditValue(true)) {
        const bool required = std::any_of(FDataKeyFields.begin(), FDataKeyFields.end(),
                                          [](TField* field) { return field->GetRequired(); });
        const bool wholeSelected = GetSelLength() == int(GetText().size());
        if (!required || wholeSelected) {
            AssignKeyValue(Variant::Null());
            ShowText(QString());
        }
        Key = 0;
    }
}

void TCustomDBLookupComboboxEh::KeyUp(WORD& Key, TShiftState Shift)
{
    TCustomDBEditEh::KeyUp(Key, Shift);
    if (FDroppedDown && Key == VK_CONTROL)
        FPopupGrid->Perform(WM_KEYUP, Key, 0);
}

void TCustomDBLookupComboboxEh::StepListValue(bool Up)
{
    if (!CanEditValue(true) || !FListLink->GetActive())
        return;
    TDataSet* list = ListDataSet();
    // The list may stand on another record, so it is first moved to the current key and the step
    // counts from there. A key that is not found leads to the first record in either direction.
    if (!FindKeyInList())
        list->First();
    else if (Up)
        list->Prior();
    else
        list->Next();
    AssignKeyValue(ListRecordKey());
    if (Focused())
        SelectWholeText();
}

// ---- messages -----------------------------------------------------------------------------------

void TCustomDBLookupComboboxEh::WndProc(TMessage& Message)
{
    // Active only while the list is open. A true result from either helper means the message is
    // used up and must not reach the edit; the second helper runs only if the first declined.
    if (FDroppedDown &&
        (WheelToDropDown(Message, FPopupGrid) || CloseDropDownOutside(Message, FPopupGrid)))
        return;
    TCustomDBEditEh::WndProc(Message);
}

void TCustomDBLookupComboboxEh::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CHAR: {
        // The base runs first so that the text already holds the new character when it is
        // searched. The code is read afterwards, so a character zeroed on the way starts no
        // search.
        TCustomDBEditEh::Dispatch(Message);
        const ushort code = ushort(Message.WParam);
        const bool modifier = GetKeyState(VK_MENU) < 0 || GetKeyState(VK_CONTROL) < 0;
        if (FStyle != csDropDownEh || code == 0 || modifier)
            return;
        const int size = int(GetText().size());
        // Typing at the end completes: "Ber" can become "Berlin" with "lin" selected. Backspace is
        // excluded, or the character just removed would be completed again. Edits elsewhere in the
        // text need a full match.
        if (GetSelStart() == size && GetSelLength() == 0 && code != 8)
            return IncrementalSearch(QString());
        return SearchWholeText();
    }
    case WM_KEYDOWN:
        TCustomDBEditEh::Dispatch(Message);
        // Delete changes the text without producing a WM_CHAR, so the search has to follow here.
        // The same holds for WM_CUT below.
        if (FStyle == csDropDownEh && Message.WParam == VK_DELETE)
            SearchWholeText();
        return;
    case WM_CUT:
        TCustomDBEditEh::Dispatch(Message);
        if (FStyle == csDropDownEh)
            SearchWholeText();
        return;
    case WM_PASTE:
        return PasteForSearch(Message);
    default:
        TCustomDBEditEh::Dispatch(Message);
    }
}

// ---- the mouse ----------------------------------------------------------------------------------

// The text of a csDropDownListEh control acts as one button; the edit-button strip is the
// buttons' own in both styles.
bool TCustomDBLookupComboboxEh::WithheldMouse(const TMessage& Message)
{
    if (!IsMouseButtonMessage(Message.Msg))
        return false;
    // True keeps the message from the edit window's own processing, which would place the caret or
    // start a selection.
    return FStyle == csDropDownListEh || GetEditButtonsRect().Contains(MessagePoint(Message));
}

void TCustomDBLookupComboboxEh::DefaultHandler(TMessage& Message)
{
    if (!WithheldMouse(Message))
        return TCustomDBEditEh::DefaultHandler(Message);
    // Windows derives WM_CONTEXTMENU from the button release in its default processing. The
    // release is withheld here, so the message is sent by hand, with the point in screen
    // coordinates.
    if (Message.Msg == WM_RBUTTONUP)
        SendMessage(Handle(), WM_CONTEXTMENU, WPARAM(Handle()),
                    PointToLParam(ClientToScreen(MessagePoint(Message))));
    const bool onButtons = GetEditButtonsRect().Contains(MessagePoint(Message));
    if (FStyle == csDropDownListEh && Message.Msg == WM_LBUTTONDOWN && !onButtons &&
        ButtonEnabled() && !FDropDownOpen) {
        // Set before opening, so that the Click ending this same press does not close the list
        // again.
        FPressOpenedDropDown = true;
        DropDown();
    }
}

void TCustomDBLookupComboboxEh::Click()
{
    TCustomDBEditEh::Click();
    // The first click opens on the press and only clears the flag here; a second click finds the
    // list open and the flag clear, and closes it without taking a value.
    if (FStyle == csDropDownListEh && ButtonEnabled() && FDropDownOpen && !FPressOpenedDropDown)
        CloseUp(false);
    FPressOpenedDropDown = false;
}

void TCustomDBLookupComboboxEh::ButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y)
{
    TCustomDBEditEh::ButtonMouseMove(Sender, Shift, X, Y);
    ForwardCapturedMouse(static_cast<TControl*>(Sender), X, Y);
}

// A press on the control dragged into the list: the grid takes over the press there.
void TCustomDBLookupComboboxEh::ForwardCapturedMouse(TControl* From, int X, int Y)
{
    TControl* captured = GetCaptureControl();
    if (!FDroppedDown || (captured != this && captured != EditButtonControl()))
        return;
    // X and Y are relative to From, which may be the button rather than this control, hence the
    // detour through screen coordinates.
    const TPoint p = FPopupGrid->ScreenToClient(From->ClientToScreen(TPoint(X, Y)));
    if (!FPopupGrid->DataAreaRect().Contains(p))
        return;
    // The holder must give up the mouse capture before the grid gets its simulated press, or the
    // rest of the drag would not reach the grid.
    captured->Perform(WM_CANCELMODE, 0, 0);
    FPopupGrid->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
}

// ---- the drop-down ------------------------------------------------------------------------------

int TCustomDBLookupComboboxEh::DropDownRows()
{
    const int rows = FDropDownBox->GetRows();
    TDataSet* list = ListDataSet();
    if (!list->IsSequenced())
        return rows;
    // With 7 rows set, 3 records give 3 rows and 20 give 7. An empty list keeps all 7, as does a
    // dataset that is not sequenced, whose count is not consulted.
    const int count = list->GetRecordCount();
    return count > 0 && count < rows ? count : rows;
}

void TCustomDBLookupComboboxEh::PrepareDropDownGrid()
{
    TPopupDataGridEh* grid = FPopupGrid;
    // No key is set while the fields and the source change; SizeDropDownGrid puts the real one in
    // once the list is attached.
    grid->SetKeyValue(Variant::Null());
    grid->SetSpecRow(SpecRow());
    grid->SetColor(GetColor());
    grid->SetFont(GetFont());
    grid->SetShowTitles(FDropDownBox->GetShowTitles());
    grid->SetUseMultiTitle(FDropDownBox->GetUseMultiTitle());
    grid->SetReadOnly(!CanEditValue(false));
    grid->SetDisplayRows(DropDownRows());
    grid->SetKeyField(KeyFieldNames());
    QStringList names;
    for (TField* field : FListFieldList)
        names.append(field->GetFieldName());
    grid->SetListField(names.join(QLatin1Char(';')));
    // The position is looked up again among the fields actually bound, because the names passed
    // above are built from that list and not from FListField.
    grid->SetListFieldIndex(int(FListFieldList.indexOf(FShownListField)));
    // Fitting stays off so that the columns keep their own widths, which SizeDropDownGrid measures
    // when the width setting is -1.
    grid->SetAutoFitColumns(false);
    grid->SetListSource(FListLink->GetDataSource());
}

void TCustomDBLookupComboboxEh::SizeDropDownGrid()
{
    const int wanted = FDropDownBox->GetWidth();
    int width = GetWidth();
    // -1 fits the columns, adding the part of the grid outside its client area; a positive value
    // is taken as is; anything else means the control's width. The result is never narrower than
    // the control: 80 on a control of 120 gives 120.
    if (wanted == -1)
        width = FPopupGrid->ColumnsWidth() + FPopupGrid->GetWidth() - FPopupGrid->ClientWidth();
    else if (wanted > 0)
        width = wanted;
    FPopupGrid->SetWidth(std::max(width, GetWidth()));
    FPopupGrid->SetAutoFitColumns(FDropDownBox->GetAutoFitColWidths());
    FPopupGrid->SetKeyValue(FKeyValue);
    FPopupGrid->SetReadOnly(!CanEditValue(false));
}

void TCustomDBLookupComboboxEh::DropDown()
{
    if (FDroppedDown || !FListActive)
        return;
    if (!Focused() && CanFocus())
        SetFocus();
    // Raised before the grid is prepared, so changes a handler makes to the drop-down settings
    // still apply to this opening.
    if (FOnDropDown)
        FOnDropDown(this);
    PrepareDropDownGrid();
    SizeDropDownGrid();
    // Reset and hooked after the preparation, so that only column moves made while the list is
    // open are recorded for CloseUp.
    FDropDownColumnsMoved = false;
    FPopupGrid->FOnColumnMoved = [this](TObject*, int, int) { FDropDownColumnsMoved = true; };
    // The list opens from the side a reader starts at: a right-aligned number still reads
    // left to right.
    TDropDownAlign align = FDropDownBox->GetAlign();
    if (GetText().isRightToLeft() && align != daCenter)
        align = align == daLeft ? daRight : daLeft;
    TPoint pos;
    PlaceDropDownUnderEditEh(this, FPopupGrid, int(align), pos);
    FPopupGrid->SetBounds(pos.x, pos.y, FPopupGrid->GetWidth(), FPopupGrid->GetHeight());
    FPopupGrid->SetVisible(true);
    FPopupGrid->HandleNeeded();
    FPopupGrid->SizeGrip()->SetGripVisible(FDropDownBox->GetSizable());
    FPopupGrid->SetDisplayRows(FPopupGrid->GetDisplayRows());
    FDroppedDown = true;
    Invalidate();
    // Cleared after the sizing done here, so that CloseUp stores rows and width only if the grid
    // was resized while open.
    FPopupGrid->SetWasResized(false);
    TCustomDBEditEh::DropDown();
    FDropDownOpen = true;
}

void TCustomDBLookupComboboxEh::CloseUp(bool Accept)
{
    if (!FDroppedDown)
        return;
    if (GetCapture())
        SendMessage(GetCapture(), WM_CANCELMODE, 0, 0);
    // Read before the list source is detached from the grid below, while the grid's key still
    // reflects the choice.
    const Variant chosen = FPopupGrid->GetKeyValue();
    FPopupGrid->SetVisible(false);
    FDroppedDown = false;
    if (FPopupGrid->WasResized()) {
        FDropDownBox->SetRows(FPopupGrid->GetDisplayRows());
        FDropDownBox->SetWidth(FPopupGrid->GetWidth());
    }
    FPopupGrid->FOnColumnMoved = nullptr;
    FPopupGrid->SetAutoFitColumns(false);
    FPopupGrid->SetListSource(nullptr);
    // A new column order becomes the control's own list fields, unless the columns are customized.
    // The special row's texts are copied too, since they are matched to the columns by position.
    if (FDropDownColumnsMoved && FPopupGrid->GetColumns()->State() != csCustomized) {
        FListFieldIndex = FPopupGrid->GetListFieldIndex();
        FListField = FPopupGrid->GetListField();
        SpecRow()->SetCellsText(FPopupGrid->GetSpecRow()->GetCellsText());
    }
    Invalidate();
    FDropDownOpen = false;
    TCustomDBEditEh::CloseUp(Accept);
    // If the edit is refused, the choice is dropped and the old key stays.
    if (Accept && CanEditValue(true)) {
        AssignKeyValue(chosen);
        if (SpecRowShown())
            ShowText(SpecRow()->GetCellText(FListFieldIndex));
        SelectWholeText();
    }
    // Browsing the open list moved the list dataset: it goes back to the key's record, which is
    // the record the programs read after a close-up.
    FindKeyInList();
    if (FStyle == csDropDownEh && HandleAllocated())
        SelectWholeText();
    // Comes last, when the list stands on the key's record again. Accept is passed on unchanged,
    // even if the edit was refused.
    if (FOnCloseUp)
        FOnCloseUp(this, Accept);
}
