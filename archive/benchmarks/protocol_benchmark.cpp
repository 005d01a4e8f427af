// The group protocol of a run with 3 places and 100 points. The rows: filling RxMD through the
// three queries of the scratch query, against one hand-written join through QSqlQuery on the same
// file that gives the same rows with every value read. The whole build in the office: the data
// module's group protocol (rows, template, header, saved by the report's auto-save), against
// opening the same template through the spreadsheet layer and writing the same cells in one
// SetValues. The report must save the protocol a headless office cannot show, so the figure is
// the build against the peer that saves its workbook too (at most 1.5). Two more comparisons tell
// the save apart: the build left unsaved, which the report closes, against the peer that closes
// its workbook within the timing too, and the build timed up to the finished workbook, before it
// is saved or closed, against the peer that neither saves nor closes. Run by hand; the office side
// is skipped without soffice.
#include "archive/data_module.h"
#include "archive/records/stored_protocol_rows.h"
#include "platform/db/field.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/spreadsheet/cell_block.h"
#include "platform/spreadsheet/sheet_range.h"
#include "platform/spreadsheet/spreadsheet_application.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/worksheet.h"
#include "sheetreport/events_sink.h"
#include "sheetreport/sheet_utils.h"
#include "sheetreport/temp_files.h"
#include "sheetreport/xl_report.h"
#include "testing/benchmark_main.h"
#include "tools/dbtool/database_file.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace {

constexpr int Points = 100;
constexpr int Places = 3;
// The run the benchmark adds to the demo database.
const QString RunKey = QStringLiteral("4");

// The demo database with a run of type 2 (three-phase meters): 3 places of 100 results each.
struct ProtocolFile {
    QTemporaryDir Dir;
    QTemporaryDir Saved;
    std::unique_ptr<archive::TDM> Module;

    ProtocolFile()
    {
        dbtool::CreateDatabaseFile(Dir.path(), dbtool::DatabaseContent::Demo);
        QDir::setCurrent(Dir.path());
        TDialogScript dialogs;
        Module = std::make_unique<archive::TDM>(nullptr);
        TADOConnection* db = Module->ADOConnectionLT001;
        db->BeginTrans();
        db->Execute("insert into TMeasure (PDate, PPointerTip, PPointerTest) values (38000, 2, 2)");
        for (int place = 1; place <= Places; ++place) {
            db->Execute(QStringLiteral("insert into TPositionCH (PSecIndex, PPositionCh, PNumber, "
                                       "PSensitivity, PSensitivityNumPoint, PSamochod, PTotal) "
                                       "values (%1, %2, '%3', 1, 0, 0, 1)")
                            .arg(RunKey)
                            .arg(place)
                            .arg(7000 + place));
            for (int point = 1; point <= Points; ++point)
                db->Execute(
                    QStringLiteral(
                        "insert into TResult (PSecIndex, PPointNumber, PPersentU, PPhaseUA, "
                        "PPhaseUB, PPhaseUC, PPersentI, PPhaseIA, PPhaseIB, PPhaseIC, PKM, "
                        "PMeasure, PSKOMeasure, PMeasureMax, PMeasureMin, PCountMeasure, PTimeS, "
                        "PAngle) values ((select max(PIndex) from TPositionCH), %1, 100, -1, -1, "
                        "-1, %2, -1, -1, -1, '0.5 L', %3, 0.01, 1, -1, 3, '10', 60)")
                        .arg(point)
                        .arg(point % 20 * 10 + 5)
                        .arg((point * 7 + place * 3) % 11 * 0.1 - 0.5));
        }
        db->CommitTrans();
        Module->RefreshData();
        Module->ADOMeasure->Locate(QStringLiteral("PIndex"), Variant(RunKey.toInt()), {});
        Module->ADOTip->Locate(QStringLiteral("PIndex"), Variant(2), {});
        for (TxlReportG2* report : {Module->xlReport}) {
            report->SetOptions(report->GetOptions() | Tg2ReportOptionsSet{roAutoSave});
            report->FOnBeforeWorkbookSave = [this](TxlReportG2*, QString& Name, QString& Path,
                                                   bool) {
                Name = QStringLiteral("group.xls");
                Path = Saved.path();
            };
        }
    }
};

