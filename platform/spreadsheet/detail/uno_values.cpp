/*
 * Converts cell values between Variant and UNO's Any by the type each holds. The round trip does
 * not keep every type: a boolean goes out as 1.0 or 0.0 and comes back as a number.
 */
#include "platform/spreadsheet/detail/uno_values.h"

css::uno::Any ToAny(const Variant& value)
{
    switch (value.VarType()) {
    case varEmpty:
    case varNull:
        return {};
    case varString:
    case varOleStr:
        return css::uno::Any(ToOUString(value.AsString()));
    case varBoolean:
        return css::uno::Any(value.AsBoolean() ? 1.0 : 0.0);
    default:
        return css::uno::Any(value.AsDouble());
    }
}

Variant ToVariant(const css::uno::Any& value)
{
    switch (value.getValueTypeClass()) {
    case css::uno::TypeClass_STRING:
        return Variant(ToQString(value.get<rtl::OUString>()));
    case css::uno::TypeClass_BOOLEAN:
        return Variant(value.get<bool>());
    case css::uno::TypeClass_BYTE:
    case css::uno::TypeClass_SHORT:
    case css::uno::TypeClass_UNSIGNED_SHORT:
    case css::uno::TypeClass_LONG:
        return Variant(value.get<sal_Int32>());
    // An unsigned 32-bit value can exceed sal_Int32, so it is read as 64 bits like a hyper.
    case css::uno::TypeClass_UNSIGNED_LONG:
    case css::uno::TypeClass_HYPER:
        return Variant(qint64(value.get<sal_Int64>()));
    case css::uno::TypeClass_FLOAT:
    case css::uno::TypeClass_DOUBLE:
        return Variant(value.get<double>());
    // A void Any ends here, as does every type not listed, and gives an empty Variant.
    default:
        return {};
    }
}
