#pragma once
// The database file of the grid's benchmarks: an empty database with 100,000 result rows, made
// into a directory of the caller's.
#include "grid/grid_unit.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_dataset.h"
#include "platform/db/data_source.h"
#include "testing/benchmark_main.h"
#include "tools/dbtool/database_file.h"

#include <QCoreApplication>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <stdexcept>

namespace grid_benchmarks {

inline const int Rows = BenchmarkSize(100000, 2000);

inline void Check(bool Ok, const QSqlQuery& Query)
{
    if (!Ok)
        throw std::runtime_error(Query.lastError().text().toStdString());
}

// Runs Insert Count times in one transaction over File, Bind giving the values of row I.
template <class BindRow>
void FillTable(const QString& File, const QString& Insert, int Count, BindRow Bind)
{
    const QString name = QStringLiteral("fill");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(File);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        db.transaction();
        QSqlQuery insert(db);
        Check(insert.prepare(Insert), insert);
        for (int i = 0; i < Count; ++i) {
            Bind(insert, i);
            Check(insert.exec(), insert);
        }
        db.commit();
    }
    QSqlDatabase::removeDatabase(name);
}

// Count result rows (Rows when not given), PerPlace of them to a place key from 1 up.
inline void FillResults(const QString& File, int Count = Rows, int PerPlace = 40)
{
    FillTable(File,
              QStringLiteral(
                  "INSERT INTO TResult (PSecIndex, PPointNumber, PPersentU, PPhaseUA, PPhaseUB, "
                  "PPhaseUC, PPersentI, PPhaseIA, PPhaseIB, PPhaseIC, PKM, PMeasure, "
                  "PSKOMeasure, PMeasureMax, PMeasureMin, PCountMeasure, PTimeS, PAngle, "
                  "PFictive) VALUES (?, ?, ?, 1, 1, 1, ?, 1, 0, 1, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
              Count, [PerPlace](QSqlQuery& insert, int i) {
                  const double measure = double(qint64(i) * 7919 % 20001 - 10000) / 10000.0;
                  insert.addBindValue(1 + i / PerPlace);
                  insert.addBindValue(1 + i % PerPlace);
                  insert.addBindValue(100);
                  insert.addBindValue(double(5 + i % 7 * 10));
                  insert.addBindValue(i % 3 == 0 ? QStringLiteral("0.5L") : QStringLiteral("1"));
                  insert.addBindValue(measure);
                  insert.addBindValue(measure / 10);
                  insert.addBindValue(measure + 0.01);
                  insert.addBindValue(measure - 0.01);
                  insert.addBindValue(5);
                  insert.addBindValue(
                      QStringLiteral("00:00:%1").arg(i % 60, 2, 10, QLatin1Char('0')));
                  insert.addBindValue(i % 2 == 0 ? 0 : 60);
              });
}

// A new database file in Directory holding Count result rows (Rows when not given).
inline QString MakeResultsFile(const QString& Directory, int Count = Rows)
{
    const QString path = dbtool::CreateDatabaseFile(Directory, dbtool::DatabaseContent::Empty);
    FillResults(path, Count);
    return path;
}

// The grid unit, started once for the run; a program ends it before its windows go, the
// application's end is the benchmark's.
inline void StartGridUnitOnce()
{
    if (GridUnitStarted())
        return;
    StartGridUnit();
    qAddPostRoutine(EndGridUnit);
}

// A data source over a closed dataset of Select over File, all owned by Owner.
inline TDataSource* ResultsSource(TComponent* Owner, const QString& File, const QString& Select)
{
    auto* connection = new TADOConnection(Owner);
    connection->SetLoginPrompt(false);
    connection->SetConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(File));
    auto* data = new TADODataSet(Owner);
    data->SetConnection(connection);
    data->SetCommandText(Select);
    auto* source = new TDataSource(Owner);
    source->SetDataSet(data);
    return source;
}

} // namespace grid_benchmarks
