/*
 * Turns form resources from text into components and from binary back into text. Loading narrows
 * step by step: a file becomes bytes, bytes become text, text becomes a binary stream in memory,
 * and TReader builds the components from that. The way back is TBinaryToText, which walks the
 * binary stream once and recurses through objects, properties, lists and collections. Its Convert
 * functions share one reader and one unfinished line, and a line reaches the output only when
 * NewLine ends it.
 */
#include "platform/rtl/form_resource.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cmath>

TComponent* ReadFormResource(const QString& Text, const QString& FileName, TComponent* Root)
{
    TMemoryStream binary;
    std::shared_ptr<TStreamSource> source = ObjectTextToBinary(Text, &binary, FileName);
    binary.SetPosition(0);
    TReader reader(&binary, std::move(source));
    return reader.ReadRootComponent(Root);
}

TComponent* ReadFormResource(const QByteArray& Utf8, const QString& FileName, TComponent* Root)
{
    // Stateless: a sequence cut at the end is an error, not a tail kept for bytes that never come.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(Utf8);
    // Bad bytes do not stop the decoder, which puts replacement characters in their place, so the
    // flag has to be checked before the text is used.
    if (decoder.hasError())
        throw EReadError(QStringLiteral("%1: The form resource is not UTF-8 text").arg(FileName));
    return ReadFormResource(text, FileName, Root);
}

TComponent* ReadFormResourceFile(const QString& Path, TComponent* Root)
{
    QFile file(Path);
    QByteArray bytes;
    // A failed open and a failed read both show in file.error(), so the one check below covers
    // them; an empty file passes on as empty bytes.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EReadError(
            QStringLiteral("Cannot read form resource \"%1\". %2").arg(Path, file.errorString()));
    return ReadFormResource(bytes, QFileInfo(Path).fileName(), Root);
}

namespace {

// Writes the text form while a reader walks the binary one.
class TBinaryToText {
public:
    TBinaryToText(TStream* Input, TStream* Output) : FReader(Input), FOutput(Output) {}

    void Convert()
    {
        FReader.ReadSignature();
        ConvertObject(QString());
    }

private:
    // Ends the line being built and starts the next one at Indent.
    void NewLine(const QString& Indent)
    {
        const QByteArray bytes = (FLine + u'\n').toUtf8();
        FOutput->WriteBuffer(bytes.constData(), bytes.size());
        FLine = Indent;
    }

    // Apart from ConvertProperty, which starts its own line, these append to FLine where it
    // stands. Indent is that of the line the construct starts on; what it holds goes deeper.
    void ConvertObject(const QString& Indent);
    void ConvertProperty(const QString& Indent);
    // A list's item cannot be Null: the text form refuses it there.
    void ConvertValue(const QString& Indent, bool ListItem = false);
    void ConvertList(const QString& Indent);
    void ConvertCollection(const QString& Indent);
    void ConvertBinary(const QString& Indent);

