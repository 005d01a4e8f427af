/*
 * Runs a database edit that takes its value from a drop-down list, in two modes. Without key items
 * the text itself is the value; with them the value is a key and the text is the item at the same
 * index, which can be searched for but not freely typed. FItemIndex, FKeyValue and the text have
 * to agree, so SetItemIndex, InternalSetValue and InternalSetText each start from one of them and
 * bring the others along, and FollowItemIndex passes the index to the image and the open list.
 * DataChanged brings values in from the data link and UpdateFieldFromText hands them back. Arrow
 * keys, completed text and a chosen row go through SetItemIndex once editing is granted.
 */
#include "editors/db_combo_box.h"

#include "editors/key_values.h"
#include "editors/popup_listbox.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/graphics.h"
#include "platform/forms/image_list.h"
#include "platform/rtl/collation.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/keyboard.h"
#include "platform/winapi/message_queue.h"

// ---- TDropDownBoxEh -----------------------------------------------------------------------------

LT_BEGIN_CLASS(TDropDownBoxEh, TPersistent)
    LT_PROPERTY_DEFAULT(Align, GetAlign, SetAlign, daLeft)
    LT_PROPERTY_DEFAULT(AutoDrop, GetAutoDrop, SetAutoDrop, false)
    LT_PROPERTY_DEFAULT(Rows, GetRows, SetRows, 7)
    LT_PROPERTY_DEFAULT(Sizable, GetSizable, SetSizable, false)
    LT_PROPERTY_DEFAULT(Width, GetWidth, SetWidth, 0)
LT_END_CLASS

void TDropDownBoxEh::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TDropDownBoxEh>(Source);
    // A source that is not a drop-down box is left to the base class to deal with.
    if (!source)
        return TPersistent::Assign(Source);
    FAlign = source->FAlign;
    FAutoDrop = source->FAutoDrop;
    FRows = source->FRows;
    FSizable = source->FSizable;
    FWidth = source->FWidth;
}

// ---- TCustomDBComboBoxEh ------------------------------------------------------------------------

LT_BEGIN_CLASS(TCustomDBComboBoxEh, TCustomDBEditEh)
LT_END_CLASS

TCustomDBComboBoxEh::TCustomDBComboBoxEh(TComponent* AOwner)
    : TCustomDBEditEh(AOwner), FDropDownBox(std::make_unique<TDropDownBoxEh>()),
      FItems(std::make_unique<TStringList>()), FKeyItems(std::make_unique<TStringList>())
{
    FItems->SetOnChange([this](TObject*) { ItemsChanged(); });
    FKeyItems->SetOnChange([this](TObject*) { KeyItemsChanged(); });
    // During the base constructor a virtual call cannot reach this class, so the button is made
    // again here, where NewEditButton gives the combo's own kind.
    RecreateEditButton();
    UpdateKeyMode();
}

TCustomDBComboBoxEh::~TCustomDBComboBoxEh()
{
    // The handlers capture this, so they are removed before the lists are destroyed.
    FItems->SetOnChange(nullptr);
    FKeyItems->SetOnChange(nullptr);
}

std::unique_ptr<TEditButtonEh> TCustomDBComboBoxEh::NewEditButton()
{
    return std::make_unique<TVisibleEditButtonEh>(static_cast<TWinControl*>(this));
}

void TCustomDBComboBoxEh::SetImages(TCustomImageList* Value)
{
    FEditImage->SetImages(Value);
    FEditImage->SetVisible(Value != nullptr);
}

TAlignment TCustomDBComboBoxEh::DefaultAlignment()
{
    // In key mode the text shown is an item, so the alignment that suits the field's own data,
    // such as a number's, does not apply.
    return FKeyMode ? taLeftJustify : TCustomDBEditEh::DefaultAlignment();
}

Variant TCustomDBComboBoxEh::CurrentValue()
{
    return FKeyMode ? FKeyValue : TCustomDBEditEh::CurrentValue();
}

