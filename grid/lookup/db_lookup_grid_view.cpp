// The lookup grid's geometry (whole rows, the data area, column fitting), its painting of the
// special row and the chosen record, and its keyboard, mouse and window messages.
#include "editors/key_values.h"
#include "editors/lookup_first_row.h"
#include "grid/cell_writers.h"
#include "grid/columns/grid_column_special_cell.h"
#include "grid/grid_data_link.h"
#include "grid/grid_scroll_bar.h"
#include "grid/lookup/db_lookup_grid.h"
#include "grid/lookup/db_lookup_grid_column.h"
#include "platform/db/dataset.h"
#include "platform/forms/canvas.h"
#include "platform/winapi/capture.h"

#include <algorithm>
#include <climits>

namespace {
// Caps the count given to SetDisplayRows; SetBounds works its count out from the height without
// this limit.
constexpr int MaxDisplayRows = 100;
} // namespace

// ---- geometry

int TDBLookupGridEh::RowLineWidth() const
{
    // Zero without row lines, so the height sums below need no separate case for them.
    return GetOptions().Contains(dgRowLines) ? GetGridLineWidth() : 0;
}

int TDBLookupGridEh::BorderHeight() const
{
    // What the window's frame takes from the height. It counts as 0 until the window exists, which
    // is why CreateWnd applies the row count again.
    return HandleAllocated() ? GetHeight() - ClientHeight() : 0;
}

int TDBLookupGridEh::SpecRowHeight() const
{
    return GetDefaultRowHeight() + RowLineWidth();
}

int TDBLookupGridEh::DataRowHeight() const
{
    return GetDefaultRowHeight() + RowLineWidth();
}

int TDBLookupGridEh::ShownTitleHeight()
{
    // Read from row 0 itself and not from the default height, since a title row can be taller than
    // a data row.
    return GetOptions().Contains(dgTitles) ? GetRowHeights(0) : 0;
}

// Snaps the height to whole data rows, at least one. With a border of 2, a title of 18, rows of 17
// plus a line of 1 and no special row, a height of 100 leaves 80, which holds 4 rows, and the grid
// becomes 20 + 72 + 1 = 93 high.
void TDBLookupGridEh::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    FCurrentSpecRowHeight = FSpecRow->GetVisible() ? SpecRowHeight() : 0;
    const int fixedHeight = BorderHeight() + ShownTitleHeight() + FCurrentSpecRowHeight;
    FDisplayRows = std::max(1, (AHeight - fixedHeight) / DataRowHeight());
    TCustomDBGridEh::SetBounds(ALeft, ATop, AWidth,
                               fixedHeight + DataRowHeight() * FDisplayRows + RowLineWidth());
}

// Builds the same sum as SetBounds, so the count survives the snapping: with the sizes used there,
// 4 rows ask for 93, and (93 - 20) / 18 is 4 again.
void TDBLookupGridEh::SetDisplayRows(int N)
{
    N = std::clamp(N, 1, MaxDisplayRows);
    const int line = RowLineWidth();
    // The special row's height is taken from its visibility now, not from the last SetBounds:
    // a special row that has just been shown would otherwise cost a data row.
    const int specRow = FSpecRow->GetVisible() ? SpecRowHeight() : 0;
    SetHeight(ShownTitleHeight() + line + N * GetDefaultRowHeight() + N * line + BorderHeight() +
              specRow);
}

bool TDBLookupGridEh::GetShowTitles() const
{
    return GetOptions().Contains(dgTitles);
}

void TDBLookupGridEh::SetShowTitles(bool Value)
{
    if (Value == GetShowTitles())
        return;
    SetOptions(Value ? GetOptions() | TDBGridOptions{dgTitles}
                     : GetOptions() - TDBGridOptions{dgTitles});
    // The options are already changed here, so ShownTitleHeight gives the new title height. The
    // window grows or shrinks by the title and the number of data rows stays.
    SetHeight(DataRowHeight() * FDisplayRows + BorderHeight() + ShownTitleHeight() +
              FCurrentSpecRowHeight);
}

