/*
 * Turns typed reads, writes and display texts of a dataset field into one stored Variant and back.
 * A typical getter asks GetData for the value and falls back to zero, false or an empty text when
 * there is none; a typical setter checks, cuts or converts its input and ends in SetData, while
 * empty text ends in Clear. Text and variant input is mostly passed on to the class's typed
 * setter, so limits apply whichever way a value arrives. Blob fields go through the dataset's blob
 * streams when it offers them, and an aggregate field holds its value itself. CreateFieldOfType
 * maps a data type to the class that handles it.
 */
#include "platform/db/field_kinds.h"

#include "platform/db/dataset.h"
#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"
#include "platform/db/message_texts.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/math_utils.h"
#include "platform/rtl/number_format.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/type_registry.h"

#include <cmath>
#include <limits>

namespace {
constexpr int Int32Min = std::numeric_limits<int>::min();
constexpr int Int32Max = std::numeric_limits<int>::max();
} // namespace

// ---- texts ----

LT_BEGIN_CLASS(TStringField, TField)
    LT_PROPERTY_DEFAULT(Size, GetSize, SetSize, 20)
LT_END_CLASS

TStringField::TStringField(TComponent* AOwner) : TField(AOwner)
{
    SetDataType(ftString);
    // Must stay equal to the default declared for Size in the property table above.
    SetSizeInternal(20);
}

void TStringField::SetFixedChar(bool Value)
{
    if (GetDataType() == ftString || GetDataType() == ftFixedChar)
        SetDataType(Value ? ftFixedChar : ftString);
}

QString TStringField::GetAsString()
{
    Variant value;
    return GetData(value) ? value.AsString() : QString();
}

// The cut is silent: with Size 5, "Streets" is stored as "Stree". A Size of 0 or less means no
// limit.
void TStringField::SetAsString(const QString& Value)
{
    if (Value.isEmpty())
        Clear();
    else
        SetData(GetSize() > 0 ? Value.left(GetSize()) : Value);
}

// A null text reads as zero, as every null number does.
int TStringField::GetAsInteger()
{
    QString text = GetAsString();
    return text.isEmpty() ? 0 : StrToInt(text.trimmed());
}

double TStringField::GetAsFloat()
{
    QString text = GetAsString();
    return text.isEmpty() ? 0.0 : StrToFloat(text);
}

// Only the first character decides: "Yes" and "true" are true, while "1", "No" and a null text are
// false.
bool TStringField::GetAsBoolean()
{
    QString text = GetAsString();
    return !text.isEmpty() && QStringLiteral("TtYy").contains(text[0]);
}

void TStringField::SetAsBoolean(bool Value)
{
    // One letter fits a Size of 1 and is what GetAsBoolean looks for when reading back.
    SetAsString(Value ? QStringLiteral("T") : QStringLiteral("F"));
}

TDateTime TStringField::GetAsDateTime()
{
    QString text = GetAsString();
    return text.isEmpty() ? 0.0 : StrToDateTime(text);
}

LT_BEGIN_CLASS(TWideStringField, TStringField)
LT_END_CLASS

TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner)
{
    // The base constructor has already set ftString and the size of 20; only the type is replaced
    // here. With this type SetFixedChar has no effect.
    SetDataType(ftWideString);
}

LT_BEGIN_CLASS(TGuidField, TStringField)
LT_END_CLASS

TGuidField::TGuidField(TComponent* AOwner) : TStringField(AOwner)
{
    SetDataType(ftGuid);
    // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
    SetSizeInternal(38);
}

// ---- numbers ----

LT_BEGIN_CLASS(TNumericField, TField)
    LT_PROPERTY(DisplayFormat, GetDisplayFormat, SetDisplayFormat)
    LT_PROPERTY(EditFormat, GetEditFormat, SetEditFormat)
LT_END_CLASS

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner)
{
    SetAlignment(taRightJustify);
}

void TNumericField::SetDisplayFormat(const QString& Value)
{
    FDisplayFormat = Value;
    PropertyChanged(false);
}

