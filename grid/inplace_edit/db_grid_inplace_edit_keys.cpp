// TDBGridInplaceEdit: typing, pasting and deleting in list columns, the keys that open, steer and
// close the drop-downs, the focus and the mouse.
#include "editors/calculator.h"
#include "editors/popup_listbox.h"
#include "editors/popup_month_calendar.h"
#include "grid/db_grid.h"
#include "grid/grid_data_link.h"
#include "grid/grid_unit.h"
#include "grid/inplace_edit/db_grid_inplace_edit.h"
#include "grid/lookup/popup_data_grid.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/shortcuts.h"
#include "platform/rtl/collation.h"
#include "platform/winapi/keyboard.h"
#include "platform/winapi/message_queue.h"

#include <QScopeGuard>

// ---- completion ---------------------------------------------------------------------------------

int TDBGridInplaceEdit::StringsLocate(TStrings* List, const QString& Text, bool Partial)
{
    for (int i = 0; i < List->Count(); ++i) {
        const QString line = List->Strings(i);
        if (AnsiCompareText(Partial ? line.left(Text.size()) : line, Text) == 0)
            return i;
    }
    return -1;
}

// The lookup style alone is not enough: the style can be set on a column that has no list dataset,
// and then typing has to go the ordinary way.
bool TDBGridInplaceEdit::IsLookupStyleWithList(TColumnEh* Column) const
{
    return FStyle == ebkLookup && Column->ListDataSet();
}

// Both tests are needed. A keyed pick list whose button is switched off has the style ebkNone and
// still completes, by its column kind.
bool TDBGridInplaceEdit::IsKeyedOrPickList(TColumnEh* Column) const
{
    return Column->ColumnKind() == ckKeyedPickList || FStyle == ebkPickList;
}

// The link is marked modified only once editing has really begun. The result tells the caller
// whether the dataset let the edit start.
bool TDBGridInplaceEdit::EnterEdit()
{
    TGridDataLinkEh* link = DBGrid()->FDataLink.get();
    link->Edit();
    if (link->GetEditing())
        link->MarkModified();
    return link->GetEditing();
}

// Selects the part the user has not typed, so that the next character replaces it. Typing "ab"
// gives "Abcd" with "cd" selected. When PrefixLength is the whole length, nothing is selected and
// the caret stands at the end.
void TDBGridInplaceEdit::ShowCompletion(const QString& Text, int PrefixLength)
{
    PutText(Text);
    SetSelStart(PrefixLength);
    SetSelLength(int(Text.size()) - PrefixLength);
}

// The lookup grid may not exist, and then there is nothing to move.
void TDBGridInplaceEdit::MoveLookupGridTo(const Variant& Key)
{
    if (FLookupGrid)
        FLookupGrid->SetKeyValue(Key);
}

// Text doubles as the answer: emptied, it tells KeyPress that the character is used up; left as it
// is, the base class types it.
void TDBGridInplaceEdit::CompleteTypedText(QString& Text)
{
    // Control characters such as Enter (13) and Esc (27) are no text to complete and pass through
    // unchanged. Backspace (8) goes on, because list columns have to use it up.
    if (Text.size() == 1 && Text[0].unicode() < 32 && Text[0].unicode() != 8)
        return;
    TColumnEh* column = CurrentColumn();
    TCustomDBGridEh* grid = DBGrid();
    if (!column)
        return;
    const bool backspace = Text == QString(QChar(8));
    // The selection and what follows it are left out, since the selection is normally the tail of
    // the last completion. With "Ab" typed and "cd" selected, a "c" makes the prefix "Abc".
    const QString prefix = GetText().left(GetSelStart()) + Text;
    // In an editable lookup the character is used up whether or not a line matches.
    // CompleteInLookup has then either put in the new text itself or left the old one.
    if (IsLookupStyleWithList(column) && grid->CanEditModify() && grid->CanEditRecord()) {
        if (!backspace)
            CompleteInLookup(column, prefix);
        Text.clear();
        return;
    }
    if (!IsKeyedOrPickList(column) || !grid->CanEditModify())
        return;
    const bool keyed = column->ColumnKind() == ckKeyedPickList;
    // A keyed list uses up the character in each case, and Backspace without a search because
    // BackspaceKey has already done its work on the key press. In a plain pick list a character
    // that matches nothing, and Backspace, are left to ordinary typing.
    if ((backspace ? keyed : CompleteInPickList(column, prefix)) || keyed)
        Text.clear();
}