void TDBLookupGridEh::SetUseMultiTitle(bool Value)
{
    TCustomDBGridEh::SetUseMultiTitle(Value);
    // The title's height may have changed; asking for the same rows again lets the window take up
    // the difference.
    SetDisplayRows(FDisplayRows);
}

void TDBLookupGridEh::CreateWnd()
{
    // The new window's frame is sized while it is made, which snaps the height with a border not
    // counted before: the rows asked for stay.
    const int rows = FDisplayRows;
    TCustomDBGridEh::CreateWnd();
    SetDisplayRows(rows);
}

// With fitted columns the sum uses the base widths taken by TakeFitBaseWidths, so it does not
// depend on how the columns are stretched at the moment.
int TDBLookupGridEh::ColumnsWidth() const
{
    const bool lines = GetOptions().Contains(dgColLines);
    int width = 0;
    for (int i = 0; i < GetColumns()->Count(); ++i) {
        const TColumnEh* column = GetColumns()->Items(i);
        if (column->GetVisible())
            width += FAutoFitColumns ? column->GetFitBaseWidth() : column->GetWidth();
        if (lines)
            width += GetGridLineWidth();
    }
    return width;
}

// The area takes in the special row, which stands just above the first data row. With a title, a
// special row and 7 display rows, TitleOffset is 2 and the area covers rows 1 to 8; one footer row
// takes off two, leaving 1 to 6.
TRect TDBLookupGridEh::DataAreaRect()
{
    const int top = FSpecRow->GetVisible() ? TitleOffset() - 1 : TitleOffset();
    int bottom = TitleOffset() + FDisplayRows - 1;
    if (GetFooterRowCount() > 0)
        bottom -= GetFooterRowCount() + 1;
    return BoxRect(IndicatorOffset(), top, GetColCount() - 1, bottom);
}

void TDBLookupGridEh::SetLookupOptions(TDBLookupGridEhOptions Value)
{
    if (Value == FLookupOptions)
        return;
    FLookupOptions = Value;
    // The flags governed by the lookup options are cleared first and then set from Value, so a
    // flag missing from Value goes off while the grid's other options stay.
    TDBGridOptions options = GetOptions() - TDBGridOptions{dgColumnResize, dgColLines, dgRowLines};
    if (Value.Contains(dlgColumnResizeEh))
        options.Include(dgColumnResize);
    if (Value.Contains(dlgColLinesEh))
        options.Include(dgColLines);
    if (Value.Contains(dlgRowLinesEh))
        options.Include(dgRowLines);
    SetOptions(options);
    TDBGridEhOptions optionsEh =
        GetOptionsEh() - TDBGridEhOptions{dghAutoSortMarking, dghMultiSortMarking};
    if (Value.Contains(dlgAutoSortMarkingEh))
        optionsEh.Include(dghAutoSortMarking);
    if (Value.Contains(dlgMultiSortMarkingEh))
        optionsEh.Include(dghMultiSortMarking);
    SetOptionsEh(optionsEh);
}

// ---- column fitting

void TDBLookupGridEh::SetAutoFitColumns(bool Value)
{
    if (Value == FAutoFitColumns)
        return;
    FAutoFitColumns = Value;
    GetHorzScrollBar()->SetVisible(!Value);
    // The scroll bar can change the client height and with it BorderHeight, so the row count is
    // applied again before the columns are fitted.
    SetDisplayRows(FDisplayRows);
    UpdateScrollBar();
    UpdateColumnFit();
}

void TDBLookupGridEh::TakeFitBaseWidths()
{
    for (int i = 0; i < GetColumns()->Count(); ++i)
        GetColumns()->Items(i)->SetFitBaseWidth(GetColumns()->Items(i)->GetWidth());
}

