// The grid's keyboard: moving the current cell and record, inserting, appending and deleting
// records, the clipboard and selection keys, the incremental search keys, and typing, which
// goes either to the in-place editor or to the search.
#include "grid/db_grid.h"

#include "grid/grid_data_link.h"
#include "grid/grid_unit.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/dataset.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/dialogs.h"
#include "platform/winapi/keyboard.h"

#include <algorithm>

namespace {

// A dataset whose current record is being typed into: its keys belong to the editor.
bool DataSetEditing(TDataSet* DataSet)
{
    return dsEditModes.Contains(DataSet->GetState());
}

} // namespace

bool TCustomDBGridEh::StepsItsValue(const TColumnEh* Column)
{
    return Column &&
           (Column->ColumnKind() == ckCheckBoxes || Column->ColumnKind() == ckKeyedImages);
}

void TCustomDBGridEh::KeyDown(WORD& Key, TShiftState Shift)
{
    FToggleSelecting = Shift.Contains(ssCtrl) || !FOptionsEh.Contains(dghClearSelection);
    // The call goes past TCustomGrid, so the platform grid does not move the cell as well. The key
    // may come back as zero, which ends the handling here.
    TCustomControl::KeyDown(Key, Shift);
    if (Key != 0 && EnterFilterRowByKey(Key, Shift))
        Key = 0;
    if (Key == 0 || !FDataLink->GetActive())
        return;
    // The search is asked first, so that during a search Escape does not reach the grid's own
    // keys. Ctrl then decides which of the other two methods gets the key.
    const bool handled =
        KeyDownSearch(Key, Shift) ||
        (Shift.Contains(ssCtrl) ? KeyDownWithCtrl(Key, Shift) : KeyDownPlain(Key, Shift));
    TColumnEh* column = CurrentColumn();
    // KeyDownPlain leaves Delete without Shift unhandled, so it arrives here and sets a check-box
    // or image cell to null. A required field is left alone because it must have a value.
    if (!handled && Key == VK_DELETE && !Shift.Contains(ssCtrl) &&
        !FOptions.Contains(dgRowSelect) && StepsItsValue(column) && column->GetField() &&
        !column->GetField()->GetRequired() && column->CanModifyField(true)) {
        column->WriteCellValue(QString(), Variant::Null(), false);
        Key = 0;
    }
    if (handled)
        Key = 0;
}

void TCustomDBGridEh::KeyUp(WORD& Key, TShiftState Shift)
{
    if (FSortMarkingPending && Key == VK_CONTROL)
        DispatchPendingSortMarking();
    TCustomGrid::KeyUp(Key, Shift);
}

bool TCustomDBGridEh::KeyDownSearch(WORD Key, TShiftState Shift)
{
    const TGridUnitSettings& keys = GridUnitSettings();
    const TShortCut shortCut = ShortCut(Key, Shift);
    if (shortCut == keys.CopyFromPriorRecordKey) {
        CopyFromRecordAbove();
        return true;
    }
    if (shortCut == keys.IncSearchKey && FOptionsEh.Contains(dghIncSearch)) {
        IncSearch(QString(), -1, 0);
        return true;
    }
    if (!FSearchActive)
        return false;
    // These keys are used up by ending the search: the same Escape does not also drop changes
    // through EscapeKey, and the same F2 does not open the editor.
    if (Shift.IsEmpty() && (Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_F2)) {
        EndIncSearch();
        return true;
    }
    if (Shift.IsEmpty() && Key == VK_BACK) {
        // An empty text stays empty, and nothing here ends the search even then. IncSearch is not
        // called for the shorter text, so the row is redrawn and the timer started directly.
        FSearchText.chop(1);
        InvalidateRow(GetRow());
        StartSearchTimer();
        return true;
    }
    if (shortCut == keys.FindNextKey || shortCut == keys.FindPriorKey) {
        IncSearch(QString(), FSearchTimeOut, shortCut == keys.FindNextKey ? 1 : 2);
        return true;
    }
    return false;
}

