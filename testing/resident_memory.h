#pragma once
// The process's resident memory as Linux reports it, for benchmarks that compare peaks.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>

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

// The line a child run prints with the peak growth it measured.
inline constexpr char PeakGrowthMarker[] = "peak growth kb:";

// Runs the benchmark ChildBenchmark of this binary once in a child process with Variable set to
// Value, and answers the kilobytes the child printed after PeakGrowthMarker; -1 when it failed.
// A child starts with a fresh heap, where the parent's allocator keeps what earlier runs took.
inline long PeakGrowthInChild(const char* ChildBenchmark, const char* Variable,
                              const QString& Value)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(Variable), Value);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--benchmark_filter=^%1/").arg(QLatin1String(ChildBenchmark)),
                 QStringLiteral("--benchmark_repetitions=1")});
    if (!child.waitForFinished(600000))
        return -1;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith(PeakGrowthMarker))
            return line.mid(qsizetype(qstrlen(PeakGrowthMarker))).trimmed().toLong();
    return -1;
}
