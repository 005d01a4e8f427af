// The grid's mouse: title buttons with their sort markers, sizing the frozen columns from their
// right edge, moving columns by their titles, selecting rows, rectangles and columns, check-box
// cells toggled by clicks, and the wheel.
#include "grid/db_grid.h"

#include "grid/columns/column_title.h"
#include "grid/columns/head_tree_node.h"
#include "grid/grid_data_link.h"
#include "grid/grid_unit.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/dataset.h"
#include "platform/forms/inplace_edit.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/window_dc.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Within this many pixels of a line a press sizes the cell before it.
int SizingTolerance(int LineWidth)
{
    return LineWidth <= 6 ? (7 - LineWidth) / 2 : 0;
}

// A title dragged further than this sideways moves its column.
constexpr int ColumnMoveThreshold = 3;

} // namespace

// True means that the caller may go on, not that the grid has the focus: a grid that cannot be
// focused, or is being designed, answers true without trying.
bool TCustomDBGridEh::AcquireFocus()
{
    if (!CanFocus() || GetComponentState().Contains(csDesigning))
        return true;
    SetFocus();
    // The focus is checked again after the request, since a focus handler can send it elsewhere.
    // The in-place editor counts as the grid.
    return Focused() || (InplaceEditor() && InplaceEditor()->Focused());
}

// ---- title buttons

void TCustomDBGridEh::CheckTitleButton(int ACol, bool& Enabled)
{
    // The event sees valid data columns only. Enabled is both input and output: it keeps the
    // caller's value when no handler is set.
    if (ACol < 0 || ACol >= FColumns->Count()) {
        Enabled = false;
        return;
    }
    if (FOnCheckButton)
        FOnCheckButton(this, ACol, FColumns->Items(ACol), Enabled);
}

bool TCustomDBGridEh::TitleButtonAt(int RawCol)
{
    const int dataCol = RawToDataColumn(RawCol);
    // The range test has to come first, because a raw column such as the indicator has no entry in
    // FColumns. The title's own setting decides next, and the event can only veto it, as it is
    // asked just for titles that are already buttons.
    bool enabled = dataCol >= 0 && dataCol < FColumns->Count() &&
                   FColumns->Items(dataCol)->GetTitle()->GetTitleButton();
    if (enabled)
        CheckTitleButton(dataCol, enabled);
    return enabled;
}

bool TCustomDBGridEh::InLowestTitleBand(int RawCol, int Y)
{
    // With titles in several levels only the column's own node at the bottom of the cell acts as a
    // button. If the cell ends at y 60 and the node is 20 high, presses from y 40 down count.
    // Without a node the whole title does.
    const THeadTreeNode* node = MultiTitleNodeAt(RawCol, 0);
    return !node || Y >= CellRect(RawCol, 0).bottom - node->Height;
}

void TCustomDBGridEh::TitleBtnClick(int ACol, TColumnEh* Column)
{
    if (FOnTitleBtnClick)
        FOnTitleBtnClick(this, ACol, Column);
}

void TCustomDBGridEh::TitleClick(TColumnEh* Column)
{
    if (FOnTitleClick)
        FOnTitleClick(Column);
}

void TCustomDBGridEh::CellClick(TColumnEh* Column)
{
    if (FOnCellClick)
        FOnCellClick(Column);
}

void TCustomDBGridEh::TitleTrackUpdate(int X, int Y)
{
    const TGridCoord cell = MouseCoord(X, Y);
    // The button looks pressed only while the pointer is over the title where the press began, so
    // sliding off and back releases and presses it again. A point outside the client area, such as
    // (-1, -1), always gives false.
    const bool pressed = GetClientRect().Contains(TPoint(X, Y)) && cell.Y == 0 &&
                         cell.X == FTrackedTitleCol && InLowestTitleBand(cell.X, Y);
    if (pressed == FTitlePressed)
        return;
    FTitlePressed = pressed;
    InvalidateRow(0);
}

void TCustomDBGridEh::TitleTrackEnd()
{
    // FTitleTracking is also set by presses that start selecting rows or cells, so this ends those
    // drags as well. Without tracking nothing is reset here, which is why CancelMouseModes clears
    // the drag flags itself.
    if (!FTitleTracking)
        return;
    StopAutoScroll();
    FRowDragSelecting = false;
    TitleTrackUpdate(-1, -1);
    FTitleTracking = false;
    // The capture is given up only if the grid still holds it; another window may have taken it
    // meanwhile.
    if (GetCapture() == Handle())
        SetCaptureControl(nullptr);
    FTrackedTitleCol = -1;
    FCellDragSelecting = false;
    FMouseMode = 0;
}

