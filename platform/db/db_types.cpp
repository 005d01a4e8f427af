/*
 * Answers two questions about a field type: its display name, by table lookup, and whether it
 * counts as a blob, by a fixed list of cases.
 */
#include "platform/db/db_types.h"

#include <array>

QString FieldTypeName(TFieldType Type)
{
    // Indexed by the enumerator's value, so the order must match TFieldType exactly: ftDate is 9
    // and finds "Date".
    static const std::array<const char*, ftGuid + 1> names = {
        "Unknown",    "String",     "Smallint", "Integer",     "Word",      "Boolean",
        "Float",      "Currency",   "BCD",      "Date",        "Time",      "DateTime",
        "Bytes",      "VarBytes",   "AutoInc",  "Blob",        "Memo",      "Graphic",
        "FmtMemo",    "ParadoxOle", "DBaseOle", "TypedBinary", "Cursor",    "FixedChar",
        "WideString", "Largeint",   "ADT",      "Array",       "Reference", "DataSet",
        "OraBlob",    "OraClob",    "Variant",  "Interface",   "IDispatch", "Guid"};
    // A value past ftGuid makes at() throw std::out_of_range.
    return QString::fromLatin1(names.at(Type));
}

bool IsBlobType(TFieldType Type)
{
    // ftBytes and ftVarBytes are byte strings too, yet answer false.
    switch (Type) {
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
    case ftOraClob:
        return true;
    default:
        return false;
    }
}