bool TCustomDBComboBoxEh::IsValidChar(QChar Ch)
{
    // In key mode typed characters search the items and never reach the field, so letters are
    // accepted even over a numeric key.
    return FKeyMode || TCustomDBEditEh::IsValidChar(Ch);
}

void TCustomDBComboBoxEh::Clear()
{
    if (FKeyMode)
        SetValue(Variant::Null());
    else
        TCustomDBEditEh::Clear();
}

// ---- lists and modes ----------------------------------------------------------------------------

void TCustomDBComboBoxEh::UpdateKeyMode()
{
    // FSearchCount is the number of items that can be chosen. In key mode it is the shorter of the
    // two lists, so each index below it has both a text and a key: 5 items with 3 keys give 3.
    FSearchCount = FItems->Count();
    FKeyMode = false;
    if (FKeyItems->Count() > 0) {
        FKeyMode = true;
        FSearchCount = std::min(FItems->Count(), FKeyItems->Count());
        // The base version is called because this class's own, in key mode, ignores a text that is
        // not among the items.
        TCustomDBEditEh::InternalSetText(QString());
    }
    UpdateReadOnlyState();
}

void TCustomDBComboBoxEh::ItemsChanged()
{
    UpdateKeyMode();
    ItemIndexFromText();
    ResetMaxLength();
}

void TCustomDBComboBoxEh::KeyItemsChanged()
{
    UpdateKeyMode();
    ItemIndexFromText();
    ResetMaxLength();
    // Turning key mode on has emptied the text, and the key may now stand at another index, so the
    // value is loaded again from the data.
    DataChangeCallback();
}

void TCustomDBComboBoxEh::FollowItemIndex()
{
    FEditImage->SetImageIndex(FItemIndex);
    // A closed list is left alone; DropDown gives it the current index when it opens.
    if (FListVisible && FPopupList) {
        FPopupList->SetItemIndex(FItemIndex);
        FPopupList->Invalidate();
    }
}

void TCustomDBComboBoxEh::ItemIndexFromText()
{
    FItemIndex = FItems->IndexOf(GetText());
    FollowItemIndex();
}

void TCustomDBComboBoxEh::SetItemIndex(int Index)
{
    if (Index == FItemIndex)
        return;
    // An index outside the list, -1 included, means no choice: the key becomes Null and the text
    // empty.
    if (Index < 0 || Index >= FSearchCount) {
        FItemIndex = -1;
        FKeyValue = Variant::Null();
    } else {
        FItemIndex = Index;
        if (FKeyMode)
            FKeyValue = Variant(FKeyItems->Strings(Index));
    }
    FollowItemIndex();
    // Going round this class's InternalSetText matters in key mode: it would look the text up
    // again and, with two equal items, fall back to the key of the first.
    TCustomDBEditEh::InternalSetText(FItemIndex >= 0 ? FItems->Strings(FItemIndex) : QString());
}

// ---- value flow ---------------------------------------------------------------------------------

void TCustomDBComboBoxEh::InternalSetValue(const Variant& Value)
{
    if (!FKeyMode) {
        TCustomDBEditEh::InternalSetValue(Value);
        return ItemIndexFromText();
    }
    FKeyValue = Value;
    if (VariantsEqualEh(Value, Variant::Null()) || Value.IsEmpty()) {
        TCustomDBEditEh::InternalSetText(QString());
        FItemIndex = -1;
    } else {
        // Keys are compared as text, so the number 2 finds the key "2". A key without an item
        // shows an empty text, while FKeyValue still holds it and the value is not lost.
        FItemIndex = FKeyItems->IndexOf(VariantToTextEh(Value));
        bool shown = FItemIndex >= 0 && FItemIndex < FSearchCount;
        TCustomDBEditEh::InternalSetText(shown ? FItems->Strings(FItemIndex) : QString());
    }
    FollowItemIndex();
}

