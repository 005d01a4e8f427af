#pragma once
// TMyComm: the serial port of the bench program. It owns one comm handle, opens a named port
// with fixed line settings, writes and reads raw bytes, flushes and closes. It buffers nothing
// and waits for nothing: the caller asks how many bytes wait before it reads. Failures are
// silent: a port that cannot be opened leaves Connected false, calls on a closed port read and
// write 0 bytes, and a setting the port refuses leaves the port with the settings it had.
#include "platform/rtl/component.h"
#include "platform/rtl/events.h"
#include "platform/rtl/type_info.h"
#include "platform/winapi/serial_comm.h"

namespace bench {

enum TComNo { Com1, Com2, Com3, Lpt1 };
LT_REGISTER_ENUM(TComNo, Com1, Com2, Com3, Lpt1);

// Any value outside the list counts as 9600 baud.
enum TBaudRate {
    BR____110,
    BR____300,
    BR____600,
    BR___1200,
    BR___2400,
    BR___4800,
    BR___9600,
    BR__14400,
    BR__19200,
    BR__38400,
    BR__56000,
    BR__57600,
    BR_115200,
    BR_128000,
    BR_256000
};
LT_REGISTER_ENUM(TBaudRate, BR____110, BR____300, BR____600, BR___1200, BR___2400, BR___4800,
                 BR___9600, BR__14400, BR__19200, BR__38400, BR__56000, BR__57600, BR_115200,
                 BR_128000, BR_256000);

// The ordinals are the parity codes of the line settings.
enum TParity { paNone, paOdd, paEven, paMark, paSpace };
LT_REGISTER_ENUM(TParity, paNone, paOdd, paEven, paMark, paSpace);

// Any value outside the list counts as one stop bit. One and a half is refused by the port.
enum TStopBits { SB_ONESTOPBIT, SB_ONE5STOPBITS, SB_TWOSTOPBITS };
LT_REGISTER_ENUM(TStopBits, SB_ONESTOPBIT, SB_ONE5STOPBITS, SB_TWOSTOPBITS);

class TMyComm : public TComponent {
    LT_DECLARE_CLASS(TMyComm)
public:
    explicit TMyComm(TComponent* AOwner);
    ~TMyComm() override;

    // Opens the port of ComNo and applies the line settings of all four properties, raises DTR,
    // sets the time-outs and queue sizes, empties both queues and raises OnActivate. An open
    // port is closed first, so that its handle is never lost. The outcome is Connected.
    virtual void Open();
    // Raises OnDeActivate (not while the component is being destroyed: its owner may be half
    // gone), then flushes, empties both queues and closes an open port. Safe on a closed port.
    virtual void Close();
    bool Connected() const { return FHandle != INVALID_HANDLE_VALUE; }
    // The comm handle, INVALID_HANDLE_VALUE while closed.
    HANDLE GetHandle() const { return FHandle; }

    // The number of bytes written or read; 0 on a closed port. Read takes only bytes that
    // have arrived.
    int Write(const char* Buffer, int Count);
    int Read(char* Buffer, int Count);
    int WriteByte(BYTE B);
    // The byte read; 0 when none was waiting.
    BYTE ReadByte();
    // When open: waits until everything written is sent, then empties both queues.
    void Flush();

    // The line values of BaudRate (baud) and StopBits (ONESTOPBIT, ONE5STOPBITS, TWOSTOPBITS).
    int BaudRateValue() const;
    int StopBitsValue() const;

    TBaudRate GetBaudRate() const { return FBaudRate; }
    void SetBaudRate(TBaudRate Value);
    TStopBits GetStopBits() const { return FStopBits; }
    void SetStopBits(TStopBits Value);
    TComNo GetComNo() const { return FComNo; }
    // Closes an open port; the port is not opened again.
    void SetComNo(TComNo Value);
    TParity GetParity() const { return FParity; }
    // Parity and ByteSize are applied to the port at every set, also an unchanged value.
    void SetParity(TParity Value);
    int GetByteSize() const { return FByteSize; }
    void SetByteSize(int Value);
    int GetBufferLen() const { return FBufferLen; }
    void SetBufferLen(int Value);
    int GetReadTimeout() const { return FReadTimeout; }
    void SetReadTimeout(int Value);
    int GetWriteTimeout() const { return FWriteTimeout; }
    void SetWriteTimeout(int Value);

    const TNotifyEvent& GetOnActivate() const { return FOnActivate; }
    void SetOnActivate(TNotifyEvent Value) { FOnActivate = std::move(Value); }
    const TNotifyEvent& GetOnDeActivate() const { return FOnDeActivate; }
    void SetOnDeActivate(TNotifyEvent Value) { FOnDeActivate = std::move(Value); }

private:
    // Applies the line settings record to the handle, open or not (a closed one refuses it).
    void ApplyLineSettings();
    void ApplyTimeouts();

    HANDLE FHandle = INVALID_HANDLE_VALUE;
    // Kept per port: a record shared by all ports would carry one port's settings to another.
    DCB FDcb;
    TBaudRate FBaudRate = BR___9600;
    TStopBits FStopBits = SB_ONESTOPBIT;
    TComNo FComNo = Com2;
    TParity FParity = paNone;
    int FByteSize = 8;
    int FBufferLen = 300;
    int FReadTimeout = 1000;
    int FWriteTimeout = 1000;
    TNotifyEvent FOnActivate;
    TNotifyEvent FOnDeActivate;
};

} // namespace bench
