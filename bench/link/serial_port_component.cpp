/*
 * Drives a serial port through Win32 comm calls and publishes its settings as properties. The
 * setters keep their value in a field and Open carries the fields to the device, so settings made
 * while the port is closed take effect at the next opening. On an open port a changed setting is
 * passed on at once, except the port choice, which closes the port. The line settings travel
 * together in one record, FDcb.
 */
#include "bench/link/serial_port_component.h"

#include "platform/rtl/type_registry.h"

namespace bench {

// The defaults repeat the initial values of the fields in the class; change both together.
LT_BEGIN_CLASS(TMyComm, TComponent)
    LT_PROPERTY_DEFAULT(BaudRate, GetBaudRate, SetBaudRate, BR___9600)
    LT_PROPERTY_DEFAULT(StopBits, GetStopBits, SetStopBits, SB_ONESTOPBIT)
    LT_PROPERTY_DEFAULT(ComNo, GetComNo, SetComNo, Com2)
    LT_PROPERTY_DEFAULT(Parity, GetParity, SetParity, paNone)
    LT_PROPERTY_DEFAULT(ByteSize, GetByteSize, SetByteSize, 8)
    LT_PROPERTY_DEFAULT(BufferLen, GetBufferLen, SetBufferLen, 300)
    LT_PROPERTY_DEFAULT(ReadTimeout, GetReadTimeout, SetReadTimeout, 1000)
    LT_PROPERTY_DEFAULT(WriteTimeout, GetWriteTimeout, SetWriteTimeout, 1000)
    LT_PROPERTY(OnActivate, GetOnActivate, SetOnActivate)
    LT_PROPERTY(OnDeActivate, GetOnDeActivate, SetOnDeActivate)
LT_END_CLASS

namespace {

QString DeviceName(TComNo comNo)
{
    switch (comNo) {
    case Com1:
        return QStringLiteral("Com1");
    case Com2:
        return QStringLiteral("Com2");
    case Com3:
        return QStringLiteral("Com3");
    case Lpt1:
        return QStringLiteral("Lpt1");
    }
    // A value outside the list has no device name, and Open then returns before it touches a port
    // that is already open.
    return QString();
}

} // namespace

TMyComm::TMyComm(TComponent* AOwner) : TComponent(AOwner) {}

TMyComm::~TMyComm()
{
    // A virtual call from a destructor stops at this class: an override of Close in a derived
    // class does not run here.
    Close();
}

void TMyComm::Open()
{
    const QString device = DeviceName(FComNo);
    if (device.isEmpty())
        return;
    if (Connected())
        Close();
    FHandle =
        CreateFile(device, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (!Connected())
        return;
    // SetBaudRate and SetStopBits leave the record alone while the port is closed, so it is filled
    // from the fields here, before it is applied.
    FDcb.BaudRate = DWORD(BaudRateValue());
    FDcb.ByteSize = BYTE(FByteSize);
    FDcb.Parity = BYTE(FParity);
    FDcb.StopBits = BYTE(StopBitsValue());
    ApplyLineSettings();
    EscapeCommFunction(FHandle, SETDTR);
    // Nothing waits for these events; the mask is set as the port has always been set up.
    SetCommMask(FHandle, EV_RXCHAR | EV_RXFLAG | EV_TXEMPTY | EV_ERR);
    ApplyTimeouts();
    SetupComm(FHandle, DWORD(FBufferLen), DWORD(FBufferLen));
    // Flushing before the event lets the handler start with empty queues.
    Flush();
    if (FOnActivate)
        FOnActivate(this);
}

void TMyComm::Close()
{
    // Raised while the handle is still open, so the handler can use the port a last time. It is
    // also raised when the port was already closed, and when Open reopens a connected port.
    if (FOnDeActivate && !GetComponentState().Contains(csDestroying))
        FOnDeActivate(this);
    if (Connected()) {
        Flush();
        CloseHandle(FHandle);
    }
    FHandle = INVALID_HANDLE_VALUE;
}

int TMyComm::Write(const char* Buffer, int Count)
{
    DWORD written = 0;
    if (Connected() && Count > 0)
        WriteFile(FHandle, Buffer, DWORD(Count), &written);
    return int(written);
}

int TMyComm::Read(char* Buffer, int Count)
{
    DWORD read = 0;
    if (Connected() && Count > 0)
        ReadFile(FHandle, Buffer, DWORD(Count), &read);
    return int(read);
}

int TMyComm::WriteByte(BYTE B)
{
    const char byte = char(B);
    return Write(&byte, 1);
}

BYTE TMyComm::ReadByte()
{
    // A received zero byte looks the same as no byte, so the caller has to check for waiting input
    // first.
    char byte = 0;
    Read(&byte, 1);
    return BYTE(byte);
}

void TMyComm::Flush()
{
    if (!Connected())
        return;
    // The order matters: purging first would throw away output not yet sent. Received bytes nobody
    // has read are lost either way.
    FlushFileBuffers(FHandle);
    PurgeComm(FHandle, PURGE_TXCLEAR | PURGE_RXCLEAR);
}

int TMyComm::BaudRateValue() const
{
    // Indexed by the ordinal of TBaudRate, so both lists must keep the same order: BR__19200 is 8
    // and Rates[8] is 19200.
    static constexpr int Rates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                    19200, 38400, 56000, 57600, 115200, 128000, 256000};
    const int index = int(FBaudRate);
    return index >= 0 && index < int(std::size(Rates)) ? Rates[index] : 9600;
}

int TMyComm::StopBitsValue() const
{
    switch (FStopBits) {
    case SB_ONE5STOPBITS:
        return ONE5STOPBITS;
    case SB_TWOSTOPBITS:
        return TWOSTOPBITS;
    default:
        return ONESTOPBIT;
    }
}

void TMyComm::SetBaudRate(TBaudRate Value)
{
    if (Value == FBaudRate)
        return;
    FBaudRate = Value;
    if (Connected()) {
        FDcb.BaudRate = DWORD(BaudRateValue());
        ApplyLineSettings();
    }
}

void TMyComm::SetStopBits(TStopBits Value)
{
    if (Value == FStopBits)
        return;
    FStopBits = Value;
    if (Connected()) {
        FDcb.StopBits = BYTE(StopBitsValue());
        ApplyLineSettings();
    }
}

void TMyComm::SetComNo(TComNo Value)
{
    if (Value == FComNo)
        return;
    // Closing comes before the new value is stored, so an OnDeActivate handler still sees the old
    // port.
    if (Connected())
        Close();
    FComNo = Value;
}

void TMyComm::SetParity(TParity Value)
{
    FParity = Value;
    FDcb.Parity = BYTE(Value);
    ApplyLineSettings();
}

void TMyComm::SetByteSize(int Value)
{
    FByteSize = Value;
    FDcb.ByteSize = BYTE(Value);
    ApplyLineSettings();
}

void TMyComm::SetBufferLen(int Value)
{
    if (Value == FBufferLen)
        return;
    FBufferLen = Value;
    if (Connected())
        SetupComm(FHandle, DWORD(Value), DWORD(Value));
}

void TMyComm::SetReadTimeout(int Value)
{
    if (Value == FReadTimeout)
        return;
    FReadTimeout = Value;
    ApplyTimeouts();
}

void TMyComm::SetWriteTimeout(int Value)
{
    if (Value == FWriteTimeout)
        return;
    FWriteTimeout = Value;
    ApplyTimeouts();
}

void TMyComm::ApplyLineSettings()
{
    SetCommState(FHandle, &FDcb);
}

void TMyComm::ApplyTimeouts()
{
    COMMTIMEOUTS timeouts;
    timeouts.ReadIntervalTimeout = DWORD(FReadTimeout);
    timeouts.ReadTotalTimeoutMultiplier = DWORD(FReadTimeout);
    timeouts.ReadTotalTimeoutConstant = DWORD(FReadTimeout);
    // The one value serves as both the per-byte and the fixed part: by the Win32 formula, 10 bytes
    // at 1000 get 10 * 1000 + 1000 = 11000 ms.
    timeouts.WriteTotalTimeoutMultiplier = DWORD(FWriteTimeout);
    timeouts.WriteTotalTimeoutConstant = DWORD(FWriteTimeout);
    SetCommTimeouts(FHandle, &timeouts);
}

} // namespace bench
