// "Экспорт" of the widest table (the test programs' seventeen columns) of 300,000 rows: into a
// new table of another database file against the same INSERT ... SELECT run by the sqlite3
// shell; into dBASE and Paradox tables against a buffered QFile loop writing fixed-width records
// of the same rows; into a workbook sheet against the office converting a CSV of the same rows
// (60,000 of them: a sheet of the older workbook format holds 65,536 rows). The peak memory of
// the dBASE copy of 300,000 rows is compared with that of 3,000 rows. The dBASE and Paradox
// copies also run at 100,000 and 1,000,000 rows: their time per row stays the same.
#include "archive/records/workbook_table_export.h"
#include "grid/benchmarks/results_file.h"
#include "platform/db/ado_connection.h"
#include "platform/db/dbase_table_writer.h"
#include "platform/db/jet_sql.h"
#include "platform/db/paradox_table_writer.h"
#include "platform/db/sqlite_statement.h"
#include "platform/db/sqlite_table_export.h"
#include "testing/benchmark_main.h"
#include "testing/office_conversion.h"
#include "testing/resident_memory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// The rows of the source table: as many as the largest copy takes.
const int TableRows = BenchmarkSize(1000000, 2000);
// Every row count below has to stay within TableRows. SelectRows only filters the source, so a
// larger number would quietly copy fewer rows than the benchmark divides by or compares.
const int ExportRows = BenchmarkSize(300000, 2000);
const int SmallExportRows = BenchmarkSize(3000, 200);
const int WorkbookRows = BenchmarkSize(60000, 200);
// Set only for a child run, where it holds the path of the parent's source file. It switches both
// ExportSource's constructor and the registration of the child benchmarks.
const char* const ExportChildVariable = "LT_TABLE_EXPORT_BENCHMARK_CHILD_FILE";

// The order matters: the fill binds its values by position, first the two texts and then three
// groups of five (CB, T, TSec, U, I), 2 + 3 * 5 = 17.
const QString TestColumns = QStringLiteral(
    "PNameTable,PDescription,PSensitivityCB,PSensitivityT,PSensitivityTSec,PSensitivityU,"
    "PSensitivityI,PSamochodCB,PSamochodT,PSamochodTSec,PSamochodU,PSamochodI,PCountDeviceCB,"
    "PCountDeviceT,PCountDeviceTSec,PCountDeviceU,PCountDeviceI");

// Takes the first Rows rows by PIndex. The fill leaves PIndex out of its INSERT, so the count is
// exact only while the new file numbers its rows from 1 without gaps.
QString SelectRows(int Rows)
{
    return QStringLiteral("Select %1 from TTest where PIndex <= %2").arg(TestColumns).arg(Rows);
}

// The filled source file, the connection that the exports read through, and the folder for the
// outputs. Members are destroyed in reverse order, so the connection goes before Dir deletes its
// folder.
struct ExportSource {
    QTemporaryDir Dir;
    QString Path;
    TADOConnection Connection{nullptr};

    ExportSource()
    {
        // A child opens the parent's filled file instead of filling its own, which keeps the
        // memory of the filling out of the peak it reports. Its outputs still go to its own Dir.
        if (const char* parent = std::getenv(ExportChildVariable)) {
            Path = QString::fromLocal8Bit(parent);
        } else {
            Path = dbtool::CreateDatabaseFile(Dir.path(), dbtool::DatabaseContent::Empty);
            grid_benchmarks::FillTable(
                Path,
                QStringLiteral("INSERT INTO TTest (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?)")
                    .arg(TestColumns),
                TableRows, [](QSqlQuery& insert, int i) {
                    insert.addBindValue(QStringLiteral("Программа %1").arg(i));
                    insert.addBindValue(QStringLiteral("Проверка счетчиков, вариант %1").arg(i));
                    // One pass for each group of five columns, in the order of TestColumns. For i
                    // = 247 a group gets 0, 7, 7, then 100, 101 or 102 by group, then 0.05 * 47 =
                    // 2.35.
                    for (int group = 0; group < 3; ++group) {
                        insert.addBindValue(i % 2 == 0 ? -1 : 0);
                        insert.addBindValue(i % 60);
                        insert.addBindValue(i % 30);
                        insert.addBindValue(100 + group);
                        insert.addBindValue(0.05 * (i % 200));
                    }
                });
        }
        Connection.SetLoginPrompt(false);
        // The string has the Jet form, yet the file is an SQLite one: the peers read it through
        // this connection's handle, and the sqlite3 shell opens the same Path.
        Connection.SetConnectionString(
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + Path);
    }
    // Deletes what an earlier run left under Name before handing out the path, so each copy starts
    // without a target file. Removing a file that does not exist just fails, and the result is
    // ignored.
    QString Target(const QString& Name) const
    {
        QFile::remove(Dir.filePath(Name));
        return Dir.filePath(Name);
    }
};

// Built on the first call and then shared by the benchmarks of the process, so the table is filled
// once.
ExportSource& Source()
{
    static ExportSource source;
    return source;
}

