#pragma once
// Column values as the parts of TCustomADODataSet (reading, the view, writing through) share them.
#include "platform/db/db_types.h"
#include "platform/rtl/variant.h"

#include <QString>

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

} // namespace ado
