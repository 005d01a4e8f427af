/*
 * Builds the descriptors that stand for property types at run time and converts enumeration and
 * set values between ordinals, bit masks and text. Each simple kind, like Boolean, has a single
 * descriptor in a function-local static, so its address identifies the type, while the Make
 * functions return by value and leave the caller to keep the result. Set conversions reach the
 * element names through CompType and the parallel lists EnumNames and EnumValues. The checks at
 * the end vet integers taken from a Variant before they become C++ values.
 */
#include "platform/rtl/type_info.h"

#include <climits>

#define LT_SIMPLE_TYPE_INFO(Function, TypeKind, TypeName)                                          \
    const TTypeInfo* Function()                                                                    \
    {                                                                                              \
        static const TTypeInfo info{.Kind = TypeKind, .Name = QStringLiteral(TypeName)};           \
        return &info;                                                                              \
    }

LT_SIMPLE_TYPE_INFO(IntegerTypeInfo, tkInteger, "Integer")
LT_SIMPLE_TYPE_INFO(Int64TypeInfo, tkInt64, "Int64")
LT_SIMPLE_TYPE_INFO(CharTypeInfo, tkChar, "Char")
LT_SIMPLE_TYPE_INFO(FloatTypeInfo, tkFloat, "Double")
LT_SIMPLE_TYPE_INFO(StringTypeInfo, tkString, "String")
LT_SIMPLE_TYPE_INFO(VariantTypeInfo, tkVariant, "Variant")

const TTypeInfo* BooleanTypeInfo()
{
    static const TTypeInfo info = MakeEnumTypeInfo("Boolean", "False, True", {0, 1});
    return &info;
}

QString TTypeInfo::TypeName() const
{
    // Pointer types get a descriptor without a Name from TypeInfoOf, so their name has to come
    // from the class.
    const TClass* classType = ClassType();
    return classType ? classType->ClassName() : Name;
}

TTypeInfo MakeEnumTypeInfo(const char* name, const char* names, QList<int> values)
{
    TTypeInfo info{.Kind = tkEnumeration, .Name = QString::fromLatin1(name)};
    for (const QString& part : QString::fromLatin1(names).split(QLatin1Char(','))) {
        // Scoped enumerators may be written with their qualification.
        const QString enumerator = part.trimmed();
        // Without a colon lastIndexOf gives -1 and mid(0) keeps the whole name; in "TAlign::alTop"
        // the last colon is at 7, so mid(8) leaves "alTop".
        info.EnumNames.append(enumerator.mid(enumerator.lastIndexOf(QLatin1Char(':')) + 1));
    }
    // Names and values are matched by index later, so both must list the enumerators in the same
    // order and number.
    info.EnumValues = std::move(values);
    return info;
}

TTypeInfo MakeSetTypeInfo(const TTypeInfo* element)
{
    // A set crosses the registry as an int bit mask.
    for (int value : element->EnumValues)
        if (value < 0 || value > 31)
            throw EPropertyError(
                QStringLiteral("Invalid property type: set of %1").arg(element->Name));
    // CompType only borrows the element descriptor, which must outlive the set's.
    return TTypeInfo{
        .Kind = tkSet, .Name = QStringLiteral("set of %1").arg(element->Name), .CompType = element};
}

TTypeInfo MakeIntegerTypeInfo(const char* name, bool (*identToInt)(const QString&, int&),
                              bool (*intToIdent)(int, QString&))
{
    return TTypeInfo{.Kind = tkInteger,
                     .Name = QString::fromLatin1(name),
                     .IdentToInt = identToInt,
                     .IntToIdent = intToIdent};
}

QString GetEnumName(const TTypeInfo* type, int value)
{
    // When enumerators share an ordinal, the first one listed supplies the name.
    const qsizetype index = type->EnumValues.indexOf(value);
    return index < 0 ? QString() : type->EnumNames.at(index);
}

int GetEnumValue(const TTypeInfo* type, const QString& name)
{
    for (qsizetype i = 0; i < type->EnumNames.size(); ++i)
        if (type->EnumNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return type->EnumValues.at(i);
    return -1;
}

QString SetToString(const TTypeInfo* setType, int value, bool brackets)
{
    const TTypeInfo* element = setType->CompType;
    QStringList names;
    // Mask 5 has bits 0 and 2 set and names those two elements; mask 0 gives "[]".
    for (int bit = 0; bit < 32; ++bit)
        if (value & (1u << bit))
            names.append(GetEnumName(element, bit));
    const QString text = names.join(QStringLiteral(", "));
    return brackets ? QLatin1Char('[') + text + QLatin1Char(']') : text;
}

int StringToSet(const TTypeInfo* setType, const QString& text)
{
    QString body = text.trimmed();
    if (body.startsWith(QLatin1Char('[')) && body.endsWith(QLatin1Char(']')))
        body = body.mid(1, body.size() - 2);
    int result = 0;
    // Skipping empty parts lets "[]" and an empty text both yield 0.
    for (const QString& part : body.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        const int ordinal = GetEnumValue(setType->CompType, name);
        if (ordinal < 0)
            throw EPropertyConvertError(QStringLiteral("Invalid property element: %1").arg(name));
        // MakeSetTypeInfo admits ordinals 0 to 31 only, which keeps the shift within an int; a
        // repeated name just sets the same bit again.
        result |= 1 << ordinal;
    }
    return result;
}

namespace type_info_detail {
void InvalidValue()
{
    throw EPropertyConvertError(QStringLiteral("Invalid property value"));
}

void CheckEnumValue(const TTypeInfo* type, qint64 value)
{
    // The range is tested before the cast: 4294967297 would otherwise shrink to 1 and pass as a
    // listed ordinal.
    if (value < 0 || value > 0x7FFFFFFF || !type->EnumValues.contains(int(value)))
        InvalidValue();
}

quint64 CheckSetMask(const TTypeInfo* type, qint64 mask)
{
    // The mask crosses as an int: a negative one carries element 31.
    if (mask < 0 && mask >= INT_MIN)
        mask &= 0xFFFFFFFF;
    quint64 allowed = 0;
    for (int value : type->CompType->EnumValues)
        allowed |= quint64(1) << value;
    // A mask still negative here was below INT_MIN. With elements 0 to 2 allowed is 7, so 5 passes
    // and 8 raises.
    if (mask < 0 || (quint64(mask) & ~allowed))
        InvalidValue();
    return quint64(mask);
}
} // namespace type_info_detail
