// The text form of a component stream, parsed straight into the binary form.
#include "platform/rtl/exceptions.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/number_format.h"
#include "platform/rtl/stream.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace {

// End is the kind a fresh token has. Symbol takes any single character that starts no other kind,
// so a stray character is refused by the converter, where it knows what it expected.
enum class TTokenKind { End, Identifier, String, Integer, Float, Symbol };

struct TToken {
    TTokenKind Kind = TTokenKind::End;
    QString Text;        // identifier text, string value or the symbol
    int64_t Integer = 0; // for integers
    double Float = 0;    // for floats
    QChar FloatType;     // 's' single, 'c' currency, 'd' date, or null for an extended
    int Line = 1;
};

// ASCII letters only; an accented letter becomes a symbol and is refused wherever a name is
// expected.
bool IsIdentStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool IsIdentChar(QChar c)
{
    return IsIdentStart(c) || (c >= u'0' && c <= u'9');
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Splits the text into tokens; reports errors with the file name and the line.
class TTokenizer {
public:
    TTokenizer(const QString& Text, const QString& FileName) : FText(Text), FFileName(FileName)
    {
        // The first token is read at once, so Token() is usable right after construction, and a
        // malformed first token already throws here.
        Next();
    }

    const TToken& Token() const { return FToken; }
    void Next();
    [[noreturn]] void Error(const QString& Message, int Line) const;
    [[noreturn]] void Error(const QString& Message) const { Error(Message, FToken.Line); }
    // Reads the hexadecimal digits up to "}" (the "{" was the current token).
    QByteArray ReadBinary();

private:
    // Past the end this gives a null character, which is no digit, letter or quote, so the
    // scanning loops stop there without bounds checks of their own.
    QChar Peek(int Ahead = 0) const
    {
        return FPos + Ahead < FText.size() ? FText[FPos + Ahead] : QChar();
    }
    void SkipBlanks();
    void ReadIdentifier();
    void ReadString();
    void ReadQuoted(QString& Value);
    void ReadCharCode(QString& Value);
    void ReadNumber();

    // Held by reference: the text must outlive the tokenizer.
    const QString& FText;
    QString FFileName;
    qsizetype FPos = 0;
    int FLine = 1;
    TToken FToken;
};

void TTokenizer::Error(const QString& Message, int Line) const
{
    throw EReadError(QStringLiteral("%1(%2): %3").arg(FFileName).arg(Line).arg(Message));
}

// The only place that counts lines. That is enough because no token spans a line: ReadQuoted
// refuses a line break, and ReadBinary skips its blanks through here.
void TTokenizer::SkipBlanks()
{
    while (FPos < FText.size()) {
        const QChar c = FText[FPos];
        if (c == u'\n')
            ++FLine;
        else if (!c.isSpace())
            return;
        ++FPos;
    }
}

void TTokenizer::Next()
{
    SkipBlanks();
    // ReadQuoted and ReadCharCode append to the token's text, so it must start empty. The line is
    // taken after the blanks, which makes it the line the token begins on.
    FToken = TToken();
    FToken.Line = FLine;
    const QChar c = Peek();
    if (c.isNull())
        return;
    // A sign belongs to a number only when a digit or "$" follows it; otherwise "+" stays the
    // symbol that ConvertString joins string parts with.
    if (IsIdentStart(c))
        ReadIdentifier();
    else if (c == u'\'' || c == u'#')
        ReadString();
    else if (IsDigit(c) || c == u'$' ||
             ((c == u'-' || c == u'+') && (IsDigit(Peek(1)) || Peek(1) == u'$')))
        ReadNumber();
    else {
        FToken.Kind = TTokenKind::Symbol;
        FToken.Text = c;
        ++FPos;
    }
}

void TTokenizer::ReadIdentifier()
{
    const qsizetype start = FPos;
    // A dot is taken in only when a letter or underscore follows, so "Font.Name" is one identifier
    // while "Font." leaves the dot as a symbol.
    while (IsIdentChar(Peek()) || (Peek() == u'.' && IsIdentStart(Peek(1))))
        ++FPos;
    FToken.Kind = TTokenKind::Identifier;
    FToken.Text = FText.mid(start, FPos - start);
}

// Quoted parts and character codes that touch form one token: 'It'#39's' gives It's.
void TTokenizer::ReadString()
{
    FToken.Kind = TTokenKind::String;
    while (Peek() == u'\'' || Peek() == u'#') {
        if (Peek() == u'\'')
            ReadQuoted(FToken.Text);
        else
            ReadCharCode(FToken.Text);
    }
}

void TTokenizer::ReadQuoted(QString& Value)
{
    ++FPos;
    for (;;) {
        const QChar c = Peek();
        if (c.isNull() || c == u'\n' || c == u'\r')
            Error(QStringLiteral("Unterminated string"));
        ++FPos;
        // Two quotes in a row stand for one and the string goes on, so 'a''b' gives a'b; a single
        // quote ends it.
        if (c != u'\'')
            Value += c;
        else if (Peek() == u'\'') {
            Value += c;
            ++FPos;
        } else
            return;
    }
}

// "#nnn" or "#$hh": one character by its Unicode code point.
void TTokenizer::ReadCharCode(QString& Value)
{
    ++FPos;
    const bool hex = Peek() == u'$';
    if (hex)
        ++FPos;
    const qsizetype start = FPos;
    while (hex ? isxdigit(Peek().toLatin1()) != 0 : IsDigit(Peek()))
        ++FPos;
    bool ok = false;
    const uint code = FText.mid(start, FPos - start).toUInt(&ok, hex ? 16 : 10);
    // A "#" without digits fails the conversion and ends here as well. Surrogate values are
    // refused because they are halves of a pair; a code above $FFFF is given whole, and fromUcs4
    // stores it as two code units.
    if (!ok || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        Error(QStringLiteral("Invalid character code"));
    const char32_t codePoint = code;
    Value += QString::fromUcs4(&codePoint, 1);
}

void TTokenizer::ReadNumber()
{
    const qsizetype start = FPos;
    if (Peek() == u'-' || Peek() == u'+')
        ++FPos;
    // The slice begins at the sign, so TryStrToInt64 gets the sign and the "$" along with the
    // digits. Returning here also keeps a hexadecimal c or d from being read as a type suffix.
    if (Peek() == u'$') {
        ++FPos;
        while (isxdigit(Peek().toLatin1()))
            ++FPos;
        qint64 value = 0;
        if (!TryStrToInt64(FText.mid(start, FPos - start), value))
            Error(QStringLiteral("Invalid integer value"));
        FToken.Kind = TTokenKind::Integer;
        FToken.Integer = value;
        return;
    }
    bool isFloat = false;
    while (IsDigit(Peek()))
        ++FPos;
    if (Peek() == u'.' && IsDigit(Peek(1))) {
        isFloat = true;
        for (++FPos; IsDigit(Peek());)
            ++FPos;
    }
    // An exponent counts only when it has a digit: "2e5" is a float, while "2e" is the integer 2
    // followed by the identifier e. The step of 2 passes the "e" and the sign or first digit.
    if ((Peek() == u'e' || Peek() == u'E') &&
        (IsDigit(Peek(1)) || ((Peek(1) == u'-' || Peek(1) == u'+') && IsDigit(Peek(2))))) {
        isFloat = true;
        for (FPos += 2; IsDigit(Peek());)
            ++FPos;
    }
    // Cut before the suffix is looked at, so that the conversion does not see the letter.
    const QString text = FText.mid(start, FPos - start);
    bool ok = false;
    const QChar suffix = Peek().toLower();
    // A suffix makes a float even of whole digits: "12c" is the currency value 12, not an integer.
    if (suffix == u's' || suffix == u'c' || suffix == u'd') {
        isFloat = true;
        FToken.FloatType = suffix;
        ++FPos;
    }
    if (isFloat) {
        FToken.Kind = TTokenKind::Float;
        FToken.Float = text.toDouble(&ok);
    } else {
        FToken.Kind = TTokenKind::Integer;
        FToken.Integer = text.toLongLong(&ok);
    }
    // Reached with ok false when, for example, an integer does not fit in 64 bits.
    if (!ok)
        Error(QStringLiteral("Invalid number %1").arg(text));
}

// Works on characters rather than tokens, since digits such as 0A1B would fall apart into a number
// and an identifier. Next has already stepped past the "{". Errors give FLine, because the current
// token still holds the line of the brace.
QByteArray TTokenizer::ReadBinary()
{
    QByteArray hex;
    for (;;) {
        SkipBlanks();
        const QChar c = Peek();
        if (c.isNull())
            Error(QStringLiteral("'}' expected"), FLine);
        ++FPos;
        if (c == u'}')
            break;
        if (!isxdigit(c.toLatin1()))
            Error(QStringLiteral("Invalid binary value"), FLine);
        hex += char(c.toLatin1());
    }
    // Two digits make a byte: {0A FF} is two bytes, and an odd count is refused.
    if (hex.size() % 2 != 0)
        Error(QStringLiteral("Invalid binary value"), FLine);
    // Moves on to the token after "}", as the converter expects once a value is read.
    Next();
    return QByteArray::fromHex(hex);
}

// Turns the token stream into writer calls, recording the line of every component and property.
class TTextConverter {
public:
    TTextConverter(const QString& Text, TStream* Output, const QString& FileName)
        : FTokens(Text, FileName), FWriter(Output), FOutput(Output),
          FSource(std::make_shared<TStreamSource>(FileName))
    {
    }

    std::shared_ptr<TStreamSource> Convert();

private:
    const TToken& Token() const { return FTokens.Token(); }
    bool IsSymbol(char16_t Symbol) const
    {
        // The kind is tested too, because a string value '[' has the same text as the symbol.
        return Token().Kind == TTokenKind::Symbol && Token().Text == QChar(Symbol);
    }
    bool IsKeyword(const char* Keyword) const
    {
        return Token().Kind == TTokenKind::Identifier &&
               Token().Text.compare(QLatin1String(Keyword), Qt::CaseInsensitive) == 0;
    }
    bool IsObjectStart() const
    {
        return IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline");
    }
    void ExpectSymbol(char16_t Symbol);
    QString ExpectIdentifier();
    // Call it before the item's first byte is written and while its first token is current;
    // otherwise the position or the line would belong to what follows.
    void MarkLine() { FSource->AddLine(FOutput->Position(), Token().Line); }
    // Holds one level of nesting; too deep a text is refused at the current line.
    TStreamNesting Nest()
    {
        // The level cannot be copied, so it is built directly in the caller's local variable: it
        // is counted once and released when that variable goes out of scope, also on an error.
        return TStreamNesting(FNesting,
                              [this] { FTokens.Error(TStreamNesting::TooDeepMessage()); });
    }

    void ConvertObject();
    void ConvertProperty();
    void ConvertValue();
    void ConvertString();
    void ConvertNumber();
    void ConvertIdent();
    void ConvertSet();
    void ConvertList();
    void ConvertCollection();

    TTokenizer FTokens;
    TWriter FWriter;
    TStream* FOutput;
    std::shared_ptr<TStreamSource> FSource;
    // One count for objects, lists and collections together, so mixed nesting reaches the same
    // limit.
    int FNesting = 0;
};

std::shared_ptr<TStreamSource> TTextConverter::Convert()
{
    // Checked before the signature, so a text that starts wrongly writes nothing. An error further
    // on leaves the part already written in the output.
    if (!IsObjectStart())
        FTokens.Error(QStringLiteral("'object' expected"));
    FWriter.WriteSignature();
    ConvertObject();
    if (Token().Kind != TTokenKind::End)
        FTokens.Error(QStringLiteral("Text after the final 'end'"));
    return FSource;
}

void TTextConverter::ExpectSymbol(char16_t Symbol)
{
    if (!IsSymbol(Symbol))
        FTokens.Error(QStringLiteral("'%1' expected").arg(QChar(Symbol)));
    FTokens.Next();
}

QString TTextConverter::ExpectIdentifier()
{
    if (Token().Kind != TTokenKind::Identifier)
        FTokens.Error(QStringLiteral("Identifier expected"));
    // Copied, because Next replaces the token.
    QString text = Token().Text;
    FTokens.Next();
    return text;
}

// Writes one component and, by recursion, its children. Properties must come before the first
// child: after it, only further children or "end" are accepted.
void TTextConverter::ConvertObject()
{
    const TStreamNesting level = Nest();
    MarkLine();
    uint8_t flags = 0;
    if (IsKeyword("inherited"))
        flags |= ffInherited;
    else if (IsKeyword("inline"))
        flags |= ffInline;
    FTokens.Next();
    QString name;
    // The first identifier is the name only if a colon follows: "object Ok: TButton" has both,
    // while "object TButton" is a class with an empty name.
    QString className = ExpectIdentifier();
    if (IsSymbol(u':')) {
        FTokens.Next();
        name = className;
        className = ExpectIdentifier();
    }
    int childPos = 0;
    if (IsSymbol(u'[')) {
        FTokens.Next();
        if (Token().Kind != TTokenKind::Integer)
            FTokens.Error(QStringLiteral("Integer expected"));
        childPos = int(Token().Integer);
        flags |= ffChildPos;
        FTokens.Next();
        ExpectSymbol(u']');
    }
    // The prefix goes before the class name, so it waits until the "[n]" after the class has been
    // read. A plain object has none; "inherited Ok: TButton [2]" has flags 1 + 2 = 3.
    if (flags != 0)
        FWriter.WritePrefix(flags, childPos);
    FWriter.WriteStr(className);
    FWriter.WriteStr(name);
    // Text that stops here cannot loop forever: ConvertProperty raises an error when it finds no
    // identifier.
    while (!IsKeyword("end") && !IsObjectStart())
        ConvertProperty();
    // Closes the properties; the second list end below closes the children. Both are written even
    // when there are none, as the reader expects two ends.
    FWriter.WriteListEnd();
    while (!IsKeyword("end")) {
        if (!IsObjectStart())
            FTokens.Error(QStringLiteral("'end' expected"));
        ConvertObject();
    }
    FWriter.WriteListEnd();
    FTokens.Next();
}

void TTextConverter::ConvertProperty()
{
    // The line is that of the name, even when the value continues on later lines.
    MarkLine();
    FWriter.WriteStr(ExpectIdentifier());
    ExpectSymbol(u'=');
    ConvertValue();
}

// Every branch that returns leaves the token after the value current, which the callers' loops
// rely on. Only symbols and the end of the text get past the switch.
void TTextConverter::ConvertValue()
{
    switch (Token().Kind) {
    case TTokenKind::String:
        ConvertString();
        return;
    case TTokenKind::Integer:
    case TTokenKind::Float:
        ConvertNumber();
        return;
    case TTokenKind::Identifier:
        ConvertIdent();
        return;
    default:
        break;
    }
    if (IsSymbol(u'['))
        ConvertSet();
    else if (IsSymbol(u'('))
        ConvertList();
    else if (IsSymbol(u'<'))
        ConvertCollection();
    else if (IsSymbol(u'{'))
        FWriter.WriteBinary(FTokens.ReadBinary());
    else
        FTokens.Error(QStringLiteral("Invalid property value"));
}

// Quoted parts and character codes, joined with "+" across lines.
void TTextConverter::ConvertString()
{
    QString value = Token().Text;
    FTokens.Next();
    // The parts become a single value: 'abc' + 'def' is written once, as abcdef.
    while (IsSymbol(u'+')) {
        FTokens.Next();
        if (Token().Kind != TTokenKind::String)
            FTokens.Error(QStringLiteral("String expected"));
        value += Token().Text;
        FTokens.Next();
    }
    FWriter.WriteString(value);
}

void TTextConverter::ConvertNumber()
{
    // A reference to the tokenizer's current token, so Next may run only after the value is
    // written; until then an error also reports the number's own line.
    const TToken& token = Token();
    // A value its type cannot hold would be written back as a text no parser takes.
    const auto outOfRange = [this] {
        FTokens.Error(QStringLiteral("Number out of range for its type"));
    };
    if (token.Kind == TTokenKind::Integer) {
        FWriter.WriteInteger(token.Integer);
    } else if (token.FloatType == u's') {
        // Tested before the cast, since converting a double beyond the float range is undefined:
        // 1e39s is refused, as the largest float is about 3.4e38.
        if (std::abs(token.Float) > std::numeric_limits<float>::max())
            outOfRange();
        FWriter.WriteSingle(float(token.Float));
    } else if (token.FloatType == u'c') {
        // The conversion's own error carries no place in the text, so it is replaced by one with
        // file and line.
        try {
            FWriter.WriteCurrency(Currency::FromDouble(token.Float));
        } catch (const EMathError&) {
            outOfRange();
        }
    } else if (token.FloatType == u'd') {
        FWriter.WriteDate(token.Float);
    } else {
        FWriter.WriteFloat(token.Float);
    }
    FTokens.Next();
}

// True, False, nil and Null become their own tags.
void TTextConverter::ConvertIdent()
{
    FWriter.WriteIdent(Token().Text);
    FTokens.Next();
}

void TTextConverter::ConvertSet()
{
    FTokens.Next();
    QStringList members;
    // "[]" is a valid empty set, but a comma must be followed by another name.
    if (!IsSymbol(u']')) {
        members << ExpectIdentifier();
        while (IsSymbol(u',')) {
            FTokens.Next();
            members << ExpectIdentifier();
        }
    }
    ExpectSymbol(u']');
    FWriter.WriteSet(members);
}

void TTextConverter::ConvertList()
{
    const TStreamNesting level = Nest();
    FTokens.Next();
    FWriter.WriteListBegin();
    while (!IsSymbol(u')')) {
        // Without this test ConvertValue would still stop at the end of the text, but with a
        // message that does not name the missing bracket.
        if (Token().Kind == TTokenKind::End)
            FTokens.Error(QStringLiteral("')' expected"));
        // The binary form ends a list with the tag Null is written as.
        if (IsKeyword("Null"))
            FTokens.Error(QStringLiteral("Null cannot be an item of a list"));
        ConvertValue();
    }
    FTokens.Next();
    FWriter.WriteListEnd();
}

// Each "item ... end" becomes a list begin, its properties and a list end, and one more list end
// closes the collection. The optional order number of an item is not written.
void TTextConverter::ConvertCollection()
{
    const TStreamNesting level = Nest();
    FTokens.Next();
    FWriter.WriteValue(vaCollection);
    while (!IsSymbol(u'>')) {
        if (!IsKeyword("item"))
            FTokens.Error(QStringLiteral("'item' expected"));
        FTokens.Next();
        FWriter.WriteListBegin();
        while (!IsKeyword("end"))
            ConvertProperty();
        FTokens.Next();
        FWriter.WriteListEnd();
    }
    FTokens.Next();
    FWriter.WriteListEnd();
}

} // namespace

// Follows the same rule as ReadIdentifier and must change with it, so that a name accepted here is
// read back as one token: "Font.Name" passes, "Font." and "Font.1" do not. Keywords such as "end"
// pass too.
bool IsFormIdentifier(const QString& Text)
{
    if (Text.isEmpty() || !IsIdentStart(Text[0]))
        return false;
    for (qsizetype i = 1; i < Text.size(); ++i)
        if (!IsIdentChar(Text[i]) &&
            !(Text[i] == u'.' && i + 1 < Text.size() && IsIdentStart(Text[i + 1])))
            return false;
    return true;
}

std::shared_ptr<TStreamSource> ObjectTextToBinary(const QString& Text, TStream* Output,
                                                  const QString& FileName)
{
    // Messages need a name to put the line number after.
    const QString name = FileName.isEmpty() ? QStringLiteral("<text>") : FileName;
    // The converter lives only for this call, so its reference to Text stays valid; the returned
    // line map is shared and outlives it.
    return TTextConverter(Text, Output, name).Convert();
}
