#pragma once
// The rows a query gives, from both sides: a dataset of the program, and an independent reader
// (Debian's python3 with its sqlite3 module) running a statement written by hand over the same
// file. Each row is its values joined by '|', floats as "%.15g", booleans as True/False, NULL as
// nothing; the rows are sorted, so that two answers to the same question compare equal.
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "testing/python_runner.h"
#include "tools/dbtool/database_file.h"

#include <QDir>

namespace archive::test_support {

inline QString ArchiveValueText(const Variant& Value)
{
    switch (Value.VarType()) {
    case varEmpty:
    case varNull:
        return QString();
    case varBoolean:
        return Value.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
        return QString::asprintf("%.15g", Value.AsDouble());
    default:
        return Value.AsString();
    }
}

inline QStringList DataSetRows(TDataSet* DataSet)
{
    QStringList rows;
    for (DataSet->First(); !DataSet->GetEof(); DataSet->Next()) {
        QStringList values;
        for (int i = 0; i < DataSet->GetFieldCount(); ++i)
            values << ArchiveValueText(DataSet->GetFields()->Fields(i)->GetAsVariant());
        rows << values.join(u'|');
    }
    rows.sort();
    return rows;
}

// The rows of Sql over the database file in Folder; one row "python failed: ..." on a failure.
inline QStringList PythonRows(const QString& Folder, const QString& Sql)
{
    static const QString script = QStringLiteral(R"(import sqlite3, sys
sqlite3.register_converter('BOOLEAN', lambda b: int(b) != 0)
db = sqlite3.connect(sys.argv[1], detect_types=sqlite3.PARSE_DECLTYPES)
def text(v):
    if v is None:
        return ''
    if isinstance(v, float):
        return format(v, '.15g')
    return str(v)
for row in db.execute(sys.argv[2]):
    print('|'.join(text(v) for v in row))
)");
    const QString output = RunPython(
        script, {QDir(Folder).filePath(QString::fromLatin1(dbtool::DatabaseFileName)), Sql});
    if (output.startsWith(QStringLiteral("python failed:")))
        return {output};
    QStringList rows = output.split(u'\n', Qt::SkipEmptyParts);
    rows.sort();
    return rows;
}

// Runs statements that change the file (the rows a test adds); the output, empty when all ran.
inline QString PythonChange(const QString& Folder, const QStringList& Statements)
{
    static const QString script = QStringLiteral(R"(import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for statement in sys.argv[2:]:
    db.execute(statement)
db.commit()
)");
    return RunPython(
        script, QStringList{QDir(Folder).filePath(QString::fromLatin1(dbtool::DatabaseFileName))} +
                    Statements);
}

} // namespace archive::test_support