void TNumericField::SetEditFormat(const QString& Value)
{
    FEditFormat = Value;
    PropertyChanged(false);
}

// The condition covers both operands of the "or". Editing falls back to DisplayFormat when
// EditFormat is empty, but display never falls back to EditFormat. An empty result tells the
// caller to use its plain number text.
QString TNumericField::FormatFor(bool DisplayText) const
{
    return DisplayText || FEditFormat.isEmpty() ? FDisplayFormat : FEditFormat;
}

LT_BEGIN_CLASS(TIntegerField, TNumericField)
    LT_PROPERTY_DEFAULT(MinValue, GetMinValue, SetMinValue, 0)
    LT_PROPERTY_DEFAULT(MaxValue, GetMaxValue, SetMaxValue, 0)
LT_END_CLASS

TIntegerField::TIntegerField(TComponent* AOwner)
    : TIntegerField(AOwner, ftInteger, Int32Min, Int32Max)
{
}

// Derived classes pass their data type and its natural limits here. CheckRange uses those limits
// as long as MinValue and MaxValue are both 0.
TIntegerField::TIntegerField(TComponent* AOwner, TFieldType DataType, int TypeMin, int TypeMax)
    : TNumericField(AOwner), FTypeMin(TypeMin), FTypeMax(TypeMax)
{
    SetDataType(DataType);
    SetValidChars(QStringLiteral("+-0123456789"));
}

// One non-zero bound switches to the MinValue and MaxValue pair as a whole: MaxValue 100 alone
// means 0 to 100, so -1 is refused. Both ends are included. Callers store the value right after
// this returns, so a refusal has to leave by exception.
void TIntegerField::CheckRange(qint64 Value) const
{
    bool own = FMinValue != 0 || FMaxValue != 0;
    qint64 low = own ? FMinValue : FTypeMin;
    qint64 high = own ? FMaxValue : FTypeMax;
    if (Value < low || Value > high)
        RangeError(IntToStr(Value), IntToStr(low), IntToStr(high));
}

int TIntegerField::GetAsInteger()
{
    Variant value;
    return GetData(value) ? value.AsInteger() : 0;
}

// An int still needs the check: 40000 fits an int but not a TSmallintField, and MinValue and
// MaxValue may be tighter still.
void TIntegerField::SetAsInteger(int Value)
{
    CheckRange(Value);
    SetData(Variant(Value));
}

void TIntegerField::SetAsLargeInt(qint64 Value)
{
    // Checked at 64 bits before the cast below, which would otherwise turn 4294967297 into 1.
    CheckRange(Value);
    SetData(Variant(int(Value)));
}

void TIntegerField::SetAsFloat(double Value)
{
    // NaN, infinities and magnitudes above 9.0e18 are refused before rounding, because a qint64
    // ends near 9.22e18 and could not hold the result. Values that pass still meet CheckRange
    // through SetAsLargeInt.
    if (!std::isfinite(Value) || std::abs(Value) > 9.0e18)
        RangeError(FloatToStr(Value), IntToStr(FTypeMin), IntToStr(FTypeMax));
    SetAsLargeInt(Round(Value));
}

QString TIntegerField::GetAsString()
{
    Variant value;
    return GetData(value) ? IntToStr(value.AsInteger()) : QString();
}

// Parsed as 64 bits so that "3000000000" reaches CheckRange and is refused as out of range, not as
// a malformed number. Blank text clears the field.
void TIntegerField::SetAsString(const QString& Value)
{
    if (Value.trimmed().isEmpty())
        Clear();
    else
        SetAsLargeInt(StrToInt64(Value.trimmed()));
}

void TIntegerField::SetVarValue(const Variant& Value)
{
    SetAsLargeInt(Value.AsInt64());
}

// Null gives an empty text whatever the format, so it stays distinct from a stored 0.
QString TIntegerField::GetTextValue(bool DisplayText)
{
    Variant value;
    if (!GetData(value))
        return QString();
    QString format = FormatFor(DisplayText);
    return format.isEmpty() ? IntToStr(value.AsInteger()) : FormatFloat(format, value.AsInteger());
}

