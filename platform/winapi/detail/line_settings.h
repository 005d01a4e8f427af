#pragma once
// The line settings of a terminal device, read and written through the kernel's second termios
// interface, which carries any baud rate as a number. Its header clashes with <termios.h>, so it
// is included by line_settings.cpp alone; these functions take plain values.
#include <cstdint>

namespace serial_detail {

// In the order of the classic parity codes 0 to 4.
enum class LineParity { None, Odd, Even, Mark, Space };

struct LineSettings {
    uint32_t BaudRate = 0;
    int ByteSize = 8; // 5 to 8
    LineParity Parity = LineParity::None;
    bool TwoStopBits = false;
};

// Puts the device into raw mode (no echo, no line editing, no character translation, no flow
// control, reads that never wait) and leaves its speed and character format as they are.
// 0 on success, otherwise the errno value.
int MakeRaw(int Descriptor);
// The control-mode bits of the character format and the speed code (the kernel's values, the
// same in either termios header).
uint32_t FormatFlags(const LineSettings& Settings);
// Raw mode with these settings. A device may keep less than it is given: a pseudo-terminal
// always runs 8 bits without parity.
int ApplyLineSettings(int Descriptor, const LineSettings& Settings);
int ReadLineSettings(int Descriptor, LineSettings& Settings);

} // namespace serial_detail
