#pragma once
// A small database file in a temporary directory, made the way the programs' files are (keys
// INTEGER PRIMARY KEY AUTOINCREMENT, declared types naming the field types), and a connection to
// it with the programs' kind of connection string.
#include "platform/db/ado_connection.h"
#include "platform/db/ado_dataset.h"
#include "platform/db/ado_query.h"
#include "platform/db/data_source.h"
#include "platform/db/field_kinds.h"
#include "platform/db/sqlite_statement.h"
#include "platform/rtl/exceptions.h"
#include "testing/error_message_of.h"
#include "testing/qstring_print.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <sqlite3.h>

// The message of the Exception that Action raised, "" when none.
template <class F> QString ErrorOf(F&& Action)
{
    return ErrorMessageOf<Exception>(std::forward<F>(Action));
}

inline QString JetConnectionString(const QString& DataSource)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=%1;"
                          "Mode=Share Deny None;Extended Properties=\"\";"
                          "Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=1")
        .arg(DataSource);
}

class AdoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FPath = QDir(FDir.path()).filePath(QStringLiteral("test.db"));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(FPath.toUtf8().constData(), &db), SQLITE_OK);
        const char* schema = R"(
            PRAGMA journal_mode=WAL;
            CREATE TABLE TTip (PIndex INTEGER PRIMARY KEY AUTOINCREMENT, PTip VARCHAR(20),
                PUnom FLOAT, PInstrument SMALLINT, PPhase WORD);
            CREATE TABLE TTest (PIndex INTEGER PRIMARY KEY AUTOINCREMENT, PNameTable VARCHAR(20),
                PSensitivityCB BOOLEAN);
            CREATE TABLE TMeasure (PIndex INTEGER PRIMARY KEY AUTOINCREMENT, PDate DATETIME,
                PPointerTip INTEGER, PPointerTest INTEGER);
            CREATE TABLE TPositionCH (PIndex INTEGER PRIMARY KEY AUTOINCREMENT,
                PSecIndex INTEGER, PPositionCh INTEGER, PNumber VARCHAR(15));
            CREATE INDEX TPositionCH_PSecIndex ON TPositionCH (PSecIndex);
            INSERT INTO TTip (PTip, PUnom, PInstrument, PPhase) VALUES
                ('Сатурн', 220, 1, 3), ('альфа', 57.7, 1, 3), ('Бета', 100, 2, 2),
                ('Альфа', 220, 1, 1), (NULL, NULL, 2, NULL);
            INSERT INTO TTest (PNameTable, PSensitivityCB) VALUES ('Первый', -1), ('Второй', 0);
            INSERT INTO TMeasure (PDate, PPointerTip, PPointerTest) VALUES
                (37681.5, 1, 1), (37682.25, 2, 2), (37683, 1, 2);
            INSERT INTO TPositionCH (PSecIndex, PPositionCh, PNumber) VALUES
                (1, 1, 'A1'), (1, 2, 'A2'), (2, 1, 'B1'), (3, 3, 'C3');
        )";
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, &error), SQLITE_OK) << error;
        sqlite3_close(db);
        Connection = new TADOConnection(&Owner);
        Connection->SetLoginPrompt(false);
        Connection->SetConnectionString(JetConnectionString(FPath));
    }

    TADODataSet* DataSet(const QString& Command)
    {
        auto* dataSet = new TADODataSet(&Owner);
        dataSet->SetConnection(Connection);
        dataSet->SetCommandText(Command);
        return dataSet;
    }

    // A closed dataset of the places (TPositionCH) of the run that Runs stands on, following it
    // through MasterFields and IndexFieldNames.
    TADODataSet* PlacesOf(TADODataSet* Runs)
    {
        auto* source = new TDataSource(&Owner);
        source->SetDataSet(Runs);
        TADODataSet* places = DataSet(QStringLiteral("select * from TPositionCH"));
        places->SetDataSource(source);
        places->SetMasterFields(QStringLiteral("PIndex"));
        places->SetIndexFieldNames(QStringLiteral("PSecIndex"));
        return places;
    }

    // The rows of a statement run beside the datasets, columns joined by '|'.
    QStringList Rows(const QString& Sql)
    {
        SqliteStatement statement(Connection->Handle(), Sql);
        QStringList rows;
        while (statement.Step()) {
            QStringList columns;
            for (int i = 0; i < statement.ColumnCount(); ++i)
                columns << VarToStr(statement.ColumnValue(i));
            rows << columns.join(u'|');
        }
        return rows;
    }

    // One field's values over the dataset's rows in navigation order.
    static QStringList Column(TDataSet* DataSet, const QString& Field)
    {
        QStringList values;
        TBookmark saved = DataSet->GetBookmark();
        for (DataSet->First(); !DataSet->GetEof(); DataSet->Next())
            values << DataSet->FieldByName(Field)->GetAsString();
        DataSet->GotoBookmark(saved);
        return values;
    }

    QTemporaryDir FDir;
    QString FPath;
    TComponent Owner{nullptr};
    TADOConnection* Connection = nullptr;
};
