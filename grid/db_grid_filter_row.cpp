// The filter row of TCustomDBGridEh: the row under the titles where a condition is typed per
// column. One editor moves from cell to cell; Enter hands the columns' filters to OnApplyFilter
// or to the data service.
#include "grid/cell_writers.h"
#include "grid/data_service/grid_data_service.h"
#include "grid/data_service/inplace_filter_edit.h"
#include "grid/db_grid.h"
#include "grid/grid_data_link.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/dataset.h"
#include "platform/forms/canvas.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/messages.h"

#include <algorithm>

namespace {

// Each of red, green and blue gains an eighth of itself.
TColor LightenedByAnEighth(TColor Color)
{
    const COLORREF rgb = ColorToRGB(Color);
    // A part of 192 becomes 192 + 24 = 216; 240 would become 270 and is held at 255, the most a
    // colour byte can carry.
    const auto lighter = [](int Part) { return std::min(255, Part + Part / 8); };
    return TColor(RGB(lighter(GetRValue(rgb)), lighter(GetGValue(rgb)), lighter(GetBValue(rgb))));
}

} // namespace

bool TCustomDBGridEh::FilterRowVisible() const
{
    return FSTFilter->GetVisible();
}

// When the row goes, editing ends before the layout is redone, so the typed text is stored while
// the editor still has its cell.
void TCustomDBGridEh::FilterRowVisibilityChanged()
{
    if (!FSTFilter->GetVisible())
        EndFilterEditing();
    LayoutChanged();
    if (GetEditorMode())
        InvalidateEditor();
}

void TCustomDBGridEh::ApplySorting()
{
    if (TDBGridEhDataService* service = DBGridEhDataService())
        service->ApplySorting(this);
}

// The default way to filter, used by ApplyFilterNow when no OnApplyFilter handler is set; without
// a data service nothing happens.
void TCustomDBGridEh::ApplyFilter()
{
    if (TDBGridEhDataService* service = DBGridEhDataService())
        service->ApplyFilter(this);
}

// Takes an index outside the columns and answers false, so callers can pass the result of
// RawToDataColumn or a search unchecked.
bool TCustomDBGridEh::ColumnHasFilter(int DataCol) const
{
    if (DataCol < 0 || DataCol >= FColumns->Count())
        return false;
    TColumnEh* column = FColumns->Items(DataCol);
    return column->GetVisible() && column->GetSTFilter()->GetVisible();
}

// A column without a field name has nothing to filter by: its text reads as empty here, and
// FilterEditorToColumn stores none for it.
QString TCustomDBGridEh::ColumnFilterText(int DataCol) const
{
    if (DataCol < 0 || DataCol >= FColumns->Count())
        return {};
    TColumnEh* column = FColumns->Items(DataCol);
    return column->GetFieldName().isEmpty() ? QString() : column->GetSTFilter()->FilterText();
}

TInplaceFilterEditEh* TCustomDBGridEh::CreateFilterEditor()
{
    return new TInplaceFilterEditEh(this);
}

// A selection in the grid keeps the editor away without ending the filter editing: FFilterEditing
// stays set, so a later PlaceFilterEditor can show it again.
bool TCustomDBGridEh::FilterEditorAllowed() const
{
    return FFilterEditing && FSelection->GetKind() == gstNon;
}

// Setting the text may throw when it is malformed; StoreAndHideFilterEditor relies on the
// exception reaching it.
void TCustomDBGridEh::FilterEditorToColumn(int Index)
{
    if (Index < 0 || Index >= FColumns->Count() || FColumns->Items(Index)->GetFieldName().isEmpty())
        return;
    FColumns->Items(Index)->GetSTFilter()->SetFilterText(FFilterEdit->GetText());
}

// The text is set last, so it is what remains whatever clearing the value does to the editor.
void TCustomDBGridEh::ColumnFilterToEditor(int Index)
{
    FFilterEdit->SetValue(Variant::Null());
    FFilterEdit->GetEditButton()->SetVisible(false);
    FFilterEdit->SetText(ColumnFilterText(Index));
}

