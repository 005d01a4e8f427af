#pragma once
// The offices a test binary started itself: the platform names their pipes after the process id,
// so a test can tell that none of its own offices is left running.
#include <QProcess>
#include <QString>
#include <unistd.h>

inline QString OfficeProcesses()
{
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"),
                {QStringLiteral("-f"), QStringLiteral("lt5192_office_%1_").arg(getpid())});
    pgrep.waitForFinished();
    return QString::fromUtf8(pgrep.readAllStandardOutput()).trimmed();
}