void TCustomDBComboBoxEh::InternalSetText(const QString& Text)
{
    if (!FKeyMode) {
        TCustomDBEditEh::InternalSetText(Text);
        return ItemIndexFromText();
    }
    // In key mode a text that is not among the choosable items is ignored and the old value stays.
    int index = FItems->IndexOf(Text);
    if (index < 0 || index >= FSearchCount)
        return;
    // Index and key are set before the text, so whatever the new text sets off already finds the
    // matching key.
    FItemIndex = index;
    FollowItemIndex();
    FKeyValue = Variant(FKeyItems->Strings(index));
    TCustomDBEditEh::InternalSetText(Text);
}

void TCustomDBComboBoxEh::DataChanged()
{
    TField* field = GetField();
    if (field) {
        if (!FEditMaskAssigned)
            FEditMask = field->GetEditMask();
        // A string field's size limits typing only if no limit is set yet: a field of size 20
        // gives 20. In key mode the text is an item, whose length has nothing to do with the
        // field.
        if (!FKeyMode && FMaxLength == 0 && !GetComponentState().Contains(csDesigning) &&
            (field->GetDataType() == ftString || field->GetDataType() == ftWideString))
            SetMaxLength(field->GetSize());
        // Key mode needs the raw text at all times, since the key is looked up by it. Otherwise
        // the raw text is shown only while the user can edit it, and the formatted display text at
        // other times.
        if (FKeyMode || (FEditFocused && FDataLink->CanModify()))
            InternalSetValue(Variant(field->GetText()));
        else
            TCustomMaskEdit::SetText(field->GetDisplayText());
    } else if (IsUnbound()) {
        if (FKeyMode)
            InternalSetValue(FDataLink->GetUnboundValue());
        else
            TCustomMaskEdit::SetText(VariantToTextEh(FDataLink->GetUnboundValue()));
    } else {
        TCustomMaskEdit::SetText(QString());
    }
    // In key mode InternalSetValue has already found the index by key; a search by text could find
    // a different item.
    if (!FKeyMode)
        ItemIndexFromText();
    UpdateTextAlignment();
    // Loading a value is not an edit by the user, so the modified mark that setting the text may
    // leave is cleared.
    SetModified(false);
}

void TCustomDBComboBoxEh::UpdateFieldFromText()
{
    // In key mode the key has to be written, not the item text on show; only an unbound box
    // without keys hands over the edit text as it stands.
    if (!IsUnbound() || FKeyMode)
        FDataLink->SetText(VariantToTextEh(GetValue()));
    else
        FDataLink->SetText(GetEditText());
}

void TCustomDBComboBoxEh::UpdateData()
{
    if (FOnNotInList && FItemIndex == -1) {
        bool recheck = false;
        FOnNotInList(this, GetEditText(), recheck);
    }
    TCustomDBEditEh::UpdateData();
}

void TCustomDBComboBoxEh::ResetMaxLength()
{
    // The field's size limits the key, not the text: a one-character field can hold "M" and show
    // "Married".
    if (FKeyMode) {
        if (FMaxLength != 0)
            SetMaxLength(0);
        return;
    }
    TCustomDBEditEh::ResetMaxLength();
}

void TCustomDBComboBoxEh::UpdateReadOnlyState()
{
    if (!FItems)
        return TCustomDBEditEh::UpdateReadOnlyState();
    // In key mode the edit stays read-only even while the dataset is being edited, because
    // KeyPress turns typed characters into a search.
    SetEditReadOnly(!FDataLink->GetEditing() || FReadOnly || FKeyMode);
}

void TCustomDBComboBoxEh::Change()
{
    TCustomDBEditEh::Change();
    // The text has just changed, so the index is found again; in key mode the key decides the
    // index and the text must not.
    if (!FKeyMode)
        ItemIndexFromText();
}

// ---- searching ----------------------------------------------------------------------------------

