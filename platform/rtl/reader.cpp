// TReader: the reading half of the component stream (filer.h describes the encoding).
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/stream.h"

#include <QtEndian>
#include <limits>

namespace {
bool IsIntegerTag(TValueType Value)
{
    return Value == vaInt8 || Value == vaInt16 || Value == vaInt32 || Value == vaInt64;
}
} // namespace

QString TStreamNesting::TooDeepMessage()
{
    return QStringLiteral("Components, lists or collections nested more than %1 levels deep")
        .arg(MaxDepth);
}

TStreamNesting::TStreamNesting(int& Depth)
    : TStreamNesting(Depth, [] { throw EReadError(TooDeepMessage()); })
{
}

void TReader::ReadBuffer(void* Data, int64_t Count)
{
    FStream->ReadBuffer(Data, Count);
}

// Numbers are little-endian in the stream whatever the host's byte order, so each raw read of more
// than one byte must pass through this conversion.
template <class T> T TReader::ReadNumber()
{
    T value;
    ReadBuffer(&value, sizeof value);
    return qFromLittleEndian(value);
}

void TReader::InvalidValue()
{
    throw EReadError(QStringLiteral("Invalid property value"));
}

void TReader::CheckValue(TValueType Value)
{
    if (ReadValue() != Value)
        InvalidValue();
}

TValueType TReader::ReadValue()
{
    const auto tag = ReadNumber<uint8_t>();
    // Checked before the cast, so callers never switch on a tag beyond the last known one.
    if (tag > vaUTF8String)
        throw EReadError(QStringLiteral("Invalid stream format"));
    return TValueType(tag);
}

// Peeks by reading the tag and stepping back one byte, so the stream must be able to seek. The
// typed readers rely on this to find their own tag still unread.
TValueType TReader::NextValue()
{
    const TValueType value = ReadValue();
    FStream->Seek(-1, soCurrent);
    return value;
}

// Also true before a component's prefix, which is no value.
bool TReader::EndOfList()
{
    // Reads the raw byte instead of calling NextValue, which raises on a byte above the tag range,
    // as a prefix may be.
    uint8_t next = 0;
    ReadBuffer(&next, 1);
    FStream->Seek(-1, soCurrent);
    return next == vaNull;
}

void TReader::ReadSignature()
{
    char signature[4];
    // Read is used rather than ReadBuffer so that a stream shorter than four bytes gives the same
    // format error as a wrong signature.
    if (FStream->Read(signature, 4) != 4 || memcmp(signature, "TPF0", 4) != 0)
        throw EReadError(QStringLiteral("Invalid stream format"));
}

void TReader::ReadPrefix(uint8_t& Flags, int& ChildPos)
{
    Flags = 0;
    ChildPos = 0;
    uint8_t prefix = 0;
    if (FStream->Read(&prefix, 1) != 1)
        throw EReadError(QStringLiteral("Stream read error"));
    // The prefix is optional. High bits 1111 mark one, so 0xF1 yields flags 1; another byte is the
    // length of the class name that follows and is put back for ReadStr.
    if ((prefix & 0xF0) != 0xF0) {
        FStream->Seek(-1, soCurrent);
        return;
    }
    Flags = prefix & 0x0F;
    // The position is present only under this flag and is an ordinary tagged integer. It must be
    // consumed even by callers that ignore it, or the class name would be read from the wrong
    // byte.
    if (Flags & ffChildPos)
        ChildPos = ReadInteger();
}

// Takes the tag and then as many bytes as it announces; the narrower signed types widen with their
// sign kept.
int64_t TReader::ReadInt64()
{
    switch (ReadValue()) {
    case vaInt8:
        return ReadNumber<int8_t>();
    case vaInt16:
        return ReadNumber<int16_t>();
    case vaInt32:
        return ReadNumber<int32_t>();
    case vaInt64:
        return ReadNumber<int64_t>();
    default:
        InvalidValue();
    }
}

int TReader::ReadInteger()
{
    // Peeking first leaves the tag of a non-integer value unread when this raises.
    if (!IsIntegerTag(NextValue()))
        InvalidValue();
    const int64_t value = ReadInt64();
    // The width of the tag does not matter, only the value: 5 stored as vaInt64 is accepted,
    // 3000000000 raises instead of being cut down.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        InvalidValue();
    return int(value);
}

bool TReader::ReadBoolean()
{
    const TValueType value = ReadValue();
    if (value != vaTrue && value != vaFalse)
        InvalidValue();
    return value == vaTrue;
}