// Runs once, when a filter cell is first entered; after that the same editor is moved between
// cells. Its colours match those PaintFilterCell starts from, so a cell keeps its look when the
// editor opens on it.
void TCustomDBGridEh::MakeFilterEditor()
{
    FFilterEdit = CreateFilterEditor();
    FFilterEdit->SetVisible(false);
    FFilterEdit->SetParent(this);
    FFilterEdit->SetInplaceEditHolder(this);
    FFilterEdit->SetBorderStyle(bsNone);
    // The font is copied before its colour is set, as Assign would overwrite the blue.
    FFilterEdit->GetFont()->Assign(GetFont());
    FFilterEdit->GetFont()->SetColor(clBlue);
    FFilterEdit->SetColor(LightenedByAnEighth(GetFixedColor()));
    FFilterEdit->SetFlat(FFlat);
    FFilterEdit->FOnKeyPress = [this](TObject*, QChar& Key) {
        if (Key == u'\r') {
            // The character is cleared so that Enter is not handled as typed input as well.
            Key = QChar();
            ApplyFilterNow();
        }
    };
}

// Passes focus that reaches the grid on to the open filter editor. Focus coming from the editor
// itself is left with the grid; otherwise the grid could not take it back when the editor is being
// hidden.
void TCustomDBGridEh::FocusFilterEditorUnlessFrom(HWND From)
{
    if (!FFilterEditing || !FFilterEdit || !FFilterEdit->GetVisible())
        return;
    if (!FFilterEdit->HandleAllocated() || From != FFilterEdit->Handle())
        FFilterEdit->SetFocus();
}

// Opens the editor on a column's filter cell, first storing the text of the cell it leaves. The
// order matters, because the store uses FFilterColumn, which must still name the old column.
void TCustomDBGridEh::EnterFilterCell(int DataCol)
{
    if (!FSTFilter->GetVisible() || !ColumnHasFilter(DataCol))
        return;
    // A record being edited is settled first; if that fails, the exception leaves the filter row
    // unchanged.
    if (FDataLink->GetActive())
        FDataLink->GetDataSet()->CheckBrowseMode();
    if (!FFilterEdit)
        MakeFilterEditor();
    // -1 when the editor is new or hidden, so that there is no old cell to store or repaint.
    const int previous = FFilterEdit->GetVisible() ? FFilterColumn : -1;
    if (previous >= 0 && previous != DataCol)
        StoreAndHideFilterEditor();
    FFilterColumn = DataCol;
    FFilterEditing = true;
    HideEditor();
    BringFilterColumnIntoView(DataCol);
    // Set once more after the scrolling, so that the editor lands on DataCol whatever moving the
    // column did to the field.
    FFilterColumn = DataCol;
    InvalidateCell(DataToRawColumn(DataCol), FTitleOffset - 1);
    PlaceFilterEditor(true);
    if (previous >= 0 && previous != DataCol)
        InvalidateCell(DataToRawColumn(previous), FTitleOffset - 1);
}

// Without row select the column simply becomes the current one. With row select there is no
// current cell to move, so the grid is only scrolled, and only as far as needed.
void TCustomDBGridEh::BringFilterColumnIntoView(int DataCol)
{
    LockLayout();
    FLayoutRunning = true;
    try {
        const int rawCol = DataToRawColumn(DataCol);
        if (!FOptions.Contains(dgRowSelect)) {
            MoveCol(rawCol, 0, false);
        } else if (rawCol >= GetLeftCol() + VisibleColCount()) {
            // The column lies beyond the right edge: the view is scrolled so that it comes in as
            // the last visible one.
            TGridDrawInfo info;
            CalcDrawInfo(info);
            SetLeftCol(CalcMaxTopLeft(TGridCoord{rawCol, GetTopRow()}, info).X);
        } else if (rawCol >= GetFixedCols() && rawCol < GetLeftCol()) {
            SetLeftCol(rawCol);
        }
    } catch (...) {
        // The flag and the lock are undone on failure too, or the grid would stay locked against
        // layout changes.
        FLayoutRunning = false;
        UnlockLayout();
        throw;
    }
    FLayoutRunning = false;
    UnlockLayout();
}