// Only the data type and the 16-bit limits differ from TIntegerField; storage, conversions and
// checks are inherited, and the value is still kept as an int.
LT_BEGIN_CLASS(TSmallintField, TIntegerField)
LT_END_CLASS

TSmallintField::TSmallintField(TComponent* AOwner)
    : TIntegerField(AOwner, ftSmallint, -32768, 32767)
{
}

LT_BEGIN_CLASS(TWordField, TIntegerField)
LT_END_CLASS

TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner, ftWord, 0, 65535)
{
    // Replaces the set made by the base constructor, leaving out the minus because the range
    // starts at 0.
    SetValidChars(QStringLiteral("+0123456789"));
}

// Behaves as a TIntegerField in every conversion; only the data type sets it apart.
LT_BEGIN_CLASS(TAutoIncField, TIntegerField)
LT_END_CLASS

TAutoIncField::TAutoIncField(TComponent* AOwner)
    : TIntegerField(AOwner, ftAutoInc, Int32Min, Int32Max)
{
}

// Derives from TNumericField and not from TIntegerField, because the latter stores and checks an
// int. The value is kept as a qint64 and has no MinValue or MaxValue.
LT_BEGIN_CLASS(TLargeintField, TNumericField)
LT_END_CLASS

TLargeintField::TLargeintField(TComponent* AOwner) : TNumericField(AOwner)
{
    SetDataType(ftLargeint);
    SetValidChars(QStringLiteral("+-0123456789"));
}

qint64 TLargeintField::GetAsLargeInt()
{
    Variant value;
    return GetData(value) ? value.AsInt64() : 0;
}

void TLargeintField::SetAsLargeInt(qint64 Value)
{
    SetData(Variant(Value));
}

// A value outside 32 bits is reported as an access error instead of being wrapped; null reads as
// 0.
int TLargeintField::GetAsInteger()
{
    qint64 value = GetAsLargeInt();
    if (value < Int32Min || value > Int32Max)
        AccessError(QStringLiteral("Integer"));
    return int(value);
}

QString TLargeintField::GetAsString()
{
    Variant value;
    return GetData(value) ? IntToStr(value.AsInt64()) : QString();
}

void TLargeintField::SetAsString(const QString& Value)
{
    if (Value.trimmed().isEmpty())
        Clear();
    else
        SetAsLargeInt(StrToInt64(Value.trimmed()));
}

QString TLargeintField::GetTextValue(bool DisplayText)
{
    Variant value;
    if (!GetData(value))
        return QString();
    QString format = FormatFor(DisplayText);
    // The plain text comes from the 64-bit value itself. A format goes through double, which is
    // exact for whole numbers up to 2^53.
    return format.isEmpty() ? IntToStr(value.AsInt64())
                            : FormatFloat(format, double(value.AsInt64()));
}

LT_BEGIN_CLASS(TFloatField, TNumericField)
    LT_PROPERTY_DEFAULT(Currency, GetCurrency, SetCurrency, false)
    LT_PROPERTY_DEFAULT(Precision, GetPrecision, SetPrecision, 15)
    LT_PROPERTY(MinValue, GetMinValue, SetMinValue)
    LT_PROPERTY(MaxValue, GetMaxValue, SetMaxValue)
LT_END_CLASS

TFloatField::TFloatField(TComponent* AOwner) : TFloatField(AOwner, ftFloat) {}

// Shared with TCurrencyField, which passes its own data type. The exponent letter is not among the
// valid characters, only signs, digits and decimal separators.
TFloatField::TFloatField(TComponent* AOwner, TFieldType DataType) : TNumericField(AOwner)
{
    SetDataType(DataType);
    SetValidChars(QStringLiteral("+-0123456789") + TypedDecimalSeparators());
}

