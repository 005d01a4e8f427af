// TWriter: the writing half of the component stream (filer.h describes the encoding).
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/stream.h"

#include <QtEndian>
#include <limits>

namespace {
// An empty string passes, so WriteString stores it in the short form with length 0.
bool IsAscii(const QString& Value)
{
    return std::all_of(Value.begin(), Value.end(), [](QChar c) { return c.unicode() < 0x80; });
}
} // namespace

void TWriter::WriteBuffer(const void* Data, int64_t Count)
{
    FStream->WriteBuffer(Data, Count);
}

// The size of T is the number of bytes written, so the casts at the call sites are part of the
// stream format. Changing one shifts everything after it.
template <class T> void TWriter::WriteNumber(T Value)
{
    const T little = qToLittleEndian(Value);
    WriteBuffer(&little, sizeof little);
}

void TWriter::WriteValue(TValueType Value)
{
    const uint8_t tag = Value;
    WriteBuffer(&tag, 1);
}

void TWriter::WriteSignature()
{
    WriteBuffer("TPF0", 4);
}

// Flags must fit the low four bits, as the high four are set to mark the byte as a prefix. The
// child position follows only when its flag is set.
void TWriter::WritePrefix(uint8_t Flags, int ChildPos)
{
    if (Flags == 0)
        return;
    const uint8_t prefix = 0xF0 | Flags;
    WriteBuffer(&prefix, 1);
    if (Flags & ffChildPos)
        WriteInteger(ChildPos);
}

// Picks the narrowest signed form that holds the value. 127 takes a tag and one byte; 200 is above
// the int8 range and takes vaInt16 with the bytes C8 00.
void TWriter::WriteInteger(int64_t Value)
{
    if (Value >= std::numeric_limits<int8_t>::min() &&
        Value <= std::numeric_limits<int8_t>::max()) {
        WriteValue(vaInt8);
        WriteNumber(int8_t(Value));
    } else if (Value >= std::numeric_limits<int16_t>::min() &&
               Value <= std::numeric_limits<int16_t>::max()) {
        WriteValue(vaInt16);
        WriteNumber(int16_t(Value));
    } else if (Value >= std::numeric_limits<int32_t>::min() &&
               Value <= std::numeric_limits<int32_t>::max()) {
        WriteValue(vaInt32);
        WriteNumber(int32_t(Value));
    } else {
        WriteValue(vaInt64);
        WriteNumber(Value);
    }
}

// The tag is followed by the eight bytes of the double, so the reading side has to take the same
// width.
void TWriter::WriteFloat(double Value)
{
    WriteValue(vaExtended);
    WriteNumber(Value);
}

void TWriter::WriteSingle(float Value)
{
    WriteValue(vaSingle);
    WriteNumber(Value);
}

// Writes the raw count of ten-thousandths, which keeps the amount exact.
void TWriter::WriteCurrency(Currency Value)
{
    WriteValue(vaCurrency);
    WriteNumber(Value.Value);
}

void TWriter::WriteDate(TDateTime Value)
{
    WriteValue(vaDate);
    WriteNumber(Value);
}

void TWriter::WriteString(const QString& Value)
{
    if (!IsAscii(Value)) {
        WriteUTF8String(Value);
        return;
    }
    const QByteArray bytes = Value.toLatin1();
    // One byte of length reaches 255 characters; from 256 on the length takes four bytes under
    // another tag. In ASCII text, bytes and characters are the same count.
    if (bytes.size() <= 255) {
        WriteValue(vaString);
        WriteNumber(uint8_t(bytes.size()));
    } else {
        WriteValue(vaLString);
        WriteNumber(int32_t(bytes.size()));
    }
    WriteBuffer(bytes.constData(), bytes.size());
}

// The length counts encoded bytes, not characters, whereas WriteWideString counts UTF-16 units,
// two for a surrogate pair.
void TWriter::WriteUTF8String(const QString& Value)
{
    const QByteArray bytes = Value.toUtf8();
    WriteValue(vaUTF8String);
    WriteNumber(int32_t(bytes.size()));
    WriteBuffer(bytes.constData(), bytes.size());
}