// The release of a held title button: over the same title it is a click, which advances the
// sort marker; with Ctrl and several sort columns allowed, the change waits for Ctrl's release.
void TCustomDBGridEh::ReleaseTrackedTitle(TShiftState Shift, int X, int Y)
{
    // The column and the pressed state are copied out because TitleTrackEnd sets FTrackedTitleCol
    // to -1 and FTitlePressed to false. All tracking is over before the click event runs, so a
    // handler finds the grid idle.
    const int rawCol = FTrackedTitleCol;
    TitleTrackUpdate(X, Y);
    const bool overTitle = FTitlePressed;
    TitleTrackEnd();
    if (!overTitle)
        return;
    const int dataCol = RawToDataColumn(rawCol);
    TColumnEh* column = FColumns->Items(dataCol);
    TitleBtnClick(dataCol, column);
    if (!FOptionsEh.Contains(dghAutoSortMarking))
        return;
    const bool keepOthers = Shift.Contains(ssCtrl) && FOptionsEh.Contains(dghMultiSortMarking);
    column->GetTitle()->AdvanceSortMarker(keepOthers);
    if (keepOthers) {
        // The marker is already changed and only the notification is held back;
        // DispatchPendingSortMarking delivers it, for instance when the focus leaves the grid.
        FSortMarkingPending = true;
        return;
    }
    FSortMarkingPending = false;
    SortMarkingChanged();
}

void TCustomDBGridEh::DispatchPendingSortMarking()
{
    if (!FSortMarkingPending)
        return;
    // The flag is cleared before the notification, so that a focus change caused by its handler
    // cannot deliver the same change twice.
    FSortMarkingPending = false;
    SortMarkingChanged();
}

// ---- sizing

void TCustomDBGridEh::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos,
                                      int& SizingOfs, TGridDrawInfo& FixedInfo)
{
    // The platform grid's answer is taken first and then narrowed. A refused hit becomes gsNormal
    // with index -1, and the callers then treat the point as part of an ordinary cell.
    TCustomGrid::CalcSizingState(X, Y, State, Index, SizingPos, SizingOfs, FixedInfo);
    if (State == gsColSizing) {
        // The indicator keeps its width; the frozen columns are sized from their right edge by
        // the grid itself.
        if (Index < GetFixedCols()) {
            State = gsNormal;
            Index = -1;
        }
    } else if (State == gsRowSizing && (!FOptions.Contains(dgIndicator) || X >= GetColWidths(0))) {
        // Rows are sized only on the indicator.
        State = gsNormal;
        Index = -1;
    }
}

// A data row the user made higher or lower sets the height of every row.
void TCustomDBGridEh::RowHeightsChanged()
{
    // MouseUp sets this flag only around the release of a row border, so heights changed by code
    // do not become the common row height.
    if (FRowResizedByUser) {
        // The footer takes one grid row more than it has footer rows. With 20 grid rows, one title
        // row and 2 footer rows, rows 1 to 16 are examined.
        const int footerRows = FFooterRowCount > 0 ? FFooterRowCount + 1 : 0;
        for (int row = FTitleOffset; row < GetRowCount() - footerRows; ++row) {
            // The dragged row is recognised as the first one whose height differs from the
            // default. One drag changes one row, so the search stops there.
            if (GetRowHeights(row) == GetDefaultRowHeight())
                continue;
            FRowLines = 0;
            SetRowHeight(GetRowHeights(row));
            UpdateScrollBar();
            break;
        }
    }
    TCustomGrid::RowHeightsChanged();
}

void TCustomDBGridEh::FrozenColSizingHit(int X, int Y, int& Offset, int& Position, int& Index,
                                         int& Mode)
{
    // Mode 6 reports a hit and 0 a miss. On a miss Offset and Position are left unset, so callers
    // must look at Mode before using them.
    Mode = 0;
    Index = -1;
    if (!TCustomGrid::GetOptions().Contains(goColSizing))
        return;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // Only the fixed rows at the top react; a press beside a frozen column's edge further down
    // belongs to the data cells.
    if (Y < 0 || Y >= info.Vert.FixedBoundary)
        return;
    const int line = info.Horz.EffectiveLineWidth;
    const int tolerance = SizingTolerance(line);
    // The zone begins tolerance pixels before the edge and is at least 7 pixels long. With a
    // 1-pixel line and an edge at 100 it runs from 97 to 104.
    const int zone = std::max(line, 7);
    const int width = ClientWidth();
    int edge = 0;
    // The edge starts behind the indicator, line included. In the loop below it is the right edge
    // of the column without its line, which is added only when moving on to the next column.
    for (int col = 0; col < FIndicatorOffset; ++col)
        edge += GetColWidths(col) + line;
    for (int col = FIndicatorOffset; col < GetFixedCols(); ++col) {
        edge += GetColWidths(col);
        int hitEdge = edge;
        if (edge > width) {
            // A frozen part wider than the client is sized at the client's right edge.
            if (X < width - tolerance)
                return;
            // The real edge is out of sight here, so the client's right border stands in for it.
            // Columns further right are not reached, because this branch always ends the search.
            hitEdge = width;
        } else if (X < edge - tolerance || X > edge + zone - tolerance) {
            edge += line;
            continue;
        }
        Mode = 6;
        Index = col;
        Position = hitEdge;
        // The distance from the pointer to the edge is kept through the drag, so the edge does not
        // jump at the press. Pressed at 98 for an edge at 100, the offset is 2, and moving to 120
        // puts the edge at 122.
        Offset = hitEdge - X;
        return;
    }
}