ProtocolFile& File()
{
    static ProtocolFile file;
    DM = file.Module.get();
    return file;
}

void OurRows(benchmark::State& state)
{
    archive::TDM* dm = File().Module.get();
    const archive::TProtocolTypeScale scale = archive::ReadTypeScale(dm->ADOTip);
    std::array<QString, 3> numbers;
    for (auto _ : state) {
        archive::FillGroupProtocolRows(dm->RxMD, dm->ADOQueryRep, RunKey, scale, numbers);
        if (dm->RxMD->GetRecordCount() != Points + 1)
            state.SkipWithError("the rows were not filled");
    }
}

// The same rows in one statement: the point columns once, each place's deviation and mean error
// beside them.
const char* const PeerJoin =
    "select r.PPointNumber, r.PPersentU, r.PPersentI, r.PKM, r.PPhaseUA, r.PPhaseUB, r.PPhaseUC, "
    "r.PPhaseIA, r.PPhaseIB, r.PPhaseIC, r.PAngle, r.PTimeS, r.PMeasureMax, r.PMeasureMin, "
    "r.PCountMeasure, "
    "max(case p.PPositionCh when 1 then r.PSKOMeasure end), "
    "max(case p.PPositionCh when 1 then r.PMeasure end), "
    "max(case p.PPositionCh when 2 then r.PSKOMeasure end), "
    "max(case p.PPositionCh when 2 then r.PMeasure end), "
    "max(case p.PPositionCh when 3 then r.PSKOMeasure end), "
    "max(case p.PPositionCh when 3 then r.PMeasure end) "
    "from TPositionCH p join TResult r on r.PSecIndex = p.PIndex where p.PSecIndex = ? "
    "group by r.PPointNumber order by r.PPointNumber";

