// The grid's geometry: the draw info per axis and every pixel question answered from it, the
// sizes of rows and columns, scrolling by cells and moving the current cell.
#include "platform/forms/grids.h"
#include "platform/forms/inplace_edit.h"
#include "platform/winapi/handles.h"

#include <algorithm>

// Turns counts, sizes and the scroll position into pixels and back. Each pixel question builds a
// fresh TGridDrawInfo: InitAxis measures the fixed cells, then CalcAxis adds the scrolled ones
// from FTopLeft on, so a changed size or position counts at once. FocusCell and ExtendSelection go
// through MoveCurrent, which asks SelectCell, scrolls with ClampInView and MoveTopLeft, and
// repaints the old and new selection spanned by FAnchor and FCurrent. ChangeSize, the fixed-count
// setters and the row and column moves end with InvalidateGrid and UpdateEdit.
int TGridAxisDrawInfo::CellStart(int Index) const
{
    // Stays -1 for a cell the walk never reaches, such as one scrolled out of view; FinishSizing
    // relies on that.
    int start = -1;
    ForEachVisible([&](int Cell, int Start, int) {
        if (Cell == Index)
            start = Start;
        return Cell < Index;
    });
    return start;
}

int TGridAxisDrawInfo::CellAt(int Offset) const
{
    int found = -1;
    ForEachVisible([&](int Cell, int Start, int End) {
        // The line after a cell counts as part of it: for a cell from 0 to 64 and a line of 1,
        // offset 64 still gives that cell.
        if (Offset >= Start && Offset < End + EffectiveLineWidth && Offset < GridBoundary)
            found = Cell;
        return found < 0 && End + EffectiveLineWidth <= Offset;
    });
    return Offset < 0 ? -1 : found;
}

bool TGridAxisDrawInfo::Span(int From, int To, int& Start, int& End) const
{
    if (From > To)
        std::swap(From, To);
    Start = End = -1;
    ForEachVisible([&](int Cell, int CellStart, int CellEnd) {
        if (Cell >= From && Cell <= To) {
            // Only walked cells count, so the span covers the visible part of the range. If none
            // is visible, Start and End stay -1 and the result is false.
            if (Start < 0)
                Start = CellStart;
            End = CellEnd;
        }
        return Cell < To;
    });
    return Start >= 0;
}

void TCustomGrid::InitAxis(TGridAxisDrawInfo& Axis, bool Horizontal) const
{
    // Either option reserves line space along the whole axis, for fixed and scrolled cells alike;
    // Paint decides which parts are drawn.
    const bool lines = Horizontal
                           ? FOptions.Contains(goFixedVertLine) || FOptions.Contains(goVertLine)
                           : FOptions.Contains(goFixedHorzLine) || FOptions.Contains(goHorzLine);
    Axis.EffectiveLineWidth = lines ? FGridLineWidth : 0;
    Axis.FixedCellCount = Horizontal ? FFixedCols : FFixedRows;
    Axis.FirstGridCell = Horizontal ? FTopLeft.X : FTopLeft.Y;
    Axis.GridCellCount = Horizontal ? FColCount : FRowCount;
    if (Horizontal)
        Axis.GetExtent = [this](int Index) { return GetColWidths(Index); };
    else
        Axis.GetExtent = [this](int Index) { return GetRowHeights(Index); };
    // Hidden cells add neither extent nor line: fixed columns of 20, 0 and 30 with a line of 1
    // give 21 + 31 = 52.
    Axis.FixedBoundary = 0;
    for (int i = 0; i < Axis.FixedCellCount; ++i) {
        const int extent = Axis.GetExtent(i);
        if (extent > 0)
            Axis.FixedBoundary += extent + Axis.EffectiveLineWidth;
    }
}