void TCustomDBGridEh::DrawFrozenSizingLine()
{
    HDC dc = GetDC(Handle());
    HPEN pen = CreatePen(PS_DOT, 1, 0);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // R2_NOT inverts the pixels under the line, so drawing it a second time at the same place
    // restores them. Every call that shows the line needs one that removes it, with
    // FFrozenSizingPos unchanged in between.
    const int oldMode = SetROP2(dc, R2_NOT);
    MoveToEx(dc, FFrozenSizingPos, 0, nullptr);
    LineTo(dc, FFrozenSizingPos, ClientHeight());
    SetROP2(dc, oldMode);
    // The old pen goes back first, since GDI does not delete a pen that is still selected into a
    // device context.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    ReleaseDC(Handle(), dc);
}

void TCustomDBGridEh::StartFrozenColSizing(int Position, int Index, int Offset)
{
    // Mode 6 lasts until the release or a cancel. MouseMove and MouseUp use the stored position,
    // index and offset for as long as it is set.
    FMouseMode = 6;
    FFrozenSizingPos = Position;
    FFrozenSizingIndex = Index;
    FFrozenSizingOfs = Offset;
    // The first line is drawn here so that the first MouseMove has one to erase. With
    // dghTraceColSizing the column itself follows the mouse and no line may be drawn.
    if (!FOptionsEh.Contains(dghTraceColSizing))
        DrawFrozenSizingLine();
}

// The left edge of grid column RawCol on screen; -1 when it is out of view.
int TCustomDBGridEh::ColumnLeftEdge(int RawCol)
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return info.Horz.CellStart(RawCol);
}

// A column sized with the mouse to the x its right edge was dragged to.
void TCustomDBGridEh::SizeColumnToEdge(int RawCol, int Edge)
{
    const int left = ColumnLeftEdge(RawCol);
    const int dataCol = RawToDataColumn(RawCol);
    // The width never falls below 1: with the left edge at 50, an edge dragged to 122 gives 72,
    // and one dragged to 40 gives 1. A column out of view has no left edge to measure from and
    // keeps its width.
    if (left >= 0 && dataCol >= 0 && dataCol < FColumns->Count())
        FColumns->Items(dataCol)->SetWidth(std::max(1, Edge - left));
}

// ---- cursors

// Over the bottom of a title cell (the whole cell when it is lower than that) a press selects
// the column.
bool TCustomDBGridEh::ColumnSelectionSpotAt(int X, int Y)
{
    if (!FOptions.Contains(dgTitles) || FOptions.Contains(dgRowSelect) ||
        !FOptions.Contains(dgMultiSelect) || !FDataLink->GetActive() ||
        !SelectionKindAllowed(gstColumns))
        return false;
    const TGridCoord cell = MouseCoord(X, Y);
    if (cell.Y != 0 || cell.X < FIndicatorOffset)
        return false;
    const TRect box = CellRect(cell.X, cell.Y);
    // In a title cell ending at y 20 the spot starts at y 13.
    return Y >= box.bottom - 7;
}

bool TCustomDBGridEh::RowSelectionSpotAt(int X, int Y)
{
    if (!FOptions.Contains(dgIndicator) || !FOptions.Contains(dgMultiSelect) ||
        !FDataLink->GetActive() || FDataLink->GetDataSet()->IsEmpty() ||
        !SelectionKindAllowed(gstRecordBookmarks))
        return false;
    const TGridCoord cell = MouseCoord(X, Y);
    return cell.X == 0 && cell.Y >= FTitleOffset;
}

void TCustomDBGridEh::SetCursorOverGrid()
{
    const TPoint p = CursorClientPos();
    int offset, position, index, mode = 0;
    // Edges are looked for only while no other mouse mode runs, so a selecting drag that crosses
    // one keeps its cursor. The outputs besides mode may stay unset, and only mode is read below.
    if (FGridState == gsNormal && (FMouseMode == 0 || FMouseMode == 6))
        FrozenColSizingHit(p.x, p.y, offset, position, index, mode);
    // During the drag the sizing cursor stays wherever the pointer goes, even away from the edge.
    if (FMouseMode == 6 || mode == 6)
        return ShowCursor(crHSplit);
    TGridState state;
    int sizingPos, sizingOfs;
    TGridDrawInfo info;
    CalcSizingState(p.x, p.y, state, index, sizingPos, sizingOfs, info);
    // The selection cursors come after the sizing test, since a column border also crosses the
    // strip where a press selects the column. MouseDown follows the same order.
    if (state == gsNormal && !GetComponentState().Contains(csDesigning)) {
        if (RowSelectionSpotAt(p.x, p.y))
            return ShowCursor(crSelectRowsEh);
        if (ColumnSelectionSpotAt(p.x, p.y))
            return ShowCursor(crSelectColumnEh);
    }
    SetCursorOverCells();
}

// ---- cancel mode and the wheel

