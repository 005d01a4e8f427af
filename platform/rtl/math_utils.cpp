/*
 * Rounds doubles to 64-bit integers, with ToInt64 refusing whatever does not fit, and scales ints
 * through a 64-bit product.
 */
#include "platform/rtl/math_utils.h"

#include "platform/rtl/exceptions.h"

#include <cmath>
#include <limits>

namespace {

// 2^63: the first double that no longer fits in a signed 64-bit integer.
constexpr double Int64Limit = 9223372036854775808.0;

qint64 ToInt64(double integral)
{
    // The range test is negated so that NaN, which fails both comparisons, throws as well.
    if (!(integral >= -Int64Limit && integral < Int64Limit))
        throw EMathError(QStringLiteral("Invalid floating point operation"));
    return qint64(integral);
}

} // namespace

qint64 Round(double value)
{
    // The default rounding mode rounds halves to even.
    return ToInt64(std::nearbyint(value));
}

qint64 Trunc(double value)
{
    return ToInt64(std::trunc(value));
}

double Int(double value)
{
    return std::trunc(value);
}

double Frac(double value)
{
    return value - std::trunc(value);
}

int MulDiv(int value, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const qint64 product = qint64(value) * numerator;
    qint64 quotient = product / denominator;
    // Twice the remainder against the denominator detects a half without fractions: -7 * 1 / 2
    // leaves quotient -3 and remainder -1, and becomes -4.
    const qint64 remainder = product % denominator;
    if (2 * std::abs(remainder) >= std::abs(qint64(denominator)))
        quotient += (product < 0) == (denominator < 0) ? 1 : -1;
    if (quotient < std::numeric_limits<int>::min() || quotient > std::numeric_limits<int>::max())
        return -1;
    return int(quotient);
}
