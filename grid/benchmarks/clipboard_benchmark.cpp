// The grid's clipboard over 10,000 rows of 12 columns in a memory dataset. Pasting their text into
// an empty grid in insert state, against the floor: a plain loop appending the same values to the
// same kind of dataset. Copying them (all five formats), against a QTextStream writing the same
// display texts as tab-separated text into a QByteArray, and against the copy's floor: the
// display texts formatted once and the very bytes of the five formats written into fresh memory.
// Each side of the copy runs untimed before its timed run (CopyWarmUps times): the first runs of a
// process, and the first after the paste's benchmark has reshaped the heap, touch memory that
// later runs reuse, and a side writing megabytes (the copy, its floor) would pay for that where
// the peer writing one buffer does not. Twice, as a copy writes its bytes while the clipboard
// still holds the previous copy's: it reuses the memory of the copy before that. The ratios of the
// medians follow the table.
#include "grid/clipboard/db_grid_clipboard.h"
#include "grid/clipboard/db_grid_import_text.h"
#include "grid/db_grid.h"
#include "grid/grid_unit.h"
#include "memtable/memory_dataset.h"
#include "platform/db/data_source.h"
#include "platform/db/field_kinds.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/form.h"
#include "platform/rtl/large_byte_array.h"
#include "platform/rtl/stream.h"
#include "testing/benchmark_main.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <QTextStream>
#include <cstring>
#include <vector>

namespace {

const int PasteRows = BenchmarkSize(10000, 500);
constexpr int CopyWarmUps = 2;
constexpr int PasteColumns = 12;

void StartGridUnitForClipboard()
{
    static const bool started = [] {
        if (!GridUnitStarted()) {
            StartGridUnit();
            qAddPostRoutine(EndGridUnit);
        }
        return true;
    }();
    (void)started;
}

// Four integer, four float and four string fields, as a result table has them.
TRxMemoryData* MakeClipboardData(TComponent* Owner)
{
    auto* data = new TRxMemoryData(Owner);
    for (int i = 0; i < PasteColumns; ++i) {
        TField* field = nullptr;
        if (i % 3 == 0)
            field = new TIntegerField(data);
        else if (i % 3 == 1)
            field = new TFloatField(data);
        else {
            field = new TStringField(data);
            field->SetSize(20);
        }
        field->SetFieldName(QStringLiteral("F%1").arg(i));
        field->SetDataSet(data);
    }
    data->Open();
    return data;
}

QString CellValue(int Row, int Column)
{
    if (Column % 3 == 0)
        return QString::number(Row * 7 + Column);
    if (Column % 3 == 1)
        return QString::number(Row + Column / 8.0);
    return QStringLiteral("text %1/%2").arg(Row).arg(Column);
}

const QList<QStringList>& PasteValues()
{
    static const QList<QStringList> rows = [] {
        QList<QStringList> made;
        for (int r = 0; r < PasteRows; ++r) {
            QStringList row;
            for (int c = 0; c < PasteColumns; ++c)
                row << CellValue(r, c);
            made << row;
        }
        return made;
    }();
    return rows;
}

const QByteArray& PasteText()
{
    static const QByteArray text = [] {
        QByteArray made;
        for (const QStringList& row : PasteValues())
            made += row.join(QLatin1Char('\t')).toUtf8() + "\r\n";
        return made;
    }();
    return text;
}

struct ClipboardGrid {
    TForm Form{nullptr};
    TRxMemoryData* Data = nullptr;
    TDBGridEh* Grid = nullptr;

