// A protocol of 1,000 records through MakeReport with the real office, against the same template
// filled directly through the adapter with one row insert and one block write, each saved into the
// benchmark's folder (a headless office cannot show the workbook); both repeat in
// random interleaving and the ratio of their medians is printed (at most 3). The adapter calls a
// report makes are counted on the fake for 1,000 and 4,000 records: they grow per block or chunk,
// not per record.
#include "../tests/office_files.h"
#include "sheetreport/benchmarks/saved_report.h"

#include "memtable/memory_dataset.h"
#include "platform/db/field_kinds.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/spreadsheet/fake/fake_spreadsheet.h"
#include "sheetreport/data_source.h"
#include "sheetreport/data_sources.h"
#include "sheetreport/events_sink.h"
#include "sheetreport/xl_report.h"
#include "testing/benchmark_main.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Records = 1000;
// Data columns B to E, a formula in F; the range is A5:F6 (one template row, the options row).
constexpr int DataColumns = 4;

QString WriteProtocolTemplate(const QString& Path)
{
    return RunPython(QStringLiteral(R"(import sys, openpyxl
from openpyxl.workbook.defined_name import DefinedName
book = openpyxl.Workbook()
sheet = book.active
sheet.title = 'Sheet1'
for column, field in zip('BCDE', ('Point', 'Load', 'Error', 'Note')):
    sheet[column + '4'] = field
    sheet[column + '5'] = '=RxMD_' + field
    sheet[column + '5'].data_type = 's'
    sheet[column + '5'].number_format = '0.000'
sheet['F5'] = '=D5*2'
book.defined_names.append(DefinedName('RangeTable', attr_text='Sheet1!$A$5:$F$6'))
book.save(sys.argv[1])
)"),
                     {Path});
}

class TProtocolBench {
public:
    QTemporaryDir Folder;
    QString TemplatePath;
    TComponent Owner{nullptr};
    TxlReportG2* Report = nullptr;
    TRxMemoryData* Data = nullptr;

    TProtocolBench()
    {
        TemplatePath = Folder.filePath(QStringLiteral("Protocol.xlsx"));
        const QString failure = WriteProtocolTemplate(TemplatePath);
        if (!failure.isEmpty())
            qFatal("%s", qPrintable(failure));
        Data = MakeRecords(&Owner, Records);
        Report = MakeReport(&Owner, TemplatePath, Data);
        SaveReportInto(Report, Folder.path(), QStringLiteral("Protocol1.xls"));
    }
    ~TProtocolBench()
    {
        CloseReports();
        TxlEventsSink::Release();
    }

    static TRxMemoryData* MakeRecords(TComponent* Owner, int Count)
    {
        auto* data = new TRxMemoryData(Owner);
        const char* names[] = {"POINT", "LOAD", "ERROR"};
        for (const char* name : names) {
            auto* field = new TFloatField(Owner);
            field->SetFieldName(QString::fromLatin1(name));
            field->SetDataSet(data);
        }
        auto* note = new TStringField(Owner);
        note->SetFieldName(QStringLiteral("NOTE"));
        note->SetSize(40);
        note->SetDataSet(data);
        data->Open();
        for (int i = 1; i <= Count; ++i) {
            data->Append();
            data->GetFields()->Fields(0)->SetValue(Variant(double(i)));
            data->GetFields()->Fields(1)->SetValue(Variant(i * 0.1));
            data->GetFields()->Fields(2)->SetValue(Variant(i % 7 * 0.01));
            data->GetFields()->Fields(3)->SetValue(Variant(QStringLiteral("точка %1").arg(i)));
            data->Post();
        }
        return data;
    }
    static TxlReportG2* MakeReport(TComponent* Owner, const QString& Path, TDataSet* Data)
    {
        auto* report = new TxlReportG2(Owner);
        report->SetXLSTemplate(Path);
        Tg2DataSource* source = report->GetDataSources()->Add();
        source->SetDataSet(Data);
        source->SetAlias(QStringLiteral("RxMD"));
        source->SetRange(QStringLiteral("RangeTable"));
        return report;
    }

