// The grid's keyboard and mouse: moving between cells, selecting, sizing and moving columns and
// rows, and scrolling on a timer while a selection is dragged outside the cells.
#include "platform/forms/grids.h"

#include "platform/forms/detail/host_widget.h"
#include "platform/forms/inplace_edit.h"
#include "platform/forms/screen.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/timers.h"

namespace {

// Turns keys and mouse events into moves, selections, sizing and reordering. MoveByKey works out a
// target cell and hands it to FocusCell or ExtendSelection. For the mouse, MouseDown picks a state
// in FGridState, MouseMove acts on it, and MouseUp finishes it and returns to gsNormal. Between
// those calls sizing keeps its data in FSizingIndex, FSizingPos and FSizingOfs, and reordering in
// FMoveIndex and FMovePos. Selecting outside the fully visible cells starts a timer, and
// TimedScroll aims at the next cell past the edge.
constexpr UINT_PTR ScrollTimerId = 1;
constexpr UINT ScrollTimerInterval = 60;

// How close to a line the mouse must be to size the cell before it.
int SizingTolerance(int LineWidth)
{
    // Thin lines get a wider reach: a line of 1 gives 3 pixels, a line of 3 gives 2, and from 6 on
    // it is 0.
    return LineWidth <= 6 ? (7 - LineWidth) / 2 : 0;
}

} // namespace

void TCustomGrid::KeyDown(WORD& Key, TShiftState Shift)
{
    // The inherited handler goes first; if it sets Key to 0, no case below matches. Key is zeroed
    // below for the same purpose, to mark it as used.
    TCustomControl::KeyDown(Key, Shift);
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
        MoveByKey(Key, Shift);
        Key = 0;
        return;
    case VK_TAB:
        if (FOptions.Contains(goTabs) && !Shift.Contains(ssAlt)) {
            MoveByKey(Key, Shift);
            Key = 0;
        }
        return;
    case VK_F2:
        SetEditorMode(true);
        Key = 0;
        return;
    default:
        return;
    }
}

void TCustomGrid::MoveByKey(WORD Key, TShiftState Shift)
{
    const bool ctrl = Shift.Contains(ssCtrl);
    const bool rowSelect = FOptions.Contains(goRowSelect);
    TGridCoord target = FCurrent;
    switch (Key) {
    case VK_UP:
        --target.Y;
        break;
    case VK_DOWN:
        ++target.Y;
        break;
    case VK_LEFT:
        // With whole rows selected, left and right scroll the view instead of changing the current
        // column.
        if (rowSelect)
            return MoveTopLeft(FTopLeft.X - 1, FTopLeft.Y);
        --target.X;
        break;
    case VK_RIGHT:
        if (rowSelect)
            return MoveTopLeft(FTopLeft.X + 1, FTopLeft.Y);
        ++target.X;
        break;
    case VK_PRIOR:
        // The target is worked out before scrolling, because VisibleRowCount depends on FTopLeft.
        // View and cell move alike: with 10 whole rows, current row 3 and top row 1 become 13 and
        // 11, as far as the row count allows.
        target.Y -= std::max(1, VisibleRowCount());
        MoveTopLeft(FTopLeft.X, FTopLeft.Y - std::max(1, VisibleRowCount()));
        break;
    case VK_NEXT:
        target.Y += std::max(1, VisibleRowCount());
        MoveTopLeft(FTopLeft.X, FTopLeft.Y + std::max(1, VisibleRowCount()));
        break;
    case VK_HOME:
        // Home goes to the first scrollable column, Ctrl+Home to the first scrollable row in the
        // same column. With goRowSelect, plain Home does both.
        if (ctrl || rowSelect)
            target.Y = FFixedRows;
        if (!ctrl)
            target.X = FFixedCols;
        break;
    case VK_END:
        if (ctrl || rowSelect)
            target.Y = FRowCount - 1;
        if (!ctrl)
            target.X = FColCount - 1;
        break;
    case VK_TAB: {
        // The next column that is a tab stop, wrapping into the next (or previous) row.
        const int step = Shift.Contains(ssShift) ? -1 : 1;
        // With 1 fixed column out of 5, Tab from column 4 of row 2 goes to column 1 of row 3.
        // Running past the first or last scrollable row ends without a move, which also stops the
        // loop when no column is a tab stop.
        do {
            target.X += step;
            if (target.X >= FColCount) {
                target.X = FFixedCols;
                ++target.Y;
            } else if (target.X < FFixedCols) {
                target.X = FColCount - 1;
                --target.Y;
            }
            if (target.Y < FFixedRows || target.Y >= FRowCount)
                return;
        } while (!GetTabStops(target.X) && !(target == FCurrent));
        // Shift only gave the direction; if left in, goRangeSelect would make the code below
        // extend the selection.
        Shift.Exclude(ssShift);
        break;
    }
    default:
        return;
    }
    target.X = std::clamp(target.X, FFixedCols, FColCount - 1);
    target.Y = std::clamp(target.Y, FFixedRows, FRowCount - 1);
    if (target == FCurrent)
        return;
    if (Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect))
        ExtendSelection(target.X, target.Y);
    else
        FocusCell(target.X, target.Y, true);
}