bool TDBGridInplaceEdit::CompleteInLookup(TColumnEh* Column, const QString& Prefix)
{
    TField* field = Column->GetField();
    TDataSet* list = Column->ListDataSet();
    // Locate also moves the list dataset to the record it finds, and the key and the full text
    // below are read from that record. "ab" finds "Abcd" and so the key 1.
    if (list->Locate(field->GetLookupResultField(), Variant(Prefix),
                     {loCaseInsensitive, loPartialKey})) {
        // When the dataset does not go into edit mode, text, key and list stay as they were.
        if (!EnterEdit())
            return true;
        const Variant key = list->GetFieldValues(field->GetLookupKeyFields());
        ShowCompletion(list->FieldByName(field->GetLookupResultField())->GetText(),
                       int(Prefix.size()));
        SetGridEditText(GetText());
        SetGridEditValue(key);
        MoveLookupGridTo(key);
        return true;
    }
    // Without an OnNotInList handler a text outside the list changes nothing. With one, the text
    // stays as typed and the key becomes Null, so that the old key is not kept beside a new text.
    if (!Column->FOnNotInList || !EnterEdit())
        return false;
    ShowCompletion(Prefix, int(Prefix.size()));
    SetGridEditText(GetText());
    SetGridEditValue(Variant::Null());
    MoveLookupGridTo(Variant::Null());
    return false;
}

// True when a line matched.
bool TDBGridInplaceEdit::CompleteInPickList(TColumnEh* Column, const QString& Prefix)
{
    // A partial search: the beginning typed so far is enough to choose a line.
    const int index = StringsLocate(Column->GetPickList(), Prefix, true);
    if (index >= 0) {
        EnterEdit();
        ShowCompletion(Column->GetPickList()->Strings(index), int(Prefix.size()));
        SetGridEditText(GetText());
        if (FPickListBox)
            FPickListBox->SetItemIndex(index);
        return true;
    }
    // For a plain pick list the false sends the character back to ordinary typing. A keyed list
    // with a handler keeps the text here, with a Null value and no line chosen.
    if (!Column->FOnNotInList || Column->ColumnKind() != ckKeyedPickList)
        return false;
    EnterEdit();
    ShowCompletion(Prefix, int(Prefix.size()));
    SetGridEditText(GetText());
    SetGridEditValue(Variant::Null());
    if (FPickListBox)
        FPickListBox->SetItemIndex(-1);
    return false;
}

void TDBGridInplaceEdit::KeyPress(QChar& Key)
{
    // Ctrl+Enter arrives as a line feed, which has a use only in a wrapping editor.
    if (Key == QChar(10) && !FWordWrap && GetKeyState(VK_CONTROL) < 0) {
        Key = QChar();
        return;
    }
    QString typed(Key);
    CompleteTypedText(typed);
    if (typed.isEmpty()) {
        Key = QChar();
        return;
    }
    TInplaceEdit::KeyPress(Key);
}

// ---- pasting ------------------------------------------------------------------------------------

void TDBGridInplaceEdit::PasteIntoList(TColumnEh* Column)
{
    const QString clip = Clipboard()->GetAsText();
    if (clip.isEmpty())
        return;
    const QString text = GetText();
    const int start = GetSelStart();
    // The text as an ordinary paste would leave it, searched for as a whole. With "Xyz" fully
    // selected and "bc" on the clipboard it is "bc", which completes to "Bcd".
    const QString pasted = text.left(start) + clip + text.mid(start + GetSelLength());
    if (FStyle == ebkLookup) {
        if (Column->ListDataSet())
            CompleteInLookup(Column, pasted);
        return;
    }
    // The search comes first because the two outcomes have different conditions. With no match and
    // no handler neither branch runs, and the cell keeps its text.
    const int index = StringsLocate(Column->GetPickList(), pasted, true);
    if (index >= 0 && DBGrid()->CanEditModify())
        CompleteInPickList(Column, pasted);
    else if (index < 0 && Column->FOnNotInList) {
        EnterEdit();
        ShowCompletion(pasted, int(pasted.size()));
        SetGridEditText(GetText());
        if (FPickListBox)
            FPickListBox->SetItemIndex(-1);
    }
}

