#pragma once
// The process's resident memory as Linux reports it, for benchmarks that compare peaks.
#include <QByteArray>
#include <QFile>

// Kilobytes of a line of /proc/self/status: "VmRSS:" now, "VmHWM:" the peak since the last reset.
inline long ResidentKb(const char* Key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(Key))
            return line.mid(qsizetype(qstrlen(Key))).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Starts a new peak: the next "VmHWM:" is the highest resident size from now on.
inline void ResetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
