#pragma once
// The offices a test started: found by the process id the platform puts in their pipes' names, or
// as the descendants of this process (the office, its wrapper and the watchdog).
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <sys/types.h>
#include <unistd.h>

// The offices the program with this process id started.
inline QString OfficeProcessesOf(qint64 Program)
{
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"),
                {QStringLiteral("-f"), QStringLiteral("lt5192_office_%1_").arg(Program)});
    pgrep.waitForFinished();
    return QString::fromUtf8(pgrep.readAllStandardOutput()).trimmed();
}

// The offices this test binary started itself.
inline QString OfficeProcesses()
{
    return OfficeProcessesOf(getpid());
}

// The parent of a process, from /proc/<pid>/stat (the field after the parenthesised name).
inline pid_t ParentOf(pid_t Pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? pid_t(fields[1].toInt()) : 0;
}

inline QList<pid_t> DescendantProcesses()
{
    QList<pid_t> result;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        for (pid_t parent = ParentOf(pid); parent > 1; parent = ParentOf(parent)) {
            if (parent == getpid()) {
                result.append(pid);
                break;
            }
        }
    }
    return result;
}

// The resident memory of the process in kilobytes.
inline qint64 ResidentKilobytes(pid_t Pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(Pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
