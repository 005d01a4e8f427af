/*
 * Turns the Windows-style calls into termios, ioctl, read, write and poll calls on a file
 * descriptor. CreateFile opens, locks and prepares the device and enters it in one process-wide
 * table; CloseHandle takes it out again. The calls in between first look their handle up there and
 * work on a copy of the entry, so the table's mutex is not held during device I/O. A failed lookup
 * has already set the error, so callers simply return FALSE.
 */
#include "platform/winapi/serial_comm.h"

#include "platform/winapi/comm_devices.h"
#include "platform/winapi/detail/line_settings.h"
#include "platform/winapi/settings_store.h"

#include <QDeadlineTimer>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using serial_detail::LineParity;
using serial_detail::LineSettings;

namespace {

// Copying a Port does not duplicate the descriptor, and destroying one does not close it: closing
// is left to CloseHandle, or to CreateFile when the setup fails.
struct Port {
    int Descriptor = -1;
    QString Device;
    // All zero until SetCommTimeouts, so writes on a new port wait without limit.
    COMMTIMEOUTS Timeouts;
};

// The open ports by handle. Ids count up from 1 and are never reused.
class PortTable {
public:
    // The id itself becomes the handle's pointer value and is never dereferenced. Starting at 1
    // keeps handles distinct from null.
    HANDLE Add(const Port& port)
    {
        std::lock_guard lock(FMutex);
        const quintptr id = FNextId++;
        FPorts.emplace(id, port);
        return reinterpret_cast<HANDLE>(id);
    }

    // The port of a handle; nothing, and ERROR_INVALID_HANDLE, for a handle that is not open.
    std::optional<Port> Find(HANDLE handle)
    {
        std::lock_guard lock(FMutex);
        const Port* port = Lookup(handle);
        // A copy, because a pointer into the map would dangle once another thread erased the entry
        // after the lock is released.
        return port ? std::optional<Port>(*port) : std::nullopt;
    }

    // As Find, and forgets the handle.
    std::optional<Port> Take(HANDLE handle)
    {
        // Lookup and erase share one lock, so two closes of the same handle cannot both receive
        // the descriptor; the second gets ERROR_INVALID_HANDLE.
        std::lock_guard lock(FMutex);
        const Port* port = Lookup(handle);
        if (!port)
            return std::nullopt;
        // Copied before the erase destroys the entry that port points to.
        const Port taken = *port;
        FPorts.erase(reinterpret_cast<quintptr>(handle));
        return taken;
    }

    // Changes the stored entry, not a copy. A write already running keeps the deadline it worked
    // out at its start.
    bool SetTimeouts(HANDLE handle, const COMMTIMEOUTS& timeouts)
    {
        std::lock_guard lock(FMutex);
        Port* port = Lookup(handle);
        if (port)
            port->Timeouts = timeouts;
        return port;
    }

private:
    // Called with the mutex held.
    Port* Lookup(HANDLE handle)
    {
        const auto it = FPorts.find(reinterpret_cast<quintptr>(handle));
        if (it != FPorts.end())
            return &it->second;
        SetLastError(ERROR_INVALID_HANDLE, QStringLiteral("The handle is invalid"));
        return nullptr;
    }

