#pragma once
// The runs a test stored, read back from the database file by an independent reader: Debian's
// python3 with its sqlite3 module.
#include "testing/python_runner.h"
#include "tools/dbtool/database_file.h"

#include <QDir>
#include <QStringList>

namespace bench::test_support {

// The rows of Sql over the database file in Folder: one line per row, the values as python prints
// them joined by '|', NULL as nothing. One line "python failed: ..." when the reader failed.
inline QStringList StoredRows(const QString& Folder, const QString& Sql)
{
    return SqliteRowsReadByPython(
        QDir(Folder).filePath(QString::fromLatin1(dbtool::DatabaseFileName)), Sql);
}

} // namespace bench::test_support