// A key the grid knows returns true even when its action is not allowed, so KeyDown clears it all
// the same; other keys return false.
bool TCustomDBGridEh::KeyDownWithCtrl(WORD Key, TShiftState Shift)
{
    TDataSet* dataSet = FDataLink->GetDataSet();
    const bool shift = Shift.Contains(ssShift);
    const bool extend = shift && FOptions.Contains(dgMultiSelect);
    switch (Key) {
    case VK_PRIOR:
    case VK_UP:
    case VK_NEXT:
    case VK_DOWN: {
        // To the first or the last record in view.
        const bool up = Key == VK_PRIOR || Key == VK_UP;
        const int active = FDataLink->GetActiveRecord();
        // With record 3 active among 10 in view, up moves by -3 and down by 10 - 3 - 1 = 6.
        const int distance = up ? -active : FDataLink->GetRecordCount() - active - 1;
        if (extend)
            return MoveWithSelection(true, distance, false, false), true;
        if (!shift)
            ResetSelection();
        dataSet->MoveBy(distance);
        return true;
    }
    case VK_HOME:
    case VK_END:
        // Without rectangles the rows up to the first or the last record are selected.
        if (extend)
            return MoveWithSelection(true, Key == VK_END ? 1 : -1,
                                     !SelectionKindAllowed(gstRectangle), true),
                   true;
        if (!shift)
            ResetSelection();
        Key == VK_END ? dataSet->Last() : dataSet->First();
        return true;
    case VK_LEFT:
        MoveCol(FIndicatorOffset, 1, false);
        return true;
    case VK_RIGHT:
        MoveCol(GetColCount() - 1, -1, false);
        return true;
    case VK_INSERT:
    case 'C':
        if (CanCopy() && FEditActions.Contains(geaCopyEh))
            CopySelection();
        return true;
    case VK_DELETE:
        // With geaDeleteEh a cell selection takes precedence: if CanDelete refuses, no record is
        // deleted instead. In the other branch ConfirmDelete is asked last, so its dialog appears
        // only when the other conditions allow the deletion.
        if (FEditActions.Contains(geaDeleteEh) && FSelection->GetKind() != gstNon) {
            if (CanDelete())
                ClearSelectedCells();
        } else if (!FReadOnly && !dataSet->IsEmpty() && dataSet->GetCanModify() &&
                   FAllowedOperations.Contains(alopDeleteEh) && ConfirmDelete()) {
            DeleteCurrentOrSelectedRows();
        }
        return true;
    case 'A':
        if (CanSelectAll() && FEditActions.Contains(geaSelectAllEh))
            FSelection->SelectAll();
        return true;
    case 'V':
        PasteKey();
        return true;
    case 'X':
        if (CanCut() && FEditActions.Contains(geaCutEh))
            CutSelection();
        return true;
    default:
        return false;
    }
}

bool TCustomDBGridEh::KeyDownPlain(WORD Key, TShiftState Shift)
{
    TDataSet* dataSet = FDataLink->GetDataSet();
    const bool shift = Shift.Contains(ssShift);
    const bool extend = shift && FOptions.Contains(dgMultiSelect);
    const bool rowWise = !SelectionKindAllowed(gstRectangle);
    switch (Key) {
    case VK_TAB:
        if (Shift.Contains(ssAlt))
            return false;
        TabMove(!shift);
        return true;
    case VK_RETURN:
        if (!FOptionsEh.Contains(dghEnterAsTab))
            return false;
        TabMove(!shift);
        return true;
    case VK_ESCAPE:
        EscapeKey();
        return true;
    case VK_PRIOR:
    case VK_NEXT: {
        // A page is the number of visible data rows: 12 visible rows move by 12 or -12. Shift
        // without dgMultiSelect counts as a plain move here and resets the selection.
        const int distance = Key == VK_NEXT ? VisibleDataRowCount() : -VisibleDataRowCount();
        if (extend)
            return MoveWithSelection(true, distance, rowWise, false), true;
        ResetSelection();
        dataSet->MoveBy(distance);
        return true;
    }
    case VK_HOME:
    case VK_END: {
        const bool end = Key == VK_END;
        // Home and End run along the row only if there is more than one visible column to move
        // between; with a single column or dgRowSelect they go to the first or last record.
        if (FVisibleColumns.Count() > 1 && !FOptions.Contains(dgRowSelect)) {
            MoveCol(end ? GetColCount() - 1 : FIndicatorOffset, end ? -1 : 1, extend);
        } else if (extend) {
            MoveWithSelection(true, end ? 1 : -1, false, true);
        } else {
            ResetSelection();
            end ? dataSet->Last() : dataSet->First();
        }
        return true;
    }
    case VK_LEFT:
    case VK_RIGHT: {
        const int step = Key == VK_RIGHT ? 1 : -1;
        // With whole rows selected there is no single cell to move, so the view scrolls by one
        // column. With 1 fixed column and 8 columns in all, the left column stays within 1 to 7.
        if (FOptions.Contains(dgRowSelect)) {
            SetLeftCol(std::clamp(GetLeftCol() + step, GetFixedCols(), GetColCount() - 1));
            return true;
        }
        if (!extend)
            ResetSelection();
        MoveCol(GetCol() + step, step, extend);
        return true;
    }
    case VK_UP:
        PriorRowWithSelection(shift);
        return true;
    case VK_DOWN:
        NextRowWithSelection(shift);
        return true;
    case VK_INSERT:
        if (shift)
            PasteKey();
        else
            InsertKey();
        return true;
    case VK_DELETE:
        if (!shift)
            return false;
        if (CanCut() && FEditActions.Contains(geaCutEh))
            CutSelection();
        return true;
    case VK_F2:
        SetEditorMode(true);
        return true;
    default:
        return false;
    }
}