// Needs InitAxis first, as it starts from FixedBoundary. GridBoundary takes in a last cell that is
// cut off, while FullVisBoundary ends after the last one that fits whole.
void TCustomGrid::CalcAxis(TGridAxisDrawInfo& Axis, int UseExtent) const
{
    Axis.GridExtent = UseExtent;
    Axis.GridBoundary = Axis.FixedBoundary;
    Axis.FullVisBoundary = Axis.FixedBoundary;
    // If not even the first cell fits, this stays at FirstGridCell and FullVisBoundary equals
    // FixedBoundary, a case ClampInView tests for.
    Axis.LastFullVisibleCell = Axis.FirstGridCell;
    for (int i = Axis.FirstGridCell; i < Axis.GridCellCount; ++i) {
        const int extent = Axis.GetExtent(i);
        if (extent <= 0)
            continue;
        Axis.GridBoundary += extent + Axis.EffectiveLineWidth;
        // Only the closing line may fall outside. With FixedBoundary 11, cells of 50, a line of 1
        // and UseExtent 112, the second cell ends at 113 and counts as whole; with UseExtent 111
        // it is cut off and GridBoundary becomes 111.
        if (Axis.GridBoundary > UseExtent + Axis.EffectiveLineWidth) {
            Axis.GridBoundary = UseExtent;
            break;
        }
        Axis.LastFullVisibleCell = i;
        Axis.FullVisBoundary = Axis.GridBoundary;
    }
    Axis.GridBoundary = std::min(Axis.GridBoundary, UseExtent);
}

void TCustomGrid::CalcFixedInfo(TGridDrawInfo& DrawInfo)
{
    InitAxis(DrawInfo.Horz, true);
    InitAxis(DrawInfo.Vert, false);
}

void TCustomGrid::CalcDrawInfoXY(TGridDrawInfo& DrawInfo, int UseWidth, int UseHeight)
{
    CalcFixedInfo(DrawInfo);
    CalcAxis(DrawInfo.Horz, UseWidth);
    CalcAxis(DrawInfo.Vert, UseHeight);
}

void TCustomGrid::CalcDrawInfo(TGridDrawInfo& DrawInfo)
{
    CalcDrawInfoXY(DrawInfo, ClientWidth(), ClientHeight());
}

namespace {

// The first cell at or before Coord that has an extent, stepping back over hidden ones.
int StartOfLastCell(const TGridAxisDrawInfo& Axis, int Coord)
{
    while (Coord > Axis.FixedCellCount && Axis.GetExtent(Coord) <= 0)
        --Coord;
    return Coord;
}

// Finds the smallest first cell that still shows Coord whole, adding cells backwards while they
// fit. With room for 100, cells of 30 and a line of 1, Coord 9 uses 31, cells 8 and 7 bring it to
// 62 and 93, and cell 6 would need 124, so the result is 7. A Coord too big for the room is its
// own start.
int MaxStartOnAxis(const TGridAxisDrawInfo& Axis, int Coord)
{
    Coord = StartOfLastCell(Axis, Coord);
    const int room = Axis.GridExtent - Axis.FixedBoundary;
    int used = std::max(0, Axis.GetExtent(Coord)) + Axis.EffectiveLineWidth;
    int start = Coord;
    for (int i = Coord - 1; i >= Axis.FixedCellCount; --i) {
        const int extent = Axis.GetExtent(i);
        if (extent <= 0)
            continue;
        if (used + extent + Axis.EffectiveLineWidth > room)
            break;
        used += extent + Axis.EffectiveLineWidth;
        start = i;
    }
    return std::max(start, Axis.FixedCellCount);
}

} // namespace

TGridCoord TCustomGrid::CalcMaxTopLeft(const TGridCoord& Coord, const TGridDrawInfo& DrawInfo)
{
    return {MaxStartOnAxis(DrawInfo.Horz, Coord.X), MaxStartOnAxis(DrawInfo.Vert, Coord.Y)};
}

TGridCoord TCustomGrid::MaxTopLeft()
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // The start that just brings in the last column and row; scrolling further would only show
    // more empty space.
    return CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, info);
}

// The rectangle leaves out the line after its last cell and is empty when either axis shows none
// of the cells.
TRect TCustomGrid::BoxRect(int ALeft, int ATop, int ARight, int ABottom)
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    int left, right, top, bottom;
    if (!info.Horz.Span(ALeft, ARight, left, right) || !info.Vert.Span(ATop, ABottom, top, bottom))
        return TRect();
    return TRect(left, top, right, bottom);
}

TRect TCustomGrid::CellRect(int ACol, int ARow)
{
    return BoxRect(ACol, ARow, ACol, ARow);
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y)
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TGridCoord cell{info.Horz.CellAt(X), info.Vert.CellAt(Y)};
    // A miss on one axis voids both, so callers never get a column without a row.
    if (cell.X < 0 || cell.Y < 0)
        cell.X = cell.Y = -1;
    return cell;
}

int TCustomGrid::VisibleColCount()
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // Hidden columns in between count too: top-left 3 and last whole column 7 give 5, even if
    // column 5 has width 0.
    return std::max(0, info.Horz.LastFullVisibleCell - FTopLeft.X + 1);
}

