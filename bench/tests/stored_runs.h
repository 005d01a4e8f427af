#pragma once
// The runs a test stored, read back from the database file by an independent reader: Debian's
// python3 with its sqlite3 module.
#include "testing/python_runner.h"
#include "tools/dbtool/database_file.h"

#include <QDir>
#include <QStringList>

namespace bench::test_support {

// The rows of Sql over the database file in Folder, as python's sqlite3 reads them.
inline QStringList StoredRows(const QString& Folder, const QString& Sql)
{
    return SqliteRowsReadByPython(
        QDir(Folder).filePath(QString::fromLatin1(dbtool::DatabaseFileName)), Sql);
}

// The last stored run of the database file in Folder as the statements that store it again in
// another file: its run row (with a fixed date), each place and each place's results, one
// statement a line, in the order stored. A child row takes the key of the row last inserted
// before it. The archive's tests print this run from its side.
inline QString LastRunAsInserts(const QString& Folder)
{
    static const QString script = QStringLiteral(R"(import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
def lit(v):
    if v is None: return 'NULL'
    if isinstance(v, str): return "'" + v.replace("'", "''") + "'"
    return repr(v)
def columns(table):
    return [r[1] for r in db.execute('pragma table_info(%s)' % table)
            if r[1] not in ('PIndex', 'PSecIndex')]
def insert(table, parent, names, values):
    print('insert into %s (PSecIndex, %s) values ((select max(PIndex) from %s), %s)'
          % (table, ', '.join(names), parent, ', '.join(map(lit, values))))
run, tip, test = db.execute(
    'select PIndex, PPointerTip, PPointerTest from TMeasure order by PIndex desc').fetchone()
print('insert into TMeasure (PDate, PPointerTip, PPointerTest) values (38000, %d, %d)'
      % (tip, test))
places, results = columns('TPositionCH'), columns('TResult')
for place in db.execute('select PIndex, %s from TPositionCH where PSecIndex = ? order by PIndex'
                        % ', '.join(places), (run,)).fetchall():
    insert('TPositionCH', 'TMeasure', places, place[1:])
    for result in db.execute('select %s from TResult where PSecIndex = ? order by PIndex'
                             % ', '.join(results), (place[0],)):
        insert('TResult', 'TPositionCH', results, result)
)");
    return RunPython(script,
                     {QDir(Folder).filePath(QString::fromLatin1(dbtool::DatabaseFileName))});
}

} // namespace bench::test_support
