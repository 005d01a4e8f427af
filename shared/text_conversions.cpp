#include "shared/text_conversions.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/message_texts.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>

namespace shared {
namespace {

QString Normalised(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (c == u' ')
            continue;
        result.append(c == u',' ? QChar(u'.') : c);
    }
    return result;
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool HoldsOnlyNumberCharacters(const QString& s)
{
    for (QChar c : s) {
        if (!IsDigit(c) && c != u'.' && c != u'-')
            return false;
    }
    return true;
}

QString Digits(const QString& s)
{
    QString digits;
    for (QChar c : s) {
        if (IsDigit(c))
            digits.append(c);
    }
    return digits;
}

// The digits read as a decimal number divided by 10^scale. Read through the decimal text so that
// neither the number nor the power of ten can overflow, however long the text is; the text is
// built on the stack, as every result frame of the installation comes through here.
double ScaledDigits(const QString& digits, qsizetype scale)
{
    QVarLengthArray<char, 64> text;
    for (QChar c : digits)
        text.append(char(c.unicode()));
    text.append("e-", 2);
    char exponent[24];
    const std::to_chars_result written =
        std::to_chars(exponent, exponent + sizeof exponent, (long long)scale);
    text.append(exponent, written.ptr - exponent);
    double value = 0;
    const std::from_chars_result read =
        std::from_chars(text.data(), text.data() + text.size(), value);
    // Beyond the range of a double the Qt conversion decides, as it always did.
    if (read.ec == std::errc::result_out_of_range)
        return QString::fromLatin1(text.data(), text.size()).toDouble();
    return value;
}

// An optional leading minus sign and decimal digits; wider than 32 bits where the text is.
double IntegerValue(const QString& s)
{
    const bool negative = s.startsWith(u'-');
    const QString digits = negative ? s.mid(1) : s;
    if (digits.isEmpty() || Digits(digits).size() != digits.size())
        throw EConvertError(QString::fromUtf8(SNotAnInteger).arg(s));
    const double value = ScaledDigits(digits, 0);
    return negative ? -value : value;
}

} // namespace

double ParseNumberText(const QString& text)
{
    const QString s = Normalised(text);
    if (s.isEmpty() || !HoldsOnlyNumberCharacters(s))
        return 0;
    const qsizetype lastPoint = s.lastIndexOf(u'.') + 1; // 1-based, 0 when there is none
    qsizetype firstNonZero = 0;
    for (qsizetype i = 0; i < s.size() && firstNonZero == 0; ++i) {
        if (s[i] >= u'1' && s[i] <= u'9')
            firstNonZero = i + 1;
    }
    if (firstNonZero == 0)
        return 0;
    const QString digits = Digits(s);
    const qsizetype scale = s.size() - lastPoint;
    if (s.startsWith(u'-'))
        return lastPoint == 0 ? IntegerValue(s) : -ScaledDigits(digits, scale);
    // Without a point, a text that does not start with a non-zero digit is read as all fraction:
    // "05" is 0.05.
    if (lastPoint == 0 && firstNonZero == 1)
        return IntegerValue(s);
    return ScaledDigits(digits, scale);
}

QString TableNameFromFile(const QString& path)
{
    // '/' separates directories on this system as '\' and the drive colon do in the paths the
    // export dialog wrote originally.
    qsizetype start = 0;
    for (qsizetype i = path.size(); i > 0; --i) {
        const QChar c = path[i - 1];
        if (c == u'\\' || c == u':' || c == u'/') {
            start = i;
            break;
        }
    }
    const QString name = path.mid(start);
    const qsizetype point = name.lastIndexOf(u'.');
    return point < 0 ? name : name.left(point);
}

QString NumberToText(double x)
{
    if (!std::isfinite(x))
        return QString::number(x);
    // 15 significant digits as "d.dddddddddddddde±x": the digits, then the exponent. to_chars,
    // unlike printf, never takes its decimal point from the C locale (which Qt sets from the
    // user's environment: a Russian desktop would write a comma).
    char buffer[40];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 14);
    const QByteArray scientific(buffer, written.ptr - buffer);
    const qsizetype e = scientific.indexOf('e');
    QByteArray digits = scientific.left(e);
    const bool negative = digits.startsWith('-');
    digits.replace("-", "").replace(".", "");
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    if (digits == "0")
        return QStringLiteral("0");
    const int exponent = scientific.mid(e + 1).toInt();
    QByteArray text;
    if (exponent < 0) {
        text = "0." + QByteArray(-exponent - 1, '0') + digits;
    } else if (exponent + 1 >= digits.size()) {
        text = digits + QByteArray(exponent + 1 - digits.size(), '0');
    } else {
        text = digits.left(exponent + 1) + "." + digits.mid(exponent + 1);
    }
    return QString::fromLatin1(negative ? "-" + text : text);
}

} // namespace shared
