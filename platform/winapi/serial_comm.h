#pragma once
// Serial communications in the shape of the Windows calls, over termios. A port is opened by
// its name ("Com1", "Com2", "Com3", "Lpt1"), which the device map (comm_devices.h) turns into a
// device file. The calls answer TRUE or FALSE; after FALSE, GetLastError and GetLastErrorText
// (last_error.h) say why.
//
// Handles are ids that are never reused, so a call with a closed handle fails safely with
// ERROR_INVALID_HANDLE. Reads never wait; writes wait at most the write time-outs.
#include "platform/winapi/last_error.h"
#include "platform/winapi/types.h"

#include <QString>

using HANDLE = void*;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(intptr_t(-1));

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD OPEN_EXISTING = 3;

constexpr BYTE NOPARITY = 0;
constexpr BYTE ODDPARITY = 1;
constexpr BYTE EVENPARITY = 2;
constexpr BYTE MARKPARITY = 3;
constexpr BYTE SPACEPARITY = 4;

constexpr BYTE ONESTOPBIT = 0;
constexpr BYTE ONE5STOPBITS = 1;
constexpr BYTE TWOSTOPBITS = 2;

constexpr DWORD EV_RXCHAR = 0x0001;
constexpr DWORD EV_RXFLAG = 0x0002;
constexpr DWORD EV_TXEMPTY = 0x0004;
constexpr DWORD EV_ERR = 0x0080;

constexpr DWORD SETDTR = 5;
constexpr DWORD CLRDTR = 6;

constexpr DWORD PURGE_TXABORT = 0x0001;
constexpr DWORD PURGE_RXABORT = 0x0002;
constexpr DWORD PURGE_TXCLEAR = 0x0004;
constexpr DWORD PURGE_RXCLEAR = 0x0008;

// The line settings. The line always runs raw: binary, no parity checking of input, no flow
// control; only these members are honoured.
struct DCB {
    DWORD DCBlength = sizeof(DCB);
    DWORD BaudRate = 0; // any rate above 0, also one without a classic speed code
    BYTE ByteSize = 0;  // 5 to 8
    BYTE Parity = NOPARITY;
    BYTE StopBits = ONESTOPBIT; // ONE5STOPBITS does not exist on this system and is refused
};

// In milliseconds. Only the write members take effect: a write waits at most
// WriteTotalTimeoutMultiplier * bytes + WriteTotalTimeoutConstant (both 0: until it is done).
struct COMMTIMEOUTS {
    DWORD ReadIntervalTimeout = 0;
    DWORD ReadTotalTimeoutMultiplier = 0;
    DWORD ReadTotalTimeoutConstant = 0;
    DWORD WriteTotalTimeoutMultiplier = 0;
    DWORD WriteTotalTimeoutConstant = 0;
};

struct COMSTAT {
    DWORD cbInQue = 0;  // bytes received and not yet read
    DWORD cbOutQue = 0; // bytes not yet sent
};

// Opens the device of a port name for OPEN_EXISTING (nothing else is possible with a device),
// exclusively whatever ShareMode says: a second open of the same device, by this process or by
// another of our programs, fails with ERROR_ACCESS_DENIED. A terminal device is put into raw
// mode at once, so that no byte is translated before SetCommState. A name that the device map
// does not know, or a device that does not exist, fails with ERROR_FILE_NOT_FOUND; the text
// names the device file. SecurityAttributes, FlagsAndAttributes and TemplateFile are not used.
HANDLE CreateFile(const QString& FileName, DWORD DesiredAccess, DWORD ShareMode,
                  void* SecurityAttributes, DWORD CreationDisposition, DWORD FlagsAndAttributes,
                  HANDLE TemplateFile);
BOOL CloseHandle(HANDLE Handle);

// Applies all the honoured members at once, or none when one of them is refused
// (ERROR_INVALID_PARAMETER). A device keeps what it can: a pseudo-terminal keeps the rate and
// the stop bits but always runs 8 bits without parity. GetCommState tells what it keeps.
BOOL SetCommState(HANDLE Handle, const DCB* Dcb);
BOOL GetCommState(HANDLE Handle, DCB* Dcb);
BOOL SetCommTimeouts(HANDLE Handle, const COMMTIMEOUTS* Timeouts);
// The driver's queues have the sizes it gives them; the sizes are accepted.
BOOL SetupComm(HANDLE Handle, DWORD InQueue, DWORD OutQueue);
// Nothing waits for comm events here; the mask is accepted.
BOOL SetCommMask(HANDLE Handle, DWORD EventMask);
// SETDTR and CLRDTR. A terminal without modem lines (a pseudo-terminal) takes them as done.
BOOL EscapeCommFunction(HANDLE Handle, DWORD Function);
// PURGE_TXCLEAR and PURGE_RXCLEAR discard the output and input queues; the abort flags have
// nothing to abort, as no call runs in the background.
BOOL PurgeComm(HANDLE Handle, DWORD Flags);
// Waits until everything written has been sent.
BOOL FlushFileBuffers(HANDLE Handle);
// Errors (the line errors) are not detected and always 0; Stat gives the queue counts. Either
// may be nullptr. Fails (ERROR_GEN_FAILURE) once the line has hung up or reports an error and
// nothing is left to read.
BOOL ClearCommError(HANDLE Handle, DWORD* Errors, COMSTAT* Stat);
// Reads up to ToRead bytes that have arrived, without waiting: Read is 0 when none wait.
BOOL ReadFile(HANDLE Handle, void* Buffer, DWORD ToRead, DWORD* Read);
// Writes ToWrite bytes, waiting for room in the output queue at most as long as the write
// time-outs allow; Written says how many went out.
BOOL WriteFile(HANDLE Handle, const void* Buffer, DWORD ToWrite, DWORD* Written);

// The device's file descriptor, for a notifier that waits for input; -1 for an invalid handle.
int CommDescriptor(HANDLE Handle);