int TCustomGrid::VisibleRowCount()
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return std::max(0, info.Vert.LastFullVisibleCell - FTopLeft.Y + 1);
}

// The array may be empty or shorter than the column count; an index it does not cover gets the
// default, not an error.
int TCustomGrid::GetColWidths(int Index) const
{
    if (Index < 0 || Index >= int(FColWidths.size()))
        return FDefaultColWidth;
    return FColWidths[Index];
}

int TCustomGrid::GetRowHeights(int Index) const
{
    if (Index < 0 || Index >= int(FRowHeights.size()))
        return FDefaultRowHeight;
    return FRowHeights[Index];
}

void TCustomGrid::SetColWidths(int Index, int Value)
{
    if (Index < 0 || Index >= FColCount)
        throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
    if (GetColWidths(Index) == Value)
        return;
    // Fills only the new entries with the default; widths already set are kept.
    FColWidths.resize(FColCount, FDefaultColWidth);
    FColWidths[Index] = Value;
    ColWidthsChanged();
}

void TCustomGrid::SetRowHeights(int Index, int Value)
{
    if (Index < 0 || Index >= FRowCount)
        throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
    if (GetRowHeights(Index) == Value)
        return;
    FRowHeights.resize(FRowCount, FDefaultRowHeight);
    FRowHeights[Index] = Value;
    RowHeightsChanged();
}

bool TCustomGrid::GetTabStops(int Index) const
{
    // A column without an entry is a tab stop, which is why SetTabStops fills with true.
    return Index < 0 || Index >= int(FTabStops.size()) || FTabStops[Index];
}

void TCustomGrid::SetTabStops(int Index, bool Value)
{
    if (Index < 0 || Index >= FColCount)
        throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
    FTabStops.resize(FColCount, true);
    FTabStops[Index] = Value;
}

void TCustomGrid::SetDefaultColWidth(int Value)
{
    if (Value == FDefaultColWidth)
        return;
    FDefaultColWidth = Value;
    // Drops the widths set one by one, so every column takes the new default.
    FColWidths.clear();
    ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int Value)
{
    if (Value == FDefaultRowHeight)
        return;
    FDefaultRowHeight = Value;
    FRowHeights.clear();
    RowHeightsChanged();
}

void TCustomGrid::SetGridLineWidth(int Value)
{
    Value = std::max(0, Value);
    if (Value == FGridLineWidth)
        return;
    FGridLineWidth = Value;
    UpdateScrollRange();
    InvalidateGrid();
}

// Counts, arrays and fixed counts are brought into line first, because the clamps and MaxTopLeft
// read them.
void TCustomGrid::ChangeSize(int NewColCount, int NewRowCount)
{
    if (NewColCount < 1 || NewRowCount < 1)
        throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
    const int oldCols = FColCount, oldRows = FRowCount;
    FColCount = NewColCount;
    FRowCount = NewRowCount;
    if (int(FColWidths.size()) > FColCount)
        FColWidths.resize(FColCount);
    if (int(FRowHeights.size()) > FRowCount)
        FRowHeights.resize(FRowCount);
    if (int(FTabStops.size()) > FColCount)
        FTabStops.resize(FColCount);
    // Keeps at least one scrollable column: 3 fixed columns with a new count of 2 become 1. The
    // clamps below depend on it, since std::clamp needs a lower bound no greater than the upper.
    FFixedCols = std::min(FFixedCols, FColCount - 1);
    FFixedRows = std::min(FFixedRows, FRowCount - 1);
    SizeChanged(oldCols, oldRows);
    // Keep the current cell, the anchor and the top-left inside the new bounds.
    auto clamp = [this](TGridCoord c) {
        return TGridCoord{std::clamp(c.X, FFixedCols, FColCount - 1),
                          std::clamp(c.Y, FFixedRows, FRowCount - 1)};
    };
    FCurrent = clamp(FCurrent);
    FAnchor = clamp(FAnchor);
    FTopLeft = clamp(FTopLeft);
    // After a shrink the old top-left could leave needless empty space past the last cells, so it
    // is pulled back.
    const TGridCoord maxTopLeft = MaxTopLeft();
    FTopLeft = {std::min(FTopLeft.X, maxTopLeft.X), std::min(FTopLeft.Y, maxTopLeft.Y)};
    UpdateScrollRange();
    InvalidateGrid();
    UpdateEdit();
}

void TCustomGrid::SetColCount(int Value)
{
    if (Value != FColCount)
        ChangeSize(Value, FRowCount);
}

