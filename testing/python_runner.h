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

// The rows of Sql over the SQLite file DatabaseFile as python's own sqlite3 reads them: one line
// per row, the values joined by '|', NULL as nothing; one entry "python failed: ..." when it
// failed.
inline QStringList SqliteRowsReadByPython(const QString& DatabaseFile, const QString& Sql)
{
    static const QString script = QStringLiteral(R"(import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for row in db.execute(sys.argv[2]):
    print('|'.join('' if v is None else str(v) for v in row))
)");
    const QString rows = RunPython(script, {DatabaseFile, Sql});
    if (rows.startsWith(QLatin1String("python failed:")))
        return {rows};
    return rows.split(u'\n', Qt::SkipEmptyParts);
}
