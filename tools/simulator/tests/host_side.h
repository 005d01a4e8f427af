#pragma once
// The host's side of the line, as the tests need it: its key encoding, a reading of the display
// code written down independently of the simulator, and a serial port on the slave side.
#include <QByteArray>
#include <QString>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace simulator::testing {

// What each byte from "0" to "X" shows on the installation's display.
inline const char16_t* DisplayTable()
{
    return u"0123456789ABCDEF ,-CLUPYLTR\u041F~_=*@=IRNS-\u0427H";
}

inline QString DecodeDisplay(const QByteArray& bytes)
{
    QString text;
    for (const char c : bytes)
        text += c >= '0' && c <= 'X' ? QChar(DisplayTable()[c - '0']) : QChar(uchar(c));
    return text;
}

// The host's encoding of a command text: "-" is ";", "." is ":", "*" is dropped.
inline QByteArray HostKeys(const QByteArray& command)
{
    QByteArray keys;
    for (const char c : command)
        if (c != '*')
            keys.append(c == '-' ? ';' : c == '.' ? ':' : c);
    return keys;
}

// One received frame: its source code and its text (the zero byte removed).
struct Frame {
    int Source = -1;
    QByteArray Text;
    QString Shown() const { return DecodeDisplay(Text); }
};

// The slave side opened like the bench opens its serial port.
class HostPort {
public:
    explicit HostPort(const QString& path)
        : FHandle(::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
    }
    ~HostPort() { ::close(FHandle); }
    HostPort(const HostPort&) = delete;
    HostPort& operator=(const HostPort&) = delete;

    bool IsOpen() const { return FHandle >= 0; }

    // Keys one byte at a time, as the host writes them.
    void Press(const QByteArray& keys)
    {
        for (const char c : keys)
            WriteAll(QByteArray(1, c));
    }
    void WriteAll(const QByteArray& bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(FHandle, bytes.constData() + done, bytes.size() - done);
            if (n > 0)
                done += n;
            else
                WaitFor(POLLOUT, 1000);
        }
    }

    // The next byte, or nothing within `timeoutMs`.
    std::optional<char> ReadByte(int timeoutMs)
    {
        if (FBuffer.isEmpty()) {
            if (!WaitFor(POLLIN, timeoutMs))
                return std::nullopt;
            char chunk[256];
            const ssize_t n = ::read(FHandle, chunk, sizeof chunk);
            if (n <= 0)
                return std::nullopt;
            FBuffer.append(chunk, n);
        }
        const char byte = FBuffer.front();
        FBuffer.remove(0, 1);
        return byte;
    }

    // Bytes up to and with the next zero byte, or nothing within `timeoutMs`.
    std::optional<QByteArray> ReadRaw(int timeoutMs = 3000)
    {
        QByteArray bytes;
        while (const std::optional<char> byte = ReadByte(timeoutMs)) {
            bytes.append(*byte);
            if (*byte == '\0')
                return bytes;
        }
        return std::nullopt;
    }

    std::optional<Frame> ReadFrame(int timeoutMs = 3000)
    {
        const std::optional<QByteArray> raw = ReadRaw(timeoutMs);
        if (!raw || raw->size() < 2)
            return std::nullopt;
        return Frame{raw->at(0) - '0', raw->mid(1, raw->size() - 2)};
    }

    // Frames until one shows `text`; that one, or nothing within `timeoutMs` for each frame.
    std::optional<Frame> ReadUntilShown(const QString& text, int timeoutMs = 3000)
    {
        while (const std::optional<Frame> frame = ReadFrame(timeoutMs))
            if (frame->Source < 9 && frame->Shown().contains(text))
                return frame;
        return std::nullopt;
    }

private:
    bool WaitFor(short events, int timeoutMs)
    {
        pollfd fd{FHandle, events, 0};
        return ::poll(&fd, 1, timeoutMs) > 0;
    }

    int FHandle = -1;
    QByteArray FBuffer;
};

} // namespace simulator::testing