int TCustomDBComboBoxEh::FindItemIndex(const QString& Text, bool Partial) const
{
    for (int i = 0; i < FSearchCount; ++i) {
        QString item = FItems->Strings(i);
        // Only as many leading characters as Text has are compared, so "ab" finds "Abacus" and an
        // empty text finds the first item. The first match wins.
        if (Partial)
            item = item.left(Text.size());
        if (AnsiCompareText(item, Text) == 0)
            return i;
    }
    return -1;
}

// Selects the last Length characters, as a selection running back from the end.
void TCustomDBComboBoxEh::SelectTail(int Length)
{
    int size = int(GetText().size());
    // The clamp keeps the selection within the text: in "Boston" a length of 4 selects from 2, and
    // a length of 9 selects it all.
    SetSelStart(size - std::clamp(Length, 0, size));
    SetSelLength(std::clamp(Length, 0, size));
}

bool TCustomDBComboBoxEh::LocateText(const QString& Text, bool Partial)
{
    if (!EditCanModify())
        return false;
    int old = FItemIndex;
    int found = -1;
    try {
        found = FindItemIndex(Text, Partial);
        if (found >= 0) {
            SetItemIndex(found);
            // Selects the part the user did not type: "Bos" finds "Boston", 6 - 3 = 3, so "ton" is
            // selected and the next character replaces it.
            SelectTail(int(GetText().size()) - int(Text.size()));
        } else if (!FKeyMode) {
            SetItemIndex(-1);
        }
    } catch (const std::exception&) {
        // A dataset that refuses the change leaves the item that was shown.
        SetItemIndex(old);
        return false;
    }
    return found != old;
}

bool TCustomDBComboBoxEh::CompleteText(const QString& Typed)
{
    if (!(IsUnbound() || GetField()) || !EditCanModify())
        return false;
    // What stands before the selection is the prefix typed so far: with "ton" selected in
    // "Boston", typing "t" searches for "Bost".
    if (Typed != QStringLiteral("\b"))
        return LocateText(GetText().left(GetSelStart()) + Typed, true);
    // Backspace deletes nothing but widens the selected tail, which shortens the prefix: "ton"
    // becomes "ston" and "Bo" is left. With everything selected it starts again with the last
    // character.
    int size = int(GetText().size());
    if (GetSelLength() == size)
        SelectTail(1);
    else
        SelectTail(GetSelLength() + 1);
    return false;
}

void TCustomDBComboBoxEh::CompleteTypedText(QChar Typed)
{
    if (Typed.isNull() || Typed == u'.' || GetKeyState(VK_CONTROL) < 0)
        return;
    int size = int(GetText().size());
    bool atEnd = GetSelStart() == size && GetSelLength() == 0;
    // After a backspace, or with the caret inside the text, only a whole item is matched;
    // completing here would put the deleted characters straight back.
    if (!atEnd || Typed == QChar(8)) {
        int start = GetSelStart();
        if (LocateText(GetText(), false)) {
            // Locating an item rewrites the text and its selection, so the caret goes back to
            // where the user was typing.
            SetSelStart(start);
            SetSelLength(int(GetText().size()) - start);
        }
        return;
    }
    // The edit has already taken the character, so nothing is added: "Bo" with the caret at its
    // end finds "Boston" and leaves "ston" selected.
    CompleteText(QString());
}

void TCustomDBComboBoxEh::StepItem(bool Up)
{
    if (!EditCanModify())
        return;
    int old = FItemIndex;
    // The ends do not wrap. Without a current item, up goes to the last one (index 3 of 4) and
    // down to the first, since -1 + 1 is 0.
    if (Up) {
        if (FItemIndex > 0)
            SetItemIndex(FItemIndex - 1);
        else if (FItemIndex < 0)
            SetItemIndex(FSearchCount - 1);
    } else if (FItemIndex + 1 < FSearchCount) {
        SetItemIndex(FItemIndex + 1);
    }
    if (FItemIndex != old)
        SelectAll();
}

// ---- keys and mouse -----------------------------------------------------------------------------

