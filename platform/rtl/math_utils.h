#pragma once
// Rounding and integer scaling with the classic results.
#include <QtGlobal>

// Nearest integer, halves to the even neighbour. EMathError for NaN, infinities and values out of
// the 64-bit range.
qint64 Round(double value);
// Toward zero, with the same errors as Round.
qint64 Trunc(double value);
// The integer part and the fraction, both with the sign of the value.
double Int(double value);
double Frac(double value);
// value * numerator / denominator with a 64-bit intermediate, rounded to the nearest integer
// (halves away from zero); -1 when the denominator is 0 or the result does not fit in an int.
int MulDiv(int value, int numerator, int denominator);