void TFloatField::SetPrecision(int Value)
{
    // Out-of-range settings are adjusted without an error: 1 becomes 2 and 20 becomes 15, the
    // number of decimal digits a double reliably holds.
    FPrecision = std::clamp(Value, 2, 15);
    PropertyChanged(false);
}

void TFloatField::SetCurrency(bool Value)
{
    FCurrency = Value;
    PropertyChanged(false);
}

double TFloatField::GetAsFloat()
{
    Variant value;
    return GetData(value) ? value.AsDouble() : 0.0;
}

void TFloatField::SetAsFloat(double Value)
{
    // The bounds work as a pair, as in TIntegerField: MaxValue 100 alone allows 0 to 100. There is
    // no type range to fall back on, so two zeros switch the check off.
    if ((FMinValue != 0 || FMaxValue != 0) && (Value < FMinValue || Value > FMaxValue))
        RangeError(FloatToStr(Value), FloatToStr(FMinValue), FloatToStr(FMaxValue));
    SetData(Variant(Value));
}

int TFloatField::GetAsInteger()
{
    double value = GetAsFloat();
    // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
    // refused too. The test precedes rounding: 2147483647.4 is refused although it would round
    // into range, and whatever passes still fits an int once rounded.
    if (!(value >= Int32Min && value <= Int32Max))
        AccessError(QStringLiteral("Integer"));
    return int(Round(value));
}

QString TFloatField::GetAsString()
{
    Variant value;
    return GetData(value) ? FloatToStr(value.AsDouble()) : QString();
}

void TFloatField::SetAsString(const QString& Value)
{
    if (Value.trimmed().isEmpty())
        Clear();
    else
        SetAsFloat(TypedTextToFloat(Value));
}

// A format from FormatFor wins over Currency, and Currency wins over the general form, so setting
// DisplayFormat on a money field replaces its money text.
QString TFloatField::GetTextValue(bool DisplayText)
{
    Variant value;
    if (!GetData(value))
        return QString();
    double number = value.AsDouble();
    QString format = FormatFor(DisplayText);
    if (!format.isEmpty())
        return FormatFloat(format, number);
    // The edit text uses the fixed form, which carries no currency symbol; both forms show the
    // same number of decimals.
    if (FCurrency)
        return FloatToStrF(number, DisplayText ? ffCurrency : ffFixed, FPrecision,
                           FormatSettings.CurrencyDecimals);
    return FloatToStrF(number, ffGeneral, FPrecision, 0);
}

LT_BEGIN_CLASS(TCurrencyField, TFloatField)
    LT_PROPERTY_DEFAULT(Currency, GetCurrency, SetCurrency, true)
LT_END_CLASS

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner, ftCurrency)
{
    // Runs after the TFloatField part has started with false, and matches the default of true
    // declared above. The value itself is still stored as a double; TBCDField is the class that
    // stores a Currency.
    SetCurrency(true);
}

LT_BEGIN_CLASS(TBCDField, TNumericField)
    LT_PROPERTY_DEFAULT(Size, GetSize, SetSize, 4)
LT_END_CLASS

TBCDField::TBCDField(TComponent* AOwner) : TNumericField(AOwner)
{
    SetDataType(ftBCD);
    // Equal to the property default above and to the four decimals a Currency keeps.
    SetSizeInternal(4);
    SetValidChars(QStringLiteral("+-0123456789") + TypedDecimalSeparators());
}

Currency TBCDField::GetAsCurrency()
{
    Variant value;
    return GetData(value) ? value.AsCurrency() : Currency();
}

void TBCDField::SetAsCurrency(Currency Value)
{
    SetData(Variant(Value));
}

QString TBCDField::GetAsString()
{
    Variant value;
    return GetData(value) ? CurrToStr(value.AsCurrency()) : QString();
}

// Typed text is read as a double and then converted to fixed point; blank text clears the field.
void TBCDField::SetAsString(const QString& Value)
{
    if (Value.trimmed().isEmpty())
        Clear();
    else
        SetAsCurrency(Currency::FromDouble(TypedTextToFloat(Value)));
}