// Switches the grid's own fitting on just long enough to stretch the columns, and records the
// resulting widths before switching it off. The guard stops a resize or width change caused by the
// fitting from starting another one.
void TDBLookupGridEh::UpdateColumnFit()
{
    if (FFitGuard)
        return;
    {
        TFlagGuard guard(FFitGuard);
        if (FAutoFitColumns) {
            SetAutoFitColWidths(true);
            TakeFitBaseWidths();
            SetAutoFitColWidths(false);
        }
    }
    // Comes after the guard is released, so a resize it causes takes the full path through WMSize.
    SetDisplayRows(FDisplayRows);
}

void TDBLookupGridEh::WMSize(TMessage& Message)
{
    // A resize that happens during fitting is only passed on; fitting again from here would
    // recurse.
    if (FFitGuard)
        return TCustomDBGridEh::Dispatch(Message);
    {
        TFlagGuard guard(FFitGuard);
        // The resize refits the columns: the grid's layout sees the auto-fit flag while it runs.
        SetAutoFitColWidthsFlag(FAutoFitColumns);
        // The flag has to come down on an exception too, or later layouts would go on fitting the
        // columns.
        try {
            TCustomDBGridEh::Dispatch(Message);
        } catch (...) {
            SetAutoFitColWidthsFlag(false);
            throw;
        }
        SetAutoFitColWidthsFlag(false);
    }
    // The grid defers the layout of a resize; the columns are fitted to the new width now.
    if (FAutoFitColumns)
        UpdateColumnFit();
}

// When the user drags a column border in a fitted grid, the window follows the columns instead of
// squeezing them: two columns of 50 and 80 with lines of 1 give a client width of 132. The guard
// keeps the resize from fitting the columns back, and the new widths become the base.
void TDBLookupGridEh::ColWidthsChanged()
{
    TCustomDBGridEh::ColWidthsChanged();
    if (FFitGuard || !HandleAllocated() || FGridState != gsColSizing || !FAutoFitColumns)
        return;
    TFlagGuard guard(FFitGuard);
    const int line = GetOptions().Contains(dgColLines) ? GetGridLineWidth() : 0;
    int width = 0;
    for (int i = 0; i < GetColCount(); ++i)
        width += GetColWidths(i) + line;
    SetClientWidth(width);
    TakeFitBaseWidths();
}

// ---- the field map

void TDBLookupGridEh::DefineFieldMap()
{
    // Customized columns decide the fields themselves; otherwise the map follows FListFields, the
    // fields of the list.
    if (GetColumns()->State() == csCustomized) {
        DataLink()->SetMapFromColumns(true);
        for (int i = 0; i < GetColumns()->Count(); ++i)
            DataLink()->MapField(GetColumns()->Items(i)->GetFieldName());
        return;
    }
    DataLink()->SetMapFromColumns(false);
    for (TField* field : FListFields)
        DataLink()->MapField(field->GetFieldName());
}

// ---- painting

bool TDBLookupGridEh::FilterRowVisible() const
{
    // The special row takes the place of a filter row in the grid's layout. The null test covers
    // calls made while the special row object does not exist.
    return TCustomDBGridEh::FilterRowVisible() || (FSpecRow && FSpecRow->GetVisible());
}

// The special row is the last fixed row: row 1 under a title, row 0 without one.
bool TDBLookupGridEh::IsSpecRow(int ARow) const
{
    return FSpecRow->GetVisible() && ARow == TitleOffset() - 1;
}