void TCustomDBGridEh::PasteKey()
{
    // During a search the clipboard text goes to the search and not into the data, even where
    // pasting is allowed.
    if (FSearchActive)
        IncSearch(Clipboard()->GetAsText(), FSearchTimeOut, 0);
    else if (CanPaste() && FEditActions.Contains(geaPasteEh))
        PasteSelection();
}

void TCustomDBGridEh::EscapeKey()
{
    FDataLink->ResetChanges();
    ResetSelection();
    if (!FOptions.Contains(dgAlwaysShowEditor))
        HideEditor();
    const bool platformDrag = FGridState != gsNormal && FGridState != gsSelecting;
    if (platformDrag || FMouseMode == 6)
        Perform(WM_CANCELMODE, 0, 0);
}

void TCustomDBGridEh::InsertKey()
{
    TDataSet* dataSet = FDataLink->GetDataSet();
    if (!dataSet->GetCanModify() || FReadOnly || !FOptions.Contains(dgEditing))
        return;
    // From here the selection is reset even if neither operation is allowed. Where only appending
    // is allowed, the Insert key appends at the end instead.
    ResetSelection();
    if (FAllowedOperations.Contains(alopInsertEh))
        dataSet->Insert();
    else if (FAllowedOperations.Contains(alopAppendEh))
        dataSet->Append();
}

bool TCustomDBGridEh::ConfirmDelete()
{
    if (!FOptions.Contains(dgConfirmDelete))
        return true;
    const QString text = FSelectedRows->GetCount() < 2
                             ? QStringLiteral("Delete record?")
                             : QStringLiteral("Delete all selected records?");
    return MessageDlg(text, mtConfirmation, mbOKCancel) != mrCancel;
}

void TCustomDBGridEh::DeleteCurrentOrSelectedRows()
{
    if (FSelectedRows->GetCount() == 0)
        FDataLink->GetDataSet()->Delete();
    else
        FSelectedRows->DeleteSelected();
}

// An untouched appended record: the dataset is inserting and neither it nor the cell has a
// change.
bool TCustomDBGridEh::UntouchedInsert() const
{
    TDataSet* dataSet = FDataLink->GetDataSet();
    return dataSet->GetState() == dsInsert && !dataSet->GetModified() &&
           !FDataLink->GetCellModified();
}

void TCustomDBGridEh::NextRowWithSelection(bool Select)
{
    TDataSet* dataSet = FDataLink->GetDataSet();
    // An untouched new record is cancelled inside the dataset but kept at its end, so that
    // pressing Down again does not append one empty record after another.
    if (UntouchedInsert()) {
        if (!dataSet->GetEof())
            dataSet->Cancel();
        return;
    }
    MoveWithSelection(Select, 1, !Select || !SelectionKindAllowed(gstRectangle), false);
    // Eof after the move means there was no next record, so Down on the last record appends a new
    // one if both grid and dataset allow it.
    if (dataSet->GetEof() && dataSet->GetCanModify() && !FReadOnly &&
        FOptions.Contains(dgEditing) && FAllowedOperations.Contains(alopAppendEh))
        dataSet->Append();
}

void TCustomDBGridEh::PriorRowWithSelection(bool Select)
{
    TDataSet* dataSet = FDataLink->GetDataSet();
    // Cancelling an appended record already leads back to the last one, and a further move would
    // skip it.
    if (UntouchedInsert() && dataSet->GetEof()) {
        dataSet->Cancel();
        return;
    }
    MoveWithSelection(Select, -1, !Select || !SelectionKindAllowed(gstRectangle), false);
}