// ---- Delete and Backspace in list columns
// ---------------------------------------------------------

QString TDBGridInplaceEdit::TextOfSelectionRemoved()
{
    // With an empty selection the two pieces join up to the unchanged text.
    const QString text = GetText();
    return text.left(GetSelStart()) + text.mid(GetSelStart() + GetSelLength());
}

// Brings the key into line with a text that was just edited by hand. It has to run after PutText,
// because it reads the text back from the editor.
void TDBGridInplaceEdit::SyncEditKeyValue()
{
    TColumnEh* column = CurrentColumn();
    if (!column || !column->CanModifyField(true))
        return;
    SetGridEditText(GetText());
    if (FStyle != ebkLookup)
        return;
    TField* field = column->GetField();
    TDataSet* list = column->ListDataSet();
    // Here the whole text must match, unlike in completion: "Abc" left over from "Abcd" finds
    // nothing and gets a Null key. A missing list dataset gives Null as well.
    const bool found = list && list->Locate(field->GetLookupResultField(), Variant(GetText()),
                                            {loCaseInsensitive});
    SetGridEditValue(found ? list->GetFieldValues(field->GetLookupKeyFields()) : Variant::Null());
}

// The open list shows the line of the text the key handling left.
void TDBGridInplaceEdit::FollowTextInDropDown()
{
    // The lookup branch goes by the grid's key and not by the text, so the callers run
    // SyncEditKeyValue first. A pick list is searched for the whole line, and a mere beginning
    // leaves no line chosen.
    if (FStyle == ebkLookup)
        MoveLookupGridTo(DBGrid()->FLookupKeyValue);
    else if (FPickListBox && CurrentColumn())
        FPickListBox->SetItemIndex(StringsLocate(CurrentColumn()->GetPickList(), GetText(), false));
}

// Returns true on each path, so KeyDown uses up the key even where nothing may be deleted.
bool TDBGridInplaceEdit::DeleteKey(TColumnEh* Column)
{
    // The test for an empty text is needed because a selection of 0 in a text of length 0 would
    // otherwise count as everything selected.
    const bool allSelected = GetSelLength() == GetText().size() && !GetText().isEmpty();
    if (allSelected && Column->CanModifyField(true)) {
        PutText(QString());
        SetGridEditText(QString());
        if (FStyle == ebkLookup) {
            SetGridEditValue(Variant::Null());
            MoveLookupGridTo(Variant::Null());
        }
        return true;
    }
    // Clearing the whole cell is allowed in any case, but a part of a line is a text outside the
    // list, which needs the handler.
    if (!Column->FOnNotInList)
        return true;
    if (Column->CanModifyField(true)) {
        // The caret is read before PutText replaces the text and is set again afterwards.
        const int caret = GetSelStart();
        PutText(TextOfSelectionRemoved());
        SetSelStart(caret);
        SyncEditKeyValue();
        FollowTextInDropDown();
    }
    return true;
}

// KeyDown calls this without asking whether the field can be modified, so the check is made here.
// True comes back on each path, and the key goes no further.
bool TDBGridInplaceEdit::BackspaceKey(TColumnEh* Column)
{
    if (!Column->FOnNotInList) {
        // Nothing is deleted: the caret moves as with Left.
        SetSelStart(std::max(0, GetSelStart() - 1));
        // A selection is dropped as well, so that the caret move leaves none behind.
        SetSelLength(0);
        return true;
    }
    if (!Column->CanModifyField(true))
        return true;
    QString text = TextOfSelectionRemoved();
    int caret = GetSelStart();
    // A selection is deleted by itself; otherwise the character before the caret goes. Lowering
    // caret first gives both the position to remove and the new caret: "L" with the caret at 1
    // loses position 0 and ends empty at 0.
    if (GetSelLength() == 0 && caret > 0)
        text.remove(--caret, 1);
    PutText(text);
    SetSelStart(caret);
    SyncEditKeyValue();
    FollowTextInDropDown();
    return true;
}

