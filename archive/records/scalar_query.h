#pragma once
// One number asked of the database file, for checks made once per row of a long operation.
#include "platform/rtl/variant.h"

#include <QString>
#include <initializer_list>

class TADOConnection;

namespace archive {

// The first column of the first row of Sql (SQLite's dialect) as an integer, 0 when there is no
// row; the values are bound in order. The statement is prepared once and kept by the connection,
// so asking again for every point pasted or every type deleted costs no new preparation. Raises
// EDatabaseError as running the statement does.
int ScalarOf(TADOConnection* Connection, const QString& Sql, std::initializer_list<Variant> Values);

} // namespace archive
