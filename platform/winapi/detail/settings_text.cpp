/*
 * Converts a settings tree to sectioned text and back. Reading goes line by line: ReadLine decodes
 * a line and hands it to ReadSection or ReadValue, which fill the tree, while the current section
 * is carried from line to line. A line that cannot be read adds a numbered problem and the reading
 * goes on, so the result can hold both a tree and problems. Writing escapes names, paths and
 * string values in the form that Unescaped undoes.
 */
#include "platform/winapi/detail/settings_text.h"

#include <QStringDecoder>
#include <optional>

namespace {

constexpr char Header[] =
    "; Settings shared by the LT5192 programs, one section per key.\n"
    "; name=text is a string value; name:integer=decimal and name:binary=hexadecimal bytes keep\n"
    "; the other types. %XX and %uXXXX stand for a character that would break a line.\n";

// Invisible, and taken for the file's byte-order mark at the start of its first line.
constexpr QChar ByteOrderMark(0xFEFF);

// Inside a name these would end it early; the lead characters matter only in first place, where
// they would turn the line into a header or a comment.
const QString NameSpecials = QStringLiteral("=:");
const QString NameLeadSpecials = QStringLiteral("[;#");

// Meant for values that are not strings: WriteSettingsText gives those no type at all.
QString TypeName(TRegDataType type)
{
    return type == rdInteger ? QStringLiteral("integer") : QStringLiteral("binary");
}

TRegDataType TypeNamed(QStringView name)
{
    if (name == QLatin1String("integer"))
        return rdInteger;
    if (name == QLatin1String("binary"))
        return rdBinary;
    return rdUnknown;
}

// A surrogate without its partner: UTF-8 has no form for it.
bool LoneSurrogateAt(const QString& text, qsizetype i)
{
    const QChar ch = text[i];
    if (ch.isHighSurrogate())
        return i + 1 == text.size() || !text[i + 1].isLowSurrogate();
    return ch.isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate());
}

// The percent sign itself is escaped, so Unescaped may take each one it meets as the start of an
// escape. As a name, " a=b" becomes "%20a%3Db"; as a value it becomes "%20a=b".
QString Escaped(const QString& text, const QString& specials = {}, const QString& leadSpecials = {})
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const bool edgeSpace = ch == QLatin1Char(' ') && (i == 0 || i == text.size() - 1);
        // With the specials used here, what this branch catches lies below U+0080 and fits two
        // digits. The next branch catches only units that have four digits unpadded. Unescaped
        // relies on these fixed lengths.
        if (ch == QLatin1Char('%') || ch.unicode() < 0x20 || ch.unicode() == 0x7F || edgeSpace ||
            specials.contains(ch) || (i == 0 && leadSpecials.contains(ch)))
            out += QStringLiteral("%%1").arg(ch.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else if (ch == ByteOrderMark || LoneSurrogateAt(text, i))
            out += QStringLiteral("%u") + QString::number(ch.unicode(), 16).toUpper();
        else
            out += ch;
    }
    return out;
}

int HexDigit(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The number written in count hexadecimal digits from text[from] on, or -1.
int HexNumber(QStringView text, qsizetype from, int count)
{
    // Keeps the loop inside the text: an escape cut short, such as "%4" at the end, gives -1.
    if (from + count > text.size())
        return -1;
    int number = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0)
            return -1;
        number = number * 16 + digit;
    }
    return number;
}

// "%XX" is a character up to U+00FF, "%uXXXX" any UTF-16 unit.
std::optional<QString> Unescaped(QStringView text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('%')) {
            out += text[i];
            continue;
        }
        // No clash with the short form, as "u" is not a hexadecimal digit.
        const bool wide = i + 1 < text.size() && text[i + 1] == QLatin1Char('u');
        const qsizetype from = wide ? i + 2 : i + 1;
        const int count = wide ? 4 : 2;
        const int code = HexNumber(text, from, count);
        if (code < 0)
            return std::nullopt;
        out += QChar(code);
        // Stops on the escape's last digit, and the loop's own step moves past it: in "%41b" i
        // goes from 0 to 2, then to 3, the "b".
        i = from + count - 1;
    }
    return out;
}

// Returns the number in its plain form: "007" becomes "7", while "-" and "2147483648" are refused.
std::optional<QString> Integer(QStringView text)
{
    // Digits only: the number parser would also take spaces and a "+".
    const QStringView digits = text.startsWith(QLatin1Char('-')) ? text.mid(1) : text;
    bool ok = !digits.isEmpty();
    for (const QChar ch : digits)
        ok = ok && ch.isDigit() && ch.unicode() < 0x80;
    bool inRange = false;
    const int number = text.toInt(&inRange);
    if (!ok || !inRange)
        return std::nullopt;
    return QString::number(number);
}