void TCustomDBComboBoxEh::KeyPress(QChar& Key)
{
    TCustomDBEditEh::KeyPress(Key);
    // The inherited call may have swallowed the key, and then it must neither open the list nor
    // start a search.
    if (Key.isNull())
        return;
    // The list opens before the search below, so it is already there to follow the item found.
    if (Key.unicode() > 31 && FDropDownBox->GetAutoDrop() && !FListVisible)
        DropDown();
    if (!FKeyMode || FReadOnly)
        return;
    // The search uses the character up: Key is nulled so that the edit does not handle it as well.
    if (Key == QChar(8)) {
        CompleteText(QStringLiteral("\b"));
        Key = QChar();
    } else if (Key.unicode() > 31) {
        CompleteText(GetTypedCharText().isEmpty() ? QString(Key) : GetTypedCharText());
        Key = QChar();
    }
}

void TCustomDBComboBoxEh::KeyDown(WORD& Key, TShiftState Shift)
{
    TCustomDBEditEh::KeyDown(Key, Shift);
    if ((Key == VK_UP || Key == VK_DOWN) && !Shift.Contains(ssAlt)) {
        // Measured before EditCanModify, since entering edit state can reload the text and change
        // the selection.
        bool wholeSelected = GetSelLength() == int(GetText().size());
        EditCanModify();
        // In a word-wrapped edit the arrows are needed to move between lines, so they step through
        // the items only when the whole text is selected.
        if (!FListVisible && !FReadOnly && (!FWordWrap || wholeSelected)) {
            StepItem(Key == VK_UP);
            Key = 0;
        }
    } else if (Key == VK_DELETE && FKeyMode) {
        TField* field = GetField();
        // Delete clears the key only where Null is allowed, that is, unbound or in a field that is
        // not required. The key is used up either way.
        bool optional = IsUnbound() || (field && !field->GetRequired());
        if (optional && EditCanModify() && !FReadOnly) {
            InternalSetValue(Variant::Null());
            FDataLink->Modified();
        }
        Key = 0;
    }
}

// Navigation keys go to the open list by their virtual key; typed characters stay with the edit.
bool TCustomDBComboBoxEh::RouteListKey(TMessage& Message)
{
    if (Message.Msg != WM_KEYDOWN && Message.Msg != WM_SYSKEYDOWN)
        return false;
    WORD key = WORD(Message.WParam);
    TShiftState shift = KeyDataToShiftState(Message.LParam);
    if (GetKeyState(VK_CONTROL) < 0)
        shift.Include(ssCtrl);
    // A shortcut that belongs to one of the buttons comes before the list's navigation.
    if (FindButtonByShortCut(ShortCut(key, shift)))
        return false;
    bool paging = key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN;
    // Home and End alone stay with the edit, where they move the caret; with Ctrl they go to the
    // list.
    bool ends = (key == VK_END || key == VK_HOME) && shift.Contains(ssCtrl);
    if (!paging && !ends)
        return false;
    FPopupList->Perform(WM_KEYDOWN, Message.WParam, Message.LParam);
    return true;
}

void TCustomDBComboBoxEh::WndProc(TMessage& Message)
{
    // The list gets its keys and the wheel first; only then is the message checked for closing the
    // list, and one used up by either step never reaches the edit.
    if (FListVisible && (RouteListKey(Message) || WheelToDropDown(Message, FPopupList)))
        return;
    if (FListVisible && CloseDropDownOutside(Message, FPopupList))
        return;
    TCustomDBEditEh::WndProc(Message);
}

void TCustomDBComboBoxEh::Dispatch(TMessage& Message)
{
    // Pasting in key mode searches for the clipboard text as if it had been typed, since free text
    // has no key.
    if (Message.Msg == WM_PASTE && FKeyMode) {
        QString text = Clipboard()->GetAsText();
        if (!text.isEmpty())
            CompleteText(text);
        return;
    }
    // The edit inserts the character first, because the completion works on the text that results.
    if (Message.Msg == WM_CHAR && !FKeyMode) {
        TCustomDBEditEh::Dispatch(Message);
        CompleteTypedText(QChar(char16_t(Message.WParam)));
        return;
    }
    TCustomDBEditEh::Dispatch(Message);
}

