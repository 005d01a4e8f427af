#pragma once
// Starting another program, as CreateProcess does for the programs: the new process runs on its
// own (no waiting, no handles kept), in the given directory (ours when empty), with the caller's
// environment.
#include "platform/winapi/types.h"

#include <QString>
#include <QStringList>

// FALSE when the program could not be started; GetLastErrorText() then says why.
BOOL CreateProcess(const QString& Program, const QStringList& Arguments = QStringList(),
                   const QString& CurrentDirectory = QString());