    std::mutex FMutex;
    std::map<quintptr, Port> FPorts;
    quintptr FNextId = 1;
};

PortTable& Ports()
{
    static PortTable table;
    return table;
}

// Returns FALSE so that a caller can record the error and leave in one statement. The error is
// passed as a value because later system calls may overwrite errno.
BOOL Failed(int error, const Port& port)
{
    SetLastErrorFromErrno(error, port.Device);
    return FALSE;
}

BOOL InvalidParameter(const QString& text)
{
    SetLastError(ERROR_INVALID_PARAMETER, text);
    return FALSE;
}

// Neither flag set falls through to O_RDONLY, so an access of 0 still opens the device for
// reading.
int AccessFlags(DWORD desiredAccess)
{
    const bool read = desiredAccess & GENERIC_READ;
    const bool write = desiredAccess & GENERIC_WRITE;
    return read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
}

// The lock keeps out our other programs even where the terminal's own exclusive mode does not
// (it does not bind a privileged user); it goes with the descriptor.
int TakeExclusively(int descriptor)
{
    // LOCK_NB makes a held lock fail at once instead of waiting. It is reported as EBUSY, which is
    // also what open gives for a terminal in exclusive mode, so both refusals end in the same
    // error.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? EBUSY : errno;
    // A device that is not a terminal has the file lock alone.
    if (isatty(descriptor) && ioctl(descriptor, TIOCEXCL) != 0)
        return errno;
    return 0;
}

// The device path of a port name, or "" with the error set.
QString DevicePathOf(const QString& portName)
{
    try {
        const QString path = CommDevicePath(portName);
        if (path.isEmpty())
            SetLastError(ERROR_FILE_NOT_FOUND,
                         QStringLiteral("No device is known as \"%1\"").arg(portName));
        return path;
    } catch (const ERegistryException& e) {
        // A call of this shape reports its failure and does not throw.
        SetLastError(ERROR_GEN_FAILURE, e.Message());
        return QString();
    }
}

// Why the line settings cannot be applied; "" when they can.
QString RefusalOf(const DCB& dcb)
{
    if (dcb.BaudRate == 0)
        return QStringLiteral("A baud rate of 0 is not possible");
    if (dcb.ByteSize < 5 || dcb.ByteSize > 8)
        return QStringLiteral("A byte size of %1 bits is not possible: 5 to 8 bits")
            .arg(dcb.ByteSize);
    // BYTE is unsigned, so the upper bound is enough; SetCommState relies on it when it casts the
    // value to LineParity.
    if (dcb.Parity > SPACEPARITY)
        return QStringLiteral("Unknown parity %1").arg(dcb.Parity);
    if (dcb.StopBits == ONE5STOPBITS)
        return QStringLiteral("One and a half stop bits are not supported here: use one or two");
    if (dcb.StopBits != ONESTOPBIT && dcb.StopBits != TWOSTOPBITS)
        return QStringLiteral("Unknown stop bits %1").arg(dcb.StopBits);
    return QString();
}

QDeadlineTimer WriteDeadline(const COMMTIMEOUTS& timeouts, DWORD bytes)
{
    // Widened to 64 bits before multiplying. With a multiplier of 10, a constant of 500 and 20
    // bytes the limit is 700 ms.
    const qint64 total =
        qint64(timeouts.WriteTotalTimeoutMultiplier) * bytes + timeouts.WriteTotalTimeoutConstant;
    // Needs its own case, as a total of 0 would give a deadline that has already expired.
    if (timeouts.WriteTotalTimeoutMultiplier == 0 && timeouts.WriteTotalTimeoutConstant == 0)
        return QDeadlineTimer(QDeadlineTimer::Forever);
    return QDeadlineTimer(total);
}

} // namespace

HANDLE CreateFile(const QString& FileName, DWORD DesiredAccess, DWORD /*ShareMode*/,
                  void* /*SecurityAttributes*/, DWORD CreationDisposition,
                  DWORD /*FlagsAndAttributes*/, HANDLE /*TemplateFile*/)
{
    if (CreationDisposition != OPEN_EXISTING) {
        InvalidParameter(QStringLiteral("A device can only be opened as an existing one"));
        return INVALID_HANDLE_VALUE;
    }
    const QString path = DevicePathOf(FileName);
    if (path.isEmpty())
        return INVALID_HANDLE_VALUE;
    // O_NONBLOCK keeps open from waiting for a carrier and makes idle reads and full writes return
    // EAGAIN, which ReadFile and WriteFile depend on. O_NOCTTY stops the device becoming the
    // controlling terminal, and O_CLOEXEC stops a program we execute from inheriting the
    // descriptor and its lock.
    const Port port{::open(QFile::encodeName(path).constData(),
                           AccessFlags(DesiredAccess) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC),
                    path,
                    {}};
    if (port.Descriptor < 0) {
        Failed(errno, port);
        return INVALID_HANDLE_VALUE;
    }
    // Locking comes before raw mode, so a port in use elsewhere does not have its line settings
    // changed.
    int error = TakeExclusively(port.Descriptor);
    if (!error && isatty(port.Descriptor))
        error = serial_detail::MakeRaw(port.Descriptor);
    if (error) {
        ::close(port.Descriptor);
        Failed(error, port);
        return INVALID_HANDLE_VALUE;
    }
    return Ports().Add(port);
}

