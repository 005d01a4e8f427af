#pragma once
// The runs a test stored, read back from the database file by an independent reader: Debian's
// python3 with its sqlite3 module.
#include "tools/dbtool/database_file.h"

#include <QDir>
#include <QProcess>
#include <QStringList>

namespace bench::test_support {

// The rows of Sql over the database file in Folder: one line per row, the values as python prints
// them joined by '|', NULL as nothing. One line "python failed: ..." when the reader failed.
inline QStringList StoredRows(const QString& Folder, const QString& Sql)
{
    static const QString script = QStringLiteral(R"(import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for row in db.execute(sys.argv[2]):
    print('|'.join('' if v is None else str(v) for v in row))
)");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), script,
                  QDir(Folder).filePath(QString::fromLatin1(dbtool::DatabaseFileName)), Sql});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {QStringLiteral("python failed: ") +
                QString::fromUtf8(python.readAllStandardError())};
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace bench::test_support