void TCustomGrid::SetRowCount(int Value)
{
    if (Value != FRowCount)
        ChangeSize(FColCount, Value);
}

void TCustomGrid::SetFixedCols(int Value)
{
    if (Value < 0 || Value >= FColCount)
        throw EInvalidGridOperation(
            QStringLiteral("Fixed column count must be less than column count"));
    if (Value == FFixedCols)
        return;
    FFixedCols = Value;
    // Scrolling restarts at the first column after the fixed ones, and a current cell that would
    // now be fixed moves there. The anchor joins it, so a selection across several columns
    // collapses to one.
    FTopLeft.X = Value;
    FCurrent.X = FAnchor.X = std::max(FCurrent.X, Value);
    UpdateScrollRange();
    InvalidateGrid();
    UpdateEdit();
}

void TCustomGrid::SetFixedRows(int Value)
{
    if (Value < 0 || Value >= FRowCount)
        throw EInvalidGridOperation(QStringLiteral("Fixed row count must be less than row count"));
    if (Value == FFixedRows)
        return;
    FFixedRows = Value;
    FTopLeft.Y = Value;
    FCurrent.Y = FAnchor.Y = std::max(FCurrent.Y, Value);
    UpdateScrollRange();
    InvalidateGrid();
    UpdateEdit();
}

void TCustomGrid::CheckCoord(int ACol, int ARow) const
{
    if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount)
        throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
}

// Callers may pass values out of range, as MoveByKey does with FTopLeft.X - 1. A call that changes
// nothing after clamping repaints nothing.
void TCustomGrid::MoveTopLeft(int ALeft, int ATop)
{
    const TGridCoord maxTopLeft = MaxTopLeft();
    ALeft = std::clamp(ALeft, FFixedCols, std::max(FFixedCols, maxTopLeft.X));
    ATop = std::clamp(ATop, FFixedRows, std::max(FFixedRows, maxTopLeft.Y));
    if (ALeft == FTopLeft.X && ATop == FTopLeft.Y)
        return;
    FTopLeft = {ALeft, ATop};
    InvalidateGrid();
    UpdateScrollPos();
    TopLeftChanged();
}

// Per axis, a fixed cell needs no scrolling, a cell before the start becomes the start, and a cell
// past the last whole one uses CalcMaxTopLeft. With room for five equal columns and start 3, going
// to column 9 gives start 5.
void TCustomGrid::ClampInView(const TGridCoord& Coord)
{
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TGridCoord topLeft = FTopLeft;
    auto clampAxis = [](const TGridAxisDrawInfo& Axis, int Cell, int Start, int MaxStart) {
        if (Cell < Axis.FixedCellCount)
            return Start;
        if (Cell < Start)
            return Cell;
        if (Cell > Axis.LastFullVisibleCell || Axis.FullVisBoundary == Axis.FixedBoundary)
            return std::max(Start, MaxStart);
        return Start;
    };
    const TGridCoord maxStart = CalcMaxTopLeft(Coord, info);
    topLeft.X = clampAxis(info.Horz, Coord.X, topLeft.X, maxStart.X);
    topLeft.Y = clampAxis(info.Vert, Coord.Y, topLeft.Y, maxStart.Y);
    if (Coord.X > info.Horz.LastFullVisibleCell && !FOptions.Contains(goRowSelect))
        topLeft.X = maxStart.X;
    if (Coord.Y > info.Vert.LastFullVisibleCell)
        topLeft.Y = maxStart.Y;
    MoveTopLeft(topLeft.X, topLeft.Y);
}

// An index outside the grid throws, while a fixed cell or a refusal from SelectCell leaves
// everything as it was, without an error.
void TCustomGrid::MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show)
{
    CheckCoord(ACol, ARow);
    if (ACol < FFixedCols || ARow < FFixedRows)
        return;
    if (!SelectCell(ACol, ARow))
        return;
    // Must come before FCurrent changes, since GetSelection is computed from it.
    InvalidateRectOf(GetSelection());
    // Runs while FCurrent still names the cell being left.
    if (FInplaceEdit && FEditorMode && (ACol != FCurrent.X || ARow != FCurrent.Y))
        UpdateText();
    FCurrent = {ACol, ARow};
    // Without goRangeSelect the anchor follows every move, so moving cannot stretch the selection.
    if (MoveAnchor || !FOptions.Contains(goRangeSelect))
        FAnchor = FCurrent;
    if (FOptions.Contains(goRowSelect))
        FCurrent.X = FAnchor.X = FCurrent.X;
    // Scrolls before the second invalidation, which measures the new selection against the current
    // FTopLeft.
    if (Show)
        ClampInView(FCurrent);
    InvalidateRectOf(GetSelection());
    UpdateEdit();
}