QString TBCDField::GetTextValue(bool DisplayText)
{
    Variant value;
    if (!GetData(value))
        return QString();
    QString format = FormatFor(DisplayText);
    // Without a format the text is made straight from the fixed-point value; FormatFloat needs a
    // double.
    return format.isEmpty() ? CurrToStr(value.AsCurrency())
                            : FormatFloat(format, value.AsCurrency().ToDouble());
}

// ---- booleans and dates ----

LT_BEGIN_CLASS(TBooleanField, TField)
    LT_PROPERTY_DEFAULT(DisplayValues, GetDisplayValues, SetDisplayValues,
                        QStringLiteral("True;False"))
LT_END_CLASS

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner)
{
    SetDataType(ftBoolean);
    SetDisplayValues(QStringLiteral("True;False"));
}

// Splits at the first semicolon: "Yes;No" gives "Yes" and "No", and "A;B;C" gives "A" and "B;C".
// Without a semicolon the whole text stands for true and the false text is empty, so a stored
// false then reads as the same empty text as null.
void TBooleanField::SetDisplayValues(const QString& Value)
{
    FDisplayValues = Value;
    int separator = Value.indexOf(u';');
    FTrueText = separator < 0 ? Value : Value.left(separator);
    FFalseText = separator < 0 ? QString() : Value.mid(separator + 1);
    PropertyChanged(false);
}

// Null reads as false.
bool TBooleanField::GetAsBoolean()
{
    Variant value;
    return GetData(value) && value.AsBoolean();
}

void TBooleanField::SetAsBoolean(bool Value)
{
    SetData(Variant(Value));
}

QString TBooleanField::GetAsString()
{
    Variant value;
    if (!GetData(value))
        return QString();
    return value.AsBoolean() ? FTrueText : FFalseText;
}

void TBooleanField::SetAsString(const QString& Value)
{
    if (Value.isEmpty()) {
        Clear();
        return;
    }
    auto matches = [&Value](const QString& Text) {
        return !Text.isEmpty() && Text.startsWith(Value, Qt::CaseInsensitive);
    };
    // The false text is tried first, so a prefix shared by both means false: with "On;Off", "o"
    // stores false and "on" stores true. With "True;False", "t" stores true and "1" raises the
    // error.
    if (matches(FFalseText))
        SetAsBoolean(false);
    else if (matches(FTrueText))
        SetAsBoolean(true);
    else
        DatabaseErrorFmt(SInvalidBoolValue, {Value, GetDisplayName()});
}

LT_BEGIN_CLASS(TDateTimeField, TField)
    LT_PROPERTY(DisplayFormat, GetDisplayFormat, SetDisplayFormat)
LT_END_CLASS

TDateTimeField::TDateTimeField(TComponent* AOwner) : TDateTimeField(AOwner, ftDateTime) {}

// The data type passed here steers the trimming, parsing and formatting below, which is why
// TDateField and TTimeField need no overrides.
TDateTimeField::TDateTimeField(TComponent* AOwner, TFieldType DataType) : TField(AOwner)
{
    SetDataType(DataType);
}

void TDateTimeField::SetDisplayFormat(const QString& Value)
{
    FDisplayFormat = Value;
    PropertyChanged(false);
}

TDateTime TDateTimeField::GetAsDateTime()
{
    Variant value;
    return GetData(value) ? value.AsDateTime() : 0.0;
}

// The whole part counts days and the fraction is the time of day: 45000.75 is stored as 45000 by a
// date field, as 0.75 (18:00) by a time field and unchanged otherwise. The absolute value keeps
// the time right before day zero, where -1.25 gives 0.25 (06:00).
void TDateTimeField::SetAsDateTime(TDateTime Value)
{
    // A date keeps no time of day, a time no day.
    if (GetDataType() == ftDate)
        Value = std::trunc(Value);
    else if (GetDataType() == ftTime)
        Value = std::abs(Value - std::trunc(Value));
    SetData(Variant::FromDateTime(Value));
}