void TCustomDBComboBoxEh::DefaultHandler(TMessage& Message)
{
    bool mouse = Message.Msg >= WM_LBUTTONDOWN && Message.Msg <= WM_MBUTTONDBLCLK;
    if (!FKeyMode || !mouse)
        return TCustomDBEditEh::DefaultHandler(Message);
    // In key mode the text is not edited by the mouse: a press opens or closes the list, and
    // the right button still asks for the context menu.
    if (Message.Msg == WM_RBUTTONUP)
        SendMessage(Handle(), WM_CONTEXTMENU, WPARAM(Handle()),
                    PointToLParam(ClientToScreen(MessagePoint(Message))));
    if (Message.Msg == WM_LBUTTONDOWN && ButtonEnabled()) {
        if (FDropDownOpen) {
            CloseUp(false);
        } else {
            if (!Focused() && CanFocus())
                SetFocus();
            DropDown();
        }
    }
}

// ---- the list -----------------------------------------------------------------------------------

int TCustomDBComboBoxEh::WidestItemWidth()
{
    TFontMeasuringDC dc(GetFont());
    int widest = 0;
    for (int i = 0; i < FSearchCount; ++i) {
        TSize size;
        GetTextExtentPoint32(dc, FItems->Strings(i), &size);
        widest = std::max(widest, int(size.cx));
    }
    // Five pixels are spare, and an image adds its width and a gap of 4: a widest text of 80 with
    // 16-pixel images gives 80 + 5 + 20 = 105.
    widest += 5;
    if (GetImages())
        widest += GetImages()->GetWidth() + 4;
    return widest;
}

void TCustomDBComboBoxEh::DropDown()
{
    if (FListVisible)
        return;
    TCustomDBEditEh::DropDown();
    if (FOnDropDown)
        FOnDropDown(this);
    if (!FPopupList) {
        // The list is made at the first opening and kept for later ones. It is hidden before it
        // gets a parent, so it does not appear before it is placed.
        FPopupList = new TPopupListboxEh(this);
        FPopupList->SetVisible(false);
        FPopupList->SetParent(this);
        // Releasing the left button inside the list accepts the row; releasing it outside closes
        // the list without a choice.
        FPopupList->FOnMouseUp = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
            if (button == mbLeft)
                CloseUp(FPopupList->GetClientRect().Contains(TPoint(x, y)));
        };
    }
    TPopupListboxEh* list = FPopupList;
    list->SetColor(FColor);
    list->SetFont(GetFont());
    list->SetImages(GetImages());
    int rowHeight = list->GetTextHeight();
    // Images set the row height only when at least as tall as the text row: 16 against 13 gives
    // 16.
    if (GetImages() && GetImages()->GetHeight() + 1 > rowHeight && FEditImage->GetUseImageHeight())
        rowHeight = GetImages()->GetHeight();
    list->SetItemHeight(rowHeight);
    TStrings* shown = list->GetItems();
    shown->BeginUpdate();
    shown->Clear();
    // The items are copied afresh at each opening, and only the choosable ones, so a row's number
    // is also its item index.
    for (int i = 0; i < FSearchCount; ++i)
        shown->Add(FItems->Strings(i));
    shown->EndUpdate();
    list->SetItemIndex(FItemIndex);
    // Shows no more rows than there are items, but at least one: with 7 rows set, 3 items give 3
    // and an empty list gives 1.
    list->SetRowCount(std::min(FDropDownBox->GetRows(), std::max(1, FSearchCount)));
    // A width of -1 fits the widest item, 0 or another negative takes the edit's width, and a
    // positive one is used as it is. The list is never narrower than the edit: 80 under an edit of
    // 120 becomes 120.
    int width = FDropDownBox->GetWidth() == -1 ? WidestItemWidth() + list->NonClientHeight()
                : FDropDownBox->GetWidth() < 1 ? FWidth
                                               : FDropDownBox->GetWidth();
    list->SetWidth(std::max(width, FWidth));
    TPoint pos;
    PlaceDropDownUnderEditEh(this, list, int(FDropDownBox->GetAlign()), pos);
    list->SetBounds(pos.x, pos.y, list->GetWidth(), list->GetHeight());
    list->SetVisible(true);
    list->HandleNeeded();
    list->SizeGrip()->SetGripVisible(FDropDownBox->GetSizable());
    list->UpdateScrollBar();
    FListVisible = true;
    // The sizing done above is not the user's, so the mark is cleared; CloseUp keeps the size only
    // when it is set.
    list->SetSizeChangedByUser(false);
    FDropDownOpen = true;
}