void PeerRows(benchmark::State& state)
{
    const QString path = File().Dir.filePath(QStringLiteral("LT5192MDB.mdb"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "peer");
        db.setDatabaseName(path);
        db.open();
        for (auto _ : state) {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            query.prepare(QString::fromLatin1(PeerJoin));
            query.addBindValue(RunKey.toInt());
            query.exec();
            const int columns = query.record().count();
            long long values = 0;
            while (query.next())
                for (int i = 0; i < columns; ++i)
                    values += query.value(i).toString().size();
            benchmark::DoNotOptimize(values);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peer"));
}

bool OfficeMissing(benchmark::State& state)
{
    if (!QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() &&
        QFileInfo::exists(ProgramFolder() + QStringLiteral("GReport.xls")))
        return false;
    state.SkipWithError("no office or no templates beside the benchmark");
    return true;
}

void CloseWorkbooks(const ISpreadsheetApplicationPtr& Office)
{
    IWorkbooksPtr books = Office->Workbooks();
    while (books->Count() > 0)
        books->Item(1)->Close(false);
}

// One office for every run, warmed by one opening of the template: an office ends with the last
// object held of it, and a new one opens its first workbooks several times slower, which would
// fall on whichever side ran first.
ISpreadsheetApplicationPtr WarmOffice()
{
    static const ISpreadsheetApplicationPtr office = [] {
        ISpreadsheetApplicationPtr started = CreateSpreadsheetApplication();
        for (int i = 0; i < 3; ++i)
            started->Workbooks()->Add(ProgramFolder() + QStringLiteral("GReport.xls"));
        CloseWorkbooks(started);
        return started;
    }();
    return office;
}

// Builds the group protocol at every iteration. With UpToFinished the timing stops when the
// workbook is finished (after the report's own options, before it is shown, saved or closed),
// where the peer stops too.
void RunOfficeBuilds(benchmark::State& state, bool UpToFinished)
{
    if (OfficeMissing(state))
        return;
    archive::TDM* dm = File().Module.get();
    const ISpreadsheetApplicationPtr office = WarmOffice();
    bool finished = false;
    if (UpToFinished)
        dm->xlReport->FOnAfterBuild = [&](TxlReportG2*) {
            state.PauseTiming();
            finished = true;
        };
    for (auto _ : state) {
        TDialogScript dialogs; // the headless office names the saved file in a message
        dialogs.Answer(mrOk);
        finished = false;
        const bool built = dm->MakeGroupProtocol();
        if (!finished)
            state.PauseTiming();
        if (!built || (UpToFinished && !finished))
            state.SkipWithError("the protocol was not built");
        CloseWorkbooks(office);
        state.ResumeTiming();
    }
    dm->xlReport->FOnAfterBuild = nullptr;
}

void OurOfficeBuild(benchmark::State& state)
{
    RunOfficeBuilds(state, false);
}

// The report closes the workbook it neither shows nor saves.
void WithReportUnsaved(const std::function<void()>& Run)
{
    TxlReportG2* report = File().Module->xlReport;
    const Tg2ReportOptionsSet options = report->GetOptions();
    Tg2ReportOptionsSet unsaved = options;
    unsaved.Exclude(roAutoSave);
    unsaved.Include(roHideExcel);
    report->SetOptions(unsaved);
    Run();
    report->SetOptions(options);
}

// The same build with the office left hidden and nothing saved: the report closes the workbook.
void OurOfficeBuildUnsaved(benchmark::State& state)
{
    WithReportUnsaved([&] { RunOfficeBuilds(state, false); });
}

// The same build timed up to the finished workbook, as the peer is.
void OurOfficeBuildFinished(benchmark::State& state)
{
    WithReportUnsaved([&] { RunOfficeBuilds(state, true); });
}

// The rows' values as a block, read once: the hand-written builds only write them.
TCellBlock ProtocolRowsBlock()
{
    archive::TDM* dm = File().Module.get();
    const archive::TProtocolTypeScale scale = archive::ReadTypeScale(dm->ADOTip);
    std::array<QString, 3> numbers;
    archive::FillGroupProtocolRows(dm->RxMD, dm->ADOQueryRep, RunKey, scale, numbers);
    TDataSet* rows = dm->RxMD;
    TCellBlock block(rows->GetRecordCount(), rows->GetFields()->Count());
    int row = 0;
    for (rows->First(); !rows->GetEof(); rows->Next(), ++row)
        for (int column = 0; column < block.Columns; ++column)
            block.At(row, column) = rows->GetFields()->Fields(column)->GetValue();
    return block;
}

// The peer's workbook is saved, or closed within the timing, as the build it is compared with.
enum class PeerEnd { Open, Saved, Closed };

void PeerOfficeBuild(benchmark::State& state, PeerEnd End)
{
    if (OfficeMissing(state))
        return;
    const TCellBlock block = ProtocolRowsBlock();
    const ISpreadsheetApplicationPtr office = WarmOffice();
    const QString path = ProgramFolder() + QStringLiteral("GReport.xls");
    // The block's last cell from B30: 24 columns end in column Y.
    const QString end = QString(QChar(u'A' + block.Columns)) + QString::number(29 + block.Rows);
    for (auto _ : state) {
        IWorkbookPtr book = office->Workbooks()->Add(path);
        IWorksheetPtr sheet = book->Worksheets()->Item(1);
        sheet->Range(QStringLiteral("B30"), end)->SetValues(block);
        if (End == PeerEnd::Saved)
            book->SaveAs(File().Saved.filePath(QStringLiteral("peer.xls")));
        if (End == PeerEnd::Closed)
            book->Close(false);
        state.PauseTiming();
        CloseWorkbooks(office);
        state.ResumeTiming();
    }
}

// The least any build of this template asks of the office, written by hand without a question
// asked back: the template opened; a very hidden sheet with the header's values in one row, named
// from titles in one call; the record rows inserted at the range's top, the template row pasted
// over them, the data written in one block and the template row deleted. What the report's build
// costs beyond this is its own; this much no build of the protocol can spare.
void FloorOfficeBuild(benchmark::State& state)
{
    if (OfficeMissing(state))
        return;
    const TCellBlock block = ProtocolRowsBlock();
    constexpr int HeaderValues = 16;
    TCellBlock header(1, HeaderValues + 1);
    TCellBlock titles(1, HeaderValues);
    header.At(0, 0) = Variant(QStringLiteral("Header:"));
    for (int i = 0; i < HeaderValues; ++i) {
        header.At(0, i + 1) = Variant(QStringLiteral("value %1").arg(i));
        titles.At(0, i) = Variant(QStringLiteral("Header_Field%1").arg(QChar(u'A' + i)));
    }
    const ISpreadsheetApplicationPtr office = WarmOffice();
    const QString path = ProgramFolder() + QStringLiteral("GReport.xls");
    // The record range's place, the same in every copy of the template.
    int top = 0;
    int left = 0;
    int columns = 0;
    {
        const ISheetRangePtr range = office->Workbooks()
                                         ->Add(path)
                                         ->Names()
                                         ->Item(QStringLiteral("RangeTable"))
                                         ->RefersToRange();
        top = range->Row();
        left = range->Column();
        columns = range->ColumnsCount();
        CloseWorkbooks(office);
    }
    for (auto _ : state) {
        IWorkbookPtr book = office->Workbooks()->Add(path);
        IWorksheetPtr sheet = book->Worksheets()->Item(1);
        IWorksheetPtr temp = book->Worksheets()->Add();
        temp->SetName(QStringLiteral("G2TempSheet"));
        temp->SetVisible(svVeryHidden);
        SheetArea(*temp, 4, 1, 4, HeaderValues + 1)->SetValues(header);
        const ISheetRangePtr titleRow = SheetArea(*temp, 5, 2, 5, HeaderValues + 1);
        titleRow->SetValues(titles);
        SheetArea(*temp, 4, 2, 5, HeaderValues + 1)->CreateNames(false, false, true, false);
        titleRow->ClearContents();
        const int right = left + columns - 1;
        SheetArea(*sheet, top, left, top + block.Rows - 1, right)->Insert(isShiftDown);
        const ISheetRangePtr templateRow =
            SheetArea(*sheet, top + block.Rows, left, top + block.Rows, right);
        templateRow->Copy();
        SheetArea(*sheet, top, left, top + block.Rows - 1, right)
            ->PasteSpecial(pkAll, poNone, false, false);
        SheetArea(*sheet, top, left + 1, top + block.Rows - 1, left + block.Columns)
            ->SetValues(block);
        templateRow->Delete(dsShiftUp);
        state.PauseTiming();
        CloseWorkbooks(office);
        state.ResumeTiming();
    }
}

void PeerOfficeWrite(benchmark::State& state)
{
    PeerOfficeBuild(state, PeerEnd::Open);
}

void PeerOfficeWriteSaved(benchmark::State& state)
{
    PeerOfficeBuild(state, PeerEnd::Saved);
}

void PeerOfficeWriteClosed(benchmark::State& state)
{
    PeerOfficeBuild(state, PeerEnd::Closed);
}

BENCHMARK(OurRows)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerRows)->Unit(benchmark::kMillisecond);
BENCHMARK(OurOfficeBuild)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OurOfficeBuildUnsaved)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OurOfficeBuildFinished)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FloorOfficeBuild)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PeerOfficeWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PeerOfficeWriteSaved)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PeerOfficeWriteClosed)->Unit(benchmark::kMillisecond)->Iterations(3);

LT_MEDIAN_RATIO("group protocol rows through the three queries / one hand-written join", "OurRows",
                "PeerRows");
LT_MEDIAN_RATIO("group protocol built and saved in the office / the template opened and written at "
                "once",
                "OurOfficeBuild", "PeerOfficeWrite");
LT_MEDIAN_RATIO("group protocol built and saved / the template written at once and saved (at "
                "most 1.5)",
                "OurOfficeBuild", "PeerOfficeWriteSaved");
LT_MEDIAN_RATIO("group protocol built, not saved, closed / the template written at once and closed",
                "OurOfficeBuildUnsaved", "PeerOfficeWriteClosed");
LT_MEDIAN_RATIO("group protocol built up to the finished workbook / the template opened and "
                "written at once",
                "OurOfficeBuildFinished", "PeerOfficeWrite");

LT_MEDIAN_RATIO("the least a build of the protocol asks of the office / the template opened and "
                "written at once",
                "FloorOfficeBuild", "PeerOfficeWrite");

} // namespace
