#pragma once
// The calling thread's last error, as the Windows-style calls of this platform report it: a
// classic error code for the caller to compare, and a text that says what went wrong in words
// (the system's description of the underlying failure, in English whatever the locale).
#include "platform/winapi/types.h"

#include <QString>

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;

DWORD GetLastError();
// The text of the last error ("" when none was set on this thread).
QString GetLastErrorText();
void SetLastError(DWORD Code, const QString& Text = QString());
// Sets the code that stands for the POSIX error Errno and its description, after "Context: "
// when a context is given.
void SetLastErrorFromErrno(int Errno, const QString& Context = QString());
