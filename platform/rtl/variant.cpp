/*
 * Each value is a type code in FType beside a std::variant in FValue, and the code decides which
 * alternative is read, so the two must be set together. The As... conversions go through
 * IntegerValue or FloatValue where they can, then replace a failure with an error naming the type
 * the caller asked for. VarCompareValue sorts a pair by kind and hands it to one of the comparison
 * helpers, which use those same conversions, so comparing can throw. Arrays sit behind a shared
 * pointer that copies share, and SetElement detaches before it writes.
 */
#include "platform/rtl/variant.h"

#include "platform/rtl/collation.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/math_utils.h"
#include "platform/rtl/number_format.h"

#include <cmath>
#include <limits>
#include <vector>

// Low is the index of Items[0], so element i is Items[i - Low]. The struct is defined here because
// it holds Variants by value, while the header needs only the pointer to it.
struct Variant::ArrayData {
    int Low = 0;
    std::vector<Variant> Items;
};

namespace {

// 2^63, the first magnitude outside qint64: a double below it converts without overflow.
constexpr double Int64Bound = 9223372036854775808.0;

// These kinds hold a qint64 in FValue whatever their nominal width. varBoolean and varError stay
// out: the first holds a bool, and the second holds a qint64 that must not be read as a number.
bool IsIntegerType(int type)
{
    switch (type) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
        return true;
    default:
        return false;
    }
}

// Dates belong here because they are stored as a plain double like the other two kinds;
// conversions can read all three with std::get<double>.
bool IsFloatType(int type)
{
    return type == varSingle || type == varDouble || type == varDate;
}

bool IsStringType(int type)
{
    return type == varString || type == varOleStr;
}

bool IsNumericType(int type)
{
    return IsIntegerType(type) || IsFloatType(type) || type == varCurrency || type == varBoolean;
}

[[noreturn]] void InvalidOperation()
{
    throw EVariantError(QStringLiteral("Invalid variant operation"));
}

[[noreturn]] void Overflow(int from, int to)
{
    throw EVariantError(
        QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
            .arg(VarTypeAsText(from), VarTypeAsText(to)));
}

// Halves to even, as for every other rounding of a number into an integer.
qint64 RoundCurrency(Currency value)
{
    qint64 whole = value.Value / 10000;
    const qint64 rest = value.Value % 10000;
    if (std::abs(rest) > 5000 || (std::abs(rest) == 5000 && whole % 2 != 0))
        whole += rest < 0 ? -1 : 1;
    return whole;
}

TVariantRelationship Relationship(int compared)
{
    return compared < 0 ? vrLessThan : compared > 0 ? vrGreaterThan : vrEqual;
}

template <class T> TVariantRelationship CompareValues(T a, T b)
{
    if (a < b)
        return vrLessThan;
    if (b < a)
        return vrGreaterThan;
    return a == b ? vrEqual : vrNotEqual; // NaN is neither
}

// Only identical texts leave through the first test. For others a collation result of 0 is not
// final, since CompareStr then decides the order.
TVariantRelationship CompareStrings(const QString& a, const QString& b)
{
    if (a == b)
        return vrEqual;
    const int collated = AnsiCompareStr(a, b);
    return Relationship(collated != 0 ? collated : CompareStr(a, b));
}

// Bounds count as well as contents: 0..1 and 1..2 differ even with the same elements. A byte array
// can equal a variant array of numbers, because Element hands out its bytes as varByte. Nested
// arrays recurse, and a pair of elements that cannot be compared throws out of here.
TVariantRelationship CompareArrays(const Variant& a, const Variant& b)
{
    if (a.LowBound() != b.LowBound() || a.HighBound() != b.HighBound())
        return vrNotEqual;
    for (int i = a.LowBound(); i <= a.HighBound(); ++i)
        if (VarCompareValue(a.Element(i), b.Element(i)) != vrEqual)
            return vrNotEqual;
    return vrEqual;
}

// Unassigned counts as integral because IntegerValue reads it as 0.
bool BothIntegral(int a, int b)
{
    auto integral = [](int t) { return IsIntegerType(t) || t == varBoolean || t == varEmpty; };
    return integral(a) && integral(b);
}

