#include "platform/winapi/process.h"

#include "platform/winapi/last_error.h"

#include <QProcess>

BOOL CreateProcess(const QString& Program, const QStringList& Arguments,
                   const QString& CurrentDirectory)
{
    QProcess process;
    process.setProgram(Program);
    process.setArguments(Arguments);
    process.setWorkingDirectory(CurrentDirectory);
    // The child is detached at once: nothing waits for it and nothing of it stays with us.
    if (process.startDetached())
        return TRUE;
    SetLastError(ERROR_FILE_NOT_FOUND,
                 QStringLiteral("Cannot start %1: %2").arg(Program, process.errorString()));
    return FALSE;
}
