#pragma once
// The installation's display speaks its own code: the bytes "0" to "X" stand for the characters
// of its segment display. The host decodes them; the simulator writes its display texts with the
// inverse of that table.
#include <QByteArray>
#include <QString>

namespace simulator {

// The display bytes that show `text`. A character that has a code of its own is sent as that code
// (the code equal to the character when there is one, else the lowest); characters outside the
// code range pass unchanged. Throws EConvertError for a character the display cannot show.
QByteArray EncodeDisplayText(const QString& text);

} // namespace simulator
