/*
 * Checks the serial port calls against a pseudo-terminal pair: the code under test opens the slave
 * side as a port, and the test plays the device at the far end. A port name must be mapped to a
 * device path before CreateFile can open it. From there tests go two ways, sending bytes in either
 * direction or reading the slave's termios flags to see what a settings call really did. Failures
 * are checked by both error number and text, since the two are set together.
 */
#include "platform/winapi/serial_comm.h"

#include "platform/winapi/detail/line_settings.h"
#include "testing/pseudo_terminal_pair.h"

#include <gtest/gtest.h>

namespace {

const QString Port = QStringLiteral("Com2");

// Opens for reading and writing with no sharing, the way the fixture and most tests use a port.
HANDLE OpenPort(const QString& name = Port)
{
    return CreateFile(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

// Holds an open port on a fresh pseudo-terminal. Tests that close FHandle themselves must store a
// new handle or INVALID_HANDLE_VALUE in it, because TearDown closes whatever it finds there.
class SerialCommTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FLine.IsOpen());
        // Comes before OpenPort, which would otherwise open the default device of that name.
        FLine.MapPort(Port);
        FHandle = OpenPort();
        ASSERT_NE(FHandle, INVALID_HANDLE_VALUE) << GetLastErrorText().toStdString();
    }
    void TearDown() override
    {
        if (FHandle != INVALID_HANDLE_VALUE)
            CloseHandle(FHandle);
    }

    // Number of received bytes waiting to be read. ClearCommError is the call that reports it, and
    // it takes no bytes out.
    DWORD InputCount()
    {
        COMSTAT stat;
        EXPECT_TRUE(ClearCommError(FHandle, nullptr, &stat));
        return stat.cbInQue;
    }
    // Sent bytes may take a moment to reach the port, so tests wait here before they count or read
    // them.
    void WaitForInput(int count)
    {
        ASSERT_TRUE(PseudoTerminalPair::WaitForInput(CommDescriptor(FHandle), count));
    }

    PseudoTerminalPair FLine;
    HANDLE FHandle = INVALID_HANDLE_VALUE;
};

TEST_F(SerialCommTest, DeviceMapGivesDefaultsAndTakesOtherDevices)
{
    EXPECT_EQ(CommDevicePath("Com2"), FLine.SlavePath());
    // An empty path drops the mapping made in SetUp, and the name falls back to its default
    // device. The different case of the name shows that case does not matter.
    SetCommDevicePath("COM2", QString());
    const std::pair<const char*, const char*> defaults[] = {{"Com1", "/dev/ttyS0"},
                                                            {"com2", "/dev/ttyS1"},
                                                            {"COM3", "/dev/ttyS2"},
                                                            {"Lpt1", "/dev/lp0"},
                                                            {"Com9", ""}};
    for (const auto& [name, path] : defaults)
        EXPECT_EQ(CommDevicePath(name), QString::fromLatin1(path)) << name;
}

TEST_F(SerialCommTest, PortIsExclusiveUntilClosed)
{
    // Exclusive use belongs to the device, not to the name, so both names must be refused while
    // FHandle is open.
    FLine.MapPort("Com1"); // another name for the same device
    for (const QString& name : {Port, QStringLiteral("Com1")}) {
        EXPECT_EQ(OpenPort(name), INVALID_HANDLE_VALUE) << name.toStdString();
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        EXPECT_EQ(GetLastErrorText(), FLine.SlavePath() + ": Device or resource busy");
    }
    ASSERT_TRUE(CloseHandle(FHandle));
    // Goes into FHandle so that TearDown closes it.
    FHandle = OpenPort("Com1");
    EXPECT_NE(FHandle, INVALID_HANDLE_VALUE) << GetLastErrorText().toStdString();
}