// Integers and pairs of currencies are compared in their 64-bit form because a double has only 53
// bits of precision: 9007199254740993 and 9007199254740992 would become the same double. Any other
// mix goes through double.
TVariantRelationship CompareNumbers(const Variant& a, const Variant& b)
{
    if (BothIntegral(a.VarType(), b.VarType()))
        return CompareValues(a.AsInt64(), b.AsInt64());
    if (a.VarType() == varCurrency && b.VarType() == varCurrency)
        return CompareValues(a.AsCurrency().Value, b.AsCurrency().Value);
    return CompareValues(a.AsDouble(), b.AsDouble());
}

// A string met by a value of another kind is read as that kind.
TVariantRelationship CompareStringWith(const Variant& text, const Variant& other, bool textFirst)
{
    // The comparison is made with the text on the left, and the result is turned round at the end
    // if the caller had it on the right. For 5 against "12", 12 > 5 gives vrGreaterThan, which is
    // returned as vrLessThan. Equal and not equal read the same both ways.
    TVariantRelationship result = vrEqual;
    if (other.VarType() == varDate)
        result = CompareValues(text.AsDateTime(), other.AsDateTime());
    else if (other.VarType() == varBoolean)
        result = CompareValues(text.AsBoolean() ? -1 : 0, other.AsBoolean() ? -1 : 0);
    else if (other.IsEmpty())
        result = CompareStrings(text.AsString(), QString());
    else
        result = CompareValues(text.AsDouble(), other.AsDouble());
    if (textFirst || result == vrEqual || result == vrNotEqual)
        return result;
    return result == vrLessThan ? vrGreaterThan : vrLessThan;
}

} // namespace

Currency Currency::FromDouble(double value)
{
    // The product is rounded before the cast, which would otherwise truncate: 1.23456 becomes
    // 12345.6 and then 12346.
    const double scaled = std::nearbyint(value * 10000.0);
    // Written as a negated "less than" so that NaN, for which every ordering test is false, is
    // rejected along with values too large to cast.
    if (!(std::abs(scaled) < Int64Bound))
        throw EMathError(QStringLiteral("Floating point overflow"));
    return Currency{qint64(scaled)};
}

Variant Variant::Null()
{
    return Variant(varNull, std::monostate());
}

Variant Variant::FromDateTime(TDateTime value)
{
    return Variant(varDate, value);
}

Variant Variant::FromError(int code)
{
    return Variant(varError, qint64(code));
}

void Variant::CastError(TVarType target) const
{
    throw EVariantError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                            .arg(VarTypeAsText(FType), VarTypeAsText(target)));
}

// Shared by AsInt64 and AsInteger, and by AsCurrency for integers and booleans. Null, error values
// and arrays match no case and end in CastError.
qint64 Variant::IntegerValue() const
{
    if (IsIntegerType(FType))
        return std::get<qint64>(FValue);
    if (IsFloatType(FType)) {
        const double value = std::get<double>(FValue);
        // The literal has no exact double and rounds to 2^63, so the test admits just the
        // magnitudes that fit. NaN fails it too and is reported as an overflow.
        if (!(std::abs(value) < 9223372036854775807.0))
            Overflow(FType, varInt64);
        return Round(value);
    }
    switch (FType) {
    case varEmpty:
        return 0;
    case varBoolean:
        return std::get<bool>(FValue) ? -1 : 0;
    case varCurrency:
        return RoundCurrency(std::get<Currency>(FValue));
    case varString:
    case varOleStr: {
        const QString& text = std::get<QString>(FValue);
        qint64 integer = 0;
        double real = 0;
        // The integer parse comes first so that long numbers keep every digit; "9007199254740993"
        // would lose its last one through a double. Text with a fraction falls to the second parse
        // and is rounded.
        if (TryStrToInt64(text, integer))
            return integer;
        if (TryStrToFloat(text, real) && std::abs(real) < 9223372036854775807.0)
            return Round(real);
        break;
    }
    }
    CastError(varInt64);
}

// Strings are left out and end in CastError, because the right parser depends on the target:
// AsDouble reads them as numbers, AsDateTime as dates and AsBoolean as words first. Each handles
// text before calling this.
double Variant::FloatValue() const
{
    if (IsIntegerType(FType))
        return double(std::get<qint64>(FValue));
    if (IsFloatType(FType))
        return std::get<double>(FValue);
    switch (FType) {
    case varEmpty:
        return 0;
    case varBoolean:
        return std::get<bool>(FValue) ? -1 : 0;
    case varCurrency:
        return std::get<Currency>(FValue).ToDouble();
    }
    CastError(varDouble);
}