void TCustomGrid::FocusCell(int ACol, int ARow, bool MoveAnchor)
{
    MoveCurrent(ACol, ARow, MoveAnchor, true);
}

void TCustomGrid::ExtendSelection(int ACol, int ARow)
{
    ACol = std::clamp(ACol, FFixedCols, FColCount - 1);
    ARow = std::clamp(ARow, FFixedRows, FRowCount - 1);
    if (ACol == FCurrent.X && ARow == FCurrent.Y)
        return;
    MoveCurrent(ACol, ARow, false, true);
}

// The two corners may lie either way round: anchor (3, 5) and current (1, 2) give columns 1 to 3
// and rows 2 to 5. With goRowSelect the columns become all the scrollable ones.
TGridRect TCustomGrid::GetSelection() const
{
    TGridRect r{std::min(FAnchor.X, FCurrent.X), std::min(FAnchor.Y, FCurrent.Y),
                std::max(FAnchor.X, FCurrent.X), std::max(FAnchor.Y, FCurrent.Y)};
    if (FOptions.Contains(goRowSelect)) {
        r.Left = FFixedCols;
        r.Right = FColCount - 1;
    }
    return r;
}

void TCustomGrid::SetSelection(const TGridRect& Value)
{
    CheckCoord(Value.Left, Value.Top);
    CheckCoord(Value.Right, Value.Bottom);
    InvalidateRectOf(GetSelection());
    // The bottom right cell becomes the current one and is the cell scrolled into view.
    FAnchor = {Value.Left, Value.Top};
    FCurrent = {Value.Right, Value.Bottom};
    ClampInView(FCurrent);
    InvalidateRectOf(GetSelection());
    UpdateEdit();
}

void TCustomGrid::MoveColumn(int FromIndex, int ToIndex)
{
    CheckCoord(FromIndex, 0);
    CheckCoord(ToIndex, 0);
    if (FromIndex == ToIndex)
        return;
    // An empty array means every column has the default, so nothing needs reordering. ToIndex is
    // the final position: moving 0 to 2 turns widths A B C D into B C A D.
    if (!FColWidths.empty()) {
        FColWidths.resize(FColCount, FDefaultColWidth);
        const int width = FColWidths[FromIndex];
        FColWidths.erase(FColWidths.begin() + FromIndex);
        FColWidths.insert(FColWidths.begin() + ToIndex, width);
    }
    ColumnMoved(FromIndex, ToIndex);
    InvalidateGrid();
    UpdateEdit();
}

void TCustomGrid::MoveRow(int FromIndex, int ToIndex)
{
    CheckCoord(0, FromIndex);
    CheckCoord(0, ToIndex);
    if (FromIndex == ToIndex)
        return;
    if (!FRowHeights.empty()) {
        FRowHeights.resize(FRowCount, FDefaultRowHeight);
        const int height = FRowHeights[FromIndex];
        FRowHeights.erase(FRowHeights.begin() + FromIndex);
        FRowHeights.insert(FRowHeights.begin() + ToIndex, height);
    }
    RowMoved(FromIndex, ToIndex);
    InvalidateGrid();
    UpdateEdit();
}

void TCustomGrid::InvalidateRectOf(const TGridRect& Cells)
{
    if (!HandleAllocated())
        return;
    const TRect r = BoxRect(Cells.Left, Cells.Top, Cells.Right, Cells.Bottom);
    if (!r.IsEmpty()) {
        // BoxRect stops short of the closing line, so its width is added to have it repainted
        // along with the cells.
        const TRect withLines(r.left, r.top, r.right + FGridLineWidth, r.bottom + FGridLineWidth);
        InvalidateRect(FHandle, &withLines, FALSE);
    }
}

void TCustomGrid::InvalidateCell(int ACol, int ARow)
{
    InvalidateRectOf({ACol, ARow, ACol, ARow});
}

void TCustomGrid::InvalidateCol(int ACol)
{
    InvalidateRectOf({ACol, 0, ACol, FRowCount - 1});
}

void TCustomGrid::InvalidateRow(int ARow)
{
    InvalidateRectOf({0, ARow, FColCount - 1, ARow});
}