void TCustomDBGridEh::CancelMouseModes()
{
    // This does its work only when tracking is on, so the flags below are cleared again for the
    // other cases.
    TitleTrackEnd();
    FRowDragSelecting = false;
    FCellDragSelecting = false;
    FDragPending = false;
    // A cancelled thumb drag sends no release that would repeat its last position.
    FSkipThumbPosition = false;
    if (FRightTitleDrag) {
        FRightTitleDrag = false;
        if (GetCapture() == Handle())
            SetCaptureControl(nullptr);
    }
    // The line on screen has to be inverted back while FMouseMode is still 6 and the position is
    // the one it was drawn at; resetting the mode first would leave it there. The column keeps its
    // width.
    if (FMouseMode == 6 && !FOptionsEh.Contains(dghTraceColSizing))
        DrawFrozenSizingLine();
    StopAutoScroll();
    FMouseMode = 0;
}

bool TCustomDBGridEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    // The inherited method comes first; if it does not handle the wheel, the dataset moves one
    // record. The result is true either way, so the message counts as handled even with no active
    // dataset.
    if (!TCustomGrid::DoMouseWheelDown(Shift, MousePos) && FDataLink->GetActive())
        FDataLink->GetDataSet()->MoveBy(1);
    return true;
}

bool TCustomDBGridEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    if (!TCustomGrid::DoMouseWheelUp(Shift, MousePos) && FDataLink->GetActive())
        FDataLink->GetDataSet()->MoveBy(-1);
    return true;
}

// A left press while the grid drags automatically: dragging waits until the press lands on a
// selected record, so that clicking to select rows does not start drag-and-drop.
void TCustomDBGridEh::PressWithSuspendedDrag(TMessage& Message)
{
    // With manual dragging the press reaches MouseDown as an ordinary one. FDragSelectMode then
    // makes PressOnDataRowLocked set FDragPending for a selected cell, and the next MouseMove
    // starts the drag.
    SetDragMode(dmManual);
    FDragSelectMode = true;
    try {
        TCustomGrid::Dispatch(Message);
    } catch (...) {
        // The automatic mode has to return on this path too, otherwise one failed press would turn
        // dragging off for good.
        FDragSelectMode = false;
        SetDragMode(dmAutomatic);
        throw;
    }
    FDragSelectMode = false;
    SetDragMode(dmAutomatic);
}

bool TCustomDBGridEh::DispatchInput(TMessage& Message)
{
    // The filter row gets a press before anything else. A true result means the message is
    // finished; false leaves it to the caller.
    if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_RBUTTONDOWN) &&
        PressOnFilterRow(Message))
        return true;
    switch (Message.Msg) {
    case WM_CHAR:
        CharMessage(Message);
        return true;
    case WM_SETCURSOR:
        SetCursorOverGrid();
        // A nonzero result tells Windows that the cursor is set and stops further handling, which
        // could replace it.
        Message.Result = 1;
        return true;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
        TCustomGrid::Dispatch(Message);
        CancelMouseModes();
        return true;
    case WM_MOUSEWHEEL:
        if (WheelToEditorList(Message))
            return true;
        // The wheel moves the dataset, not the grid's rows.
        TCustomControl::Dispatch(Message);
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Only automatic dragging together with multiple selection needs the special handling; all
        // other presses take the normal way.
        if (GetDragMode() != dmAutomatic || !FOptions.Contains(dgMultiSelect) ||
            GetComponentState().Contains(csDesigning))
            return false;
        PressWithSuspendedDrag(Message);
        return true;
    default:
        return false;
    }
}

// ---- the mouse buttons

void TCustomDBGridEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The capture is taken by hand for a right press because PressOnDataRowLocked gives up when
    // the grid does not hold it. MouseUp releases it.
    if (Button == mbRight)
        SetCaptureControl(this);
    // Forgetting the earlier cell here means that a release can step a value only if this same
    // press marks the cell again.
    FCheckClickCell = {-1, -1};
    // TrackTitle measures the sideways movement from this point and repeats the press at it.
    FLastMousePos = TPoint(X, Y);
    if (!AcquireFocus())
        return;
    if (FFilterEditing && DataAreaRect().Contains(TPoint(X, Y)))
        EndFilterEditing();
    // A double click never reaches the sizing and selecting code below.
    if (Button == mbLeft && Shift.Contains(ssDouble))
        return DoubleClickAt(Shift, X, Y);
    TGridState state;
    int index, sizingPos, sizingOfs;
    TGridDrawInfo info;
    CalcSizingState(X, Y, state, index, sizingPos, sizingOfs, info);
    // The platform grid's sizing is asked first. Frozen edges are tried only when it reports none,
    // as CalcSizingState turns hits on fixed columns into gsNormal.
    if (state == gsNormal) {
        int offset, position, frozenIndex, mode;
        FrozenColSizingHit(X, Y, offset, position, frozenIndex, mode);
        if (Button == mbLeft && mode == 6)
            return StartFrozenColSizing(position, frozenIndex, offset);
        return PressOnCell(Button, Shift, X, Y);
    }
    FDataLink->UpdateRecord();
    if (FOptionsEh.Contains(dghTraceColSizing) && Button == mbLeft && state == gsColSizing) {
        // The widths follow the mouse live; no sizing line is drawn.
        FGridState = state;
        // The inherited MouseDown is skipped, so the grid records the sizing itself. MouseMove and
        // MouseUp recognise it by FGridState together with dghTraceColSizing.
        FSizingIndex = index;
        FSizingPos = sizingPos;
        FSizingOfs = sizingOfs;
        return;
    }
    TCustomGrid::MouseDown(Button, Shift, X, Y);
}