void TDBLookupGridEh::PaintFixedCellBackground(int ACol, int ARow, bool& Highlighted,
                                               TGridDrawState State, const TRect& Rect,
                                               WORD CellType, int AreaCol, int AreaRow)
{
    const int dataCol = ACol - IndicatorOffset();
    if (!IsSpecRow(ARow) || dataCol < 0 || dataCol >= GetColumns()->Count())
        return TCustomDBGridEh::PaintFixedCellBackground(ACol, ARow, Highlighted, State, Rect,
                                                         CellType, AreaCol, AreaRow);
    // The cast holds because CreateColumns gives the collection TDBLookupGridColumnEh as its item
    // class.
    auto* column = static_cast<TDBLookupGridColumnEh*>(GetColumns()->Items(dataCol));
    TCanvas* canvas = Canvas();
    canvas->SetFont(FSpecRow->GetFont());
    canvas->GetBrush()->SetColor(column->GetSpecCell()->GetColor());
    const bool selected = FSpecRow->GetSelected();
    if (selected) {
        // Must follow SetFont and the cell's own colour, which would otherwise replace the
        // highlight colours.
        canvas->GetFont()->SetColor(clHighlightText);
        canvas->GetBrush()->SetColor(clHighlight);
    }
    WriteCellText(canvas, Rect, 2, 1, column->GetSpecCell()->GetText(), column->GetAlignment(),
                  tlTop, false, false, 0, 0, false);
}

void TDBLookupGridEh::Paint()
{
    TCustomDBGridEh::Paint();
    if (LayoutRunning() || !FSpecRow->GetVisible() || !FSpecRow->GetSelected())
        return;
    // Once round the whole row after the cells: its dots are XORed, so a rectangle drawn with each
    // cell would cancel itself over every second column.
    TCanvas* canvas = Canvas();
    // The cells painted before may have left highlight colours on the canvas, so the colours are
    // set before the dots are drawn.
    canvas->GetFont()->SetColor(clWindowText);
    canvas->GetBrush()->SetColor(clWindow);
    const int row = TitleOffset() - 1;
    canvas->DrawFocusRect(BoxRect(GetFixedCols(), row, GetColCount() - 1, row));
}

bool TDBLookupGridEh::CellHas3DFrame(int ACol, int ARow, TGridDrawState State,
                                     const TRect& Rect) const
{
    if (FSpecRow->GetVisible() && ARow == TitleOffset() - 1)
        return false;
    return TCustomDBGridEh::CellHas3DFrame(ACol, ARow, State, Rect);
}

// Highlights the record whose key equals the chosen one, and returns true only when it has set the
// colours. The key is read from the list dataset, which must stand on the record being painted. A
// null key highlights nothing, and ListActive is tested before the dataset is touched.
bool TDBLookupGridEh::GetDataCellParams(int, int, TFont* AFont, TColor& Background, TGridDrawState&,
                                        const QString&)
{
    if (FKeyValue.IsNull() || !ListActive() || LayoutLock() != 0 ||
        !VariantsEqualEh(ListDataSet()->GetFieldValues(FKeyField), FKeyValue))
        return false;
    Background = clHighlight;
    AFont->SetColor(clHighlightText);
    return true;
}

bool TDBLookupGridEh::FocusRectWanted() const
{
    return FKeyRowShown;
}

void TDBLookupGridEh::SpecRowChanged()
{
    if (GetComponentState().Contains(csLoading))
        return;
    // Showing or hiding the special row adds or removes a fixed row.
    const int titleRows = GetOptions().Contains(dgTitles) ? 1 : 0;
    // The left side tells whether the present layout has the extra row: with a title, a
    // TitleOffset of 2 means yes and 1 means no. Only a difference needs a new layout; a change of
    // text or colour just repaints.
    if ((TitleOffset() > titleRows) != FSpecRow->GetVisible()) {
        FCurrentSpecRowHeight = FSpecRow->GetVisible() ? SpecRowHeight() : 0;
        LayoutChanged();
    }
    Invalidate();
}

// ---- keyboard

