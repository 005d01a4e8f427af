#pragma once
// Number texts as the operator types them and the installation sends them, and table names taken
// from export file paths. Both programs share these routines.
#include <QString>

namespace shared {

// Blanks are dropped and a comma reads as a point; any character other than a digit, a point or a
// minus sign gives 0. Raises EConvertError "'x' is not a valid integer value" for a text without a
// point that holds a minus sign after its first character ("5-", "--5").
double ParseNumberText(const QString& text);

// The file name of path without its extension (from its last point on).
QString TableNameFromFile(const QString& path);

} // namespace shared
