#pragma once
// The archive program shown on a fresh demo database, for the tests of the type and test-program
// editors: statements run on its file, a column read back from it, a fresh database on demand,
// the rows python's own sqlite3 reads from it, and the errors the program shows.
#include "archive/tests/archive_program_fixture.h"
#include "platform/db/ado_query.h"
#include "platform/db/field.h"
#include "testing/python_runner.h"

#include <QStringList>

namespace archive::test_support {

// Runs a statement on the program's file and lets the datasets read it again.
inline void ExecuteAndRefresh(const QString& Sql)
{
    DM->ADOConnectionLT001->Execute(Sql);
    DM->RefreshData();
}

// The column V of every row of Sql, as text, read from the file as it stands.
inline QStringList StoredColumn(const QString& Sql)
{
    TADOQuery* query = DM->ADOQueryRep;
    query->Close();
    query->GetSQL()->Clear();
    query->GetSQL()->Add(Sql);
    query->Open();
    QStringList values;
    for (; !query->GetEof(); query->Next())
        values << query->FieldByName(QStringLiteral("V"))->GetAsString();
    query->Close();
    return values;
}

class ReferenceEditorTest : public ArchiveProgramTest {
protected:
    void SetUp() override
    {
        ArchiveProgramTest::SetUp();
        TApplication::SetShowErrorHook(
            [this](const QString& Message, const QString&) { Errors.push_back(Message); });
        CreateShownWindows();
    }
    void TearDown() override
    {
        TApplication::SetShowErrorHook(nullptr);
        ArchiveProgramTest::TearDown();
    }

    // Frees the windows, makes the demo database anew and shows the windows on it.
    void RestartOnFreshDemo()
    {
        FreeArchiveWindows();
        const QString file = FDir.filePath(QString::fromLatin1(dbtool::DatabaseFileName));
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(file + suffix);
        dbtool::CreateDatabaseFile(FDir.path(), dbtool::DatabaseContent::Demo);
        CreateShownWindows();
    }

    // The rows of Sql over the program's database file, as python's own sqlite3 reads them.
    QStringList StoredRows(const QString& Sql) const
    {
        return SqliteRowsReadByPython(FDir.filePath(QString::fromLatin1(dbtool::DatabaseFileName)),
                                      Sql);
    }

    std::vector<QString> Errors;
};

} // namespace archive::test_support
