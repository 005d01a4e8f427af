#pragma once
// The rows of the bench program's protocols in the report's row dataset, built from the working
// table and the point statistics.
#include "bench/records/point_statistics.h"

#include <QList>
#include <QString>
#include <array>

class TDataSet;
class TField;

namespace bench {

// The power factor as the protocols print it and the archive stores it: "1" and "-1" alone, any
// other followed by a blank and its load letter ("0.5 L", "0.8 C"; the blank alone without one).
QString LoadMarkedFactor(TField* PKM, int PLC);

// Empties Rows and appends one row per row of TestBuf, from its first, leaving out the warm-up
// rows (PMode 5). Place 0 writes places 1 to 3 into their own result columns; place 1 to 3 writes
// only that place, into the columns of place 1. Stats is indexed by PNumPoint1. The text fields
// that may hold numbers reach the report as if typed, so a number lands as a number.
void FillProtocolRows(TDataSet* TestBuf, TDataSet* Rows, const std::array<bool, 3>& Use,
                      const QList<TPointStats>& Stats, int Place);

} // namespace bench
