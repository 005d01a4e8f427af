#pragma once
// Number texts as the operator types them and the installation sends them, and table names taken
// from export file paths. Both programs share these routines.
#include <QString>

namespace shared {

// Blanks are dropped and a comma reads as a point; any character other than a digit, a point or a
// minus sign gives 0. Raises EConvertError (SNotAnInteger) for a text without a
// point that holds a minus sign after its first character ("5-", "--5").
double ParseNumberText(const QString& text);

// A number as commands and protocols write it: the shortest decimal form of at most 15
// significant digits, "." as separator, no fraction for an integer and never an exponent (the
// installation takes no exponent keys, so 1e-5 is written "0.00001").
QString NumberToText(double x);

// The file name of path without its extension (from its last point on).
QString TableNameFromFile(const QString& path);

} // namespace shared