// The check with false decides whether the shortcut belongs to the row at all, the one with true
// whether the change goes ahead. If only the first passes, the key is still used up and nothing
// changes.
bool TDBGridInplaceEdit::SpecRowShortCut(TColumnEh* Column, WORD Key, TShiftState Shift)
{
    TSpecRowEh* row = Column->GetDropDownSpecRow();
    if (FStyle != ebkLookup || !row->GetVisible() || row->GetShortCut() != ShortCut(Key, Shift) ||
        !Column->CanModifyField(false))
        return false;
    if (Column->CanModifyField(true)) {
        PutText(row->GetCellText(0));
        SetGridEditText(GetText());
        SetGridEditValue(row->GetValue());
        MoveLookupGridTo(row->GetValue());
        SelectAll();
    }
    return true;
}

void TDBGridInplaceEdit::PressEditButton(TEditButtonEh* Item)
{
    // Control 0 is the column's own button and the added ones follow it, hence the 1. The at()
    // throws if no control was made for the item.
    const int index = Item->Index() + 1;
    TEditButtonControlEh* control = FEditButtonControls.at(size_t(index)).ButtonControl;
    bool autoRepeat = false;
    control->EditButtonDown(false, autoRepeat);
    control->Click();
}

void TDBGridInplaceEdit::KeyDown(WORD& Key, TShiftState Shift)
{
    TColumnEh* column = CurrentColumn();
    TCustomDBGridEh* grid = DBGrid();
    if (!column || !grid)
        return TInplaceEdit::KeyDown(Key, Shift);
    // A plain pick list is not included: its Delete and Backspace edit the text in the ordinary
    // way.
    const bool listColumn = FStyle == ebkLookup || column->ColumnKind() == ckKeyedPickList;
    const TShortCut shortCut = ShortCut(Key, Shift);
    if ((FStyle == ebkEllipsis || FStyle == ebkDropDown) && Key == VK_RETURN &&
        Shift == TShiftState{ssCtrl}) {
        MSG pending;
        // Takes the key's character out of the queue before the handler runs, so that it is not
        // typed into the cell later on.
        PeekMessage(&pending, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE | PM_NOYIELD);
        if (grid->FOnEditButtonClick)
            grid->FOnEditButtonClick(grid);
        Key = 0;
        return;
    }
    // The first branch that fits wins. In a wrapping editor Up and Down skip TInplaceEdit and go
    // straight to the mask edit, to move between lines of text, unless the grid keeps its editor
    // always shown.
    bool used = false;
    if (Key == VK_DELETE && Shift.IsEmpty() && listColumn && column->CanModifyField(false))
        used = DeleteKey(column);
    else if (Key == VK_BACK && listColumn)
        used = BackspaceKey(column);
    else if (FWordWrap && (Key == VK_UP || Key == VK_DOWN) &&
             !grid->GetOptions().Contains(dgAlwaysShowEditor))
        return TCustomMaskEdit::KeyDown(Key, Shift);
    else if ((Key == VK_RETURN && grid->GetOptionsEh().Contains(dghEnterAsTab)) ||
             shortCut == GridUnitSettings().CopyFromPriorRecordKey) {
        grid->KeyDown(Key, Shift);
        used = true;
    } else if (shortCut == GridUnitSettings().IncSearchKey &&
               grid->GetOptionsEh().Contains(dghIncSearch)) {
        grid->IncSearch(QString(), -1, 0);
        used = true;
    } else if (SpecRowShortCut(column, Key, Shift)) {
        used = true;
    } else if (TEditButtonEh* item = FindEditButtonByShortCut(shortCut)) {
        PressEditButton(item);
        used = true;
    }
    if (used) {
        // A zero key tells the caller that the key has been dealt with.
        Key = 0;
        return;
    }
    TInplaceEdit::KeyDown(Key, Shift);
}

void TDBGridInplaceEdit::KeyUp(WORD& Key, TShiftState Shift)
{
    TInplaceEdit::KeyUp(Key, Shift);
    // Keys come to the editor and not to the open list, so the list has to be told when Ctrl is
    // let go.
    if (Key == VK_CONTROL && FStyle == ebkLookup && FListVisible && FLookupGrid)
        FLookupGrid->Perform(WM_KEYUP, Key, 0);
}

// ---- routing to the open drop-down ------------------------------------------------------------