// Walks column by column until one has a tab stop, changing the record at either edge. With
// FIndicatorOffset 1 and 5 columns, Tab from column 4 reaches 5, goes to the next row and tries
// column 1.
void TCustomDBGridEh::TabMove(bool Forward)
{
    ResetSelection();
    // The layout stays locked while record and column change. The catch block keeps the lock
    // balanced if a move throws, for example because a post fails.
    LockLayout();
    try {
        const int start = GetCol();
        int col = start;
        for (;;) {
            col += Forward ? 1 : -1;
            if (col >= GetColCount()) {
                NextRowWithSelection(false);
                col = FIndicatorOffset;
            } else if (col < FIndicatorOffset) {
                PriorRowWithSelection(false);
                col = GetColCount() - 1;
            }
            // Tested after the wrap, so the walk ends after one full round. Without it a grid with
            // no tab stop would loop for ever; if the start column has the only one, just the row
            // changes.
            if (col == start)
                break;
            if (GetTabStops(col)) {
                MoveCol(col, 0, false);
                break;
            }
        }
    } catch (...) {
        UnlockLayout();
        throw;
    }
    UnlockLayout();
}

bool TCustomDBGridEh::ColumnCanBeEdited() const
{
    TColumnEh* column = CurrentColumn();
    return FOptions.Contains(dgEditing) && !FReadOnly && column && column->GetField() &&
           column->CanModifyField(false);
}

// Typed characters go to the incremental search instead of the editor: while a search runs, in
// a column that cannot be edited with dghIncSearch, or with dghPreferIncSearch while the editor
// is hidden.
bool TCustomDBGridEh::KeyGoesToSearch(QChar Key) const
{
    // Control characters such as Enter (13) or Backspace (8) do not become search text, but the
    // space (32) can. While the dataset is being edited, typing is left to the editor.
    if (Key.unicode() <= 31 || !FDataLink->GetActive() || DataSetEditing(FDataLink->GetDataSet()))
        return false;
    return FSearchActive || (FOptionsEh.Contains(dghIncSearch) && !ColumnCanBeEdited()) ||
           (FOptionsEh.Contains(dghPreferIncSearch) && !FOptions.Contains(dgAlwaysShowEditor) &&
            !EditorVisible());
}

void TCustomDBGridEh::KeyPress(QChar& Key)
{
    if (FOptionsEh.Contains(dghEnterAsTab) && Key == QChar(VK_RETURN))
        Key = QChar(VK_TAB);
    if (!FOptions.Contains(dgAlwaysShowEditor) && Key == QChar(VK_RETURN))
        FDataLink->UpdateRecord();
    if (FKeyPressOnly)
        TCustomControl::KeyPress(Key);
    else
        TCustomGrid::KeyPress(Key);
    if (Key.isNull() || !KeyGoesToSearch(Key))
        return;
    const int timeOut = FSearchActive ? FSearchTimeOut : GridUnitSettings().IncSearchTimeOut;
    IncSearch(QString(Key), timeOut, 0);
    Key = QChar();
}

// The editor opens at a typed character unless the character is meant for the search.
bool TCustomDBGridEh::TypingGoesToEditor(QChar Key) const
{
    // For printable characters the result is the exact opposite of KeyGoesToSearch, so the two
    // conditions must change together. Backspace differs: during a search both refuse it, because
    // KeyDownSearch has already shortened the text and the editor should stay closed.
    if ((Key.unicode() < 32 && Key.unicode() != VK_BACK) || !FDataLink->GetActive() ||
        DataSetEditing(FDataLink->GetDataSet()))
        return true;
    return !FSearchActive && (!FOptionsEh.Contains(dghIncSearch) || ColumnCanBeEdited()) &&
           (!FOptionsEh.Contains(dghPreferIncSearch) || FOptions.Contains(dgAlwaysShowEditor) ||
            EditorVisible());
}

void TCustomDBGridEh::CharMessage(TMessage& Message)
{
    const QChar key(char16_t(Message.WParam));
    TColumnEh* column = CurrentColumn();
    if (key == QLatin1Char(' ') && StepsItsValue(column) && !FOptions.Contains(dgRowSelect)) {
        // The key press runs first, and the value steps only if the space survives it: KeyPress
        // clears a key that the search has taken. With Shift held the value steps backwards.
        if (DispatchKeyPressOnly(Message) == QLatin1Char(' '))
            column->StepFieldValue(GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
        return;
    }
    if (TypingGoesToEditor(key))
        return TCustomGrid::Dispatch(Message);
    DispatchKeyPressOnly(Message);
}

// The key press handling without the platform grid's, which would open the editor.
QChar TCustomDBGridEh::DispatchKeyPressOnly(TMessage& Message)
{
    // The flag makes KeyPress bypass TCustomGrid. It must be cleared on an exception too, or later
    // typing would go on bypassing it.
    FKeyPressOnly = true;
    try {
        DoKeyPress(Message);
    } catch (...) {
        FKeyPressOnly = false;
        throw;
    }
    FKeyPressOnly = false;
    return QChar(char16_t(Message.WParam));
}
