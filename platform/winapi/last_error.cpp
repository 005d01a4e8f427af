/*
 * Keeps one error code and text per thread and replaces both together, so a code is not left
 * paired with the text of an earlier failure; the errno route picks a code, builds the text and
 * ends in SetLastError.
 */
#include "platform/winapi/last_error.h"

#include <cerrno>
#include <cstring>

namespace {

struct LastError {
    DWORD Code = ERROR_SUCCESS;
    QString Text;
};

LastError& ThreadLastError()
{
    thread_local LastError error;
    return error;
}

DWORD CodeOfErrno(int Errno)
{
    switch (Errno) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EBUSY:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOTTY:
        return ERROR_INVALID_FUNCTION;
    default:
        return ERROR_GEN_FAILURE;
    }
}

} // namespace

DWORD GetLastError()
{
    return ThreadLastError().Code;
}

QString GetLastErrorText()
{
    return ThreadLastError().Text;
}

void SetLastError(DWORD Code, const QString& Text)
{
    ThreadLastError() = {Code, Text};
}

void SetLastErrorFromErrno(int Errno, const QString& Context)
{
    // The untranslated description: the texts must not depend on the user's locale.
    const char* description = strerrordesc_np(Errno);
    // strerrordesc_np gives null for an unknown number, which then appears in the text itself.
    const QString text =
        description ? QString::fromUtf8(description) : QStringLiteral("System error %1").arg(Errno);
    // ENOENT with the context "Open" gives ERROR_FILE_NOT_FOUND and "Open: No such file or
    // directory".
    SetLastError(CodeOfErrno(Errno),
                 Context.isEmpty() ? text : Context + QStringLiteral(": ") + text);
}