bool TDBGridInplaceEdit::RouteDropDownKey(TMessage& Message)
{
    // A true result means the message is used up, and WndProc then does not pass it to the base
    // class.
    const bool keyDown = Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN;
    if (!keyDown && Message.Msg != WM_CHAR)
        return false;
    // The first test keeps two null pointers from counting as an open calculator.
    const bool calculator = FActiveDropDown && FActiveDropDown == FCalculator;
    if (!(FStyle == ebkPickList || FStyle == ebkLookup || FStyle == ebkDate || calculator))
        return false;
    const WORD key = WORD(Message.WParam);
    const bool alt = Message.Msg == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool enterOrEsc = key == VK_RETURN || key == VK_ESCAPE;
    // Enter closes the list and takes its choice, Esc closes it without. The calculator is left
    // out because it needs Enter itself, to compute.
    if (keyDown && enterOrEsc && FListVisible && !calculator && !alt) {
        CloseUp(key == VK_RETURN);
        MSG pending;
        // The character of this key would otherwise arrive after the list has closed and be
        // handled as a fresh Enter or Esc.
        PeekMessage(&pending, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE | PM_NOYIELD);
        return true;
    }
    if (keyDown && key == VK_RETURN && ctrl && !alt && !FListVisible) {
        DropDown();
        return true;
    }
    if (keyDown && alt && (key == VK_UP || key == VK_DOWN)) {
        if (FListVisible)
            CloseUp(true);
        else
            DropDown();
        return true;
    }
    // The character is not used up by opening the list. RouteOpenDropDownKey returns false for it
    // unless the calculator is open, so it is still typed and completed.
    if (Message.Msg == WM_CHAR && key >= 32 && !FListVisible && CurrentColumn() &&
        CurrentColumn()->GetAutoDropDown())
        DropDown();
    return FListVisible && RouteOpenDropDownKey(Message, key);
}

bool TDBGridInplaceEdit::RouteOpenDropDownKey(TMessage& Message, WORD Key)
{
    if (FActiveDropDown == FCalculator) {
        // The one range serves both messages, although the number is a key code in WM_KEYDOWN and
        // a character in WM_CHAR.
        if (Key != VK_RETURN && Key != VK_ESCAPE && (Key < 32 || Key > 126))
            return false;
        FCalculator->Perform(Message.Msg, Message.WParam, Message.LParam);
        return true;
    }
    if (Message.Msg == WM_CHAR)
        return false;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Shift with these keys, and Home, End, Left and Right in the tests below, stay with the
    // editor unless they mean something to the list: Ctrl for the ends, the calendar for sideways.
    const bool paging = (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN) &&
                        !shift && Message.Msg == WM_KEYDOWN;
    const bool ends = (Key == VK_HOME || Key == VK_END) && ctrl;
    const bool sideways = FActiveDropDown == FCalendar && (Key == VK_LEFT || Key == VK_RIGHT);
    if (!paging && !ends && !sideways)
        return false;
    FActiveDropDown->Perform(WM_KEYDOWN, Message.WParam, Message.LParam);
    // The cell shows the line the list has moved to. Just the text is put in here; the choice
    // counts when the list closes with acceptance.
    if (FActiveDropDown == FLookupGrid && FLookupGrid->GetSelectedText() != GetText()) {
        PutText(FLookupGrid->GetSelectedText());
        SelectAll();
    } else if (FActiveDropDown == FPickListBox && FPickListBox->GetItemIndex() >= 0 &&
               FPickListBox->GetItems()->Strings(FPickListBox->GetItemIndex()) != GetText()) {
        PutText(FPickListBox->GetItems()->Strings(FPickListBox->GetItemIndex()));
        SelectAll();
    }
    return true;
}

bool TDBGridInplaceEdit::RouteMRUKey(TMessage& Message)
{
    if (!MRUListVisible())
        return false;
    const WORD key = WORD(Message.WParam);
    // While the list is open, the characters of Enter and Esc are held back. Others go on to the
    // text.
    if (Message.Msg == WM_CHAR)
        return key == 13 || key == 27;
    if (Message.Msg != WM_KEYDOWN && Message.Msg != WM_SYSKEYDOWN)
        return false;
    const bool alt = Message.Msg == WM_SYSKEYDOWN;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool paging =
        (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) && !alt;
    const bool ends = (key == VK_END || key == VK_HOME) && ctrl;
    if (paging || ends) {
        FMRUListBox->Perform(Message.Msg, Message.WParam, Message.LParam);
        return true;
    }
    if (key == VK_RETURN || key == VK_ESCAPE) {
        CloseMRUList(key == VK_RETURN);
        return true;
    }
    return false;
}

// ---- focus, cancel mode and the wheel ---------------------------------------------------------