int TDBLookupGridEh::KeyStep(WORD Key) const
{
    const bool horzShown = GetHorzScrollBar()->IsShowing();
    switch (Key) {
    case VK_PRIOR:
        return 1 - DataRowCount();
    case VK_NEXT:
        return DataRowCount() - 1;
    case VK_END:
        return INT_MAX;
    case VK_HOME:
        return INT_MIN + 1;
    case VK_LEFT:
        return horzShown ? 0 : -1;
    case VK_RIGHT:
        return horzShown ? 0 : 1;
    case VK_UP:
        return -1;
    case VK_DOWN:
        return 1;
    default:
        return 0;
    }
}

void TDBLookupGridEh::KeyDown(WORD& Key, TShiftState Shift)
{
    int step = CanChangeKey() ? KeyStep(Key) : 0;
    if (step == 0)
        return TCustomDBGridEh::KeyDown(Key, Shift);
    FSearchText.clear();
    TDataSet* dataSet = ListDataSet();
    // Going up from the start of the list, or with the special row already chosen, ends on the
    // special row, and the list is put at its first record.
    if (step < 0 && FSpecRow->GetVisible() && (dataSet->GetBof() || FSpecRow->GetSelected())) {
        ChooseSpecRow();
        dataSet->First();
        return;
    }
    if (step > 0 && FSpecRow->GetSelected())
        dataSet->First();
    if (step == INT_MIN + 1) {
        dataSet->First();
    } else if (step == INT_MAX) {
        dataSet->Last();
    } else {
        // The step counts from the chosen record, not from the dataset's current one: with the
        // current record in buffer row 2 and the chosen one in row 5, Down moves by 3 and then by
        // 1. If no buffered row holds the key, the step is dropped and the record current after
        // ApplyKeyValue is chosen.
        const int r = KeyRowIndexFromBuffer();
        if (r < 0) {
            ApplyKeyValue();
            step = 0;
        } else {
            dataSet->MoveBy(r - FBufferActiveRecord);
        }
        dataSet->MoveBy(step);
    }
    ChooseCurrentRecord();
}

int TDBLookupGridEh::KeyRowIndexFromBuffer()
{
    const int r = KeyRowIndex();
    // KeyDown measures its move from FBufferActiveRecord, so the link has to be back on that row
    // after the search.
    DataLink()->SetActiveRecord(FBufferActiveRecord);
    return r;
}

// ---- mouse

bool TDBLookupGridEh::IsChoiceCell(int X, int Y)
{
    const TGridCoord cell = MouseCoord(X, Y);
    return DataAreaGridRect().Contains(cell.X, cell.Y) ||
           (FSpecRow->GetVisible() && cell.Y == TitleOffset() - 1 && cell.X >= IndicatorOffset());
}

// Takes over presses on data cells and the special row; the rest goes to the base grid. The
// handler runs for any button, before the checks that can end the press early.
void TDBLookupGridEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!IsChoiceCell(X, Y))
        return TCustomDBGridEh::MouseDown(Button, Shift, X, Y);
    if (FOnMouseDown)
        FOnMouseDown(this, Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FSearchText.clear();
    // In popup mode the grid chooses without taking the focus.
    if (!FPopupMode && !AcquireFocus())
        return;
    if (!CanChangeKey())
        return;
    if (Shift.Contains(ssDouble)) {
        if ((Y - ShownTitleHeight()) / DataRowHeight() == FBufferActiveRecord)
            DblClick();
        return;
    }
    // The handler or the focus change may have taken the mouse capture away; without it the
    // release might not arrive, so no drag is started.
    if (GetCapture() != Handle())
        return;
    FTitleTracking = true;
    FCellDragSelecting = true;
    if (Y > ShownTitleHeight())
        ChooseAtPoint(X, Y);
}

bool TDBLookupGridEh::DragChoosing() const
{
    // Only both flags together mark a drag over the records; with either one alone the mouse stays
    // with the base grid.
    return FTitleTracking && FCellDragSelecting;
}