qint64 Variant::AsInt64() const
{
    try {
        return IntegerValue();
    } catch (const EVariantError&) {
        CastError(varInt64);
    }
}

int Variant::AsInteger() const
{
    qint64 value = 0;
    try {
        value = IntegerValue();
    } catch (const EVariantError&) {
        CastError(varInteger);
    }
    // The value already fits 64 bits here, so this reports an overflow into Integer, whereas a
    // failure inside IntegerValue is reported as a failed conversion.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        Overflow(FType, varInteger);
    return int(value);
}

double Variant::AsDouble() const
{
    double value = 0;
    if (IsStringType(FType) && TryStrToFloat(std::get<QString>(FValue), value))
        return value;
    if (IsStringType(FType))
        CastError(varDouble);
    return FloatValue();
}

TDateTime Variant::AsDateTime() const
{
    TDateTime value = 0;
    if (IsStringType(FType) && TryStrToDateTime(std::get<QString>(FValue), value))
        return value;
    if (IsStringType(FType))
        CastError(varDate);
    // FloatValue names Double as its target, so its error is caught and raised again with Date.
    // AsDouble needs no such step.
    try {
        return FloatValue();
    } catch (const EVariantError&) {
        CastError(varDate);
    }
}

Currency Variant::AsCurrency() const
{
    if (FType == varCurrency)
        return std::get<Currency>(FValue);
    try {
        // Whole numbers are scaled in integer arithmetic and stay exact. The largest magnitude
        // accepted is 922337203685477; beyond it the multiplication by 10000 would overflow.
        // Everything else, text included, goes through a double.
        if (IsIntegerType(FType) || FType == varBoolean) {
            const qint64 value = IntegerValue();
            if (std::abs(value) > std::numeric_limits<qint64>::max() / 10000)
                Overflow(FType, varCurrency);
            return Currency{value * 10000};
        }
        // FromDouble reports a value out of range as EMathError, which the first handler turns
        // into a variant error, so callers of this method need not catch it.
        return Currency::FromDouble(AsDouble());
    } catch (const EMathError&) {
        Overflow(FType, varCurrency);
    } catch (const EVariantError&) {
        CastError(varCurrency);
    }
}

bool Variant::AsBoolean() const
{
    if (FType == varBoolean)
        return std::get<bool>(FValue);
    // The words are matched without regard to case or surrounding blanks. Other text must parse as
    // a number, where zero is false: "0" gives false, "2" gives true and "abc" throws.
    if (IsStringType(FType)) {
        const QString& text = std::get<QString>(FValue);
        if (SameText(text.trimmed(), QStringLiteral("True")))
            return true;
        if (SameText(text.trimmed(), QStringLiteral("False")))
            return false;
        double value = 0;
        if (TryStrToFloat(text, value))
            return value != 0;
        CastError(varBoolean);
    }
    try {
        return FloatValue() != 0;
    } catch (const EVariantError&) {
        CastError(varBoolean);
    }
}

// The reference points into this variant, so it must not be used after the variant is destroyed or
// assigned another value.
const QString& Variant::StringValue() const
{
    if (!IsStringType(FType))
        CastError(varString);
    return std::get<QString>(FValue);
}

// Null, error values and arrays have no text and raise an error; VarToStr is the variant of this
// that accepts Null.
QString Variant::AsString() const
{
    if (IsIntegerType(FType))
        return IntToStr(std::get<qint64>(FValue));
    switch (FType) {
    case varEmpty:
        return QString();
    case varString:
    case varOleStr:
        return std::get<QString>(FValue);
    case varSingle:
        // A single holds about seven digits; more would show the binary noise of the float.
        return FloatToStrF(std::get<double>(FValue), ffGeneral, 7, 0);
    case varDouble:
        return FloatToStr(std::get<double>(FValue));
    case varDate:
        return DateTimeToStr(std::get<double>(FValue));
    case varCurrency:
        return CurrToStr(std::get<Currency>(FValue));
    case varBoolean:
        return std::get<bool>(FValue) ? QStringLiteral("True") : QStringLiteral("False");
    }
    CastError(varString);
}