void TDBGridInplaceEdit::CloseOnFocusLoss(HWND Gaining)
{
    TControl* gaining = FindControl(Gaining);
    if (FListVisible) {
        // Focus that moves into the drop-down or one of its children is no reason to close it. In
        // other cases it closes without taking its choice.
        if (!FActiveDropDown->ContainsControl(gaining) && gaining != FActiveDropDown)
            CloseUp(false);
    } else if (MRUListVisible() && gaining != FMRUListBox) {
        CloseMRUList(false);
    }
}

void TDBGridInplaceEdit::CloseOnCancelMode(TControl* Sender)
{
    // A press on the editor or on a control inside it, such as its button, leaves the lists to
    // that control.
    if (Sender == this || ContainsControl(Sender))
        return;
    if (FListVisible && Sender != FActiveDropDown && !FActiveDropDown->ContainsControl(Sender))
        CloseUp(false);
    if (MRUListVisible())
        CloseMRUList(false);
}

void TDBGridInplaceEdit::WndProc(TMessage& Message)
{
    // A text change is looked at once the outermost message is done, so that a handler that
    // puts in a text can take back its notice.
    ++FMessageDepth;
    // The guard lowers the depth on the early returns and on exceptions too. A count left too high
    // would stop ProcessTextChange from running again.
    auto depth = qScopeGuard([this] { --FMessageDepth; });
    switch (Message.Msg) {
    case WM_KILLFOCUS:
        // The lists are closed first, while the base class has not yet handled the loss of focus.
        CloseOnFocusLoss(HWND(Message.WParam));
        TInplaceEdit::WndProc(Message);
        if (DBGrid())
            DBGrid()->RepaintSelectionOnFocusChange();
        return;
    case WM_SETFOCUS:
        TInplaceEdit::WndProc(Message);
        if (DBGrid())
            DBGrid()->RepaintSelectionOnFocusChange();
        return;
    case CM_CANCELMODE:
        CloseOnCancelMode(reinterpret_cast<TControl*>(Message.LParam));
        break;
    case CM_MOUSEWHEEL:
        // An open drop-down takes the wheel; the grid behind does not scroll meanwhile.
        if (FListVisible) {
            WheelToDropDownEh(Message, FActiveDropDown);
            Message.Result = 1;
            return;
        }
        if (MRUListVisible() && WheelToDropDownEh(Message, FMRUListBox))
            return;
        break;
    default:
        // The main drop-down is asked before the list of recent texts, and what neither uses goes
        // to the base class.
        if (RouteDropDownKey(Message) || RouteMRUKey(Message))
            return;
    }
    TInplaceEdit::WndProc(Message);
    if (FMessageDepth == 1)
        ProcessTextChange();
}

void TDBGridInplaceEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_PASTE: {
        TColumnEh* column = CurrentColumn();
        TCustomDBGridEh* grid = DBGrid();
        // In a cell that cannot be edited the paste is dropped before the base class sees it.
        if (!column || !grid->CanEditRecord() || !column->CanModifyField(false))
            return;
        if (FStyle != ebkLookup && column->ColumnKind() != ckKeyedPickList)
            return TInplaceEdit::Dispatch(Message);
        return PasteIntoList(column);
    }
    case CN_COMMAND:
        // The user's change of the text marks the cell modified, so that the grid writes it when
        // the row is updated; the texts the editor puts in itself mark it where they should.
        if (HIWORD(Message.WParam) == EN_CHANGE && !FUpdatingContents && !FPuttingText && DBGrid())
            EnterEdit();
        TInplaceEdit::Dispatch(Message);
        // TextChanged hears of the editor's own texts too; only EnterEdit above is limited to the
        // user's changes.
        if (HIWORD(Message.WParam) == EN_CHANGE)
            TextChanged();
        return;
    default:
        TInplaceEdit::Dispatch(Message);
    }
}

void TDBGridInplaceEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TColumnEh* column = CurrentColumn();
    // A double click steps the value forward, with Shift backward, and then still goes to the base
    // class as a mouse press.
    if (Button == mbLeft && Shift.Contains(ssDouble) && column && column->GetDblClickNextVal())
        column->StepFieldValue(Shift.Contains(ssShift) ? -1 : 1);
    TInplaceEdit::MouseDown(Button, Shift, X, Y);
}
