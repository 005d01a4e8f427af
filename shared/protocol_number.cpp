/*
 * Raises a protocol number held as text and filters what enters its edit, using the same digit
 * test for both.
 */
#include "shared/protocol_number.h"

namespace shared {

namespace {

constexpr char16_t Backspace = 8;

// Accepts ASCII digits only; QChar::isDigit would admit other scripts' digits, which the carry on
// '9' does not handle.
bool IsDecimalDigit(QChar C)
{
    return C >= u'0' && C <= u'9';
}

} // namespace

std::optional<QString> RaisedProtocolNumber(const QString& Number)
{
    QString digits = Number.isEmpty() ? QStringLiteral("0") : Number;
    for (QChar c : digits)
        if (!IsDecimalDigit(c))
            return std::nullopt;
    // Decimal addition on the text itself: no width or size limit, leading zeros kept.
    for (int i = int(digits.size()) - 1; i >= 0; --i) {
        // The rightmost digit below 9 takes the carry: "199" goes through "190" and "100" to
        // "200".
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    // Reached only when all digits were 9: "99" has become "00" and gives "100".
    return u'1' + digits;
}

QString NumberNotRaisedText(const QString& Number)
{
    return QString::fromUtf8("Номер протокола \"") + Number +
           QString::fromUtf8("\" не является целым числом и не увеличен автоматически.");
}

QString ProtocolNumberDigits(const QString& Text)
{
    QString digits;
    for (QChar c : Text)
        if (IsDecimalDigit(c))
            digits += c;
    return digits;
}

void FilterProtocolNumberKey(QChar& Key)
{
    if (!IsDecimalDigit(Key) && Key != Backspace)
        Key = QChar();
}

} // namespace shared
