#pragma once
// What the type registry knows about the type of a published property: its kind and, by kind, the
// names of an enumeration, the element type of a set, the declared class of an object property.
// TypeInfoOf<V>() gives it for a C++ type; enumerations join with LT_REGISTER_ENUM beside them.
//
// Property values cross the registry as Variant for the ordinal, float, string and variant kinds
// (Boolean and enumerations by ordinal, characters by code, sets as an integer bit mask), as
// TObject* for tkClass and as TMethod for tkMethod.
#include "platform/rtl/exceptions.h"
#include "platform/rtl/object.h"
#include "platform/rtl/set.h"
#include "platform/rtl/variant.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>

LT_EXCEPTION_CLASS(EPropertyError, Exception);
LT_EXCEPTION_CLASS(EPropertyConvertError, Exception);

enum TTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkVariant,
    tkInt64
};

struct TTypeInfo {
    TTypeKind Kind = tkUnknown;
    QString Name{};
    // tkEnumeration: the names in declaration order and the ordinal of each.
    QStringList EnumNames{};
    QList<int> EnumValues{};
    // tkSet: the enumeration of its elements.
    const TTypeInfo* CompType = nullptr;
    // tkClass: the declared class, asked for late because classes refer to each other.
    const TClass* (*ClassRef)() = nullptr;
    // tkInteger: identifiers that stand for values in form resources (colours...), when the type
    // has them.
    bool (*IdentToInt)(const QString& Ident, int& Value) = nullptr;
    bool (*IntToIdent)(int Value, QString& Ident) = nullptr;

    // The type's name; a class type answers its class name.
    QString TypeName() const;
    const TClass* ClassType() const { return ClassRef ? ClassRef() : nullptr; }
};

// "alNone, alTop" (the text of the enumerators as written) with their ordinals.
TTypeInfo MakeEnumTypeInfo(const char* name, const char* names, QList<int> values);
TTypeInfo MakeSetTypeInfo(const TTypeInfo* element);
// An integer type whose values may be written as identifiers.
TTypeInfo MakeIntegerTypeInfo(const char* name, bool (*identToInt)(const QString&, int&),
                              bool (*intToIdent)(int, QString&));

// The name of the enumeration value with this ordinal; empty when there is none.
QString GetEnumName(const TTypeInfo* type, int value);
// The ordinal of the value named so (case-insensitive), -1 when there is none.
int GetEnumValue(const TTypeInfo* type, const QString& name);
// "[a, b]" for a set of a set type (Brackets false: "a, b"); elements in ordinal order.
QString SetToString(const TTypeInfo* setType, int value, bool brackets = true);
// The inverse of SetToString, brackets optional, names case-insensitive. An unknown name raises
// EPropertyConvertError "Invalid property element: <name>".
int StringToSet(const TTypeInfo* setType, const QString& text);

// A published method bound as the handler of an event: the object it runs on and its name, kept
// so that a writer can stream the binding back. Unassigned when either is missing.
struct TMethod {
    TObject* Data = nullptr;
    QString Name;

    bool IsAssigned() const { return Data && !Name.isEmpty(); }
    friend bool operator==(const TMethod&, const TMethod&) = default;
};

// A published method: its name, the event type it can handle and a thunk that calls it.
struct TMethodInfo {
    QString Name;
    const TTypeInfo* Type = nullptr;
    // R (*)(TObject* Data, Args...) for the event type's signature R(Args...).
    void (*Call)() = nullptr;
};

// A published property. Only the accessors of its kind are set; a read-only property has no
// setter, a write-only one no getter.
struct TPropInfo {
    QString Name;
    const TTypeInfo* PropType = nullptr;
    std::function<Variant(TObject*)> GetValue;
    std::function<void(TObject*, const Variant&)> SetValue;
    std::function<TObject*(TObject*)> GetObject;
    std::function<void(TObject*, TObject*)> SetObject;
    std::function<TMethod(TObject*)> GetMethod;
    std::function<void(TObject*, const TMethod&)> SetMethod;
    // Whether the value is written to a component stream at all; empty means always.
    std::function<bool(TObject*)> Stored;
    // The value that is not streamed. Without one an ordinal property is always streamed; a
    // float, string or variant one is not streamed when 0, empty or Unassigned.
    std::optional<Variant> Default;

    bool IsReadable() const { return GetValue || GetObject || GetMethod; }
    bool IsWritable() const { return SetValue || SetObject || SetMethod; }
};

const TTypeInfo* BooleanTypeInfo();
const TTypeInfo* IntegerTypeInfo();
const TTypeInfo* Int64TypeInfo();
const TTypeInfo* CharTypeInfo();
const TTypeInfo* FloatTypeInfo();
const TTypeInfo* StringTypeInfo();
const TTypeInfo* VariantTypeInfo();

namespace type_info_detail {
template <class V> struct IsSet : std::false_type {
};
template <class E> struct IsSet<TSet<E>> : std::true_type {
};
template <class V> struct IsFunction : std::false_type {
};
template <class Sig> struct IsFunction<std::function<Sig>> : std::true_type {
};

[[noreturn]] void InvalidValue();
void CheckEnumValue(const TTypeInfo* type, qint64 value);
// The mask as the set's bits, checked against the element type.
quint64 CheckSetMask(const TTypeInfo* type, qint64 mask);
} // namespace type_info_detail