void TDBLookupGridEh::MouseMove(TShiftState Shift, int X, int Y)
{
    if (!DragChoosing())
        return TCustomDBGridEh::MouseMove(Shift, X, Y);
    ChooseAtPoint(X, Y);
    // Kept in a field because DragScrollStep reads it from there and so needs no new mouse
    // position to take another step.
    FDragMouseY = Y;
    DragScrollStep();
    if (FOnMouseMove)
        FOnMouseMove(this, Shift, X, Y);
}

void TDBLookupGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!DragChoosing())
        return TCustomDBGridEh::MouseUp(Button, Shift, X, Y);
    TitleTrackEnd();
    if (Y > ShownTitleHeight())
        ChooseAtPoint(X, Y);
    if (FOnMouseUp)
        FOnMouseUp(this, Button, Shift, X, Y);
}

int TDBLookupGridEh::DragScrollInterval(int Distance)
{
    // The further out the pointer, the shorter the wait: 185 at a distance of 1, 50 at 10, and 0
    // from 14 on.
    return std::max(0, 200 - 15 * Distance);
}

// Scrolls one record towards the pointer while it is above or below the client area, and stops
// once it is inside. The distance starts at 1 on both sides: y = -1 and y = ClientHeight both give
// 1. Above the start of the list the special row is chosen, if shown.
void TDBLookupGridEh::DragScrollStep()
{
    const int y = FDragMouseY;
    int direction = 0;
    int distance = 0;
    if (y < 0) {
        direction = -1;
        distance = -y;
    } else if (y >= ClientHeight()) {
        direction = 1;
        distance = y - ClientHeight() + 1;
    } else {
        return StopAutoScroll();
    }
    if (FSpecRow->GetVisible() && y < 0 && ListDataSet()->GetBof())
        ChooseSpecRow();
    else if (MoveListBy(direction))
        ChooseCurrentRecord();
    StartAutoScroll(DragScrollInterval(distance));
}

// ---- window messages

bool TDBLookupGridEh::DispatchLookupMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_RECREATEWND:
        // A request to recreate the window is dropped during column fitting, which works on the
        // present window.
        if (!FFitGuard)
            TCustomDBGridEh::Dispatch(Message);
        return true;
    case WM_GETDLGCODE:
        // Asks for arrows and characters only, so a dialog keeps Tab and Enter for itself.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return true;
    case WM_SETFOCUS:
        FSearchText.clear();
        // Set before the base class handles the message, so code run from there already sees the
        // new state.
        FFocusHeld = true;
        TCustomDBGridEh::Dispatch(Message);
        Invalidate();
        return true;
    case WM_KILLFOCUS:
        FFocusHeld = false;
        TCustomDBGridEh::Dispatch(Message);
        Invalidate();
        return true;
    case WM_SETCURSOR:
        // No sizing cursor over the special row.
        if (IsSpecRow(MouseCoord(CursorClientPos().x, CursorClientPos().y).Y))
            return true;
        TCustomDBGridEh::Dispatch(Message);
        return true;
    case WM_SIZE:
        WMSize(Message);
        return true;
    case WM_VSCROLL:
        WMVScroll(Message);
        return true;
    default:
        return false;
    }
}

void TDBLookupGridEh::Dispatch(TMessage& Message)
{
    if (!DispatchLookupMessage(Message))
        TCustomDBGridEh::Dispatch(Message);
}

// ---- columns

std::unique_ptr<TColumnDefValuesEh> TDBLookupGridEh::CreateColumnDefValues()
{
    return std::make_unique<TDBLookupGridColumnDefValuesEh>(this);
}

std::unique_ptr<TDBGridColumnsEh> TDBLookupGridEh::CreateColumns()
{
    // The item class matters beyond creation: PaintFixedCellBackground casts the columns to it
    // unchecked.
    return std::make_unique<TDBGridColumnsEh>(this, TDBLookupGridColumnEh::StaticClass(),
                                              CollectionItemFactory<TDBLookupGridColumnEh>());
}