void TCustomGrid::KeyPress(QChar& Key)
{
    TCustomControl::KeyPress(Key);
    if (Key.isNull() || !FOptions.Contains(goEditing) || FOptions.Contains(goRowSelect))
        return;
    if (Key == QChar(13)) {
        SetEditorMode(true);
        if (FInplaceEdit && FInplaceEdit->Visible())
            FInplaceEdit->SelectAll();
        Key = QChar();
    } else if (Key.unicode() >= 32 && CanEditAcceptKey(Key)) {
        // The character that opens the editor is passed along with the call. Codes below 32 are
        // control characters and never get here.
        ShowEditorChar(Key);
        Key = QChar();
    }
}

TPoint TCustomGrid::CursorClientPos() const
{
    const DWORD pos = GetMessagePos();
    // The words must be read as signed: on a monitor left of the primary one x is negative, and
    // 0xFFF6 has to become -10, not 65526.
    return ScreenToClient(TPoint(int16_t(LOWORD(pos)), int16_t(HIWORD(pos))));
}

// The sizing cursors over a line that a press would size, else the control's own cursor.
void TCustomGrid::SetCursorOverCells()
{
    const TPoint p = CursorClientPos();
    TGridState state;
    int index, pos, ofs;
    TGridDrawInfo info;
    // Only state is read here; pos and ofs stay unset when no line is near.
    CalcSizingState(p.x, p.y, state, index, pos, ofs, info);
    ShowCursor(state == gsColSizing ? crHSplit : state == gsRowSizing ? crVSplit : FCursor);
}

void TCustomGrid::ShowCursor(TCursor Cursor)
{
    FShownCursor = Cursor;
    if (FHost)
        FHost->setCursor(Screen->QtCursor(Cursor));
}

void TCustomGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos,
                                  int& SizingOfs, TGridDrawInfo& FixedInfo)
{
    State = gsNormal;
    Index = -1;
    CalcDrawInfo(FixedInfo);
    // A line of the axis near Offset: the cell it closes, its position and the mouse's offset.
    auto findLine = [&](const TGridAxisDrawInfo& Axis, int Offset, TGridState Sizing) {
        const int tolerance = SizingTolerance(Axis.EffectiveLineWidth);
        Axis.ForEachVisible([&](int Cell, int, int End) {
            const int line = End + Axis.EffectiveLineWidth / 2;
            // For End 64 and a line of 1 the reach is 60 to 68. The walk can go on after a match,
            // so among very narrow cells the last line in reach wins.
            if (Offset >= End - tolerance - 1 &&
                Offset <= End + Axis.EffectiveLineWidth + tolerance) {
                State = Sizing;
                Index = Cell;
                SizingPos = End;
                // Keeps the line from jumping to the mouse: a press at 62 for a line at 64 stores
                // 2, and a drag to 80 then puts the line at 82.
                SizingOfs = End - Offset;
            }
            return line < Offset + tolerance + Axis.EffectiveLineWidth;
        });
    };
    // Column lines are found only over the fixed rows and row lines only over the fixed columns.
    // In the corner, column lines are tried first.
    if (FOptions.Contains(goColSizing) && Y >= 0 && Y < FixedInfo.Vert.FixedBoundary)
        findLine(FixedInfo.Horz, X, gsColSizing);
    if (State == gsNormal && FOptions.Contains(goRowSizing) && X >= 0 &&
        X < FixedInfo.Horz.FixedBoundary)
        findLine(FixedInfo.Vert, Y, gsRowSizing);
}

