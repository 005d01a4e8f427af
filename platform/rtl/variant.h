#pragma once
// Values of unknown kind: the classic variant with Unassigned (empty) apart from Null, integers,
// floating point, currency, dates, strings, booleans, byte arrays and one-dimensional variant
// arrays with bounds. Variants have value semantics: copies never share an array.
//
// Comparison rules (VarCompareValue, operator==):
//  - Null equals Null; Null against any other value (also Unassigned) is vrNotEqual.
//  - Unassigned equals Unassigned and compares as 0 against numbers, as '' against strings.
//  - Numbers (integers, floats, currency, dates, booleans: True is -1) compare by value; a string
//    against a number is converted with the format settings' decimal separator, against a date
//    with the short date format. A string that does not convert raises EVariantError.
//  - Strings order through the Russian collation (AnsiCompareStr); texts the collation deems equal
//    but that differ fall back to code-point order, so only identical strings are vrEqual.
//  - Arrays compare element by element with the same bounds and give vrEqual or vrNotEqual;
//    an array against a non-array raises EVariantError.
// Ordering components sort with CompareVariantsNullsFirst: Null and Unassigned come before every
// value.
#include "platform/rtl/date_time.h"

#include <QByteArray>
#include <QString>
#include <concepts>
#include <initializer_list>
#include <memory>
#include <variant>

enum TVarType : int {
    varEmpty = 0,
    varNull = 1,
    varSmallint = 2,
    varInteger = 3,
    varSingle = 4,
    varDouble = 5,
    varCurrency = 6,
    varDate = 7,
    varOleStr = 8,
    varError = 10,
    varBoolean = 11,
    varVariant = 12,
    varShortInt = 16,
    varByte = 17,
    varWord = 18,
    varLongWord = 19,
    varInt64 = 20,
    varString = 0x100,
    varTypeMask = 0x0FFF,
    varArray = 0x2000,
};

// A fixed-point amount: a signed 64-bit count of ten-thousandths.
struct Currency {
    qint64 Value = 0; // ten-thousandths

    static Currency FromDouble(double value); // rounds half to even; EConvertError when too large
    double ToDouble() const { return double(Value) / 10000.0; }
    friend auto operator<=>(const Currency&, const Currency&) = default;
};

enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

class Variant {
public:
    Variant() = default; // Unassigned
    Variant(int value) : FType(varInteger), FValue(qint64(value)) {}
    Variant(qint64 value) : FType(varInt64), FValue(value) {}
    Variant(double value) : FType(varDouble), FValue(value) {}
    // Exactly bool: a pointer or a number must never arrive here by a silent conversion.
    template <std::same_as<bool> Bool> Variant(Bool value) : FType(varBoolean), FValue(value) {}
    Variant(Currency value) : FType(varCurrency), FValue(value) {}
    Variant(const QString& value) : FType(varString), FValue(value) {}
    Variant(const QByteArray& bytes) : FType(varArray | varByte), FValue(bytes) {}
    // Text literals make strings, but only when asked: Variant("text").
    explicit Variant(const char* text) : Variant(QString::fromUtf8(text)) {}

    static Variant Null();
    static Variant FromDateTime(TDateTime value);
    static Variant FromError(int code);

    TVarType VarType() const { return TVarType(FType); }
    bool IsEmpty() const { return FType == varEmpty; }
    bool IsNull() const { return FType == varNull; }
    bool IsArray() const { return (FType & varArray) != 0; }
    // One of the integer kinds, from a byte to a 64-bit integer.
    bool IsInteger() const;
    // The code of an error value (varError); EVariantError for any other kind.
    int ErrorCode() const;

    // Classic conversions; a value that does not convert raises EVariantError
    // "Could not convert variant of type (Null) into type (Double)".
    int AsInteger() const;
    qint64 AsInt64() const;
    double AsDouble() const;
    bool AsBoolean() const;
    QString AsString() const;
    // The text a string (varString, varOleStr) holds, without a copy of it: reading it costs no
    // shared count raised and dropped. EVariantError for any other kind.
    const QString& StringValue() const;
    TDateTime AsDateTime() const;
    Currency AsCurrency() const;
    QByteArray AsByteArray() const; // byte arrays only

    // Array access, index within the bounds (else EVariantError "Variant array index out of
    // bounds").
    int LowBound() const;
    int HighBound() const;
    Variant Element(int index) const;
    void SetElement(int index, const Variant& value);

    friend bool operator==(const Variant& a, const Variant& b);

private:
    struct ArrayData;
    using Storage = std::variant<std::monostate, qint64, double, bool, Currency, QString,
                                 QByteArray, std::shared_ptr<ArrayData>>;

    Variant(int type, Storage value) : FType(type), FValue(std::move(value)) {}
    [[noreturn]] void CastError(TVarType target) const;
    qint64 IntegerValue() const;
    double FloatValue() const;
    friend Variant VarArrayCreate(int low, int high);
    friend Variant VarAsType(const Variant& value, TVarType type);

    int FType = varEmpty;
    Storage FValue;
};

// A variant array of variants with the given bounds, every element Unassigned.
Variant VarArrayCreate(int low, int high);
// A variant array with bounds 0 .. count - 1.
Variant VarArrayOf(std::initializer_list<Variant> values);
int VarArrayLowBound(const Variant& value);
int VarArrayHighBound(const Variant& value);

inline bool VarIsNull(const Variant& value)
{
    return value.IsNull();
}
// Null or Unassigned.
inline bool VarIsClear(const Variant& value)
{
    return value.IsNull() || value.IsEmpty();
}
// The value as text, empty for Null and Unassigned.
QString VarToStr(const Variant& value);
// The value converted to another simple type (varByte, varSingle, varOleStr, ...).
Variant VarAsType(const Variant& value, TVarType type);
// The classic name of a variant type: "Null", "Integer", "String", "Array Variant"...
QString VarTypeAsText(int type);

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);
// For sorting: Null and Unassigned are equal to each other and less than any value; other values
// order as VarCompareValue, with vrNotEqual (arrays) taken as equal. Returns <0, 0 or >0.
int CompareVariantsNullsFirst(const Variant& a, const Variant& b);