void TCustomDBGridEh::DoubleClickAt(TShiftState Shift, int X, int Y)
{
    // A double click on a border fits the column and steps no value. Both ways out call
    // TCustomControl's handler, passing over the one in TCustomGrid.
    if (FOptionsEh.Contains(dghDblClickOptimizeColWidth) && FitColumnAtBorder(X, Y))
        return TCustomControl::MouseDown(mbLeft, Shift, X, Y);
    const TGridCoord cell = MouseCoord(X, Y);
    TColumnEh* column = cell.X >= FIndicatorOffset && cell.X < GetColCount()
                            ? FColumns->Items(RawToDataColumn(cell.X))
                            : nullptr;
    // Only columns with GetDblClickNextVal step here, and ClickAt leaves exactly those out, so one
    // click is never counted by both. Shift steps backwards.
    if (column && cell.Y >= FTitleOffset && cell.Y < FTitleOffset + VisibleDataRowCount() &&
        StepsItsValue(column) && column->GetDblClickNextVal())
        column->StepFieldValue(Shift.Contains(ssShift) ? -1 : 1);
    TCustomControl::MouseDown(mbLeft, Shift, X, Y);
}

bool TCustomDBGridEh::FitColumnAtBorder(int X, int Y)
{
    TGridState state;
    int index, sizingPos, sizingOfs;
    TGridDrawInfo info;
    CalcSizingState(X, Y, state, index, sizingPos, sizingOfs, info);
    int offset, position, frozenIndex, mode;
    FrozenColSizingHit(X, Y, offset, position, frozenIndex, mode);
    // Scrolling columns are found by the first test and frozen ones by the second. The -1 for
    // neither is below FIndicatorOffset and is refused before any column is looked up.
    const int rawCol = state == gsColSizing ? index : mode == 6 ? frozenIndex : -1;
    if (rawCol < FIndicatorOffset || RawToDataColumn(rawCol) >= FColumns->Count())
        return false;
    FitColumnToContent(FColumns->Items(RawToDataColumn(rawCol)));
    return true;
}

