// The two bulk operations of the reference editors against plain sqlite3 calls on the same file:
// pasting 500 copied points into a program with the point rules on, against inserting the same
// rows with one prepared statement in one transaction; and deleting all of 1,000 types that no
// run uses, selected in the grid, against one DELETE ... WHERE NOT EXISTS.
#include "archive/data_module.h"
#include "archive/guarded_delete.h"
#include "archive/records/point_copy.h"
#include "grid/db_grid.h"
#include "grid/grid_unit.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/field.h"
#include "platform/forms/fake/dialog_script.h"
#include "testing/benchmark_main.h"
#include "tools/dbtool/database_file.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

constexpr int PastedPoints = 500;
constexpr int FreeTypes = 1000;
// The demo's second program receives the points.
constexpr int TargetProgram = 2;

void PeerExec(sqlite3* Db, const char* Sql)
{
    char* error = nullptr;
    if (sqlite3_exec(Db, Sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        std::exit(1);
    }
}

// The demo database in a folder of its own, the current directory of the run.
struct EditorsFile {
    QTemporaryDir Dir;
    QString Path;
    EditorsFile()
    {
        Path = dbtool::CreateDatabaseFile(Dir.path(), dbtool::DatabaseContent::Demo);
        QDir::setCurrent(Dir.path());
    }
};

const EditorsFile& File()
{
    static const EditorsFile file;
    return file;
}

// The program's data module over the file, made once, with the copy buffer full.
archive::TDM* Module()
{
    static archive::TDM* module = [] {
        File();
        static TDialogScript dialogs; // a failure is an error, not a wait for the user
        auto* dm = new archive::TDM(nullptr);
        DM = dm;
        for (int i = 0; i < PastedPoints; ++i) {
            dm->RxCopy->Append();
            dm->RxCopy->FieldByName(QStringLiteral("PPersentU"))->SetAsInteger(100);
            dm->RxCopy->FieldByName(QStringLiteral("UA"))->SetAsBoolean(true);
            dm->RxCopy->FieldByName(QStringLiteral("PPersentI"))->SetAsFloat(1 + i % 50);
            dm->RxCopy->FieldByName(QStringLiteral("IA"))->SetAsBoolean(true);
            dm->RxCopy->FieldByName(QStringLiteral("PKM"))->SetAsFloat(i % 2 ? 0.5 : 1);
            dm->RxCopy->FieldByName(QStringLiteral("PTimeS"))->SetAsInteger(10);
            dm->RxCopy->FieldByName(QStringLiteral("PCountMeasure"))->SetAsInteger(3);
            // A point is stored only with its frequency and its limits.
            dm->RxCopy->FieldByName(QStringLiteral("PFrequency"))->SetAsFloat(50);
            dm->RxCopy->FieldByName(QStringLiteral("PMeasureMax"))->SetAsFloat(1);
            dm->RxCopy->FieldByName(QStringLiteral("PMeasureMin"))->SetAsFloat(-1);
            dm->RxCopy->Post();
        }
        return dm;
    }();
    return module;
}

// The module shows the file again after the untimed preparation changed it.
void Reread(archive::TDM* Dm, const char* Sql)
{
    Dm->ADOConnectionLT001->Execute(QString::fromUtf8(Sql));
    Dm->RefreshData();
}

void OurPaste(benchmark::State& state)
{
    archive::TDM* dm = Module();
    for (auto _ : state) {
        state.PauseTiming();
        Reread(dm, "delete from TTestPoint where PSecIndex=2");
        dm->ADOTest->Locate(QStringLiteral("PIndex"), TargetProgram, {});
        state.ResumeTiming();
        archive::PastePointsFromBuffer(dm->ADOTest, dm->ADOTestPoint, dm->RxCopy,
                                       dm->ADOConnectionLT001);
    }
    if (dm->ADOTestPoint->GetRecordCount() != PastedPoints)
        state.SkipWithError("the paste did not store every point");
}

void PeerPaste(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open(File().Path.toUtf8().constData(), &db);
    for (auto _ : state) {
        state.PauseTiming();
        PeerExec(db, "delete from TTestPoint where PSecIndex=2");
        state.ResumeTiming();
        PeerExec(db, "BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "insert into TTestPoint (PSecIndex, PNumPoint1, PNumPoint, PPersentU, "
                           "PPhaseUA, PPhaseUB, PPhaseUC, PPersentI, PPhaseIA, PPhaseIB, "
                           "PPhaseIC, PKM, PLC, PFrequency, PTimeS, PMeasureMax, PMeasureMin, "
                           "PCountMeasure) values (?, ?, ?, 100, 1, 0, 0, ?, 1, 0, 0, ?, ?, "
                           "50, 10, 1, -1, 3)",
                           -1, &insert, nullptr);
        for (int i = 0; i < PastedPoints; ++i) {
            sqlite3_bind_int(insert, 1, TargetProgram);
            sqlite3_bind_int(insert, 2, 5 + i); // after the program's sensitivity point 4
            sqlite3_bind_int(insert, 3, 1 + i);
            sqlite3_bind_double(insert, 4, 1 + i % 50);
            sqlite3_bind_double(insert, 5, i % 2 ? 0.5 : 1);
            sqlite3_bind_int(insert, 6, i % 2 ? 1 : 0);
            if (sqlite3_step(insert) != SQLITE_DONE)
                state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        PeerExec(db, "COMMIT");
    }
    sqlite3_close(db);
}

// 1,000 types that no run uses, added to the file.
void AddFreeTypes(sqlite3* Db)
{
    PeerExec(Db, "BEGIN");
    for (int i = 0; i < FreeTypes; ++i) {
        const QByteArray sql = QStringLiteral("insert into TTip (PTip, PIdentificator, PMaker, "
                                              "PInstrument) values ('Т-%1', 'И%1', 'З', 1)")
                                   .arg(i)
                                   .toUtf8();
        PeerExec(Db, sql.constData());
    }
    PeerExec(Db, "COMMIT");
}

const char* const DeleteFreeTypes = "delete from TTip where not exists (select 1 from TMeasure "
                                    "where TMeasure.PPointerTip = TTip.PIndex)";

void OurDelete(benchmark::State& state)
{
    archive::TDM* dm = Module();
    // The grid draws with the grid unit's images; the unit ends before the window system does.
    StartGridUnit();
    auto* grid = new TDBGridEh(nullptr);
    grid->SetDataSource(dm->DSTip);
    sqlite3* db = nullptr;
    sqlite3_open(File().Path.toUtf8().constData(), &db);
    const QString refusal = QStringLiteral("used");
    for (auto _ : state) {
        state.PauseTiming();
        PeerExec(db, DeleteFreeTypes);
        AddFreeTypes(db);
        dm->RefreshData();
        TDialogScript dialogs;
        dialogs.Answer(mrYes);
        for (int i = 0; i < 2; ++i) // the demo's two types its runs use stay
            dialogs.Answer(mrOk);
        state.ResumeTiming();
        grid->Selection()->SelectAll();
        archive::DeleteSelectedRows(grid, archive::DeleteUnlessRunsReferTo("PPointerTip", refusal));
    }
    if (dm->ADOTip->GetRecordCount() != 2)
        state.SkipWithError("the delete left other types than the used ones");
    sqlite3_close(db);
    delete grid;
    EndGridUnit();
}

void PeerDelete(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open(File().Path.toUtf8().constData(), &db);
    for (auto _ : state) {
        state.PauseTiming();
        PeerExec(db, DeleteFreeTypes);
        AddFreeTypes(db);
        state.ResumeTiming();
        PeerExec(db, DeleteFreeTypes);
    }
    sqlite3_close(db);
}

BENCHMARK(OurPaste)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PeerPaste)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(OurDelete)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PeerDelete)->Unit(benchmark::kMillisecond)->Iterations(1);

LT_MEDIAN_RATIO("pasting 500 points with the point rules / one prepared insert in a transaction",
                "OurPaste", "PeerPaste");
LT_MEDIAN_RATIO("deleting 1,000 free types selected in the grid / one DELETE ... NOT EXISTS",
                "OurDelete", "PeerDelete");

} // namespace