    // The same rows written by the adapter itself: one insert, one block of values and one
    // formula for the whole formula column.
    void FillDirectly()
    {
        IWorkbookPtr book =
            TxlEventsSink::Instance()->Application()->Workbooks()->Add(TemplatePath);
        ISheetRangePtr range = book->Names()->Item(QStringLiteral("RangeTable"))->RefersToRange();
        IWorksheetPtr sheet = range->Worksheet();
        sheet->Range(QStringLiteral("A6"), QStringLiteral("F%1").arg(5 + Records))
            ->Insert(isShiftDown);
        TCellBlock block(Records, DataColumns);
        int row = 0;
        for (Data->First(); !Data->GetEof(); Data->Next(), ++row)
            for (int column = 0; column < DataColumns; ++column)
                block.At(row, column) = Data->GetFields()->Fields(column)->GetValue();
        sheet->Range(QStringLiteral("B5"))->SetValues(block);
        sheet->Range(QStringLiteral("F5"), QStringLiteral("F%1").arg(4 + Records))
            ->SetFormulaR1C1(QStringLiteral("=RC[-2]*2"));
        book->SaveAs(Folder.filePath(QStringLiteral("Adapter.xls")));
    }

    // Paused: the office running with no workbook open, as every repetition starts.
    void StartClean()
    {
        CloseReports();
        if (!TxlEventsSink::Instance())
            MakeSavedReport(Report);
        CloseReports();
    }

    // Finished workbooks stay open in the office; closing them keeps every repetition alike.
    static void CloseReports()
    {
        if (TxlEventsSink* sink = TxlEventsSink::Instance()) {
            IWorkbooksPtr books = sink->Application()->Workbooks();
            while (books->Count() > 0)
                books->Item(1)->Close(false);
        }
    }
};

TProtocolBench& Bench()
{
    static TProtocolBench bench;
    return bench;
}

// The adapter calls of one report run over the fake, for Count records.
double FakeCallsFor(int Count)
{
    // The sink holds the office's application: let it go before the fake takes its place.
    TProtocolBench::CloseReports();
    TxlEventsSink::Release();
    TFakeSpreadsheet fake;
    TSpreadsheetFactory previous = SetSpreadsheetFactory(fake.Factory());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Protocol.xls"));
    QFile(path).open(QIODevice::WriteOnly);
    TFakeWorkbookData& book = fake.AddTemplate(path);
    book.AddName(QStringLiteral("RangeTable"), QStringLiteral("=Sheet1!R5C1:R6C6"));
    TFakeSheet& sheet = book.AddSheet(QStringLiteral("Sheet1"));
    sheet.SetCell(5, 2, QStringLiteral("=RxMD_Point")).SetCell(5, 3, QStringLiteral("=RxMD_Load"));
    sheet.SetCell(5, 4, QStringLiteral("=RxMD_Error")).SetCell(5, 5, QStringLiteral("=RxMD_Note"));
    sheet.SetCell(5, 6, QStringLiteral("=D5*2"));
    TComponent owner(nullptr);
    TDialogScript noDialogs;
    TxlReportG2* report =
        TProtocolBench::MakeReport(&owner, path, TProtocolBench::MakeRecords(&owner, Count));
    report->MakeReport(false);
    const double calls = fake.CallLog().size();
    TxlEventsSink::Release();
    SetSpreadsheetFactory(std::move(previous));
    return calls;
}

void BM_ProtocolReport(benchmark::State& State)
{
    for (auto _ : State) {
        State.PauseTiming();
        Bench().StartClean();
        State.ResumeTiming();
        if (!MakeSavedReport(Bench().Report))
            State.SkipWithError("the report was not built");
    }
}
BENCHMARK(BM_ProtocolReport)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AdapterFill(benchmark::State& State)
{
    for (auto _ : State) {
        State.PauseTiming();
        Bench().StartClean();
        State.ResumeTiming();
        Bench().FillDirectly();
    }
}
BENCHMARK(BM_AdapterFill)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FakeCallsPerRecordCount(benchmark::State& State)
{
    double calls1000 = 0;
    double calls4000 = 0;
    for (auto _ : State) {
        calls1000 = FakeCallsFor(1000);
        calls4000 = FakeCallsFor(4000);
    }
    State.counters["calls 1000"] = calls1000;
    State.counters["calls 4000"] = calls4000;
}
BENCHMARK(BM_FakeCallsPerRecordCount)->Iterations(1)->Unit(benchmark::kMillisecond);

LT_MEDIAN_RATIO("report / adapter alone (at most 3)", "BM_ProtocolReport", "BM_AdapterFill");

} // namespace