BOOL CloseHandle(HANDLE Handle)
{
    // The handle is gone from here on, even when the close below fails.
    const std::optional<Port> port = Ports().Take(Handle);
    if (!port)
        return FALSE;
    // A pseudo-terminal keeps its exclusive mode after the last close while its other side
    // stays open; without this, the port could not be opened again.
    if (isatty(port->Descriptor))
        ioctl(port->Descriptor, TIOCNXCL);
    return ::close(port->Descriptor) == 0 ? TRUE : Failed(errno, *port);
}

BOOL SetCommState(HANDLE Handle, const DCB* Dcb)
{
    const std::optional<Port> port = Ports().Find(Handle);
    if (!port)
        return FALSE;
    if (const QString refusal = RefusalOf(*Dcb); !refusal.isEmpty())
        return InvalidParameter(refusal);
    // RefusalOf has left only one or two stop bits, so a bool can carry them.
    const LineSettings settings{Dcb->BaudRate, Dcb->ByteSize, LineParity(Dcb->Parity),
                                Dcb->StopBits == TWOSTOPBITS};
    const int error = serial_detail::ApplyLineSettings(port->Descriptor, settings);
    return error ? Failed(error, *port) : TRUE;
}

BOOL GetCommState(HANDLE Handle, DCB* Dcb)
{
    const std::optional<Port> port = Ports().Find(Handle);
    if (!port)
        return FALSE;
    LineSettings settings;
    if (const int error = serial_detail::ReadLineSettings(port->Descriptor, settings))
        return Failed(error, *port);
    // Dcb is written only after a successful read, and DCBlength stays as the caller set it.
    Dcb->BaudRate = settings.BaudRate;
    Dcb->ByteSize = BYTE(settings.ByteSize);
    Dcb->Parity = BYTE(settings.Parity);
    Dcb->StopBits = settings.TwoStopBits ? TWOSTOPBITS : ONESTOPBIT;
    return TRUE;
}

BOOL SetCommTimeouts(HANDLE Handle, const COMMTIMEOUTS* Timeouts)
{
    return Ports().SetTimeouts(Handle, *Timeouts) ? TRUE : FALSE;
}

BOOL SetupComm(HANDLE Handle, DWORD /*InQueue*/, DWORD /*OutQueue*/)
{
    // The lookup only makes an invalid handle fail.
    return Ports().Find(Handle) ? TRUE : FALSE;
}

BOOL SetCommMask(HANDLE Handle, DWORD /*EventMask*/)
{
    return Ports().Find(Handle) ? TRUE : FALSE;
}

BOOL EscapeCommFunction(HANDLE Handle, DWORD Function)
{
    const std::optional<Port> port = Ports().Find(Handle);
    if (!port)
        return FALSE;
    if (Function != SETDTR && Function != CLRDTR)
        return InvalidParameter(QStringLiteral("Unknown comm function %1").arg(Function));
    // TIOCMBIS and TIOCMBIC change just the bits given here, so the other modem lines, such as
    // RTS, keep their state.
    int lines = TIOCM_DTR;
    if (ioctl(port->Descriptor, Function == SETDTR ? TIOCMBIS : TIOCMBIC, &lines) == 0)
        return TRUE;
    // Saved first, since isatty may overwrite errno. The isatty test is needed because ENOTTY also
    // comes from a device that is no terminal at all, and that remains a failure.
    const int error = errno;
    const bool noModemLines = (error == ENOTTY || error == EINVAL) && isatty(port->Descriptor);
    return noModemLines ? TRUE : Failed(error, *port);
}