void TCustomDBGridEh::PressOnCell(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const TGridCoord cell = MouseCoord(X, Y);
    const bool designing = GetComponentState().Contains(csDesigning);
    // The selection strip lies inside the title cell, so it has to be tested before the title
    // itself; otherwise the press would hold the button or move the column.
    if (ColumnSelectionSpotAt(X, Y)) {
        PressOnColumnSelection(Shift, cell.X);
    } else if (cell.Y >= 0 && cell.Y < FTitleOffset) {
        if (cell.X >= FIndicatorOffset && !designing) {
            // The right button may drag a title too. The press continues as a left one, and
            // FRightTitleDrag makes MouseUp translate the release in the same way.
            if (FOptions.Contains(dgColumnResize) && Button == mbRight) {
                Button = mbLeft;
                FRightTitleDrag = true;
            }
            if (Button == mbLeft && InLowestTitleBand(cell.X, Y) && TitleButtonAt(cell.X)) {
                // Tracking starts only with the mouse captured, since a release outside the grid
                // would otherwise be missed and the button would stay pressed.
                if (GetCapture() == Handle()) {
                    FTitleTracking = true;
                    FTrackedTitleCol = cell.X;
                    TitleTrackUpdate(X, Y);
                }
                return;
            }
        }
        if (designing || FOptions.Contains(dgColumnResize)) {
            if (cell.X == 0 && FOptions.Contains(dgIndicator))
                ToggleSelectAllFromIndicator();
            FDataLink->UpdateRecord();
            // The platform grid starts its column move here. A release in the same column is later
            // taken for a plain title click.
            return TCustomGrid::MouseDown(Button, Shift, X, Y);
        }
    } else if (cell.Y >= FTitleOffset && cell.Y < FTitleOffset + VisibleDataRowCount() &&
               cell.X >= 0 && FDataLink->GetActive()) {
        // False also comes back when a drag-and-drop is pending; the editor must not open then.
        if (!PressOnDataRow(Button, Shift, cell, X, Y))
            return TCustomControl::MouseDown(Button, Shift, X, Y);
        if (Button == mbLeft && FOptions.Contains(dgAlwaysShowEditor))
            ShowEditor();
        if (Button == mbLeft)
            PressOnEditButtons(X, Y);
    }
    // The cell is only remembered here. Its value steps in ClickAt, and only if the button is
    // released over the same cell.
    if (cell.X >= FIndicatorOffset && IsDataRow(cell.Y)) {
        if (StepsItsValue(FColumns->Items(RawToDataColumn(cell.X))))
            FCheckClickCell = cell;
    }
    if (Button == mbRight || cell.X < FIndicatorOffset)
        InvalidateEditor();
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomDBGridEh::PressOnColumnSelection(TShiftState Shift, int RawCol)
{
    TColumnEh* column = FColumns->Items(RawToDataColumn(RawCol));
    InvalidateCol(RawCol);
    // Mode 2 makes MouseMove extend the selection to the column under the pointer. MouseUp ends it
    // and stops the scrolling.
    FMouseMode = 2;
    StartAutoScroll(60);
    if (Shift.Contains(ssShift))
        FSelection->Columns()->ExtendToColumn(column);
    else if (Shift.Contains(ssCtrl))
        FSelection->Columns()->ToggleColumn(column);
    else {
        // Starting afresh may drop a selection anywhere in the grid, so the whole grid is
        // repainted and not just the pressed column.
        FSelection->Columns()->SelectColumn(column, false);
        Invalidate();
    }
}

// A press on the indicator above the rows selects every record, or drops the selection.
void TCustomDBGridEh::ToggleSelectAllFromIndicator()
{
    if (!FOptions.Contains(dgMultiSelect) || !FDataLink->GetActive() ||
        !SelectionKindAllowed(gstAll))
        return;
    if (FSelection->GetKind() != gstNon)
        FSelection->Clear();
    else
        FSelection->SelectAll();
    InvalidateEditor();
}

// A press on a record: it becomes current and, by the keys held, the selection changes or a
// selecting drag begins. False when the mouse is not captured (nothing more to do).
bool TCustomDBGridEh::PressOnDataRow(TMouseButton Button, TShiftState Shift, TGridCoord Cell, int X,
                                     int Y)
{
    // The layout stays locked while the record moves and the selection changes. Each way out has
    // to unlock it, an exception included.
    LockLayout();
    try {
        const bool more = PressOnDataRowLocked(Button, Shift, Cell, X, Y);
        UnlockLayout();
        return more;
    } catch (...) {
        UnlockLayout();
        throw;
    }
}

bool TCustomDBGridEh::PressOnDataRowLocked(TMouseButton Button, TShiftState Shift, TGridCoord Cell,
                                           int X, int Y)
{
    TDataSet* dataSet = FDataLink->GetDataSet();
    const bool multiSelect = FOptions.Contains(dgMultiSelect);
    const bool onIndicator = Cell.X < FIndicatorOffset;
    const bool shift = Shift.Contains(ssShift);
    const bool ctrl = Shift.Contains(ssCtrl);
    FDataLink->UpdateRecord();
    HideEditor();
    // The old cell and bookmark are read before the record moves; a Shift press needs them as the
    // starting corner of its rectangle.
    const int oldCol = GetCol();
    const int oldRow = GetRow();
    const TBookmark oldBookmark = dataSet->GetBookmark();
    // Whole rows are selected in row-select mode, from the indicator, or when rectangles are not
    // allowed.
    const bool rowSelection =
        multiSelect && SelectionKindAllowed(gstRecordBookmarks) &&
        (FOptions.Contains(dgRowSelect) || onIndicator || !SelectionKindAllowed(gstRectangle));
    // A Shift press that selects rows leaves the moving to the row selection.
    if (Cell.Y != oldRow && !(shift && rowSelection))
        dataSet->MoveBy(Cell.Y - oldRow);
    if (!onIndicator)
        MoveCol(Cell.X, 0, false);
    // Moving to the record can run handlers that take the mouse away. Without the capture no
    // release would end a selecting drag, so none is started.
    if (GetCapture() != Handle())
        return false;
    // A plain left press on something selected leaves the selection alone, so that all of it can
    // be dragged. If no movement follows, MouseUp makes the change skipped here.
    if (FDragSelectMode && !shift && Button == mbLeft &&
        FSelection->IsCellSelected(RawToDataColumn(Cell.X), dataSet->GetBookmark())) {
        FDragPending = true;
        return false;
    }
    if (DataAreaRect().Contains(TPoint(X, Y)) && !(multiSelect && FOptions.Contains(dgRowSelect))) {
        // FTrackedTitleCol stays -1 here, and that is how MouseMove and MouseUp tell a cell drag
        // from a held title.
        FTitleTracking = true;
        FCellDragSelecting = true;
    }
    const bool clearing = FOptionsEh.Contains(dghClearSelection);
    // Ctrl and Shift build on the selection there is. A right press drops it only when it lands
    // outside the selected cells.
    if (!ctrl && !shift && clearing &&
        (Button == mbLeft ||
         !FSelection->IsCellSelected(RawToDataColumn(Cell.X), dataSet->GetBookmark())))
        ResetSelection();
    if (Button == mbLeft && !onIndicator && SelectionKindAllowed(gstRectangle) &&
        !dataSet->IsEmpty()) {
        // With Shift and no rectangle yet, the former cell becomes the first corner and the
        // pressed one the second: from column 1, a Shift press on column 3 spans columns 1 to 3.
        // Otherwise the last argument decides between extending and starting anew.
        TDBGridEhSelectionRect* rect = FSelection->Rectangle();
        if (shift && FSelection->GetKind() != gstRectangle)
            rect->MoveCorner(RawToDataColumn(oldCol), oldBookmark, false);
        rect->MoveCorner(RawToDataColumn(Cell.X), dataSet->GetBookmark(), shift);
        FMouseMode = 3;
    }
    // Rows come last, so their mode 1 replaces the rectangle's mode 3 when both apply.
    if (rowSelection)
        PressSelectingRows(Button, Shift, Cell.Y - oldRow);
    return true;
}

void TCustomDBGridEh::PressSelectingRows(TMouseButton Button, TShiftState Shift, int RowDistance)
{
    const bool ctrl = Shift.Contains(ssCtrl);
    const bool clearing = FOptionsEh.Contains(dghClearSelection);
    // A Shift press on the current row has distance 0 and falls through to the branches for a
    // plain or Ctrl press.
    if (Shift.Contains(ssShift) && RowDistance != 0) {
        // Shift selects the rows up to the one pressed; with Ctrl (or without clearing) they
        // toggle.
        FToggleSelecting = ctrl || !clearing;
        // The caller did not move the record for this case; the move and the selecting happen
        // together here.
        MoveWithSelection(true, RowDistance, true, false);
    } else if (Button == mbLeft && (ctrl || !clearing)) {
        FSelectedRows->SetCurrentRowSelected(!FSelectedRows->GetCurrentRowSelected());
    } else if (Button == mbLeft) {
        ResetSelection();
        FSelectedRows->SetCurrentRowSelected(true);
    }
    FRowDragSelecting = true;
    FTitleTracking = true;
    FAnchorActive = true;
    // The anchor is taken after the change above: it is the row now current, stored with the
    // opposite of its present state.
    FAnchorSelected = !FSelectedRows->GetCurrentRowSelected();
    FAnchorBookmark = FSelectedRows->CurrentRow();
    FToggleSelecting = ctrl || !clearing;
    FMouseMode = 1;
}

void TCustomDBGridEh::MouseMove(TShiftState Shift, int X, int Y)
{
    // The first movement after a press on a selected cell starts the drag-and-drop, and the flag
    // goes first so that it starts only once.
    if (FDragPending) {
        FDragPending = false;
        BeginDrag(true);
        return;
    }
    const bool tracing = FOptionsEh.Contains(dghTraceColSizing);
    if (FTitleTracking && FTrackedTitleCol >= 0) {
        TrackTitle(X, Y);
    } else if (FRowDragSelecting || FCellDragSelecting || FMouseMode == 3) {
        DragSelectionTo(Shift, X, Y);
    } else if (FMouseMode == 2) {
        const TGridCoord cell = MouseCoord(X, Y);
        // Heights above the data area are raised to its top, so a pointer still over the titles
        // counts as inside. With the area starting at y 20, y 5 is tested as 20. Leaving it
        // sideways or below scrolls instead of extending.
        if (!DataAreaRect().Contains(TPoint(X, std::max(Y, DataAreaRect().top))))
            DragScrollStep();
        else if (cell.X >= FIndicatorOffset)
            FSelection->Columns()->ExtendToColumn(FColumns->Items(RawToDataColumn(cell.X)));
    } else if (FMouseMode == 6 && tracing) {
        SizeColumnToEdge(FFrozenSizingIndex, X + FFrozenSizingOfs);
    } else if (FMouseMode == 6) {
        // The same call erases the line at the old position and then draws it at the new one, so
        // the position must change exactly between the two.
        DrawFrozenSizingLine();
        FFrozenSizingPos = X + FFrozenSizingOfs;
        DrawFrozenSizingLine();
    } else if (FGridState == gsColSizing && tracing) {
        SizeColumnToEdge(FSizingIndex, X + FSizingOfs);
        // The platform grid never saw this press, so its own sizing code is passed over.
        return TCustomControl::MouseMove(Shift, X, Y);
    }
    TCustomGrid::MouseMove(Shift, X, Y);
}

// A title held and dragged sideways stops being a button and moves its column instead.
void TCustomDBGridEh::TrackTitle(int X, int Y)
{
    TitleTrackUpdate(X, Y);
    // At 3 pixels the title is still a button and at 4 the column starts to move. Without
    // dgColumnResize it stays a button however far the mouse goes.
    if (std::abs(X - FLastMousePos.x) <= ColumnMoveThreshold || !FOptions.Contains(dgColumnResize))
        return;
    TitleTrackEnd();
    // TitleTrackEnd gave up the capture, and the column move needs it again. The press is repeated
    // at its original point, so the title first pressed is the one moved, even if the pointer is
    // over its neighbour by now.
    SetCaptureControl(this);
    TCustomGrid::MouseDown(mbLeft, TShiftState(), FLastMousePos.x, FLastMousePos.y);
}

void TCustomDBGridEh::DragSelectionTo(TShiftState Shift, int X, int Y)
{
    const TRect client = GetClientRect();
    // A point outside is drawn back to the nearest client pixel, so a cell is found there too: in
    // a client 300 wide, x 350 becomes 299. The inner max keeps the upper bound from falling below
    // 0 in an empty client.
    const TPoint inside(std::clamp(X, 0, std::max(0, client.right - 1)),
                        std::clamp(Y, 0, std::max(0, client.bottom - 1)));
    TGridCoord cell = MouseCoord(inside.x, inside.y);
    const int lastDataRow = FTitleOffset + VisibleDataRowCount() - 1;
    // Titles and footer rows are never selected by dragging. With no visible data rows the last
    // row would lie before the first, and std::clamp needs its bounds in order, hence the max.
    cell.Y = std::clamp(cell.Y, FTitleOffset, std::max(FTitleOffset, lastDataRow));
    if (cell.Y != GetRow()) {
        const bool cellChanged = !(cell.X == GetCol() && cell.Y == GetRow());
        MoveWithSelection(cellChanged && Shift.Contains(ssLeft), cell.Y - GetRow(), FMouseMode != 3,
                          false);
    }
    if (FCellDragSelecting && cell.X >= FIndicatorOffset && cell.X != GetCol()) {
        MoveCol(cell.X, 0, false);
        // The record has moved by now, so the rectangle's free corner takes the new column
        // together with the new bookmark.
        if (FMouseMode == 3)
            FSelection->Rectangle()->MoveCorner(RawToDataColumn(GetCol()),
                                                FDataLink->GetDataSet()->GetBookmark(), true);
    }
    // The real point is stored, not the one drawn back into the client area.
    FLastMousePos = TPoint(X, Y);
    DragScrollStep();
}

void TCustomDBGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const bool tracing = FOptionsEh.Contains(dghTraceColSizing);
    // The width is set while mode 6 and its stored position still hold; the mode is cleared
    // further down.
    if (FMouseMode == 6 && !tracing)
        FinishFrozenColSizing();
    // The press on a selected cell never became a drag, so it counts as a click after all: Ctrl
    // toggles the row in row-select mode, otherwise the selection is dropped where clearing is on.
    if (FDragPending) {
        FDragPending = false;
        if (Shift.Contains(ssCtrl) && FOptions.Contains(dgRowSelect))
            FSelectedRows->SetCurrentRowSelected(!FSelectedRows->GetCurrentRowSelected());
        else if (FOptionsEh.Contains(dghClearSelection))
            ResetSelection();
    }
    // The widths already followed the mouse, so nothing is left to apply, and the platform grid
    // gets no release for a press it never saw.
    if (FGridState == gsColSizing && tracing) {
        FGridState = gsNormal;
        return;
    }
    const int lastMode = std::exchange(FMouseMode, 0);
    FAnchorActive = false;
    // The row split cursor marks the release of a row border. The flag holds through the inherited
    // MouseUp, for RowHeightsChanged to see, and is dropped at the end.
    if (ShownCursor() == crVSplit)
        FRowResizedByUser = true;
    if (FTitleTracking && FTrackedTitleCol >= 0)
        ReleaseTrackedTitle(Shift, X, Y);
    // The grid took the mouse at a right press itself; a right title drag counts as a left one.
    if (Button == mbRight && GetCapture() == Handle())
        SetCaptureControl(nullptr);
    if (std::exchange(FRightTitleDrag, false))
        Button = mbLeft;
    if (FRowDragSelecting || FCellDragSelecting)
        TitleTrackEnd();
    if (lastMode != 0)
        StopAutoScroll();
    // A title pressed and released in place started a column move that moves nothing: a click.
    const bool sizedOrMoved = FGridState == gsColSizing || FGridState == gsRowSizing ||
                              (FGridState == gsColMoving && MouseCoord(X, Y).X != FMoveIndex);
    // The sizing and moving states have to be read before this call, since it ends them.
    TCustomGrid::MouseUp(Button, Shift, X, Y);
    if (!sizedOrMoved)
        ClickAt(Button, Shift, X, Y);
    FRowResizedByUser = false;
}

