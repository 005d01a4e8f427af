/*
 * Translates between LineSettings and the kernel's termios2 record. A device is changed by reading
 * its present record, altering the bits concerned and writing it back, so whatever SetRawFlags and
 * SetFormat do not touch stays as the device had it. FormatFlags supplies the bits that SetFormat
 * puts in, and SettingsOf takes them apart again. A failed ioctl ends the operation, and its errno
 * is returned.
 */
#include "platform/winapi/detail/line_settings.h"

#include <asm/termbits.h>
#include <cerrno>
#include <sys/ioctl.h>

namespace serial_detail {
namespace {

struct StandardRate {
    uint32_t Rate;
    tcflag_t Code;
};

// Rates with a classic speed code; any other rate goes as a number (BOTHER), which some readers
// of the settings do not understand, so the classic code is used wherever one exists.
constexpr StandardRate StandardRates[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600}};

// BOTHER tells the kernel to take the rate from c_ospeed: 9600 becomes B9600, while 250000 becomes
// BOTHER and needs the number that SetFormat stores.
tcflag_t SpeedCode(uint32_t rate)
{
    for (const StandardRate& standard : StandardRates)
        if (standard.Rate == rate)
            return standard.Code;
    return BOTHER;
}

// The reverse of SpeedCode: BOTHER is not in the table, so such a rate is read from c_ospeed.
uint32_t RateOf(const termios2& t)
{
    const tcflag_t code = t.c_cflag & CBAUD;
    for (const StandardRate& standard : StandardRates)
        if (standard.Code == code)
            return standard.Rate;
    return t.c_ospeed;
}

void SetRawFlags(termios2& t)
{
    t.c_iflag &=
        ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~CRTSCTS;
    t.c_cflag |= CREAD | CLOCAL;
    // With both at zero a read returns at once with whatever has arrived, even nothing.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

// The old bits have to go first because FormatFlags is merged in with an OR: CS5 is zero, so a
// leftover CS8 would win over it.
void SetFormat(termios2& t, const LineSettings& settings)
{
    // Without an input speed code of its own, the input runs at the output rate.
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT) | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    t.c_cflag |= FormatFlags(settings);
    t.c_ispeed = t.c_ospeed = settings.BaudRate;
}

LineSettings SettingsOf(const termios2& t)
{
    LineSettings settings;
    settings.BaudRate = RateOf(t);
    switch (t.c_cflag & CSIZE) {
    case CS5:
        settings.ByteSize = 5;
        break;
    case CS6:
        settings.ByteSize = 6;
        break;
    case CS7:
        settings.ByteSize = 7;
        break;
    default:
        settings.ByteSize = 8;
    }
    // Without PARENB the parity stays None, even if PARODD is set.
    if (t.c_cflag & PARENB) {
        const bool odd = t.c_cflag & PARODD;
        if (t.c_cflag & CMSPAR)
            settings.Parity = odd ? LineParity::Mark : LineParity::Space;
        else
            settings.Parity = odd ? LineParity::Odd : LineParity::Even;
    }
    settings.TwoStopBits = t.c_cflag & CSTOPB;
    return settings;
}

int Get(int descriptor, termios2& t)
{
    return ioctl(descriptor, TCGETS2, &t) == 0 ? 0 : errno;
}

int Set(int descriptor, const termios2& t)
{
    return ioctl(descriptor, TCSETS2, &t) == 0 ? 0 : errno;
}

} // namespace

// ByteSize must be 5 to 8 and Parity one of the enumerators, since both index tables; Parities
// follows the order of LineParity. A ByteSize of 8 picks Sizes[3], CS8, and Even picks
// Parities[2], PARENB alone.
uint32_t FormatFlags(const LineSettings& Settings)
{
    static constexpr tcflag_t Sizes[] = {CS5, CS6, CS7, CS8};
    static constexpr tcflag_t Parities[] = {0, PARENB | PARODD, PARENB, PARENB | CMSPAR | PARODD,
                                            PARENB | CMSPAR};
    return SpeedCode(Settings.BaudRate) | Sizes[Settings.ByteSize - 5] |
           Parities[int(Settings.Parity)] | (Settings.TwoStopBits ? CSTOPB : 0);
}

int MakeRaw(int Descriptor)
{
    termios2 t{};
    if (const int error = Get(Descriptor, t))
        return error;
    SetRawFlags(t);
    return Set(Descriptor, t);
}

int ApplyLineSettings(int Descriptor, const LineSettings& Settings)
{
    termios2 t{};
    if (const int error = Get(Descriptor, t))
        return error;
    SetRawFlags(t);
    SetFormat(t, Settings);
    return Set(Descriptor, t);
}

int ReadLineSettings(int Descriptor, LineSettings& Settings)
{
    termios2 t{};
    if (const int error = Get(Descriptor, t))
        return error;
    Settings = SettingsOf(t);
    return 0;
}

} // namespace serial_detail
