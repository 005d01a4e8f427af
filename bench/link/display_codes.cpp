/*
 * Turns reply bytes into readable text in two separate steps: a table lookup yields Windows-1251
 * bytes, and a second conversion makes Unicode from such bytes.
 */
#include "bench/link/display_codes.h"

#include "platform/rtl/format_settings.h"

namespace bench {

namespace {

// What each byte from "0" (48) to "X" (88) shows, in Windows-1251.
constexpr char DisplayTable[] = "0123456789ABCDEF ,-CLUPYLTR\xCF~_=*@=IRNS-\xD7H";
static_assert(sizeof(DisplayTable) - 1 == 'X' - '0' + 1);

} // namespace

QByteArray DecodeDisplayText(const QByteArray& Bytes)
{
    const char separator = FormatSettings.DecimalSeparator.toLatin1();
    QByteArray text;
    text.reserve(Bytes.size());
    for (const char c : Bytes) {
        if (c == '\0')
            break;
        // "D" (68) takes index 20 and shows "L"; "." (46) lies below the range, so the else branch
        // handles it.
        if (c >= '0' && c <= 'X')
            text.append(DisplayTable[c - '0']);
        else
            text.append(c == '.' ? separator : c);
    }
    return text;
}

QString DisplayTextToString(const QByteArray& Text)
{
    QString text;
    text.reserve(Text.size());
    for (const char c : Text) {
        // Where char is signed, 0xCF would be negative and fail the range test without this cast.
        const uchar b = uchar(c);
        // 0xC0 to 0xFF follow the order of U+0410 to U+044F, so 0xCF gives U+041F.
        if (b >= 0xC0)
            text.append(QChar(char16_t(0x0410 + (b - 0xC0))));
        else
            text.append(b == 0xA8 ? QChar(u'\u0401') : b == 0xB8 ? QChar(u'\u0451') : QChar(b));
    }
    return text;
}

} // namespace bench