bool Variant::IsInteger() const
{
    return IsIntegerType(FType);
}

int Variant::ErrorCode() const
{
    if (FType != varError)
        CastError(varError);
    return int(std::get<qint64>(FValue));
}

// The type must match exactly. A variant array is refused even if each element is a byte.
QByteArray Variant::AsByteArray() const
{
    if (FType != (varArray | varByte))
        CastError(TVarType(varArray | varByte));
    return std::get<QByteArray>(FValue);
}

int Variant::LowBound() const
{
    if (!IsArray())
        throw EVariantError(QStringLiteral("Variant is not an array"));
    if (auto* array = std::get_if<std::shared_ptr<ArrayData>>(&FValue))
        return (*array)->Low;
    return 0;
}

// An empty array gives one less than its low bound, so a loop from LowBound to HighBound runs zero
// times.
int Variant::HighBound() const
{
    if (!IsArray())
        throw EVariantError(QStringLiteral("Variant is not an array"));
    if (auto* array = std::get_if<std::shared_ptr<ArrayData>>(&FValue))
        return (*array)->Low + int((*array)->Items.size()) - 1;
    return int(std::get<QByteArray>(FValue).size()) - 1;
}

Variant Variant::Element(int index) const
{
    // LowBound throws for a value that is not an array, so this line checks the kind as well as
    // the range.
    if (index < LowBound() || index > HighBound())
        throw EVariantError(QStringLiteral("Variant or safe array index out of bounds"));
    if (auto* array = std::get_if<std::shared_ptr<ArrayData>>(&FValue))
        return (*array)->Items[index - (*array)->Low];
    // The cast through quint8 keeps bytes above 127 positive where char is signed: 0xFF is
    // returned as 255, not -1.
    return Variant(varByte, qint64(quint8(std::get<QByteArray>(FValue)[index])));
}

void Variant::SetElement(int index, const Variant& value)
{
    if (index < LowBound() || index > HighBound())
        throw EVariantError(QStringLiteral("Variant or safe array index out of bounds"));
    if (auto* array = std::get_if<std::shared_ptr<ArrayData>>(&FValue)) {
        // The clone copies the element list, but arrays nested in it stay shared until they are
        // written in turn. Element returns a copy, so a changed inner array has to be stored back
        // with SetElement.
        if (array->use_count() > 1) // copies share until one of them writes
            *array = std::make_shared<ArrayData>(**array);
        (*array)->Items[index - (*array)->Low] = value;
        return;
    }
    // The value is converted and checked before the write, so a failure leaves the byte as it was.
    const qint64 byte = value.AsInt64();
    if (byte < 0 || byte > 255)
        Overflow(value.VarType(), varByte);
    std::get<QByteArray>(FValue)[index] = char(byte);
}

// Equality can throw: comparing "abc" with 5 raises EVariantError instead of giving false.
bool operator==(const Variant& a, const Variant& b)
{
    return VarCompareValue(a, b) == vrEqual;
}

Variant VarArrayCreate(int low, int high)
{
    // A high bound one below the low bound is allowed and makes an empty array; VarArrayOf relies
    // on this for an empty list, which asks for 0..-1.
    if (high < low - 1)
        throw EVariantError(QStringLiteral("Error creating variant or safe array"));
    auto data = std::make_shared<Variant::ArrayData>();
    data->Low = low;
    // The count is worked out in 64 bits, since bounds such as -2000000000..2000000000 span more
    // than an int holds.
    data->Items.resize(size_t(qint64(high) - low + 1));
    return Variant(varArray | varVariant, std::move(data));
}

Variant VarArrayOf(std::initializer_list<Variant> values)
{
    Variant array = VarArrayCreate(0, int(values.size()) - 1);
    int i = 0;
    for (const Variant& value : values)
        array.SetElement(i++, value);
    return array;
}

int VarArrayLowBound(const Variant& value)
{
    return value.LowBound();
}

int VarArrayHighBound(const Variant& value)
{
    return value.HighBound();
}

QString VarToStr(const Variant& value)
{
    return value.IsNull() ? QString() : value.AsString();
}