// The data type picks the parser, and SetAsDateTime then drops the part that type does not keep.
void TDateTimeField::SetAsString(const QString& Value)
{
    if (Value.trimmed().isEmpty())
        Clear();
    else if (GetDataType() == ftDate)
        SetAsDateTime(StrToDate(Value));
    else if (GetDataType() == ftTime)
        SetAsDateTime(StrToTime(Value));
    else
        SetAsDateTime(StrToDateTime(Value));
}

QString TDateTimeField::GetTextValue(bool DisplayText)
{
    Variant value;
    if (!GetData(value))
        return QString();
    TDateTime dateTime = value.AsDateTime();
    // DisplayFormat applies to display only. GetAsString and editing get the plain form for the
    // data type, the counterpart of the parser SetAsString picks.
    if (DisplayText && !FDisplayFormat.isEmpty())
        return FormatDateTime(FDisplayFormat, dateTime);
    switch (GetDataType()) {
    case ftDate:
        return DateToStr(dateTime);
    case ftTime:
        return TimeToStr(dateTime);
    default:
        return DateTimeToStr(dateTime);
    }
}

LT_BEGIN_CLASS(TDateField, TDateTimeField)
LT_END_CLASS

TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner, ftDate) {}

LT_BEGIN_CLASS(TTimeField, TDateTimeField)
LT_END_CLASS

TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner, ftTime) {}

// ---- byte strings and blobs ----

LT_BEGIN_CLASS(TBinaryField, TField)
    LT_PROPERTY(Size, GetSize, SetSize)
LT_END_CLASS

TBinaryField::TBinaryField(TComponent* AOwner, TFieldType DataType) : TField(AOwner)
{
    SetDataType(DataType);
    // The starting limit for SetAsBytes until another Size is set.
    SetSizeInternal(16);
}

// Bytes past Size are dropped silently: with Size 16, a 20-byte value keeps its first 16. A Size
// of 0 or less means no limit, and an empty value is stored as null.
void TBinaryField::SetAsBytes(const QByteArray& Value)
{
    if (Value.isEmpty())
        Clear();
    else
        SetData(GetSize() > 0 ? Value.left(GetSize()) : Value);
}

void TBinaryField::SetVarValue(const Variant& Value)
{
    // A byte array is stored untouched; any other variant is turned into text and then into
    // Latin-1 bytes.
    if (Value.VarType() == (varArray | varByte))
        SetAsBytes(Value.AsByteArray());
    else
        SetAsString(VarToStr(Value));
}

// TBytesField and TVarBytesField differ only in data type; neither pads a short value here.
LT_BEGIN_CLASS(TBytesField, TBinaryField)
LT_END_CLASS

TBytesField::TBytesField(TComponent* AOwner) : TBinaryField(AOwner, ftBytes) {}

LT_BEGIN_CLASS(TVarBytesField, TBinaryField)
LT_END_CLASS

TVarBytesField::TVarBytesField(TComponent* AOwner) : TBinaryField(AOwner, ftVarBytes) {}

LT_BEGIN_CLASS(TBlobField, TField)
    LT_PROPERTY_DEFAULT(Size, GetSize, SetSize, 0)
LT_END_CLASS

TBlobField::TBlobField(TComponent* AOwner) : TBlobField(AOwner, ftBlob) {}

TBlobField::TBlobField(TComponent* AOwner, TFieldType DataType) : TField(AOwner)
{
    SetDataType(DataType);
}

// A dataset that keeps blobs behind streams is read and written through them; one without
// streams keeps them in its slots like any value.
QByteArray TBlobField::GetAsBytes()
{
    if (GetDataSet()) {
        // A null stream is the dataset's sign that it keeps no blob streams, and the slot is read
        // instead. An empty stream is an answer in itself and returns empty bytes without looking
        // at the slot.
        if (std::unique_ptr<TStream> stream = GetDataSet()->CreateBlobStream(this, bmRead)) {
            QByteArray bytes(int(stream->Size()), '\0');
            stream->SetPosition(0);
            // Cut to what was actually read, so a short read does not leave zero bytes at the end.
            bytes.resize(int(stream->Read(bytes.data(), bytes.size())));
            return bytes;
        }
    }
    Variant value;
    return GetData(value) ? value.AsByteArray() : QByteArray();
}