bool TCustomGrid::BeginColumnDrag(int& Origin, int& Destination, const TPoint& MousePt)
{
    (void)MousePt;
    // MouseDown passes FMoveIndex and FMovePos by reference, so a change to them here would carry
    // into the drag. False means that no drag starts.
    return Origin >= FFixedCols && Destination >= FFixedCols;
}

bool TCustomGrid::EndColumnDrag(int& Origin, int& Destination, const TPoint& MousePt)
{
    (void)MousePt;
    return Origin != Destination && Destination >= FFixedCols;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        if (CanFocus() && !IsActiveControl())
            SetFocus();
        FLastMouse = TPoint(X, Y);
        FHitTest = TPoint(X, Y);
        TGridDrawInfo info;
        // Lines are tested before cells, so a press near a line sizes even where goColMoving is
        // on.
        CalcSizingState(X, Y, FGridState, FSizingIndex, FSizingPos, FSizingOfs, info);
        if (FGridState == gsNormal) {
            const TGridCoord cell = MouseCoord(X, Y);
            if (cell.X >= 0 && cell.Y >= 0) {
                if (cell.Y < FFixedRows && cell.X >= FFixedCols && FOptions.Contains(goColMoving)) {
                    FMoveIndex = FMovePos = cell.X;
                    if (BeginColumnDrag(FMoveIndex, FMovePos, TPoint(X, Y)))
                        FGridState = gsColMoving;
                } else if (cell.X < FFixedCols && cell.Y >= FFixedRows &&
                           FOptions.Contains(goRowMoving)) {
                    FMoveIndex = FMovePos = cell.Y;
                    FGridState = gsRowMoving;
                } else if (cell.X >= FFixedCols && cell.Y >= FFixedRows) {
                    const bool sameCell = cell == FCurrent;
                    // A press on the cell that is already current, or a double click, opens the
                    // editor and starts no selection.
                    if (FOptions.Contains(goEditing) && (sameCell || Shift.Contains(ssDouble)) &&
                        !Shift.Contains(ssShift)) {
                        FocusCell(cell.X, cell.Y, true);
                        ShowEditor();
                    } else {
                        FGridState = gsSelecting;
                        if (Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect))
                            ExtendSelection(cell.X, cell.Y);
                        else
                            FocusCell(cell.X, cell.Y, true);
                    }
                }
            }
        } else {
            // Paint draws the sizing line in this state, so it shows from the press on.
            InvalidateGrid();
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y)
{
    FLastMouse = TPoint(X, Y);
    switch (FGridState) {
    case gsSelecting: {
        TGridDrawInfo info;
        CalcDrawInfo(info);
        // A cell cut off at the edge counts as outside, so reaching it starts the timer instead of
        // selecting it directly.
        const bool inside = X >= info.Horz.FixedBoundary && X < info.Horz.FullVisBoundary &&
                            Y >= info.Vert.FixedBoundary && Y < info.Vert.FullVisBoundary;
        if (!inside) {
            StartTimedScroll();
            break;
        }
        StopTimedScroll();
        const TGridCoord cell = MouseCoord(X, Y);
        if (cell.X >= FFixedCols && cell.Y >= FFixedRows && !(cell == FCurrent)) {
            if (FOptions.Contains(goRangeSelect))
                ExtendSelection(cell.X, cell.Y);
            else
                FocusCell(cell.X, cell.Y, true);
        }
        break;
    }
    case gsColSizing:
    case gsRowSizing:
        // Only the line moves during the drag; FinishSizing sets the size. The whole grid is
        // repainted because the line is drawn by inverting pixels and has to vanish from its old
        // place.
        FSizingPos = (FGridState == gsColSizing ? X : Y) + FSizingOfs;
        InvalidateGrid();
        break;
    case gsColMoving:
    case gsRowMoving:
        TrackMovePos(X, Y);
        break;
    case gsNormal:
        if (FHost)
            Perform(WM_SETCURSOR, WPARAM(FHandle), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        break;
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const TGridState state = FGridState;
    FGridState = gsNormal;
    StopTimedScroll();
    if (state == gsColSizing || state == gsRowSizing) {
        // FinishSizing, TrackMovePos and FinishMoving tell columns from rows by FGridState, so it
        // is put back for these calls.
        FGridState = state;
        FinishSizing(X, Y);
        FGridState = gsNormal;
        InvalidateGrid();
    } else if (state == gsColMoving || state == gsRowMoving) {
        FGridState = state;
        TrackMovePos(X, Y);
        FinishMoving();
        FGridState = gsNormal;
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomGrid::FinishSizing(int X, int Y)
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const bool columns = FGridState == gsColSizing;
    const TGridAxisDrawInfo& axis = columns ? info.Horz : info.Vert;
    const int start = axis.CellStart(FSizingIndex);
    if (start < 0)
        return;
    // With start 100, the mouse at 158 and an offset of 2 the size is 60. Dragging back past the
    // start gives 0, which hides the cell, as CalcAxis skips it.
    const int size = std::max(0, (columns ? X : Y) + FSizingOfs - start);
    if (columns)
        SetColWidths(FSizingIndex, size);
    else
        SetRowHeights(FSizingIndex, size);
}

void TCustomGrid::TrackMovePos(int X, int Y)
{
    const TGridCoord cell = MouseCoord(X, Y);
    // Outside the cells MouseCoord gives -1, which fails both tests, so FMovePos keeps the last
    // valid target.
    if (FGridState == gsColMoving && cell.X >= FFixedCols)
        FMovePos = cell.X;
    else if (FGridState == gsRowMoving && cell.Y >= FFixedRows)
        FMovePos = cell.Y;
}

void TCustomGrid::FinishMoving()
{
    if (FGridState == gsColMoving) {
        if (EndColumnDrag(FMoveIndex, FMovePos, FLastMouse))
            MoveColumn(FMoveIndex, FMovePos);
    } else if (FMoveIndex != FMovePos) {
        MoveRow(FMoveIndex, FMovePos);
    }
}

void TCustomGrid::TimedScroll(TGridScrollDirections Direction)
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TGridCoord target = FCurrent;
    // The target lies one cell past the view and MoveCurrent does the scrolling: first scrolled
    // column 3 gives 2, last whole column 7 gives 8.
    if (Direction.Contains(sdLeft) && FTopLeft.X > FFixedCols)
        target.X = FTopLeft.X - 1;
    if (Direction.Contains(sdRight))
        target.X = std::min(info.Horz.LastFullVisibleCell + 1, FColCount - 1);
    if (Direction.Contains(sdUp) && FTopLeft.Y > FFixedRows)
        target.Y = FTopLeft.Y - 1;
    if (Direction.Contains(sdDown))
        target.Y = std::min(info.Vert.LastFullVisibleCell + 1, FRowCount - 1);
    if (target == FCurrent)
        return;
    if (FOptions.Contains(goRangeSelect))
        ExtendSelection(target.X, target.Y);
    else
        FocusCell(target.X, target.Y, true);
}

void TCustomGrid::StartTimedScroll()
{
    // MouseMove calls this for each move outside. Setting the timer again would restart its wait,
    // so a steadily moving mouse could hold off the scrolling.
    if (FTimedScrolling || !HandleAllocated())
        return;
    FTimedScrolling = true;
    SetTimer(FHandle, ScrollTimerId, ScrollTimerInterval, nullptr);
}

void TCustomGrid::StopTimedScroll()
{
    if (!FTimedScrolling)
        return;
    // Cleared even when the window is gone, so that a later drag can start the timer again.
    FTimedScrolling = false;
    if (HandleAllocated())
        KillTimer(FHandle, ScrollTimerId);
}
