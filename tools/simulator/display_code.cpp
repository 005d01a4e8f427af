/*
 * Translates text into the bytes that make the display show it, by searching the table of what
 * each code shows.
 */
#include "tools/simulator/display_code.h"

#include "platform/rtl/exceptions.h"

namespace simulator {
namespace {

constexpr char16_t FirstCode = u'0';
constexpr char16_t LastCode = u'X';

// What each byte from "0" to "X" shows.
constexpr char16_t Shown[] = u"0123456789ABCDEF ,-CLUPYLTR\u041F~_=*@=IRNS-\u0427H";
static_assert(sizeof(Shown) / sizeof(Shown[0]) - 1 == LastCode - FirstCode + 1);

bool InCodeRange(char16_t c)
{
    return c >= FirstCode && c <= LastCode;
}

// The code that shows `c`, or 0 when no code shows it.
char CodeFor(char16_t c)
{
    if (InCodeRange(c) && Shown[c - FirstCode] == c)
        return static_cast<char>(c);
    // A character the table holds twice, such as "-", gets the lower code.
    for (char16_t code = FirstCode; code <= LastCode; ++code)
        if (Shown[code - FirstCode] == c)
            return static_cast<char>(code);
    return 0;
}

} // namespace

QByteArray EncodeDisplayText(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (const char code = CodeFor(c)) {
            // Other ASCII characters outside the code range go through as they are. One inside it
            // that no code shows, such as "G", is refused, because its byte would show a different
            // character.
            bytes.append(code);
        } else if (c != 0 && c < 0x80 && !InCodeRange(c)) {
            bytes.append(static_cast<char>(c));
        } else {
            throw EConvertError(
                QStringLiteral("The installation's display cannot show \"%1\"").arg(QString(qc)));
        }
    }
    return bytes;
}

} // namespace simulator
