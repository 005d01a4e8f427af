#pragma once
// The frames the installation sends: a source byte ("0" + source code), the text, a zero byte.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace simulator {

// Source codes: display texts below 9, results and errors 8, the status byte 12 ("<").
constexpr int DisplaySource = 1;
constexpr int ResultSource = 8;
constexpr int StatusSource = 12;

enum class Wiring { ThreeWire, FourWire, NewReactiveThreeWire };

QByteArray MakeFrame(int source, const QByteArray& text);
// A display text (source 1), written in display code.
QByteArray MakeDisplayFrame(const QString& text);
// A result or error text (source 8), written in display code.
QByteArray MakeResultFrame(const QString& text);
// A status byte 0 is itself the zero byte that ends the frame: "<" and the zero byte.
QByteArray MakeStatusFrame(std::uint8_t status);
// An installation error, "ERR<n>" with the place mark "C<p> " in front when place is 1 to 3.
QByteArray MakeErrorFrame(int number, int place = 0);

// Bit 0 four-wire, bit 1 active energy, bit 2 clear for the new reactive three-wire mode. The
// unused high bits hold "0" so that the byte is printable and never the zero byte or "Y".
std::uint8_t StatusByte(Wiring wiring, bool active);

} // namespace simulator
