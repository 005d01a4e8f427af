#pragma once
// The installation's display code: the bytes "0" to "X" of a display text stand for the
// characters its display shows. Decoded texts stay bytes in the installation's code page
// (Windows-1251: the Cyrillic capitals come out as 0xCF and 0xD7); DisplayTextToString turns
// them into text for the screen.
#include <QByteArray>
#include <QString>

namespace bench {

// Decodes up to the first zero byte: "0" to "X" through the display table, "." to the decimal
// separator, every other byte unchanged.
QByteArray DecodeDisplayText(const QByteArray& Bytes);
// A decoded display text (or any link text) for the screen: Windows-1251 letters, the rest
// taken as Latin-1.
QString DisplayTextToString(const QByteArray& Text);

// The mode replies that mix Cyrillic and Latin letters, as the decoding gives them: "ЧC1"
// (sensitivity) and "ПHЧ" (transducer error).
inline const QByteArray SensitivityModeReply = "\xD7"
                                               "C1";
inline const QByteArray TransducerModeReply = "\xCF"
                                              "H\xD7";

} // namespace bench
