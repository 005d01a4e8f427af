#pragma once
// The protocol number that both programs raise after a built protocol when the operator asked for
// it ("eautoInc"): the rule of what can be raised and the message for a number that cannot.
#include <QString>
#include <optional>

namespace shared {

// The protocol number after a protocol: a text of decimal digits (empty counts as 0) plus one,
// as wide as it was ("05" gives "06", "099" gives "100"); nothing for any other text.
std::optional<QString> RaisedProtocolNumber(const QString& Number);
// The message for a protocol number that cannot be raised.
QString NumberNotRaisedText(const QString& Number);

} // namespace shared