// The type information of a C++ type that a published property may have. Registered
// enumerations and integer types with identifiers are found through LtTypeInfo(T*) beside them.
template <class V> const TTypeInfo* TypeInfoOf()
{
    using namespace type_info_detail;
    if constexpr (std::is_same_v<V, bool>) {
        return BooleanTypeInfo();
    } else if constexpr (std::is_same_v<V, QChar>) {
        return CharTypeInfo();
    } else if constexpr (std::is_integral_v<V>) {
        static_assert(sizeof(V) <= 4 || std::is_signed_v<V>, "unsigned 64-bit properties");
        return sizeof(V) <= 4 ? IntegerTypeInfo() : Int64TypeInfo();
    } else if constexpr (std::is_floating_point_v<V>) {
        return FloatTypeInfo();
    } else if constexpr (std::is_same_v<V, QString>) {
        return StringTypeInfo();
    } else if constexpr (std::is_same_v<V, Variant>) {
        return VariantTypeInfo();
    } else if constexpr (IsSet<V>::value) {
        static const TTypeInfo info = MakeSetTypeInfo(TypeInfoOf<typename V::Element>());
        return &info;
    } else if constexpr (std::is_pointer_v<V>) {
        static const TTypeInfo info{.Kind = tkClass,
                                    .ClassRef = &std::remove_pointer_t<V>::StaticClass};
        return &info;
    } else if constexpr (IsFunction<V>::value) {
        static const TTypeInfo info{.Kind = tkMethod, .Name = QStringLiteral("Method")};
        return &info;
    } else {
        return LtTypeInfo(static_cast<V*>(nullptr));
    }
}

namespace type_info_detail {
// A value of an ordinal, float, string or variant property as it crosses the registry.
template <class V> Variant ToVariant(const V& value)
{
    if constexpr (std::is_same_v<V, QChar>)
        return Variant(int(value.unicode()));
    else if constexpr (std::is_same_v<V, bool> || std::is_enum_v<V>)
        return Variant(int(value));
    else if constexpr (std::is_integral_v<V> && sizeof(V) <= 4 && std::is_signed_v<V>)
        return Variant(int(value));
    else if constexpr (std::is_integral_v<V>)
        return Variant(qint64(value));
    else if constexpr (std::is_floating_point_v<V>)
        return Variant(double(value));
    else if constexpr (IsSet<V>::value)
        return Variant(int(value.Mask()));
    else
        return Variant(value);
}

// The inverse of ToVariant; a value the type cannot hold raises EPropertyConvertError.
template <class V> V FromVariant(const Variant& value)
{
    if constexpr (std::is_same_v<V, QChar>) {
        if (value.VarType() == varString) {
            const QString text = value.AsString();
            if (text.size() != 1)
                InvalidValue();
            return text.at(0);
        }
        const qint64 code = value.AsInt64();
        if (code < 0 || code > 0xFFFF)
            InvalidValue();
        return QChar(char16_t(code));
    } else if constexpr (std::is_same_v<V, bool> || std::is_enum_v<V>) {
        const qint64 ordinal = value.AsInt64();
        CheckEnumValue(TypeInfoOf<V>(), ordinal);
        return static_cast<V>(ordinal);
    } else if constexpr (std::is_integral_v<V>) {
        const qint64 number = value.AsInt64();
        if (number < qint64(std::numeric_limits<V>::min()) ||
            (sizeof(V) < 8 && number > qint64(std::numeric_limits<V>::max())))
            InvalidValue();
        return static_cast<V>(number);
    } else if constexpr (std::is_floating_point_v<V>) {
        return static_cast<V>(value.AsDouble());
    } else if constexpr (std::is_same_v<V, QString>) {
        return value.AsString();
    } else if constexpr (IsSet<V>::value) {
        return V::FromMask(CheckSetMask(TypeInfoOf<V>(), value.AsInt64()));
    } else {
        return value;
    }
}
} // namespace type_info_detail

namespace type_info_detail {
template <class E> QList<int> Ordinals(std::initializer_list<E> values)
{
    QList<int> result;
    for (E value : values)
        result.append(int(value));
    return result;
}
} // namespace type_info_detail

// Registers an enumeration for published properties, its values listed in declaration order:
//     LT_REGISTER_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient);
// Written at namespace scope right after the enumeration, in the same namespace.
#define LT_REGISTER_ENUM(Name, ...)                                                                \
    inline const TTypeInfo* LtTypeInfo(Name*)                                                      \
    {                                                                                              \
        using enum Name;                                                                           \
        static const TTypeInfo info = MakeEnumTypeInfo(                                            \
            #Name, #__VA_ARGS__, type_info_detail::Ordinals<Name>({__VA_ARGS__}));                 \
        return &info;                                                                              \
    }                                                                                              \
    static_assert(true, "")