void TBlobField::SetAsBytes(const QByteArray& Value)
{
    if (GetDataSet()) {
        // The stream is destroyed on leaving this block, before the caller goes on. Clear also
        // comes this way with no bytes and writes nothing, so a bmWrite stream has to start out
        // empty for the old content to go.
        if (std::unique_ptr<TStream> stream = GetDataSet()->CreateBlobStream(this, bmWrite)) {
            stream->WriteBuffer(Value.constData(), Value.size());
            return;
        }
    }
    // An empty value is kept as Null, in line with IsNull, which does not tell an empty blob from
    // a missing one.
    SetData(Value.isEmpty() ? Variant::Null() : Variant(Value));
}

Variant TBlobField::GetAsVariant()
{
    QByteArray bytes = GetAsBytes();
    return bytes.isEmpty() ? Variant::Null() : Variant(bytes);
}

// A type that is not a blob type is ignored without an error, and the field keeps the one it has.
void TBlobField::SetBlobType(TFieldType Value)
{
    if (IsBlobType(Value))
        SetDataType(Value);
}

// Fetches the whole content to find out, so on a large blob this costs as much as reading it.
bool TBlobField::IsNull()
{
    return GetAsBytes().isEmpty();
}

// Does nothing unless a write was flagged through SetModified. That flag requires an attached
// dataset, since it is used here without a test. The flag is dropped only after CloseBlob returns,
// so it survives if that call throws.
void TBlobField::FreeBuffers()
{
    if (!FModified)
        return;
    GetDataSet()->CloseBlob(this);
    FModified = false;
}

// Takes the bytes from the stream's current position to its end, without rewinding: a 100-byte
// stream standing at 40 yields 60 bytes. They replace the field's content, and the stream stays
// with the caller.
void TBlobField::LoadFromStream(TStream* Stream)
{
    QByteArray bytes(int(Stream->Size() - Stream->Position()), '\0');
    bytes.resize(int(Stream->Read(bytes.data(), bytes.size())));
    SetAsBytes(bytes);
}

// Writes at the stream's current position; a null blob adds nothing.
void TBlobField::SaveToStream(TStream* Stream)
{
    QByteArray bytes = GetAsBytes();
    Stream->WriteBuffer(bytes.constData(), bytes.size());
}

// SetAsString is virtual, so the same text becomes Latin-1 bytes in a plain blob and UTF-8 in a
// memo. A byte array skips that encoding and must already be in the field's own form.
void TBlobField::SetVarValue(const Variant& Value)
{
    if (Value.VarType() == (varArray | varByte))
        SetAsBytes(Value.AsByteArray());
    else
        SetAsString(VarToStr(Value));
}

QString TBlobField::GetTextValue(bool DisplayText)
{
    if (!DisplayText)
        return GetAsString();
    // Display shows a marker in place of the content: the type name in lower case when the blob is
    // empty, in upper case when it holds data. Every type other than ftGraphic shares the name of
    // ftBlob.
    QString name = FieldTypeName(GetDataType() == ftGraphic ? ftGraphic : ftBlob);
    return QStringLiteral("(%1)").arg(IsNull() ? name.toLower() : name.toUpper());
}

LT_BEGIN_CLASS(TMemoField, TBlobField)
LT_END_CLASS

TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner, ftMemo) {}

// Hands out decoded text where TBlobField hands out raw bytes, so callers get a string variant;
// empty text becomes Null here too.
Variant TMemoField::GetAsVariant()
{
    QString text = GetAsString();
    return text.isEmpty() ? Variant::Null() : Variant(text);
}