TEST_F(SerialCommTest, ClosedHandleFailsSafely)
{
    const HANDLE closed = FHandle;
    ASSERT_TRUE(CloseHandle(closed));
    FHandle = OpenPort(); // may not bring the old handle back to life
    ASSERT_NE(FHandle, INVALID_HANDLE_VALUE);
    char byte = 'x';
    // Starts at a value other than 0, so the check below proves that the failed WriteFile has set
    // it.
    DWORD count = 7;
    DCB dcb;
    for (const bool result :
         {bool(CloseHandle(closed)), bool(WriteFile(closed, &byte, 1, &count)),
          bool(SetCommState(closed, &dcb)), bool(ClearCommError(closed, nullptr, nullptr)),
          bool(PurgeComm(INVALID_HANDLE_VALUE, PURGE_RXCLEAR))}) {
        EXPECT_FALSE(result);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(CommDescriptor(closed), -1);
    // The byte must not have slipped through to the newly opened port either.
    EXPECT_TRUE(FLine.Receive(1, 100).isEmpty());
}

TEST(SerialCommErrors, MissingDeviceIsNamedInTheError)
{
    PseudoTerminalPair line;
    SetCommDevicePath("Com3", "/dev/no-such-port");
    EXPECT_EQ(OpenPort("Com3"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetLastErrorText(), "/dev/no-such-port: No such file or directory");

    // This name has neither a mapping nor a default device, so the text gives the port name
    // instead of a path.
    EXPECT_EQ(OpenPort("Com7"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetLastErrorText(), "No device is known as \"Com7\"");

    // Only opening an existing device makes sense for a port, so another creation mode is refused
    // as a bad parameter.
    EXPECT_EQ(CreateFile("Com1", GENERIC_READ, 0, nullptr, 1 /* CREATE_NEW */, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(SerialCommRaw, OpeningPutsTheLineIntoRawModeAndKeepsItsFormat)
{
    PseudoTerminalPair line;
    ASSERT_TRUE(line.IsOpen());
    // Starts from a line that translates, echoes and handles control characters, so that a cleared
    // flag proves the work of the open call.
    termios cooked = line.SlaveSettings();
    cooked.c_iflag |= ICRNL | IXON;
    cooked.c_oflag |= OPOST | ONLCR;
    cooked.c_lflag |= ICANON | ECHO | ISIG;
    // The old speed bits are cleared first, because the speed is a coded field and not a set of
    // independent flags.
    cooked.c_cflag = (cooked.c_cflag & ~CBAUD) | CSTOPB | PARODD | B4800;
    line.SetSlaveSettings(cooked);
    line.MapPort(Port);

    const HANDLE handle = OpenPort();
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    const termios raw = line.SlaveSettings();
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);
    // Stop bits, parity kind and speed are the format of the line, which opening must leave alone.
    EXPECT_EQ(raw.c_cflag & (CSTOPB | PARODD | CBAUD), CSTOPB | PARODD | B4800);
    // Bytes that a cooked line would translate, echo or hold back pass unchanged both ways.
    const QByteArray bytes("\r\n\x03\x11\x13\x7f", 6);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(handle, bytes.constData(), DWORD(bytes.size()), &written));
    EXPECT_EQ(line.Receive(6), bytes);
    line.Send(bytes);
    // ReadFile does not wait for bytes to arrive, so they must be there before it is called.
    ASSERT_TRUE(PseudoTerminalPair::WaitForInput(CommDescriptor(handle), 6));
    char read[16];
    DWORD count = 0;
    ASSERT_TRUE(ReadFile(handle, read, sizeof read, &count));
    EXPECT_EQ(QByteArray(read, int(count)), bytes);
    EXPECT_TRUE(line.Receive(1, 100).isEmpty()); // nothing echoed
    CloseHandle(handle);
}

TEST(SerialCommFormat, LineSettingsBecomeTheDeviceFlags)
{
    using serial_detail::LineParity;
    // Mark and space parity add CMSPAR to PARENB, and PARODD tells mark from space. The last
    // member asks for a second stop bit, which is CSTOPB.
    const struct {
        serial_detail::LineSettings Settings;
        tcflag_t Flags;
    } cases[] = {
        {{9600, 8, LineParity::None, false}, B9600 | CS8},
        {{110, 7, LineParity::Even, true}, B110 | CS7 | PARENB | CSTOPB},
        {{115200, 6, LineParity::Odd, false}, B115200 | CS6 | PARENB | PARODD},
        {{2400, 5, LineParity::Mark, false}, B2400 | CS5 | PARENB | PARODD | CMSPAR},
        {{57600, 8, LineParity::Space, true}, B57600 | CS8 | PARENB | CMSPAR | CSTOPB},
        // Rates without a speed code go as a number.
        {{14400, 8, LineParity::None, false}, CBAUDEX | CS8},
        {{256000, 7, LineParity::Space, true}, CBAUDEX | CS7 | PARENB | CMSPAR | CSTOPB},
    };
    for (const auto& c : cases)
        EXPECT_EQ(serial_detail::FormatFlags(c.Settings), c.Flags) << c.Settings.BaudRate;
}

TEST_F(SerialCommTest, LineSettingsReachTheDevice)
{
    // A pseudo-terminal keeps all but the byte size and the parity enable bit.
    const tcflag_t kept = CBAUD | PARODD | CMSPAR | CSTOPB;
    // Flags leave out the byte size and PARENB, so the 110 baud case with 7 bits and even parity
    // expects just B110 and CSTOPB.
    const struct {
        DCB Dcb;
        tcflag_t Flags;
    } cases[] = {
        {{sizeof(DCB), 9600, 8, NOPARITY, ONESTOPBIT}, B9600},
        {{sizeof(DCB), 110, 7, EVENPARITY, TWOSTOPBITS}, B110 | CSTOPB},
        {{sizeof(DCB), 2400, 5, MARKPARITY, ONESTOPBIT}, B2400 | PARODD | CMSPAR},
        {{sizeof(DCB), 14400, 8, SPACEPARITY, TWOSTOPBITS}, CBAUDEX | CMSPAR | CSTOPB},
        {{sizeof(DCB), 56000, 8, ODDPARITY, ONESTOPBIT}, CBAUDEX | PARODD},
        {{sizeof(DCB), 128000, 6, NOPARITY, ONESTOPBIT}, CBAUDEX},
        {{sizeof(DCB), 256000, 8, MARKPARITY, TWOSTOPBITS}, CBAUDEX | PARODD | CMSPAR | CSTOPB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Dcb.BaudRate);
        ASSERT_TRUE(SetCommState(FHandle, &c.Dcb)) << GetLastErrorText().toStdString();
        EXPECT_EQ(FLine.SlaveSettings().c_cflag & kept, c.Flags);
        DCB read;
        ASSERT_TRUE(GetCommState(FHandle, &read));
        // Rates sent as a number, such as 14400, must come back exactly too.
        EXPECT_EQ(read.BaudRate, c.Dcb.BaudRate);
        EXPECT_EQ(read.StopBits, c.Dcb.StopBits);
        // The answer is read from the device and not from the DCB last set: the pseudo-terminal
        // reports 8 bits without parity whatever was asked for.
        EXPECT_EQ(read.ByteSize, 8);
        EXPECT_EQ(read.Parity, NOPARITY);
    }
}

TEST_F(SerialCommTest, RefusedLineSettingsChangeNothing)
{
    // Sets a known state first. The refused cases ask for other rates, so one applied in part
    // would show in the flags.
    DCB good;
    good.BaudRate = 19200;
    good.ByteSize = 7;
    good.Parity = EVENPARITY;
    ASSERT_TRUE(SetCommState(FHandle, &good));
    const tcflag_t before = FLine.SlaveSettings().c_cflag;

    const struct {
        DCB Dcb;
        const char* Text;
    } cases[] = {
        {{sizeof(DCB), 9600, 8, NOPARITY, ONE5STOPBITS},
         "One and a half stop bits are not supported here: use one or two"},
        {{sizeof(DCB), 9600, 0, NOPARITY, ONESTOPBIT},
         "A byte size of 0 bits is not possible: 5 to 8 bits"},
        {{sizeof(DCB), 9600, 9, NOPARITY, ONESTOPBIT},
         "A byte size of 9 bits is not possible: 5 to 8 bits"},
        {{sizeof(DCB), 9600, 8, 5, ONESTOPBIT}, "Unknown parity 5"},
        {{sizeof(DCB), 9600, 8, NOPARITY, 3}, "Unknown stop bits 3"},
        {{sizeof(DCB), 0, 8, NOPARITY, ONESTOPBIT}, "A baud rate of 0 is not possible"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(SetCommState(FHandle, &c.Dcb));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(GetLastErrorText(), c.Text);
        // The whole DCB has to be checked before the device is touched, or a bad stop bit value
        // could leave a new speed behind.
        EXPECT_EQ(FLine.SlaveSettings().c_cflag, before) << c.Text;
    }
}

TEST_F(SerialCommTest, BytesTravelBothWaysAndAreCounted)
{
    // Uses each byte value once, so that control characters and zero bytes are covered in both
    // directions.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(FHandle, all.constData(), DWORD(all.size()), &written));
    EXPECT_EQ(written, 256u);
    EXPECT_TRUE(FlushFileBuffers(FHandle));
    EXPECT_EQ(FLine.Receive(256), all);

    char buffer[300];
    // Preset so that the 0 below must come from ReadFile.
    DWORD read = 99;
    ASSERT_TRUE(ReadFile(FHandle, buffer, sizeof buffer, &read)); // nothing waits: no wait
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(InputCount(), 0u);

    FLine.Send(all);
    WaitForInput(256);
    EXPECT_EQ(InputCount(), 256u);
    ASSERT_TRUE(ReadFile(FHandle, buffer, 10, &read));
    EXPECT_EQ(QByteArray(buffer, int(read)), all.left(10));
    // Reading 10 of the 256 bytes leaves 246 in the queue, and a short read must not discard the
    // rest.
    EXPECT_EQ(InputCount(), 246u);
    // The buffer holds more than the 246 bytes left; the call returns what is there instead of
    // waiting to fill it.
    ASSERT_TRUE(ReadFile(FHandle, buffer, sizeof buffer, &read));
    EXPECT_EQ(QByteArray(buffer, int(read)), all.mid(10));
}

TEST_F(SerialCommTest, PurgeDiscardsWaitingInput)
{
    FLine.Send("abc");
    WaitForInput(3);
    // The abort flags concern running transfers, so the three waiting bytes stay. Only
    // PURGE_RXCLEAR discards them.
    EXPECT_TRUE(PurgeComm(FHandle, PURGE_TXABORT | PURGE_RXABORT));
    EXPECT_EQ(InputCount(), 3u);
    EXPECT_TRUE(PurgeComm(FHandle, PURGE_TXCLEAR | PURGE_RXCLEAR));
    EXPECT_EQ(InputCount(), 0u);
    // A bit outside the known purge flags is refused.
    EXPECT_FALSE(PurgeComm(FHandle, 0x10));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(SerialCommTest, ControlCallsAreAcceptedOnAPseudoTerminal)
{
    COMMTIMEOUTS timeouts;
    timeouts.WriteTotalTimeoutConstant = 1000;
    EXPECT_TRUE(EscapeCommFunction(FHandle, SETDTR)); // no modem lines: not an error
    EXPECT_TRUE(EscapeCommFunction(FHandle, CLRDTR));
    EXPECT_TRUE(SetCommMask(FHandle, EV_RXCHAR | EV_RXFLAG | EV_TXEMPTY | EV_ERR));
    EXPECT_TRUE(SetupComm(FHandle, 300, 300));
    EXPECT_TRUE(SetCommTimeouts(FHandle, &timeouts));
    // Only the DTR functions are accepted here; another code fails as a bad parameter.
    EXPECT_FALSE(EscapeCommFunction(FHandle, 3 /* SETRTS */));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(SerialCommTest, WriteToAStuckLineEndsAtItsTimeout)
{
    // Nobody reads the far end, so the line's buffers fill up.
    COMMTIMEOUTS timeouts;
    timeouts.WriteTotalTimeoutConstant = 50;
    ASSERT_TRUE(SetCommTimeouts(FHandle, &timeouts));
    // 4 MiB, far more than the line can buffer, so the write is bound to get stuck.
    const QByteArray bytes(4 << 20, 'x');
    DWORD written = 0;
    // A timeout is not an error: the call succeeds with a short count, so callers must compare
    // written with the length they passed.
    EXPECT_TRUE(WriteFile(FHandle, bytes.constData(), DWORD(bytes.size()), &written));
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, DWORD(bytes.size()));
}

TEST_F(SerialCommTest, HangUpOfTheFarEndFailsTheQueueCountUntilClosed)
{
    EXPECT_EQ(InputCount(), 0u); // an idle line is no hang-up
    // From here the count fails instead of giving 0, so a caller can tell a lost line from a quiet
    // one.
    FLine.HangUp();
    COMSTAT stat;
    for (int look = 0; look < 2; ++look) { // told every time, not once
        EXPECT_FALSE(ClearCommError(FHandle, nullptr, &stat));
        EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
    }
    // The handle stays valid after the hang-up and still has to be closed; clearing FHandle then
    // keeps TearDown from closing it twice.
    EXPECT_TRUE(CloseHandle(FHandle));
    FHandle = INVALID_HANDLE_VALUE;
}

} // namespace
