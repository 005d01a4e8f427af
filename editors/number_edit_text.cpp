/*
 * Converts between what a user types or pastes and the number texts of the edit, with the
 * separators that the global FormatSettings holds at each call. NormalizeNumberText removes
 * thousand separators, InsertThousandSeparators puts them back, and PastedNumberText relies on
 * both to decide whether a separator groups digits or marks the decimals. The other functions
 * check a text, derive an editing pattern or limit a value; no state is kept between calls.
 */
#include "editors/number_edit_text.h"

#include "platform/rtl/format_settings.h"
#include "platform/rtl/number_format.h"

namespace {

constexpr int MaxNumberText = 63;
constexpr int MaxDroppedExponentZeros = 4;

bool IsNumberChar(QChar Ch)
{
    return Ch.isDigit() || Ch == u'+' || Ch == u'-' || Ch == u'E' || Ch == u'e' ||
           Ch == FormatSettings.DecimalSeparator;
}

QString TrimBlanks(const QString& Text)
{
    QString result = Text;
    while (result.startsWith(u' '))
        result.remove(0, 1);
    while (result.endsWith(u' '))
        result.chop(1);
    return result;
}

// "1,234" is a grouped number only where the edit groups its own numbers so; "1,234.5" anywhere.
bool IsGroupedInThrees(const QString& Text, bool EditGroups)
{
    QString plain = NormalizeNumberText(Text);
    if (!EditGroups && !plain.contains(FormatSettings.DecimalSeparator))
        return false;
    // The text must survive a round trip. With ',' for thousands and '.' for decimals, "1,234.5"
    // becomes "1234.5" and is grouped back to itself, while "1,23.5" comes back as "123.5" and so
    // is not grouped.
    return InsertThousandSeparators(plain, true) == Text;
}

} // namespace

bool IsValidNumberText(const QString& Text, double& Value)
{
    Value = 0;
    for (QChar ch : Text)
        if (!IsNumberChar(ch))
            return false;
    if (Text == QStringLiteral("+") || Text == QStringLiteral("-"))
        return true;
    return !Text.isEmpty() && TryStrToFloat(Text.left(MaxNumberText), Value);
}

QString NormalizeNumberText(const QString& Text)
{
    QString result = TrimBlanks(Text);
    QChar decimal = FormatSettings.DecimalSeparator;
    QChar thousand = FormatSettings.ThousandSeparator;
    // If both settings are the same character it stays, since removing it would lose the decimal
    // separator. With '.' for decimals and a blank for thousands, "1 234,5" becomes "1234.5".
    if (decimal != thousand)
        result.remove(thousand);
    if (decimal != u'.' && thousand != u'.')
        result.replace(u'.', decimal);
    if (decimal != u',' && thousand != u',')
        result.replace(u',', decimal);
    return result;
}

QString InsertThousandSeparators(const QString& Text, bool Group)
{
    QString sign;
    QString body = Text;
    if (body.startsWith(u'-') || body.startsWith(u'+')) {
        sign = body.left(1);
        body.remove(0, 1);
    }
    int end = 0;
    while (end < body.size() && body[end] != FormatSettings.DecimalSeparator && body[end] != u'E' &&
           body[end] != u'e')
        ++end;
    QString integer = body.left(end);
    QString rest = body.mid(end);
    // Working from the right keeps the positions still to come valid: "1234567" gets separators at
    // 4, then at 1.
    if (Group)
        for (int pos = int(integer.size()) - 3; pos > 0; pos -= 3)
            integer.insert(pos, FormatSettings.ThousandSeparator);
    return sign + integer + rest;
}

QString PastedNumberText(const QString& Text, bool EditGroups)
{
    QString text = TrimBlanks(Text);
    QChar decimal = FormatSettings.DecimalSeparator;
    QChar thousand = FormatSettings.ThousandSeparator;
    bool typedAsDecimal = thousand != decimal && TypedDecimalSeparators().contains(thousand);
    if (typedAsDecimal && !IsGroupedInThrees(text, EditGroups))
        text.replace(thousand, decimal);
    return NormalizeNumberText(text);
}

QString CurrencyEditFormat()
{
    return QStringLiteral(",#.") + QString(FormatSettings.CurrencyDecimals, u'0');
}

QString EditFormatFromDisplayFormat(const QString& Format)
{
    QString result;
    QChar quote;
    bool exponentSeen = false;
    bool exponentArmed = false;
    int droppedZeros = 0;
    for (QChar ch : Format) {
        // A null quote means the scan is outside quoted text. Only the character that opened a
        // quoted text closes it, so a ';' inside does not end the section: #,##0.00 "kg;" gives
        // #,##0.00.
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == u'"' || ch == u'\'') {
            quote = ch;
            exponentSeen = exponentArmed = false;
            continue;
        }
        if (ch == u';')
            break;
        if (ch == u'+' && exponentSeen) {
            exponentArmed = true;
            exponentSeen = false;
            continue;
        }
        exponentSeen = ch == u'E' || ch == u'e';
        if (ch == u'0' && exponentArmed) {
            if (++droppedZeros > MaxDroppedExponentZeros)
                break;
            exponentArmed = false;
            continue;
        }
        exponentArmed = false;
        if (ch == u'#' || ch == u',' || ch == u'.' || ch == u'0')
            result += ch;
    }
    return result;
}

double ClampNumberEh(double Value, double Min, double Max)
{
    // Equal limits must be caught first, or two zeros would reach the Max == 0 case and raise
    // negative values to 0.
    if (Min == Max)
        return Value;
    if (Min < Max)
        return std::clamp(Value, Min, Max);
    // Min 5 with Max 0 is only a lower limit, Min 0 with Max -5 only an upper one; 5 with 3 limits
    // nothing.
    if (Max == 0)
        return std::max(Value, Min);
    if (Min == 0)
        return std::min(Value, Max);
    return Value;
}