double TReader::ReadFloat()
{
    const TValueType value = NextValue();
    // Whole numbers may be stored under an integer tag, so a float property accepts those too.
    if (IsIntegerTag(value))
        return double(ReadInt64());
    switch (ReadValue()) {
    // An extended value is stored here as a plain double, just like a date.
    case vaExtended:
    case vaDate:
        return ReadNumber<double>();
    case vaSingle:
        return ReadNumber<float>();
    case vaCurrency:
        return Currency{ReadNumber<int64_t>()}.ToDouble();
    default:
        InvalidValue();
    }
}

float TReader::ReadSingle()
{
    return float(ReadFloat());
}

Currency TReader::ReadCurrency()
{
    // The scaled integer is taken over as stored. Going through ReadFloat would turn it into a
    // double and back, which can lose digits of large amounts.
    if (NextValue() == vaCurrency) {
        ReadValue();
        return Currency{ReadNumber<int64_t>()};
    }
    return Currency::FromDouble(ReadFloat());
}

TDateTime TReader::ReadDate()
{
    return ReadFloat();
}

QString TReader::ReadString()
{
    const TValueType value = ReadValue();
    int64_t count = 0;
    switch (value) {
    case vaString:
        count = ReadNumber<uint8_t>();
        break;
    case vaLString:
    case vaUTF8String:
    case vaWString:
        count = ReadNumber<int32_t>();
        break;
    default:
        InvalidValue();
    }
    // The count is in UTF-16 units for vaWString and in bytes for the other tags: a wide string of
    // 5 takes 10 bytes.
    const int64_t bytes = value == vaWString ? count * 2 : count;
    // Compared with what is left in the stream before allocating, so a damaged length raises here
    // rather than asking for a huge buffer.
    if (count < 0 || bytes > FStream->Size() - FStream->Position())
        throw EReadError(QStringLiteral("Stream read error"));
    QByteArray data(bytes, Qt::Uninitialized);
    ReadBuffer(data.data(), bytes);
    if (value != vaWString)
        return QString::fromUtf8(data);
    QString text(count, Qt::Uninitialized);
    // Each unit is converted on its own because the bytes are little-endian and may be unaligned
    // in the buffer.
    for (int64_t i = 0; i < count; ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(data.constData() + 2 * i));
    return text;
}

QChar TReader::ReadChar()
{
    const QString text = ReadString();
    // One UTF-16 unit is required: an empty string raises, and so does a character stored as a
    // surrogate pair.
    if (text.size() != 1)
        InvalidValue();
    return text[0];
}

// Some names have a tag of their own and no text. They come back as text here, so ReadPropValue
// can look up every enumeration value by name.
QString TReader::ReadIdent()
{
    switch (ReadValue()) {
    case vaIdent:
        return ReadStr();
    case vaFalse:
        return QStringLiteral("False");
    case vaTrue:
        return QStringLiteral("True");
    case vaNil:
        return QStringLiteral("nil");
    case vaNull:
        return QStringLiteral("Null");
    default:
        InvalidValue();
    }
}

QStringList TReader::ReadSet()
{
    CheckValue(vaSet);
    QStringList members;
    // An empty name, a single zero length byte, ends the set; an empty set is just that byte after
    // the tag.
    for (QString name = ReadStr(); !name.isEmpty(); name = ReadStr())
        members << name;
    return members;
}

QByteArray TReader::ReadBinary()
{
    CheckValue(vaBinary);
    const auto count = ReadNumber<int32_t>();
    if (count < 0 || count > FStream->Size() - FStream->Position())
        throw EReadError(QStringLiteral("Stream read error"));
    QByteArray data(count, Qt::Uninitialized);
    ReadBuffer(data.data(), count);
    return data;
}

Variant TReader::ReadVariant()
{
    // Only peeked at, because the typed readers called below expect to take the tag themselves.
    const TValueType value = NextValue();
    switch (value) {
    case vaNil:
    case vaNull:
        ReadValue();
        // The two stay distinct: nil becomes an unassigned Variant, vaNull becomes Null.
        return value == vaNil ? Variant() : Variant::Null();
    case vaInt8:
    case vaInt16:
    case vaInt32:
        return Variant(ReadInteger());
    case vaInt64:
        return Variant(qint64(ReadInt64()));
    case vaExtended:
        return Variant(ReadFloat());
    case vaSingle:
        // ReadFloat widens to double, so the variant is converted back to keep the type it was
        // stored with; wide strings below are treated likewise.
        return VarAsType(Variant(ReadFloat()), varSingle);
    case vaCurrency:
        return Variant(ReadCurrency());
    case vaDate:
        return Variant::FromDateTime(ReadDate());
    case vaString:
    case vaLString:
    case vaUTF8String:
        return Variant(ReadString());
    case vaWString:
        return VarAsType(Variant(ReadString()), varOleStr);
    case vaFalse:
    case vaTrue:
        return Variant(ReadBoolean());
    default:
        InvalidValue();
    }
}