void TCustomDBGridEh::FinishFrozenColSizing()
{
    // The line is erased first, before a new width repaints the grid underneath it.
    DrawFrozenSizingLine();
    // A frozen column pulled down to 1 pixel or less keeps its old width: with the left edge at
    // 50, a release at 51 changes nothing and one at 52 gives a width of 2.
    if (FFrozenSizingPos - ColumnLeftEdge(FFrozenSizingIndex) > 1)
        SizeColumnToEdge(FFrozenSizingIndex, FFrozenSizingPos);
}

// A release that did not size or move anything: a click on a title or a cell, and a click on a
// check-box or image cell steps its value.
void TCustomDBGridEh::ClickAt(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // A release over the open editor belongs to the editor and is not a cell click.
    if (EditorVisible() && InplaceEditor()->BoundsRect().Contains(TPoint(X, Y)))
        return;
    const TGridCoord cell = MouseCoord(X, Y);
    if (Button == mbLeft && cell.X >= FIndicatorOffset && cell.X < GetColCount()) {
        if (cell.Y >= 0 && cell.Y < FTitleOffset)
            TitleClick(FColumns->Items(RawToDataColumn(cell.X)));
        else if (IsDataRow(cell.Y) && FDataLink->GetActive())
            CellClick(CurrentColumn());
    }
    TColumnEh* column = CurrentColumn();
    if (Button == mbLeft && cell == FCheckClickCell && StepsItsValue(column) &&
        !column->GetDblClickNextVal())
        column->StepFieldValue(Shift.Contains(ssShift) ? -1 : 1);
    // The cell is good for one release only.
    FCheckClickCell = {-1, -1};
}