void TWriter::WriteWideString(const QString& Value)
{
    WriteValue(vaWString);
    WriteNumber(int32_t(Value.size()));
    for (QChar c : Value)
        WriteNumber(c.unicode());
}

// Writes no type tag, only a length byte and the text. The limit applies to UTF-8 bytes, so a name
// of 128 Cyrillic letters, 256 bytes, is refused.
void TWriter::WriteStr(const QString& Value)
{
    const QByteArray bytes = Value.toUtf8();
    if (bytes.size() > 255)
        throw EWriteError(QStringLiteral("Name too long to be streamed: %1").arg(Value));
    WriteNumber(uint8_t(bytes.size()));
    WriteBuffer(bytes.constData(), bytes.size());
}

// These four words are stored as a bare tag in any letter case, so their original spelling is not
// kept.
void TWriter::WriteIdent(const QString& Ident)
{
    if (Ident.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        WriteValue(vaTrue);
    else if (Ident.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        WriteValue(vaFalse);
    else if (Ident.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
        WriteValue(vaNil);
    else if (Ident.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
        WriteValue(vaNull);
    else {
        WriteValue(vaIdent);
        WriteStr(Ident);
    }
}

void TWriter::WriteSet(const QStringList& Members)
{
    WriteValue(vaSet);
    for (const QString& member : Members)
        WriteStr(member);
    // The empty name marks the end of the set, so an empty string among the members would end it
    // early for a reader.
    WriteStr(QString());
}

void TWriter::WriteBinary(const QByteArray& Data)
{
    WriteValue(vaBinary);
    WriteNumber(int32_t(Data.size()));
    WriteBuffer(Data.constData(), Data.size());
}

void TWriter::WriteBinary(const TStreamProc& WriteData)
{
    // The length is written ahead of the data, so the callback's output is collected in memory
    // first to learn its size.
    TMemoryStream data;
    WriteData(&data);
    WriteBinary(QByteArray(data.Memory(), data.Size()));
}

void TWriter::WriteVariant(const Variant& Value)
{
    // Refused before any byte is written, so the stream does not end up with half a value.
    if (Value.IsArray())
        throw EWriteError(QStringLiteral("Stream write error"));
    switch (Value.VarType()) {
    case varEmpty:
        WriteValue(vaNil);
        break;
    case varNull:
        WriteValue(vaNull);
        break;
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
    case varLongWord:
    case varInt64:
        // The integer kind is not kept: a varInt64 holding 5 is written as vaInt8.
        WriteInteger(Value.AsInt64());
        break;
    case varSingle:
        WriteSingle(float(Value.AsDouble()));
        break;
    case varDouble:
        WriteFloat(Value.AsDouble());
        break;
    case varCurrency:
        WriteCurrency(Value.AsCurrency());
        break;
    case varDate:
        WriteDate(Value.AsDateTime());
        break;
    case varOleStr:
        WriteWideString(Value.AsString());
        break;
    case varBoolean:
        WriteBoolean(Value.AsBoolean());
        break;
    default:
        // Plain strings arrive here. An error value does too, and AsString then throws.
        WriteString(Value.AsString());
        break;
    }
}

void TWriter::WritePropName(const QString& PropName)
{
    // The 255-byte limit in WriteStr applies to the path and the name together.
    WriteStr(FPropPath + PropName);
}

void TWriter::DefineProperty(const QString& Name, const TReaderProc& ReadData,
                             const TWriterProc& WriteData, bool HasData)
{
    (void)ReadData;
    // Without data the name is left out as well. Otherwise it goes first, and WriteData must write
    // the value with its tag, since nothing is added here.
    if (HasData && WriteData) {
        WritePropName(Name);
        WriteData(this);
    }
}

void TWriter::DefineBinaryProperty(const QString& Name, const TStreamProc& ReadData,
                                   const TStreamProc& WriteData, bool HasData)
{
    (void)ReadData;
    if (HasData && WriteData) {
        WritePropName(Name);
        // Unlike in DefineProperty, the callback supplies raw bytes only; WriteBinary adds the tag
        // and the length.
        WriteBinary(WriteData);
    }
}