// Reads a bare name with no tag: one length byte, then up to 255 bytes of UTF-8. Calling it where
// a tagged string stands would take the tag for the length.
QString TReader::ReadStr()
{
    const auto count = ReadNumber<uint8_t>();
    QByteArray data(count, Qt::Uninitialized);
    ReadBuffer(data.data(), count);
    return QString::fromUtf8(data);
}

// Moves past one whole value, nested ones included, without touching any object. ReadProperty
// depends on it to reach the next property after a handled error.
void TReader::SkipValue()
{
    switch (ReadValue()) {
    case vaNull:
    case vaNil:
    case vaFalse:
    case vaTrue:
        return;
    case vaList: {
        // Lists recurse through this method, so the level is counted to stop a deeply nested
        // stream before it exhausts the stack.
        const TStreamNesting level(FNesting);
        while (!EndOfList())
            SkipValue();
        ReadListEnd();
        return;
    }
    case vaCollection: {
        const TStreamNesting level(FNesting);
        while (!EndOfList()) {
            // An item may start with an integer before its property list.
            if (IsIntegerTag(NextValue()))
                SkipValue();
            ReadListBegin();
            // An item holds pairs of name and value up to its own list end, with no count in
            // front.
            while (!EndOfList()) {
                ReadStr();
                SkipValue();
            }
            ReadListEnd();
        }
        ReadListEnd();
        return;
    }
    case vaSet:
        while (!ReadStr().isEmpty()) {
        }
        return;
    case vaIdent:
        ReadStr();
        return;
    default:
        break;
    }
    // The rest carry plain data: read it again as what it is.
    FStream->Seek(-1, soCurrent);
    switch (NextValue()) {
    case vaBinary:
        ReadBinary();
        break;
    case vaString:
    case vaLString:
    case vaUTF8String:
    case vaWString:
        ReadString();
        break;
    case vaCurrency:
        ReadCurrency();
        break;
    case vaSingle:
    case vaExtended:
    case vaDate:
        ReadFloat();
        break;
    // Integers of each width end up here; a tag that fits no case makes ReadInt64 raise.
    default:
        ReadInt64();
        break;
    }
}

// True means that a handler chose to go on; with no handler the answer is false and ReadProperty
// raises.
bool TReader::Error(const QString& Message)
{
    bool handled = false;
    if (OnError)
        OnError(this, Message, handled);
    return handled;
}

void TReader::PropertyError(const QString& Name)
{
    // If skipping fails, that error is raised in place of the one below.
    SkipValue();
    throw EReadError(QStringLiteral("Property %1 does not exist").arg(Name));
}

void TReader::DefineProperty(const QString& Name, const TReaderProc& ReadData,
                             const TWriterProc& WriteData, bool HasData)
{
    (void)WriteData;
    (void)HasData;
    // FPropName holds the name that ReadProperty found no published property for. A class offers
    // its extra names one after another, and only the matching one reads.
    if (ReadData && Name.compare(FPropName, Qt::CaseInsensitive) == 0) {
        ReadData(this);
        // The empty name tells ReadProperty that the value was consumed; left set, it would be
        // reported as a missing property.
        FPropName.clear();
    }
}

void TReader::DefineBinaryProperty(const QString& Name, const TStreamProc& ReadData,
                                   const TStreamProc& WriteData, bool HasData)
{
    (void)WriteData;
    (void)HasData;
    if (ReadData && Name.compare(FPropName, Qt::CaseInsensitive) == 0) {
        // ReadData gets a copy of the block in a stream of its own, so however much it reads, the
        // component stream already stands after the value.
        const QByteArray data = ReadBinary();
        TMemoryStream stream;
        stream.WriteBuffer(data.constData(), data.size());
        // Writing left the position at the end; ReadData must start at the first byte.
        stream.SetPosition(0);
        ReadData(&stream);
        FPropName.clear();
    }
}
