/*
 * Maps values between SQLite's storage and the field types of a dataset. ColumnAs takes the direct
 * route when a column's storage already suits the field type, and otherwise hands the raw value to
 * Converted, which works on any variant.
 */
#include "platform/db/detail/ado_values.h"

#include "platform/db/sqlite_statement.h"
#include "platform/rtl/exceptions.h"

#include <sqlite3.h>

QString ado::Quoted(const QString& Name)
{
    return u'[' + Name + u']';
}

bool ado::IsTextType(TFieldType Type)
{
    return Type == ftWideString || Type == ftString;
}

Variant ado::IntegerVariant(qint64 Value)
{
    // The round trip through int shows whether the value fits: 3000000000 comes back changed and
    // stays 64-bit.
    return Value == qint64(int(Value)) ? Variant(int(Value)) : Variant(Value);
}

Variant ado::Converted(const Variant& Raw, TFieldType Type)
{
    // Both Null and an unassigned value come out as Null, whatever the type.
    if (VarIsClear(Raw))
        return Variant::Null();
    try {
        switch (Type) {
        case ftInteger:
        case ftSmallint:
        case ftWord:
        case ftAutoInc:
            return IntegerVariant(Raw.AsInt64());
        case ftFloat:
            return Raw.AsDouble();
        case ftBoolean:
            return Raw.AsDouble() != 0;
        case ftDateTime:
            return Variant::FromDateTime(Raw.AsDouble());
        case ftWideString:
            return VarToStr(Raw);
        default:
            // Types not listed, ftString among them, pass through unconverted.
            return Raw;
        }
    } catch (const EVariantError&) {
        return Raw;
    }
}

Variant ado::ColumnAs(const SqliteStatement& Statement, int Column, TFieldType Type)
{
    // SQLite types each value, not the column, so this is asked for every row, and before any read
    // that could convert the value.
    const int storage = Statement.ColumnStorage(Column);
    if (storage == SQLITE_NULL)
        return Variant::Null();
    const bool number = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
    switch (Type) {
    case ftInteger:
    case ftSmallint:
    case ftWord:
    case ftAutoInc:
        // Anything else, such as the text "12" in an integer column, leaves the switch and goes
        // through Converted.
        if (storage == SQLITE_INTEGER)
            return IntegerVariant(Statement.ColumnInt64(Column));
        break;
    case ftFloat:
        if (number)
            return Statement.ColumnDouble(Column);
        break;
    case ftBoolean:
        if (number)
            return Statement.ColumnDouble(Column) != 0;
        break;
    case ftDateTime:
        if (number)
            return Variant::FromDateTime(Statement.ColumnDouble(Column));
        break;
    case ftWideString:
        return Statement.ColumnText(Column);
    default:
        return Statement.ColumnValue(Column);
    }
    return Converted(Statement.ColumnValue(Column), Type);
}