Variant VarAsType(const Variant& value, TVarType type)
{
    if (value.VarType() == type)
        return value;
    struct Range {
        qint64 Min, Max;
    };
    // Goes through AsInt64, so text and fractions are converted and rounded before the range test.
    // 300 into varByte raises an overflow; 200 is stored with the requested type code.
    auto ranged = [&](Range range) {
        const qint64 number = value.AsInt64();
        if (number < range.Min || number > range.Max)
            Overflow(value.VarType(), type);
        return Variant(type, number);
    };
    switch (type) {
    case varEmpty:
        return Variant();
    case varNull:
        return Variant::Null();
    case varSmallint:
        return ranged({-32768, 32767});
    case varInteger:
        return ranged({std::numeric_limits<int>::min(), std::numeric_limits<int>::max()});
    case varShortInt:
        return ranged({-128, 127});
    case varByte:
        return ranged({0, 255});
    case varWord:
        return ranged({0, 65535});
    case varLongWord:
        return ranged({0, std::numeric_limits<quint32>::max()});
    case varInt64:
        return Variant(value.AsInt64());
    case varSingle:
        // The trip through float drops the precision a single cannot hold, though the value is
        // stored as a double.
        return Variant(varSingle, double(float(value.AsDouble())));
    case varDouble:
        return Variant(value.AsDouble());
    case varCurrency:
        return Variant(value.AsCurrency());
    case varDate:
        return Variant::FromDateTime(value.AsDateTime());
    case varString:
    case varOleStr:
        return Variant(type, value.AsString());
    case varBoolean:
        return Variant(value.AsBoolean());
    case varVariant:
        return value;
    default:
        value.CastError(type);
    }
}

QString VarTypeAsText(int type)
{
    static const char* const Names[] = {
        "Empty",   "Null",    "Smallint", "Integer", "Single",  "Double",   "Currency",
        "Date",    "OleStr",  "Dispatch", "Error",   "Boolean", "Variant",  "Unknown",
        "Decimal", "Unknown", "ShortInt", "Byte",    "Word",    "LongWord", "Int64"};
    // Names is indexed by the type code, so its order must follow TVarType. The array flag is
    // masked off first: varArray | varByte is 0x2011, which leaves 17 and gives "Array Byte".
    // varString, at 0x100, lies beyond the table and is tested separately.
    const int base = type & varTypeMask;
    QString name = base == varString              ? QStringLiteral("String")
                   : base < int(std::size(Names)) ? QString::fromLatin1(Names[base])
                                                  : QStringLiteral("Unknown");
    return (type & varArray) ? QStringLiteral("Array ") + name : name;
}

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b)
{
    // The order of these tests matters. Null, arrays and error values are settled first because
    // the conversions used further down reject them.
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && b.IsNull() ? vrEqual : vrNotEqual;
    if (a.IsArray() || b.IsArray()) {
        if (!a.IsArray() || !b.IsArray())
            InvalidOperation();
        return CompareArrays(a, b);
    }
    if (a.VarType() == varError || b.VarType() == varError) {
        if (a.VarType() != b.VarType())
            InvalidOperation();
        return a.ErrorCode() == b.ErrorCode() ? vrEqual : vrNotEqual;
    }
    const bool aText = IsStringType(a.VarType());
    const bool bText = IsStringType(b.VarType());
    if (aText && bText)
        return CompareStrings(a.AsString(), b.AsString());
    if (aText)
        return CompareStringWith(a, b, true);
    if (bText)
        return CompareStringWith(b, a, false);
    if (IsNumericType(a.VarType()) || IsNumericType(b.VarType()) || (a.IsEmpty() && b.IsEmpty()))
        return CompareNumbers(a, b);
    InvalidOperation();
}

int CompareVariantsNullsFirst(const Variant& a, const Variant& b)
{
    const bool aClear = VarIsClear(a);
    const bool bClear = VarIsClear(b);
    // Clear values are settled before VarCompareValue, which would call Null and Unassigned
    // different and read Unassigned as 0. Both clear gives 1 - 1 = 0; only a clear gives -1, only
    // b clear gives 1.
    if (aClear || bClear)
        return int(bClear) - int(aClear) == 0 ? 0 : (aClear ? -1 : 1);
    switch (VarCompareValue(a, b)) {
    case vrLessThan:
        return -1;
    case vrGreaterThan:
        return 1;
    default:
        return 0;
    }
}
