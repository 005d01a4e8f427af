// Placeholders that let the library link until the range options (grouped subtotals and the
// subtotal formula) are written; that work replaces this file.
#include "sheetreport/g2_fields.h"

void Tg2Fields::GroupSubtotals(const ISheetRangePtr&) {}

void Tg2Field::WriteSubtotalFormula(const ISheetRangePtr&, int) {}