// Puts the editor over its cell, or takes it away when the cell can no longer have one. LoadText
// fetches the column's stored text and selects it; without it the editor is only moved and
// focused, and what the user has typed stays.
void TCustomDBGridEh::PlaceFilterEditor(bool LoadText)
{
    // While the filter settings are being updated in a batch, nothing is shown or ended on a
    // half-changed state.
    if (FSTFilter->UpdateCount() > 0)
        return;
    if (!FilterRowVisible() || !ColumnHasFilter(FFilterColumn) || !FFilterEditing)
        return EndFilterEditing();
    TRect rect = CellRect(DataToRawColumn(FFilterColumn), FTitleOffset - 1);
    rect.left += 1;
    if (!FilterEditorAllowed())
        return StoreAndHideFilterEditor();
    if (LoadText) {
        // Shown in an empty rectangle first: the editor can take the focus, its text and the
        // selection before it appears at its real place.
        FFilterEdit->ShowInRect(TRect());
        FFilterEdit->SetFocus();
        ColumnFilterToEditor(FFilterColumn);
        FFilterEdit->SelectAll();
    } else {
        FFilterEdit->SetFocus();
    }
    FFilterEdit->ShowInRect(rect);
    FFilterEdit->SetFocus();
}

void TCustomDBGridEh::StoreAndHideFilterEditor()
{
    if (!FFilterEdit || !FFilterEdit->GetVisible())
        return;
    if (FFilterColumn >= 0) {
        InvalidateCell(DataToRawColumn(FFilterColumn), FTitleOffset - 1);
        // The grid takes the focus before the focused editor is hidden, so the focus does not drop
        // out of the grid.
        if (GetVisible() && CanFocus() && FFilterEdit->Focused())
            SetFocus();
    }
    // A malformed text stays in its cell; the editor goes all the same, then the message.
    try {
        if (FFilterColumn >= 0)
            FilterEditorToColumn(FFilterColumn);
    } catch (...) {
        FFilterEdit->HideInPlace();
        throw;
    }
    FFilterEdit->HideInPlace();
}

// If storing a malformed text throws, the lines after it do not run and FFilterEditing stays set.
void TCustomDBGridEh::EndFilterEditing()
{
    if (FSTFilter->UpdateCount() > 0)
        return;
    StoreAndHideFilterEditor();
    FFilterEditing = false;
    // The grid's ordinary cell editor comes back only where it is meant to be always open.
    if (FOptions.Contains(dgAlwaysShowEditor))
        ShowEditor();
    else
        HideEditor();
}

void TCustomDBGridEh::ShowFilterEditor(bool Show)
{
    if (Show)
        EnterFilterCell(CurrentDataColumn());
    else
        EndFilterEditing();
}

void TCustomDBGridEh::StoreFilterText()
{
    if (FFilterColumn >= 0 && FFilterEdit)
        FilterEditorToColumn(FFilterColumn);
}