// Two digits make a byte, so "0aff" becomes "0AFF" and "abc" is refused; empty text is valid and
// means no bytes.
std::optional<QString> Hexadecimal(QStringView text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    for (const QChar ch : text)
        if (HexDigit(ch) < 0)
            return std::nullopt;
    return text.toString().toUpper();
}

// Each reader returns what is wrong with its line, or nothing.
QString ReadSection(const QString& line, std::optional<QString>& section, SettingsTree& tree)
{
    // Done before any check, so that values below a refused header are reported instead of landing
    // in the previous section.
    section.reset();
    const QString header = line.trimmed();
    if (!header.endsWith(QLatin1Char(']')))
        return QStringLiteral("a section name without \"]\"");
    const std::optional<QString> path = Unescaped(QStringView(header).mid(1, header.size() - 2));
    if (!path)
        return QStringLiteral("a \"%\" that is not followed by two hexadecimal digits or by "
                              "\"u\" and four");
    section = SettingsTree::NormalPath(*path);
    tree.CreateKey(*section);
    return {};
}

QString ReadValue(const QString& line, const QString& section, SettingsTree& tree)
{
    // The first "=" divides the line, since names have theirs escaped: "a=b=c" is the name "a"
    // with the text "b=c". Spaces around it are kept as part of the name and the text.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return QStringLiteral("no \"=\" after the value's name");
    QStringView head = QStringView(line).left(equals);
    const QStringView data = QStringView(line).mid(equals + 1);
    TRegDataType type = rdString;
    // Searched in the head only, so a value may contain colons. "Size:integer=42" gives the type
    // rdInteger and the name "Size".
    if (const qsizetype colon = head.indexOf(QLatin1Char(':')); colon >= 0) {
        type = TypeNamed(head.mid(colon + 1));
        if (type == rdUnknown)
            return QStringLiteral("unknown value type \"%1\"").arg(head.mid(colon + 1));
        head = head.left(colon);
    }
    const std::optional<QString> name = Unescaped(head);
    const std::optional<QString> value = type == rdInteger  ? Integer(data)
                                         : type == rdBinary ? Hexadecimal(data)
                                                            : Unescaped(data);
    // Both parts are checked before the tree is touched, so a half-readable line stores nothing.
    if (!name || !value)
        return QStringLiteral("a name or value that cannot be read");
    tree.SetValue(section, SettingsValue{*name, type, *value});
    return {};
}

QString ReadLine(const QByteArray& bytes, std::optional<QString>& section, SettingsTree& tree)
{
    // Only the file's first line may start with a byte-order mark, and ReadSettingsText has
    // taken it away: on any line a U+FEFF is part of the text. Stateless, so that a sequence cut
    // at the line's end is an error rather than a tail kept for bytes that never come.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom |
                                                     QStringDecoder::Flag::Stateless);
    const QString line = decoder(bytes);
    if (decoder.hasError()) {
        if (bytes.startsWith('[')) // the values below a damaged header must not join the key above
            section.reset();
        return QStringLiteral("not UTF-8 text");
    }
    // A comment mark or "[" counts only as the very first character; after a leading space the
    // line is treated as a value.
    if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';')) ||
        line.startsWith(QLatin1Char('#')))
        return {};
    if (line.startsWith(QLatin1Char('[')))
        return ReadSection(line, section, tree);
    if (!section)
        return QStringLiteral("a value outside a readable section");
    return ReadValue(line, *section, tree);
}

} // namespace

SettingsText ReadSettingsText(const QByteArray& text)
{
    SettingsText result;
    std::optional<QString> section;
    // Splitting before decoding works because no multi-byte UTF-8 sequence contains a newline
    // byte.
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray bytes = lines[n];
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        if (n == 0 && bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        const QString problem = ReadLine(bytes, section, result.Tree);
        // The problem is filled in last because it can quote the line and so contain a "%1" of its
        // own.
        if (!problem.isEmpty())
            result.Problems.append(QStringLiteral("line %1: %2").arg(n + 1).arg(problem));
    }
    return result;
}

QByteArray WriteSettingsText(const SettingsTree& tree)
{
    QString out = QString::fromUtf8(Header);
    for (const SettingsKey& key : tree.Keys()) {
        // A "]" in the path needs no escape, as ReadSection takes the last one on the line as the
        // end.
        out += QStringLiteral("\n[%1]\n").arg(Escaped(key.Path));
        for (const SettingsValue& value : key.Values) {
            out += Escaped(value.Name, NameSpecials, NameLeadSpecials);
            if (value.Type != rdString)
                out += QLatin1Char(':') + TypeName(value.Type);
            out += QLatin1Char('=');
            // Integer and binary data go out unchanged, so they must already be in the form that
            // Integer and Hexadecimal accept.
            out += value.Type == rdString ? Escaped(value.Data) : value.Data;
            out += QLatin1Char('\n');
        }
    }
    return out.toUtf8();
}
