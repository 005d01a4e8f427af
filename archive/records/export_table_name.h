#pragma once
// The checks of a table or sheet name the user types for the table export: the name goes into a
// statement or names a sheet, so what either cannot hold is refused before anything is written.
#include <QString>

namespace archive {

// Empty when Name may name a new table (Sheet: a workbook's sheet), else why not.
QString ExportTableNameError(const QString& Name, bool Sheet);

} // namespace archive