void TCustomDBGridEh::ApplyFilterNow()
{
    // Stored before anything else changes, so a malformed text stops the call here and no filter
    // is applied.
    StoreFilterText();
    const int leftCol = GetLeftCol();
    FLayoutRunning = true;
    // Runs after success and failure alike. The editor is placed again with the stored text, and
    // active sums are recalculated because the filter may have changed which records count.
    const auto restore = [&] {
        // Applying the filter may have left fewer columns; the old scroll position is restored
        // only if that column still exists.
        if (leftCol < GetColCount())
            SetLeftCol(leftCol);
        FLayoutRunning = false;
        PlaceFilterEditor(true);
        if (FSumList->GetActive())
            FSumList->Recalculate();
        Invalidate();
    };
    try {
        // A handler replaces the data service's filtering, it does not add to it.
        if (FOnApplyFilter)
            FOnApplyFilter(this);
        else
            ApplyFilter();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// ---- the editor's holder

bool TCustomDBGridEh::EditorCanModify(TControl*)
{
    // Filter text is not field data, so the grid's read-only state does not matter here.
    return true;
}

// Reports the press that PressOnFilterRow noted. The time is given out once and then reads 0, so
// the same press is not counted twice.
bool TCustomDBGridEh::LastMouseDown(TPoint& Pos, DWORD& Time)
{
    Pos = ClientToScreen(FLastMousePos);
    Time = FFilterPressTime;
    FFilterPressTime = 0;
    return false;
}

void TCustomDBGridEh::EditorWndProcHook(TControl*, TMessage&) {}

void TCustomDBGridEh::EditorKeyPress(TControl*, QChar&) {}

void TCustomDBGridEh::EditorKeyUp(TControl*, WORD&, TShiftState) {}

// A fully selected text counts as being at the start and at the end. That is the state after
// entering a cell, so Left or Right moves on at once instead of first dropping the selection.
bool TCustomDBGridEh::FilterCaretAtStart() const
{
    const int length = FFilterEdit->GetSelLength();
    return FFilterEdit->GetSelStart() == 0 &&
           (length == 0 || length == FFilterEdit->GetText().size());
}

bool TCustomDBGridEh::FilterCaretAtEnd() const
{
    const int length = FFilterEdit->GetSelLength();
    const int textLength = int(FFilterEdit->GetText().size());
    return (length == 0 && FFilterEdit->GetSelStart() == textLength) || length == textLength;
}

// Steps from From, which itself is not tried, to the nearest column with a filter; -1 if there is
// none. With four columns, filters on 0 and 2, From 2, Direction 1 and Wrap, it passes 3, wraps to
// 0 and returns 0.
int TCustomDBGridEh::NextFilterColumn(int From, int Direction, bool Wrap) const
{
    const int count = FColumns->Count();
    int col = From;
    for (int step = 0; step < count; ++step) {
        col += Direction;
        if (col < 0 || col >= count) {
            if (!Wrap)
                return -1;
            col = col < 0 ? count - 1 : 0;
        }
        if (col == From)
            return -1;
        if (ColumnHasFilter(col))
            return col;
    }
    return -1;
}

// -1 means there is nowhere to go: the editor stays, though the key still counts as taken.
void TCustomDBGridEh::MoveFilterEditorTo(int DataCol)
{
    if (DataCol >= 0)
        EnterFilterCell(DataCol);
}

// Left, Right, Home, End and Tab move between the filter cells; true when the key was taken.
bool TCustomDBGridEh::FilterEditorMoveKey(WORD Key, TShiftState Shift)
{
    const bool ctrl = Shift.Contains(ssCtrl);
    // The searches start just outside the columns, at -1 and at the count, so that the first and
    // last columns are tried too.
    const int first = NextFilterColumn(-1, 1, false);
    const int last = NextFilterColumn(FColumns->Count(), -1, false);
    switch (Key) {
    case VK_LEFT:
        // Inside the text the key belongs to the editor's caret; only at its edge, or with Ctrl,
        // does it change the cell.
        if (!ctrl && !FilterCaretAtStart())
            return false;
        MoveFilterEditorTo(ctrl ? first : NextFilterColumn(FFilterColumn, -1, true));
        return true;
    case VK_RIGHT:
        if (!ctrl && !FilterCaretAtEnd())
            return false;
        MoveFilterEditorTo(ctrl ? last : NextFilterColumn(FFilterColumn, 1, true));
        return true;
    case VK_HOME:
        if (!ctrl && !FilterCaretAtStart())
            return false;
        MoveFilterEditorTo(first);
        return true;
    case VK_END:
        if (!ctrl && !FilterCaretAtEnd())
            return false;
        MoveFilterEditorTo(last);
        return true;
    case VK_TAB:
        if (!FOptions.Contains(dgTabs))
            return false;
        MoveFilterEditorTo(NextFilterColumn(FFilterColumn, Shift.Contains(ssShift) ? -1 : 1, true));
        return true;
    default:
        return false;
    }
}

// Setting Key to 0 marks it as used, so the editor does not act on it again.
void TCustomDBGridEh::EditorKeyDown(TControl*, WORD& Key, TShiftState Shift)
{
    if (FilterEditorMoveKey(Key, Shift)) {
        Key = 0;
        return;
    }
    if (Key == VK_UP && Shift.IsEmpty()) {
        Key = 0;
    } else if (Key == VK_DOWN && (Shift.IsEmpty() || Shift == TShiftState{ssCtrl}) &&
               FDataLink->GetActive()) {
        // The filter's column becomes the current one, so Down leads straight into the data below
        // it.
        SetCurrentDataColumn(FFilterColumn);
        // Moves to the first row shown: with active row 5, MoveBy(-5) ends at row 0. Ctrl+Down
        // keeps the current record.
        if (Shift.IsEmpty())
            FDataLink->GetDataSet()->MoveBy(-FDataLink->GetActiveRecord());
        EndFilterEditing();
        Key = 0;
    } else if (Key == VK_F2) {
        // F2 drops the selection and puts the caret at the end, to extend the text instead of
        // replacing it.
        FFilterEdit->SetSelStart(int(FFilterEdit->GetText().size()));
        FFilterEdit->SetSelLength(0);
        Key = 0;
    }
}

// ---- entering from the grid

bool TCustomDBGridEh::EnterFilterRowByKey(WORD Key, TShiftState Shift)
{
    if (Key != VK_UP || !FSTFilter->GetVisible() || !FDataLink->GetActive())
        return false;
    // The first record counts as the beginning, not only the failed step before it.
    TDataSet* dataSet = FDataLink->GetDataSet();
    // The record number is only consulted when the dataset is sequenced, as otherwise it does not
    // give a position.
    const bool atFirst = dataSet->GetBof() || (dataSet->IsSequenced() && dataSet->GetRecNo() == 1);
    // Ctrl+Up enters the filter row from any record.
    if (!atFirst && !Shift.Contains(ssCtrl))
        return false;
    if (!FOptions.Contains(dgRowSelect)) {
        ShowFilterEditor(true);
        return true;
    }
    int from = FFilterColumn;
    // With row select there is no current column to go by, so the last filter column is used
    // again, or the first scrolled one if that is unknown or lies left of the view.
    if (from < 0 || DataToRawColumn(from) < GetLeftCol())
        from = RawToDataColumn(GetLeftCol());
    MoveFilterEditorTo(ColumnHasFilter(from) ? from : NextFilterColumn(from, 1, false));
    return true;
}

// Opens the filter cell under the mouse and passes the press on to its editor; false leaves the
// press to the grid.
bool TCustomDBGridEh::PressOnFilterRow(TMessage& Message)
{
    if (!FSTFilter->GetVisible() || GetComponentState().Contains(csDesigning))
        return false;
    const TPoint at(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    const TGridCoord cell = MouseCoord(at.x, at.y);
    const int dataCol = RawToDataColumn(cell.X);
    if (!IsFilterRow(cell.Y) || dataCol < 0 || !ColumnHasFilter(dataCol))
        return false;
    // The selection is cleared before entering, because FilterEditorAllowed refuses the editor
    // while there is one.
    if (FOptionsEh.Contains(dghClearSelection))
        FSelection->Clear();
    // Position and time are noted before the editor opens, ready for LastMouseDown.
    FLastMousePos = at;
    FFilterPressTime = GetMessageTime();
    EnterFilterCell(dataCol);
    if (Message.Msg == WM_LBUTTONDOWN && FFilterEdit && FFilterEdit->GetVisible()) {
        // The editor is a window of its own, so the point is converted through screen coordinates
        // to place the press at the right spot in it.
        const TPoint inEditor = FFilterEdit->ScreenToClient(ClientToScreen(at));
        FFilterEdit->Perform(WM_LBUTTONDOWN, Message.WParam, MAKELPARAM(inEditor.x, inEditor.y));
    }
    return true;
}

// ---- painting

void TCustomDBGridEh::PaintFilterCell(int ACol, int ARow, TGridDrawState State, const TRect& Rect)
{
    TCanvas* canvas = Canvas();
    const int dataCol = RawToDataColumn(ACol);
    canvas->SetFont(GetFont());
    canvas->GetFont()->SetColor(clBlue);
    TColor background = LightenedByAnEighth(GetFixedColor());
    int areaCol = 0, areaRow = 0;
    const WORD cellType = GetCellType(ACol, ARow, areaCol, areaRow);
    // Gets the font and background as starting values that it may adjust; the brush therefore
    // takes its colour only afterwards.
    GetFixedCellParams(ACol, ARow, canvas->GetFont(), background,
                       IsCellSelected(ACol, ARow, TBookmark(), dataCol), State, cellType, areaCol,
                       areaRow);
    canvas->GetBrush()->SetColor(background);
    WriteCellText(canvas, Rect, FTextInset / 2, FTextInset / 2, ColumnFilterText(dataCol),
                  taLeftJustify, tlTop, false, false, 0, 0, false);
}
