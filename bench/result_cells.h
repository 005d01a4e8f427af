#pragma once
// The coloured cells of the test window's result grids (GridTest, GridView). Light red marks a
// value beyond its limit (a result outside its tolerance, a current above the type's largest),
// white one within it. A cell the grid does not have is left alone: GridTest shrinks to nothing
// when a run stops, and results may still arrive.
#include "platform/forms/graphics.h"
#include "shared/result_limits.h"

#include <QString>

class TColorStringGrid;

namespace bench {

using shared::LightRed;

void ShowCellText(TColorStringGrid* Grid, int Col, int Row, const QString& Text);
void PaintCell(TColorStringGrid* Grid, int Col, int Row, TColor Color);
void SetCell(TColorStringGrid* Grid, int Col, int Row, const QString& Text, TColor Color);

} // namespace bench
