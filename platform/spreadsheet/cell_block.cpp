#include "platform/spreadsheet/cell_block.h"

#include "platform/spreadsheet/detail/pasted_text.h"

bool TakesOwnNumberFormat(const Variant& value)
{
    if (value.VarType() != varString)
        return value.VarType() == varBoolean;
    // A formula and a text given with a leading apostrophe are not read as values.
    const QString text = value.AsString();
    if (text.startsWith(u'=') || text.startsWith(u'\''))
        return false;
    const Variant typed = TypedValue(text);
    return typed.VarType() == varBoolean || typed.VarType() == varDate;
}
