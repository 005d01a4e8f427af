#pragma once
// Independent readers of what the program wrote: Debian's own python3 (one earlier in PATH may
// lack the modules) running a script given on the command line.
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs a python script with the arguments; its standard output, or the error text with the
// marker "python failed:" when it fails.
inline QString RunPython(const QString& Script, const QStringList& Arguments = {})
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral("-c"), Script} + Arguments);
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput());
}
