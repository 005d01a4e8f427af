/*
 * Keeps the cell contents of the grid in rows that are allocated on first write, and ties them to
 * the drawing, editing, moving and resizing hooks of the base grid. Reads go through CellAt, which
 * copes with storage that is not there, and writes through EnsureCell, which makes it. FRows may
 * therefore be shorter than the grid, and a row shorter than the column count, so code that
 * indexes it directly must check or resize first. The two move hooks reorder the storage before
 * they call the base class.
 */
#include "platform/forms/string_grid.h"

#include "platform/forms/inplace_edit.h"
#include "platform/rtl/type_registry.h"

#include <algorithm>

LT_BEGIN_CLASS(TStringGrid, TCustomDrawGrid)
    LT_PROPERTY_DEFAULT(ColCount, GetColCount, SetColCount, 5)
    LT_PROPERTY_DEFAULT(RowCount, GetRowCount, SetRowCount, 5)
    LT_PROPERTY_DEFAULT(FixedCols, GetFixedCols, SetFixedCols, 1)
    LT_PROPERTY_DEFAULT(FixedRows, GetFixedRows, SetFixedRows, 1)
    LT_PROPERTY_DEFAULT(DefaultColWidth, GetDefaultColWidth, SetDefaultColWidth, 64)
    LT_PROPERTY_DEFAULT(DefaultRowHeight, GetDefaultRowHeight, SetDefaultRowHeight, 24)
    LT_PROPERTY_DEFAULT(GridLineWidth, GetGridLineWidth, SetGridLineWidth, 1)
    LT_PROPERTY_DEFAULT(DefaultDrawing, GetDefaultDrawing, SetDefaultDrawing, true)
    LT_PROPERTY(FixedColor, GetFixedColor, SetFixedColor)
    LT_TYPE(ColorTypeInfo())
    LT_PROPERTY(Options, GetOptions, SetOptions)
    LT_PROPERTY_DEFAULT(ScrollBars, GetScrollBars, SetScrollBars, ssBoth)
    LT_PROPERTY_DEFAULT(BorderStyle, GetBorderStyle, SetBorderStyle, bsSingle)
    LT_EVENT(OnDrawCell)
    LT_EVENT(OnSelectCell)
    LT_EVENT(OnGetEditMask)
    LT_EVENT(OnGetEditText)
    LT_EVENT(OnSetEditText)
    LT_EVENT(OnTopLeftChanged)
    LT_EVENT(OnColumnMoved)
    LT_EVENT(OnRowMoved)
LT_END_CLASS

TStringGrid::TStringGrid(TComponent* AOwner) : TCustomDrawGrid(AOwner) {}

// Outside the grid is an error, while inside it but never stored is an empty cell: in a new 5 by 5
// grid (4, 4) gives null and (5, 0) throws.
const TStringGrid::TCellData* TStringGrid::CellAt(int ACol, int ARow) const
{
    if (ACol < 0 || ARow < 0 || ACol >= GetColCount() || ARow >= GetRowCount())
        throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
    if (ARow >= int(FRows.size()) || ACol >= int(FRows[ARow].size()))
        return nullptr;
    return &FRows[ARow][ACol];
}

TStringGrid::TCellData& TStringGrid::EnsureCell(int ACol, int ARow)
{
    // Called for its range check alone, so that a bad index throws before anything is allocated.
    CellAt(ACol, ARow);
    if (ARow >= int(FRows.size()))
        FRows.resize(ARow + 1);
    std::vector<TCellData>& row = FRows[ARow];
    // The row is widened to the full column count at once. The reference returned lasts until the
    // row or FRows is next resized, so use it straight away.
    if (ACol >= int(row.size()))
        row.resize(GetColCount());
    return row[ACol];
}

QString TStringGrid::GetCells(int ACol, int ARow) const
{
    const TCellData* cell = CellAt(ACol, ARow);
    return cell ? cell->Text : QString();
}

void TStringGrid::SetCells(int ACol, int ARow, const QString& Value)
{
    EnsureCell(ACol, ARow).Text = Value;
    InvalidateCell(ACol, ARow);
    // An editor open on the cell shows the new text.
    if (FInplaceEdit && FInplaceEdit->Visible() && FEditCell == TGridCoord{ACol, ARow})
        InvalidateEditor();
}

TObject* TStringGrid::GetObjects(int ACol, int ARow) const
{
    const TCellData* cell = CellAt(ACol, ARow);
    return cell ? cell->Object : nullptr;
}

void TStringGrid::SetObjects(int ACol, int ARow, TObject* Value)
{
    // No repaint is needed, as DrawCell here shows the text alone.
    EnsureCell(ACol, ARow).Object = Value;
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState)
{
    if (GetDefaultDrawing())
        Canvas()->TextRect(ARect, ARect.left + 2, ARect.top + 2, GetCells(ACol, ARow));
    TCustomDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

QString TStringGrid::GetEditText(int ACol, int ARow)
{
    QString text = GetCells(ACol, ARow);
    // The handler is given a local copy, so the stored cell stays as it was whatever the handler
    // does to the text.
    if (FOnGetEditText)
        FOnGetEditText(this, ACol, ARow, text);
    return text;
}

// Stores and repaints as SetCells does, but leaves the editor alone and passes the text on to the
// base class.
void TStringGrid::SetEditText(int ACol, int ARow, const QString& Value)
{
    EnsureCell(ACol, ARow).Text = Value;
    InvalidateCell(ACol, ARow);
    TCustomDrawGrid::SetEditText(ACol, ARow, Value);
}

void TStringGrid::ColumnMoved(int FromIndex, int ToIndex)
{
    for (std::vector<TCellData>& row : FRows) {
        if (row.empty())
            continue;
        // A row made before columns were added may end before either index. An empty row is
        // skipped above, since moving blanks changes nothing.
        row.resize(GetColCount());
        TCellData moved = std::move(row[FromIndex]);
        // ToIndex counts after the removal: moving 1 to 3 in A B C D E gives A C D E, then A C D B
        // E.
        row.erase(row.begin() + FromIndex);
        row.insert(row.begin() + ToIndex, std::move(moved));
    }
    TCustomDrawGrid::ColumnMoved(FromIndex, ToIndex);
}

void TStringGrid::RowMoved(int FromIndex, int ToIndex)
{
    // Both indices must exist in the storage: with 2 rows stored, moving 0 to 4 first grows it to
    // 5.
    if (std::max(FromIndex, ToIndex) >= int(FRows.size()))
        FRows.resize(std::max(FromIndex, ToIndex) + 1);
    std::vector<TCellData> moved = std::move(FRows[FromIndex]);
    FRows.erase(FRows.begin() + FromIndex);
    FRows.insert(FRows.begin() + ToIndex, std::move(moved));
    TCustomDrawGrid::RowMoved(FromIndex, ToIndex);
}

void TStringGrid::SizeChanged(int OldColCount, int OldRowCount)
{
    (void)OldColCount;
    (void)OldRowCount;
    // Cells that fell outside the grid are gone; growing it again shows empty cells.
    if (int(FRows.size()) > GetRowCount())
        FRows.resize(GetRowCount());
    // Narrower rows are left as they are, because CellAt reads the cells beyond their end as
    // empty.
    for (std::vector<TCellData>& row : FRows)
        if (int(row.size()) > GetColCount())
            row.resize(GetColCount());
}