void OurDatabaseFile(benchmark::State& state)
{
    for (auto _ : state)
        ExportQueryToDatabaseFile(&Source().Connection, SelectRows(ExportRows),
                                  Source().Target(QStringLiteral("out.mdb")), QStringLiteral("T"));
}

void PeerSqliteShell(benchmark::State& state)
{
    for (auto _ : state) {
        const QString target = Source().Target(QStringLiteral("peer.mdb"));
        // Prepared only to ask for the column names and declared types; it is never stepped. The
        // new table thus gets the source's column types, which a bare column list would lose.
        SqliteStatement select(Source().Connection.Handle(), SelectRows(ExportRows));
        QStringList columns;
        for (int column = 0; column < select.ColumnCount(); ++column)
            columns.append(select.ColumnName(column) + u' ' + select.ColumnDeclType(column));
        // Creating and filling the table form one transaction, so the shell commits once and not
        // per row. The three-argument arg() replaces all places in one pass, so a percent sign in
        // the path is not taken for a place.
        const QString script =
            QStringLiteral("ATTACH '%1' AS t; BEGIN; CREATE TABLE t.T (%2); INSERT INTO t.T %3; "
                           "COMMIT;")
                .arg(target, columns.join(u','), SelectRows(ExportRows));
        // The arguments go to the process as a list, so the script needs no shell quoting. A shell
        // that cannot start or crashes gives a negative code and is caught here too.
        if (QProcess::execute(QStringLiteral("sqlite3"), {Source().Path, script}) != 0)
            state.SkipWithError("sqlite3 failed");
    }
}

// Both table formats take this path and differ only in make, which builds the writer from the
// target path and the field list.
template <class Make> void ExportTableFile(const QString& Name, int Rows, Make make)
{
    ExportQueryToTableFile(&Source().Connection, SelectRows(Rows), Source().Target(Name), make);
}

void ExportDbase(int Rows)
{
    ExportTableFile(QStringLiteral("out.dbf"), Rows,
                    [](const QString& Path, const std::vector<TExportField>& Fields) {
                        return std::make_unique<TDbaseTableWriter>(Path, Fields);
                    });
}

// The time per row of a copy of state.range(0) rows.
void CountMicrosecondsPerRow(benchmark::State& state, std::chrono::duration<double> Took)
{
    // For example, 0.6 s for one copy of 300,000 rows gives 0.6 * 1e6 / 300,000 = 2 us/row. It
    // must be called after the loop, when iterations() is final.
    state.counters["us/row"] = Took.count() * 1e6 / double(state.iterations() * state.range(0));
}

void OurDbase(benchmark::State& state)
{
    // Makes the source before the clock starts; otherwise filling the table would count in the
    // time per row.
    Source();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        ExportDbase(int(state.range(0)));
    CountMicrosecondsPerRow(state, std::chrono::steady_clock::now() - start);
}

void OurParadox(benchmark::State& state)
{
    Source();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        ExportTableFile(QStringLiteral("out.db"), int(state.range(0)),
                        [](const QString& Path, const std::vector<TExportField>& Fields) {
                            return std::make_unique<TParadoxTableWriter>(
                                Path, QStringLiteral("out"), Fields, TParadoxLevel::V7);
                        });
    CountMicrosecondsPerRow(state, std::chrono::steady_clock::now() - start);
}

