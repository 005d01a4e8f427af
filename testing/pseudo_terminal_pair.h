#pragma once
// A pseudo-terminal for the serial port tests: the test holds the master side (the far end of
// the line) and a descriptor of its own on the slave side, opened before the port is, to read
// the slave's settings independently of the code under test. Port names are pointed at the
// slave through the device map of a settings store in a temporary directory.
#include "platform/winapi/comm_devices.h"
#include "platform/winapi/settings_store.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

class PseudoTerminalPair {
public:
    PseudoTerminalPair()
    {
        SettingsStore::SetDirectoryForTests(FSettings.path());
        FMaster = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (FMaster < 0 || grantpt(FMaster) != 0 || unlockpt(FMaster) != 0)
            return;
        FSlavePath = QString::fromLocal8Bit(ptsname(FMaster));
        FSlave = ::open(ptsname(FMaster), O_RDWR | O_NOCTTY | O_NONBLOCK);
    }
    ~PseudoTerminalPair()
    {
        ::close(FSlave);
        ::close(FMaster);
        SettingsStore::SetDirectoryForTests(QString());
    }
    PseudoTerminalPair(const PseudoTerminalPair&) = delete;
    PseudoTerminalPair& operator=(const PseudoTerminalPair&) = delete;

    bool IsOpen() const { return FSettings.isValid() && FMaster >= 0 && FSlave >= 0; }
    const QString& SlavePath() const { return FSlavePath; }
    int Master() const { return FMaster; }

    // Points a port name at the slave side.
    void MapPort(const QString& portName) const { SetCommDevicePath(portName, FSlavePath); }

    termios SlaveSettings() const
    {
        termios t{};
        EXPECT_EQ(tcgetattr(FSlave, &t), 0);
        return t;
    }
    void SetSlaveSettings(const termios& t) const { EXPECT_EQ(tcsetattr(FSlave, TCSANOW, &t), 0); }

    // The far end of the line goes away: the port sees a hang-up.
    void HangUp()
    {
        ::close(FMaster);
        FMaster = -1;
    }
    // Sends bytes to the port from the far end.
    void Send(const QByteArray& bytes) const
    {
        ASSERT_EQ(::write(FMaster, bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    // The bytes the port sent, once count of them have arrived (fewer after timeoutMs).
    QByteArray Receive(int count, int timeoutMs = 1000) const
    {
        QByteArray bytes;
        const QDeadlineTimer deadline(timeoutMs);
        while (bytes.size() < count && WaitReadable(FMaster, deadline)) {
            char chunk[256];
            const ssize_t n = ::read(FMaster, chunk, sizeof chunk);
            if (n > 0)
                bytes.append(chunk, n);
        }
        return bytes;
    }

    // Waits until count bytes wait at descriptor (the port's side): the line delivers them a
    // moment after they are sent. False after a second.
    static bool WaitForInput(int descriptor, int count)
    {
        const QDeadlineTimer deadline(1000);
        int waiting = 0;
        while (ioctl(descriptor, FIONREAD, &waiting) == 0 && waiting < count) {
            if (deadline.hasExpired())
                return false;
            usleep(1000);
        }
        return waiting >= count;
    }

private:
    static bool WaitReadable(int descriptor, const QDeadlineTimer& deadline)
    {
        pollfd wait{descriptor, POLLIN, 0};
        return poll(&wait, 1, int(deadline.remainingTime())) > 0;
    }

    QTemporaryDir FSettings;
    int FMaster = -1;
    int FSlave = -1;
    QString FSlavePath;
};