    TReader FReader;
    TStream* FOutput;
    QString FLine;
    // One depth for objects, lists and collections, passed to TStreamNesting at each level, so
    // mixed nesting adds up.
    int FNesting = 0;
};

// The name as the text form writes it; one it could not read back is refused.
QString ReadableName(const QString& Name)
{
    if (!IsFormIdentifier(Name))
        throw EReadError(QStringLiteral("Invalid name in the binary form: %1").arg(Name));
    return Name;
}

// A property's name, which must not be a word that ends or starts a component.
QString PropertyName(const QString& Name)
{
    // The whole name is compared, in any case: End is refused, EndDate passes.
    for (const char* keyword : {"end", "object", "inherited", "inline"})
        if (Name.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
            throw EReadError(
                QStringLiteral("Invalid property name in the binary form: %1").arg(Name));
    return ReadableName(Name);
}

// '...' for printable text, #n for control characters, joined without spaces.
QString QuotedString(const QString& Value)
{
    if (Value.isEmpty())
        return QStringLiteral("''");
    QString result;
    bool inQuotes = false;
    for (QChar c : Value) {
        const bool printable = c.unicode() >= 32 && c.unicode() != 127;
        // A quote is written only where the kind of character changes: a, 13, 10, b gives
        // 'a'#13#10'b', and a leading control character opens no quotes.
        if (printable != inQuotes) {
            result += u'\'';
            inQuotes = printable;
        }
        if (!printable)
            result += QStringLiteral("#%1").arg(c.unicode());
        else if (c == u'\'')
            result += QStringLiteral("''");
        else
            result += c;
    }
    if (inQuotes)
        result += u'\'';
    return result;
}

// Shortest text that reads back as the same double, always with a point or an exponent. The text
// form has no infinity or NaN.
QString FloatText(double Value)
{
    if (!std::isfinite(Value))
        throw EReadError(QStringLiteral("Invalid floating point value in the binary form"));
    // 17 significant digits identify any double, so this stands when nothing shorter reads back
    // equal: 0.1 stops at one digit, 0.1 + 0.2 needs all 17.
    QString text = QString::number(Value, 'g', 17);
    for (int precision = 1; precision < 17; ++precision) {
        const QString shorter = QString::number(Value, 'g', precision);
        if (shorter.toDouble() == Value) {
            text = shorter;
            break;
        }
    }
    // 75 leaves the loop as "75" and becomes "75.0", since bare digits are how integers are
    // written; 100 is already "1e+02" and stays.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

void TBinaryToText::ConvertObject(const QString& Indent)
{
    const TStreamNesting level(FNesting);
    uint8_t flags = 0;
    int childPos = 0;
    FReader.ReadPrefix(flags, childPos);
    const QString keyword = (flags & ffInherited) ? QStringLiteral("inherited")
                            : (flags & ffInline)  ? QStringLiteral("inline")
                                                  : QStringLiteral("object");
    // The stream holds the class before the name, the text the other way round; a component
    // without a name is written with its class alone.
    const QString className = ReadableName(FReader.ReadStr());
    QString name = FReader.ReadStr();
    if (!name.isEmpty())
        name = ReadableName(name);
    FLine +=
        keyword + u' ' + (name.isEmpty() ? className : name + QStringLiteral(": ") + className);
    if (flags & ffChildPos)
        FLine += QStringLiteral(" [%1]").arg(childPos);
    const QString inner = Indent + QStringLiteral("  ");
    while (!FReader.EndOfList())
        ConvertProperty(inner);
    FReader.ReadListEnd();
    while (!FReader.EndOfList()) {
        NewLine(inner);
        ConvertObject(inner);
    }
    FReader.ReadListEnd();
    NewLine(Indent);
    FLine += QStringLiteral("end");
    // Only the root has an empty indent, and nothing after its "end" would push that line out.
    if (Indent.isEmpty())
        NewLine(QString());
}

void TBinaryToText::ConvertProperty(const QString& Indent)
{
    NewLine(Indent);
    FLine += PropertyName(FReader.ReadStr()) + QStringLiteral(" = ");
    ConvertValue(Indent);
}

void TBinaryToText::ConvertValue(const QString& Indent, bool ListItem)
{
    // NextValue only looks ahead; the Read call in the chosen branch consumes the value with its
    // type.
    switch (FReader.NextValue()) {
    case vaList:
        ConvertList(Indent);
        return;
    case vaCollection:
        ConvertCollection(Indent);
        return;
    case vaBinary:
        ConvertBinary(Indent);
        return;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
        FLine += QString::number(FReader.ReadInt64());
        return;
    case vaExtended:
        FLine += FloatText(FReader.ReadFloat());
        return;
    case vaSingle:
        // The suffix keeps the type apart from a plain float: a single 1.5 is written 1.5s, a
        // currency 1.5c, a date 1.5d.
        FLine += FloatText(FReader.ReadSingle()) + u's';
        return;
    case vaCurrency:
        FLine += FloatText(FReader.ReadCurrency().ToDouble()) + u'c';
        return;
    case vaDate:
        FLine += FloatText(FReader.ReadDate()) + u'd';
        return;
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String:
        FLine += QuotedString(FReader.ReadString());
        return;
    case vaSet: {
        QStringList members = FReader.ReadSet();
        for (QString& member : members)
            member = ReadableName(member);
        FLine += u'[' + members.join(QStringLiteral(", ")) + u']';
        return;
    }
    default: {
        // What is left has to read as one word. Null arrives this way too, so the list rule is
        // checked on the word.
        const QString ident = ReadableName(FReader.ReadIdent());
        if (ListItem && ident.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
            throw EReadError(QStringLiteral("Null as an item of a list in the binary form"));
        FLine += ident;
        return;
    }
    }
}

void TBinaryToText::ConvertList(const QString& Indent)
{
    const TStreamNesting level(FNesting);
    FReader.ReadListBegin();
    const QString inner = Indent + QStringLiteral("  ");
    FLine += u'(';
    while (!FReader.EndOfList()) {
        NewLine(inner);
        ConvertValue(inner, true);
    }
    FReader.ReadListEnd();
    FLine += u')';
}

void TBinaryToText::ConvertCollection(const QString& Indent)
{
    const TStreamNesting level(FNesting);
    FReader.ReadValue();
    const QString inner = Indent + QStringLiteral("  ");
    FLine += u'<';
    while (!FReader.EndOfList()) {
        const TValueType next = FReader.NextValue();
        // An integer may stand before an item; it is read past and not written to the text.
        if (next == vaInt8 || next == vaInt16 || next == vaInt32)
            FReader.ReadInteger();
        NewLine(inner);
        FLine += QStringLiteral("item");
        FReader.ReadListBegin();
        while (!FReader.EndOfList())
            ConvertProperty(inner + QStringLiteral("  "));
        FReader.ReadListEnd();
        NewLine(inner);
        FLine += QStringLiteral("end");
    }
    FReader.ReadListEnd();
    FLine += u'>';
}

void TBinaryToText::ConvertBinary(const QString& Indent)
{
    const QByteArray hex = FReader.ReadBinary().toHex().toUpper();
    const QString inner = Indent + QStringLiteral("  ");
    FLine += u'{';
    // 64 digits are 32 bytes, so no byte is split: 40 bytes make lines of 64 and 16 digits, no
    // bytes make "{}".
    for (qsizetype i = 0; i < hex.size(); i += 64) {
        NewLine(inner);
        FLine += QString::fromLatin1(hex.mid(i, 64));
    }
    FLine += u'}';
}

} // namespace

void ObjectBinaryToText(TStream* Input, TStream* Output)
{
    // Lines go out as they are finished, so after an exception Output keeps those written before
    // it.
    TBinaryToText(Input, Output).Convert();
}
