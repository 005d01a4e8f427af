/*
 * Builds the frames sent to the host: display, result and error texts are first put into display
 * code, a status byte goes in raw, and MakeFrame adds the source byte and the closing zero.
 */
#include "tools/simulator/frames.h"

#include "tools/simulator/display_code.h"

namespace simulator {

QByteArray MakeFrame(int source, const QByteArray& text)
{
    QByteArray frame;
    frame.reserve(text.size() + 2);
    frame.append(static_cast<char>('0' + source));
    frame.append(text);
    frame.append('\0');
    return frame;
}

QByteArray MakeDisplayFrame(const QString& text)
{
    return MakeFrame(DisplaySource, EncodeDisplayText(text));
}

QByteArray MakeResultFrame(const QString& text)
{
    return MakeFrame(ResultSource, EncodeDisplayText(text));
}

QByteArray MakeStatusFrame(std::uint8_t status)
{
    return MakeFrame(StatusSource,
                     status ? QByteArray(1, static_cast<char>(status)) : QByteArray());
}

QByteArray MakeErrorFrame(int number, int place)
{
    // Any place outside 1 to 3 drops the mark; place 2 with number 5 gives "C2 ERR5".
    const QString mark = place >= 1 && place <= 3 ? QStringLiteral("C%1 ").arg(place) : QString();
    return MakeResultFrame(mark + QStringLiteral("ERR%1").arg(number));
}

// Active energy on four wires gives 0x30 | 0x01 | 0x02 | 0x04 = 0x37; the new reactive mode gives
// 0x33 whatever `active` says.
std::uint8_t StatusByte(Wiring wiring, bool active)
{
    std::uint8_t status = 0x30;
    if (wiring == Wiring::NewReactiveThreeWire)
        return status | 0x03;
    if (wiring == Wiring::FourWire)
        status |= 0x01;
    if (active)
        status |= 0x02;
    return status | 0x04;
}

} // namespace simulator
