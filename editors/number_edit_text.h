#pragma once
// The text routines of the number edit: which texts are numbers, the normalised form of a typed or
// pasted number (either separator taken for the decimal one, thousand separators dropped), the
// thousand separators put back while typing, the editing pattern that belongs to a display format,
// and the limits of a value.
#include <QString>

// Only '+', '-', digits, 'E'/'e' and the decimal separator; a lone sign reads as 0.
bool IsValidNumberText(const QString& Text, double& Value);
QString NormalizeNumberText(const QString& Text);
QString InsertThousandSeparators(const QString& Text, bool Group);
// A pasted fragment in normalised form. A thousand separator that is ',' or '.' counts as one only
// where the fragment groups its digits in threes and is thus no decimal number: with a decimal
// separator after the groups, or in an edit that groups its own text (EditGroups). Anywhere else
// it is the decimal separator, as typed.
QString PastedNumberText(const QString& Text, bool EditGroups);
// ",#." and one '0' per currency decimal of the format settings.
QString CurrencyEditFormat();
// The digits pattern of a display format's first section, without quoted texts and units.
QString EditFormatFromDisplayFormat(const QString& Format);
// Min = Max: no limit; Min < Max: both; Min > Max: only the one of the two that is not 0.
double ClampNumberEh(double Value, double Min, double Max);