// The same rows, each value as text right-aligned in a fixed width, through QFile's buffer.
void PeerFixedWidthRecords(benchmark::State& state)
{
    for (auto _ : state) {
        // Declared inside the loop, so its destructor flushes and closes the file within the timed
        // iteration.
        QFile file(Source().Target(QStringLiteral("peer.txt")));
        if (!file.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot write");
        SqliteStatement select(Source().Connection.Handle(), SelectRows(ExportRows));
        while (select.Step()) {
            // One leading byte, like the deletion mark of a dBASE record, then 17 fields of 20
            // bytes: 341 bytes a record. The last argument of rightJustified cuts longer values,
            // such as the descriptions, to 20 bytes.
            QByteArray record(" ");
            for (int column = 0; column < select.ColumnCount(); ++column)
                record += select.ColumnText(column).toUtf8().rightJustified(20, ' ', true);
            file.write(record);
        }
    }
}

void OurWorkbook(benchmark::State& state)
{
    for (auto _ : state)
        archive::ExportQueryToWorkbook(&Source().Connection, SelectRows(WorkbookRows),
                                       Source().Target(QStringLiteral("out.xls")),
                                       QStringLiteral("T"));
}

void PeerCsvConverted(benchmark::State& state)
{
    // One profile folder serves all iterations and is deleted at the end.
    QTemporaryDir profile;
    for (auto _ : state) {
        QFile csv(Source().Target(QStringLiteral("peer.csv")));
        if (!csv.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot write");
        SqliteStatement select(Source().Connection.Handle(), SelectRows(WorkbookRows));
        while (select.Step()) {
            QStringList values;
            // The quotes keep the comma inside each description from splitting it into two cells.
            // Quotes within a value are not doubled, which holds because the filled values contain
            // none.
            for (int column = 0; column < select.ColumnCount(); ++column)
                values.append(u'"' + select.ColumnText(column) + u'"');
            csv.write(values.join(u',').toUtf8() + '\n');
        }
        // Closing writes out the buffered rows; the office is another process and would otherwise
        // read a cut file.
        csv.close();
        const QString error =
            ConvertInOwnOffice(csv.fileName(), QStringLiteral("xls"),
                               Source().Dir.filePath(QStringLiteral("peer")), profile.path());
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
    }
}

// In a child run: one dBASE copy of Rows rows and the growth of the peak resident size.
template <const int& Rows> void DbasePeakChild(benchmark::State& state)
{
    Source();
    for (auto _ : state) {
        // VmRSS is the resident size now and VmHWM the highest so far. With 40,000 kB before and a
        // peak of 52,000 kB the child prints 12000.
        const long before = ResidentKb("VmRSS:");
        ExportDbase(Rows);
        std::printf("%s %ld\n", PeakGrowthMarker, ResidentKb("VmHWM:") - before);
        std::fflush(stdout);
    }
}

// Runs the named child benchmark over this process's source file and stores the growth it printed
// as peak_kb, the counter that the last ratio reads. A negative growth means the child failed.
void DbasePeak(benchmark::State& state, const char* Child)
{
    for (auto _ : state) {
        const long growth = PeakGrowthInChild(Child, ExportChildVariable, Source().Path);
        if (growth < 0)
            state.SkipWithError("the child run failed");
        state.counters["peak_kb"] = double(growth);
    }
}

// Runs during static initialization, before main, so the children are known when benchmarks are
// selected. Without the variable nothing is registered, and an ordinary run does not list them.
[[maybe_unused]] const bool ExportChildrenRegistered = [] {
    if (!std::getenv(ExportChildVariable))
        return false;
    // The names must match those that LargeDbasePeak and SmallDbasePeak pass. One iteration only:
    // the peak never falls by itself, so a second copy would be measured against a peak the first
    // had already raised.
    benchmark::RegisterBenchmark("LargeDbasePeakChild", DbasePeakChild<ExportRows>)->Iterations(1);
    benchmark::RegisterBenchmark("SmallDbasePeakChild", DbasePeakChild<SmallExportRows>)
        ->Iterations(1);
    return true;
}();

void LargeDbasePeak(benchmark::State& state)
{
    DbasePeak(state, "LargeDbasePeakChild");
}

void SmallDbasePeak(benchmark::State& state)
{
    DbasePeak(state, "SmallDbasePeakChild");
}

} // namespace

BENCHMARK(OurDatabaseFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PeerSqliteShell)->Unit(benchmark::kMillisecond)->Iterations(1);
// Each size becomes part of the benchmark's name, as in OurDbase/300000, and the ratios below find
// the runs by these names.
BENCHMARK(OurDbase)
    ->ArgsProduct({BenchmarkSizes({100000, 300000, 1000000})})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(OurParadox)
    ->ArgsProduct({BenchmarkSizes({100000, 300000, 1000000})})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(PeerFixedWidthRecords)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(OurWorkbook)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PeerCsvConverted)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LargeDbasePeak)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SmallDbasePeak)->Unit(benchmark::kMillisecond)->Iterations(1);

LT_MEDIAN_RATIO("database file / sqlite3 shell (at most 1.3)", "OurDatabaseFile",
                "PeerSqliteShell");
// The 300,000 run is the one to compare, since the peer writes ExportRows rows.
LT_MEDIAN_RATIO("dBASE / fixed-width QFile loop (at most 2)", "OurDbase/300000",
                "PeerFixedWidthRecords");
LT_MEDIAN_RATIO("Paradox / fixed-width QFile loop (at most 2)", "OurParadox/300000",
                "PeerFixedWidthRecords");
// Compares the us/row counter instead of the whole time. 1 s for 100,000 rows and 10 s for
// 1,000,000 are both 10 us/row, a ratio of 1; a cost that grew with the table would push it
// higher.
LT_MEDIAN_RATIO("dBASE time per row, 1,000,000 / 100,000 rows", "OurDbase/1000000",
                "OurDbase/100000", "us/row");
LT_MEDIAN_RATIO("Paradox time per row, 1,000,000 / 100,000 rows", "OurParadox/1000000",
                "OurParadox/100000", "us/row");
LT_MEDIAN_RATIO("workbook / office converting a CSV (at most 1.5)", "OurWorkbook",
                "PeerCsvConverted");
// A copy that streams its rows needs about the same memory for both sizes; one that kept them
// would grow with the hundredfold row count.
LT_MEDIAN_RATIO("peak memory, 300,000 / 3,000 rows (at most 1.2 plus 20 MB)", "LargeDbasePeak",
                "SmallDbasePeak", "peak_kb");