void TCustomDBComboBoxEh::ButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y)
{
    TCustomDBEditEh::ButtonMouseMove(Sender, Shift, X, Y);
    if (Sender == EditButtonControl())
        HandDragToList(EditButtonControl(), X, Y);
}

// The button pressed to open the list is dragged onto it: the list takes over the press, so
// the row under the mouse follows it and the release there chooses that row.
void TCustomDBComboBoxEh::HandDragToList(TControl* From, int X, int Y)
{
    if (!FListVisible || GetCaptureControl() != EditButtonControl())
        return;
    // The point is relative to the button, so it goes through screen coordinates to reach the
    // list's own.
    TPoint p = FPopupList->ScreenToClient(From->ClientToScreen(TPoint(X, Y)));
    if (!FPopupList->GetClientRect().Contains(p))
        return;
    // The button has to give up the mouse before the list is sent the press, or the two would both
    // be tracking it.
    EditButtonControl()->Perform(WM_CANCELMODE, 0, 0);
    FPopupList->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
}

void TCustomDBComboBoxEh::CloseUp(bool Accept)
{
    if (!FListVisible)
        return;
    // Whoever holds the mouse lets go of it before the list disappears.
    if (GetCapture())
        SendMessage(GetCapture(), WM_CANCELMODE, 0, 0);
    FPopupList->SetVisible(false);
    // A size the user dragged is stored in the drop-down settings, so the next opening uses it.
    if (FPopupList->SizeChangedByUser()) {
        FDropDownBox->SetRows(FPopupList->GetVisibleRows());
        FDropDownBox->SetWidth(FPopupList->GetWidth());
    }
    // Cleared before the new index is set, so FollowItemIndex does not touch the hidden list.
    FListVisible = false;
    TCustomDBEditEh::CloseUp(Accept);
    FDropDownOpen = false;
    // If the edit is read-only or the dataset refuses to be edited, the list still closes but the
    // value stays.
    if (Accept && !FReadOnly && FDataLink->Edit()) {
        // A list without a selected row clears the value.
        SetItemIndex(FPopupList->GetItemIndex());
        FDataLink->Modified();
        if (Focused())
            SelectAll();
    }
    // Runs last, so the handler sees the list closed and the new value in place.
    if (FOnCloseUp)
        FOnCloseUp(this, Accept);
}

LT_BEGIN_CLASS(TDBComboBoxEh, TCustomDBComboBoxEh)
    LT_DB_EDIT_PUBLISHED
    LT_PROPERTY(DropDownBox, GetDropDownBox, SetDropDownBox)
    LT_PROPERTY(EditButton, GetEditButton, SetEditButton)
    LT_PROPERTY(Images, GetImages, SetImages)
    // The lists go before the text: a key-mode text is found among the items.
    LT_PROPERTY(Items, GetItems, SetItems)
    LT_PROPERTY(KeyItems, GetKeyItems, SetKeyItems)
    LT_DB_TEXT_EDIT_PUBLISHED
    LT_EVENT(OnButtonClick)
    LT_EVENT(OnButtonDown)
    LT_EVENT(OnCloseUp)
    LT_EVENT(OnDropDown)
    LT_EVENT(OnNotInList)
LT_END_CLASS
