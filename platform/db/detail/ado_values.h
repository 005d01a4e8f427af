#pragma once
// Column values as the parts of TCustomADODataSet (reading, the view, writing through) share them.
#include "platform/db/db_types.h"
#include "platform/rtl/variant.h"

#include <QString>

class SqliteStatement;

namespace ado {

// A table or column name as SQLite quotes it.
QString Quoted(const QString& Name);

// Whether a column of Type holds text.
bool IsTextType(TFieldType Type);

// An integer as an int Variant when it fits, else a 64-bit one.
Variant IntegerVariant(qint64 Value);

// A raw value converted to what a field of Type holds; a value that does not convert stays
// raw, so nothing read is lost.
Variant Converted(const Variant& Raw, TFieldType Type);

// The current row's value of a statement column as a field of Type holds it: the one reader of
// fetched rows and of rows read back after a post, so both see a stored value alike.
Variant ColumnAs(const SqliteStatement& Statement, int Column, TFieldType Type);

} // namespace ado