    ClipboardGrid()
    {
        StartGridUnitForClipboard();
        Data = MakeClipboardData(&Form);
        auto* source = new TDataSource(&Form);
        source->SetDataSet(Data);
        Grid = new TDBGridEh(&Form);
        Grid->SetParent(&Form);
        Grid->SetBounds(0, 0, 800, 600);
        Grid->SetDataSource(source);
        Grid->HandleNeeded();
    }
};

void OurPaste(benchmark::State& state)
{
    const QByteArray& text = PasteText();
    for (auto _ : state) {
        ClipboardGrid view;
        view.Data->Insert();
        TMemoryStream stream;
        stream.WriteBuffer(text.constData(), text.size());
        stream.SetPosition(0);
        ImportDBGridEhFromStream(NewDBGridEhImport<TDBGridEhImportAsText>, view.Grid, &stream,
                                 false);
        if (view.Data->GetRecordCount() != PasteRows)
            state.SkipWithError("the paste lost records");
    }
}

void PeerAppendLoop(benchmark::State& state)
{
    const QList<QStringList>& rows = PasteValues();
    for (auto _ : state) {
        ClipboardGrid view;
        TRxMemoryData* data = view.Data;
        // The same start as the paste: the grid has shown the new record.
        data->Insert();
        data->DisableControls();
        for (const QStringList& row : rows) {
            data->Append();
            for (int c = 0; c < PasteColumns; ++c)
                data->GetFields()->Fields(c)->SetAsString(row.at(c));
            data->Post();
        }
        data->EnableControls();
    }
}

// A grid over the pasted rows, made once for the copy's both sides.
ClipboardGrid& CopySource()
{
    static ClipboardGrid* view = [] {
        auto* made = new ClipboardGrid;
        made->Data->DisableControls();
        for (const QStringList& row : PasteValues()) {
            made->Data->Append();
            for (int c = 0; c < PasteColumns; ++c)
                made->Data->GetFields()->Fields(c)->SetAsString(row.at(c));
            made->Data->Post();
        }
        made->Data->EnableControls();
        made->Data->First();
        return made;
    }();
    return *view;
}

void OurCopy(benchmark::State& state)
{
    ClipboardGrid& view = CopySource();
    for (int i = 0; i < CopyWarmUps; ++i)
        CopyDBGridEhSelection(view.Grid, true);
    for (auto _ : state)
        CopyDBGridEhSelection(view.Grid, true);
}

void WriteTextStream(TDataSet* Data)
{
    QByteArray bytes;
    QTextStream text(&bytes);
    Data->DisableControls();
    for (Data->First(); !Data->GetEof(); Data->Next()) {
        for (int i = 0; i < PasteColumns; ++i) {
            if (i > 0)
                text << '\t';
            text << Data->GetFields()->Fields(i)->GetDisplayText();
        }
        text << "\r\n";
    }
    Data->EnableControls();
    text.flush();
    benchmark::DoNotOptimize(bytes.data());
}

void PeerTextStream(benchmark::State& state)
{
    TDataSet* data = CopySource().Data;
    for (int i = 0; i < CopyWarmUps; ++i)
        WriteTextStream(data);
    for (auto _ : state)
        WriteTextStream(data);
}

// The bytes a copy of the whole grid leaves on the clipboard, and the UTF-8 text the Unicode text
// is made from.
const std::vector<QByteArray>& CopiedBytes()
{
    static const std::vector<QByteArray> bytes = [] {
        CopyDBGridEhSelection(CopySource().Grid, true);
        std::vector<QByteArray> made{Clipboard()->GetAsText().toUtf8()};
        for (UINT format : {UINT(CF_UNICODETEXT), CsvClipboardFormat(), RtfClipboardFormat(),
                            InterchangeClipboardFormat()})
            made.push_back(Clipboard()->GetAsHandle(format));
        return made;
    }();
    return bytes;
}

// Kept: as the clipboard keeps a copy's bytes until the next copy replaces them.
void WriteFloor(TDataSet* Data, std::vector<QByteArray>& Kept)
{
    Data->DisableControls();
    for (Data->First(); !Data->GetEof(); Data->Next())
        for (int i = 0; i < PasteColumns; ++i) {
            const QString text = Data->GetFields()->Fields(i)->GetDisplayText();
            benchmark::DoNotOptimize(text.constData());
        }
    Data->EnableControls();
    std::vector<QByteArray> written;
    for (const QByteArray& bytes : CopiedBytes()) {
        QByteArray fresh = NewLargeByteArray(bytes.size());
        std::memcpy(fresh.data(), bytes.constData(), size_t(bytes.size()));
        written.push_back(std::move(fresh));
    }
    Kept = std::move(written);
}

void FloorTextsAndBytes(benchmark::State& state)
{
    TDataSet* data = CopySource().Data;
    std::vector<QByteArray> kept;
    for (int i = 0; i < CopyWarmUps; ++i)
        WriteFloor(data, kept);
    for (auto _ : state)
        WriteFloor(data, kept);
}

BENCHMARK(OurPaste)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PeerAppendLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(OurCopy)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PeerTextStream)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FloorTextsAndBytes)->Unit(benchmark::kMillisecond)->Iterations(1);

LT_MEDIAN_RATIO("paste 10,000 rows x 12 / plain append loop", "OurPaste", "PeerAppendLoop");
LT_MEDIAN_RATIO("copy 10,000 rows x 12 (five formats) / QTextStream TSV", "OurCopy",
                "PeerTextStream");
LT_MEDIAN_RATIO("copy floor (texts once, the five formats' bytes into fresh memory) / QTextStream",
                "FloorTextsAndBytes", "PeerTextStream");
LT_MEDIAN_RATIO("copy 10,000 rows x 12 (five formats) / its floor", "OurCopy",
                "FloorTextsAndBytes");

} // namespace
