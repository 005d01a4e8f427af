#pragma once
// The protocol number that both programs raise after a built protocol when the operator asked for
// it ("eautoInc"): the rule of what can be raised and the message for a number that cannot. The
// operator types it as decimal digits: whatever else reaches its edit is dropped.
#include <QChar>
#include <QString>
#include <optional>

namespace shared {

// The protocol number after a protocol: a text of decimal digits (empty counts as 0) plus one,
// as wide as it was ("05" gives "06", "099" gives "100"); nothing for any other text.
std::optional<QString> RaisedProtocolNumber(const QString& Number);
// The message for a protocol number that cannot be raised.
QString NumberNotRaisedText(const QString& Number);

// The text with everything but its decimal digits stripped.
QString ProtocolNumberDigits(const QString& Text);
// A key typed into the number: a decimal digit or backspace stays, any other becomes no key.
void FilterProtocolNumberKey(QChar& Key);

} // namespace shared