// Follows the same case convention as TBlobField, with the memo's own word; editing gets the real
// text.
QString TMemoField::GetTextValue(bool DisplayText)
{
    if (!DisplayText)
        return GetAsString();
    return IsNull() ? QStringLiteral("(memo)") : QStringLiteral("(MEMO)");
}

LT_BEGIN_CLASS(TGraphicField, TBlobField)
LT_END_CLASS

TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner, ftGraphic) {}

// ---- the rest ----

LT_BEGIN_CLASS(TVariantField, TField)
LT_END_CLASS

TVariantField::TVariantField(TComponent* AOwner) : TField(AOwner)
{
    SetDataType(ftVariant);
}

LT_BEGIN_CLASS(TAggregateField, TField)
    LT_PROPERTY(Expression, GetExpression, SetExpression)
    LT_PROPERTY_DEFAULT(Active, GetActive, SetActive, false)
LT_END_CLASS

TAggregateField::TAggregateField(TComponent* AOwner) : TField(AOwner)
{
    // No data type is set, because it depends on the value assigned later; GetResultType derives
    // it from that value.
    SetFieldKind(fkAggregate);
}

TFieldType TAggregateField::GetResultType() const
{
    switch (FValue.VarType()) {
    case varSmallint:
    case varShortInt:
    case varByte:
        return ftSmallint;
    case varInteger:
    // A varWord goes up to 65535, beyond a signed 16-bit integer, so it is classed as ftInteger,
    // while varByte with at most 255 fits ftSmallint above.
    case varWord:
    case varLongWord:
        return ftInteger;
    case varInt64:
        return ftLargeint;
    case varSingle:
    case varDouble:
        return ftFloat;
    case varCurrency:
        return ftCurrency;
    case varDate:
        return ftDateTime;
    case varBoolean:
        return ftBoolean;
    case varOleStr:
    case varString:
        return ftString;
    // Includes the initial Null, so a field without a value reports ftUnknown.
    default:
        return ftUnknown;
    }
}

// Most classes set their data type in their constructor, so creating the object is enough; types
// that share a class are set right after creation. A new field type needs a case here, or callers
// get nullptr, which they must test for.
TField* CreateFieldOfType(TFieldType Type, TComponent* Owner)
{
    switch (Type) {
    case ftString:
        return new TStringField(Owner);
    case ftFixedChar: {
        auto* field = new TStringField(Owner);
        // The constructor leaves ftString, one of the two types from which SetFixedChar agrees to
        // switch.
        field->SetFixedChar(true);
        return field;
    }
    case ftWideString:
        return new TWideStringField(Owner);
    case ftGuid:
        return new TGuidField(Owner);
    case ftSmallint:
        return new TSmallintField(Owner);
    case ftInteger:
        return new TIntegerField(Owner);
    case ftWord:
        return new TWordField(Owner);
    case ftAutoInc:
        return new TAutoIncField(Owner);
    case ftLargeint:
        return new TLargeintField(Owner);
    case ftFloat:
        return new TFloatField(Owner);
    case ftCurrency:
        return new TCurrencyField(Owner);
    case ftBCD:
        return new TBCDField(Owner);
    case ftBoolean:
        return new TBooleanField(Owner);
    case ftDate:
        return new TDateField(Owner);
    case ftTime:
        return new TTimeField(Owner);
    case ftDateTime:
        return new TDateTimeField(Owner);
    case ftBytes:
        return new TBytesField(Owner);
    case ftVarBytes:
        return new TVarBytesField(Owner);
    case ftBlob:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
    case ftOraClob: {
        auto* field = new TBlobField(Owner);
        // These types share TBlobField, which starts as ftBlob, so the requested type is put back
        // here. It takes effect only for types IsBlobType accepts. Memo and graphic have classes
        // of their own below.
        field->SetBlobType(Type);
        return field;
    }
    case ftMemo:
        return new TMemoField(Owner);
    case ftGraphic:
        return new TGraphicField(Owner);
    case ftVariant:
        return new TVariantField(Owner);
    default:
        return nullptr;
    }
}
