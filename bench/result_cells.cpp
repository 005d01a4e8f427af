/*
 * Sets the text and colour of grid cells, dropping the write when the cell lies beyond the grid's
 * current size.
 */
#include "bench/result_cells.h"

#include "components/color_string_grid.h"

namespace bench {

namespace {

// Indexes count from 0: with 4 columns, Col 3 passes and Col 4 yields nullptr.
TCellProperties* CellOf(TColorStringGrid* Grid, int Col, int Row)
{
    if (Col >= Grid->GetColCount() || Row >= Grid->GetRowCount())
        return nullptr;
    return Grid->GetCellProperties(Col, Row);
}

} // namespace

void ShowCellText(TColorStringGrid* Grid, int Col, int Row, const QString& Text)
{
    if (TCellProperties* cell = CellOf(Grid, Col, Row))
        cell->SetText(Text);
}

void PaintCell(TColorStringGrid* Grid, int Col, int Row, TColor Color)
{
    if (TCellProperties* cell = CellOf(Grid, Col, Row))
        cell->SetColor(Color);
}

void SetCell(TColorStringGrid* Grid, int Col, int Row, const QString& Text, TColor Color)
{
    ShowCellText(Grid, Col, Row, Text);
    PaintCell(Grid, Col, Row, Color);
}

} // namespace bench