BOOL PurgeComm(HANDLE Handle, DWORD Flags)
{
    const std::optional<Port> port = Ports().Find(Handle);
    if (!port)
        return FALSE;
    if (Flags & ~(PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR))
        return InvalidParameter(QStringLiteral("Unknown purge flags %1").arg(Flags));
    const bool output = Flags & PURGE_TXCLEAR;
    const bool input = Flags & PURGE_RXCLEAR;
    if (!output && !input)
        return TRUE;
    // Flags 0x000C clear both queues in one call; 0x0005 clears only the output, its abort bit
    // being ignored.
    const int queue = output && input ? TCIOFLUSH : output ? TCOFLUSH : TCIFLUSH;
    return tcflush(port->Descriptor, queue) == 0 ? TRUE : Failed(errno, *port);
}

BOOL FlushFileBuffers(HANDLE Handle)
{
    const std::optional<Port> port = Ports().Find(Handle);
    if (!port)
        return FALSE;
    // The write time-outs do not limit this wait.
    return tcdrain(port->Descriptor) == 0 ? TRUE : Failed(errno, *port);
}

BOOL ClearCommError(HANDLE Handle, DWORD* Errors, COMSTAT* Stat)
{
    const std::optional<Port> port = Ports().Find(Handle);
    if (!port)
        return FALSE;
    int input = 0;
    int output = 0;
    if (ioctl(port->Descriptor, FIONREAD, &input) != 0 ||
        ioctl(port->Descriptor, TIOCOUTQ, &output) != 0)
        return Failed(errno, *port);
    // A line whose far end is gone (a device unplugged, the master of a pseudo-terminal closed)
    // is only told by the descriptor's hang-up or error flags once all input is read.
    pollfd watched = {port->Descriptor, POLLIN, 0};
    // The zero time-out asks for the present state without waiting. With 5 bytes still queued the
    // check is skipped and the call succeeds, so the reader can fetch them first.
    if (input == 0 && poll(&watched, 1, 0) > 0 && (watched.revents & (POLLHUP | POLLERR)))
        return Failed(EIO, *port);
    if (Errors)
        *Errors = 0;
    if (Stat)
        *Stat = {DWORD(input), DWORD(output)};
    return TRUE;
}

BOOL ReadFile(HANDLE Handle, void* Buffer, DWORD ToRead, DWORD* Read)
{
    // Cleared before the handle is checked, so a failed call leaves no stale count.
    if (Read)
        *Read = 0;
    const std::optional<Port> port = Ports().Find(Handle);
    if (!port)
        return FALSE;
    ssize_t count;
    do
        count = ::read(port->Descriptor, Buffer, ToRead);
    while (count < 0 && errno == EINTR);
    // EAGAIN means that nothing has arrived: a success with Read at 0.
    if (count < 0)
        return errno == EAGAIN ? TRUE : Failed(errno, *port);
    if (Read)
        *Read = DWORD(count);
    return TRUE;
}

BOOL WriteFile(HANDLE Handle, const void* Buffer, DWORD ToWrite, DWORD* Written)
{
    if (Written)
        *Written = 0;
    const std::optional<Port> port = Ports().Find(Handle);
    if (!port)
        return FALSE;
    // One deadline covers the whole call, so repeated waits share the same allowance instead of
    // each starting afresh.
    const QDeadlineTimer deadline = WriteDeadline(port->Timeouts, ToWrite);
    const char* bytes = static_cast<const char*>(Buffer);
    DWORD done = 0;
    while (done < ToWrite) {
        const ssize_t count = ::write(port->Descriptor, bytes + done, ToWrite - done);
        if (count > 0) {
            done += DWORD(count);
            // Updated after each piece, so the count is right however the loop ends: if 60 of 100
            // bytes fit before the time-out, the call returns TRUE with Written at 60.
            if (Written)
                *Written = done;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return Failed(errno, *port);
        // Without a limit remainingTime is -1, which poll takes as waiting indefinitely; after
        // expiry it is 0 and poll returns at once. An interrupted poll goes round the loop again
        // with the time left.
        pollfd wait{port->Descriptor, POLLOUT, 0};
        // A time-out ends the write with what went out, as a successful one.
        if (poll(&wait, 1, int(deadline.remainingTime())) == 0)
            break;
    }
    return TRUE;
}

// The table keeps the descriptor: the caller must not close it, and it is valid only until
// CloseHandle.
int CommDescriptor(HANDLE Handle)
{
    const std::optional<Port> port = Ports().Find(Handle);
    return port ? port->Descriptor : -1;
}
