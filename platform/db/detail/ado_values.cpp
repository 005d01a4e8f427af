#include "platform/db/detail/ado_values.h"

#include "platform/rtl/exceptions.h"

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
    return Value == qint64(int(Value)) ? Variant(int(Value)) : Variant(Value);
}

Variant ado::Converted(const Variant& Raw, TFieldType Type)
{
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
            return Raw;
        }
    } catch (const EVariantError&) {
        return Raw;
    }
}
