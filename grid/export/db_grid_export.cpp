/*
 * Walks the records of a grid's selection, or of the whole grid, and hands titles, cells and
 * footers to the Emit methods of a writer. An export runs StartExport, BeginWalk, WriteRecord for
 * each record, EndWalk and FinishExport, with the cursor put back afterwards. Output gathers in
 * FOutput and goes to the stream in blocks, or in one piece for a memory stream. Several writers
 * can share one walk; the cell texts are then read from the dataset once and reused through
 * FSharedCells. Footer sums and counts are gathered during the walk, so they cover just the
 * exported records.
 */
#include "grid/export/db_grid_export.h"

#include "grid/grid_data_link.h"
#include "grid/message_texts.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "grid/sums/footer_value_text.h"
#include "platform/db/dataset.h"
#include "platform/forms/graphics.h"
#include "platform/forms/work_progress.h"
#include "platform/rtl/math_utils.h"
#include "platform/rtl/save_file_stream.h"
#include "platform/rtl/stream.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <charconv>

namespace {

// Blocks of this size go to the stream while the walk runs.
constexpr qsizetype ExportOutputBlock = 64 * 1024;

// The ASCII characters every writer writes as their own byte: not those a writer replaces or
// escapes.
constexpr std::array<bool, 0x80> PlainExportAscii = [] {
    std::array<bool, 0x80> plain{};
    plain.fill(true);
    for (const char c : {'\t', '\r', '\n', '"', '\\', '{', '}'})
        plain[size_t(c)] = false;
    return plain;
}();

bool IsPlainExportChar(char16_t Code)
{
    // The range test must come first: the table has 128 entries, so a code such as 0xE9 has to be
    // refused before it serves as an index.
    return Code < 0x80 && PlainExportAscii[Code];
}

// Appends Text to Bytes when each of its characters is plain; answers where it begins, or -1.
qsizetype AppendPlainExportText(QStringView Text, std::string& Bytes)
{
    // Room is made in one go and given back on the first character that is not plain, leaving
    // earlier texts intact. With 5 bytes present, "ab" makes 7 and answers 5; a text with a quote
    // goes back to 5 and answers -1. An empty text answers 5, not -1. The answer is an offset
    // because the resize may move the bytes.
    const size_t from = Bytes.size();
    Bytes.resize(from + size_t(Text.size()));
    char* byte = Bytes.data() + from;
    for (const QChar c : Text) {
        if (!IsPlainExportChar(c.unicode())) {
            Bytes.resize(from);
            return -1;
        }
        *byte++ = char(c.unicode());
    }
    return qsizetype(from);
}

} // namespace

TDBGridEhExport::TDBGridEhExport() : FFooterFont(std::make_unique<TFont>()) {}

TDBGridEhExport::~TDBGridEhExport() = default;

TDBGridEhSelectionType TDBGridEhExport::WalkKind(bool WholeGrid) const
{
    // A closed dataset counts as nothing selected even for the whole grid, so callers refuse the
    // export before they touch a record.
    if (!Grid->DataLink()->GetActive())
        return gstNon;
    return WholeGrid ? gstAll : Grid->Selection()->GetKind();
}

void TDBGridEhExport::ExportGridToStream(TStream* Stream, bool WholeGrid)
{
    // Settled before StartExport, so a refused export writes nothing. A failure later in the walk
    // can leave blocks already written in the stream.
    const TDBGridEhSelectionType kind = WalkKind(WholeGrid);
    if (kind == gstNon)
        throw EInvalidGridOperation(QString::fromUtf8(SNothingSelectedToExport));
    StartExport(Stream);
    try {
        WithRowPositionKept([&] { Walk(kind); });
    } catch (...) {
        FinishExport(false);
        throw;
    }
    FinishExport(true);
}

void TDBGridEhExport::ExportGridInOneWalk(const std::vector<TDBGridEhExport*>& Exports,
                                          const std::vector<TStream*>& Streams, bool WholeGrid)
{
    // The first exporter chooses the kind, moves the cursor and shows the progress; the others
    // write whatever record the cursor is on, so they must belong to the same grid. The list may
    // not be empty, and each exporter needs a stream at its own index.
    TDBGridEhExport* lead = Exports.front();
    const TDBGridEhSelectionType kind = lead->WalkKind(WholeGrid);
    if (kind == gstNon)
        throw EInvalidGridOperation(QString::fromUtf8(SNothingSelectedToExport));
    for (size_t i = 0; i < Exports.size(); ++i)
        Exports[i]->StartExport(Streams.at(i));
    const auto finish = [&Exports](bool Succeeded) {
        for (TDBGridEhExport* exporter : Exports)
            exporter->FinishExport(Succeeded);
    };
    try {
        lead->WithRowPositionKept([&] {
            for (TDBGridEhExport* exporter : Exports)
                exporter->BeginWalk(kind);
            bool first = true;
            int done = 0;
            TWorkProgress progress(lead->ProgressText(kind));
            lead->ForEachRecord(kind, [&] {
                progress.Step(++done);
                for (TDBGridEhExport* exporter : Exports)
                    exporter->WriteRecord(kind, first);
                // Every writer has had the record's cells: their memory serves the next record.
                for (TDBGridEhExport* exporter : Exports)
                    exporter->ForgetSharedRecordCells();
                first = false;
                return true;
            });
            for (TDBGridEhExport* exporter : Exports)
                exporter->EndWalk();
        });
    } catch (...) {
        finish(false);
        throw;
    }
    finish(true);
}

void TDBGridEhExport::ForgetSharedRecordCells()
{
    // Without shared cells the texts in the parameters are their own strings, and nothing needs to
    // be let go.
    if (!FSharedCells)
        return;
    // The cells' texts may be views into the shared texts that go now.
    CellParams.Text = QString();
    for (TColumnCell& cell : FColumnCells)
        cell.Params.Text = QString();
    // This view points into PlainBytes as well, so it goes before the bytes are cleared. Each
    // writer rewinds its own FNextSharedCell: the next record starts again at cell 0 for all of
    // them.
    FPlainCellBytes.reset();
    FSharedCells->Cells.clear();
    FSharedCells->PlainBytes.clear();
    FNextSharedCell = 0;
}

void TDBGridEhExport::StartExport(TStream* Stream)
{
    OutStream = Stream;
    // A memory stream holds the whole output anyway: it takes the buffer at the end instead of a
    // copy of it in blocks.
    FFlushInBlocks = !ObjectAs<TMemoryStream>(Stream);
    // Drops bytes that an earlier export may have left behind when it ended with an exception.
    FOutput.Take();
    FNextSharedCell = 0;
}

void TDBGridEhExport::FinishExport(bool Succeeded)
{
    (void)Succeeded;
    // Runs after success and failure alike. FColumnCells is left alone, so the next export reuses
    // its fonts.
    FooterTotals.clear();
    ExportColumns.Clear();
}

void TDBGridEhExport::ExportGridToFile(const QString& FileName, bool WholeGrid)
{
    // Checked before a temporary file is made: nothing selected touches no file at all.
    if (WalkKind(WholeGrid) == gstNon)
        throw EInvalidGridOperation(QString::fromUtf8(SNothingSelectedToExport));
    TSaveFileStream file(FileName);
    ExportGridToStream(&file, WholeGrid);
    // Reached only when the whole export went through; an exception leaves the function with the
    // file uncommitted.
    file.Commit();
}

void TDBGridEhExport::WithRowPositionKept(const std::function<void()>& Body)
{
    // Controls are off for the whole walk, so the grid does not follow the cursor from record to
    // record. The position is restored before they are switched on again, on both ways out, and
    // each DisableControls must meet one EnableControls.
    TDataSet* dataSet = Grid->DataLink()->GetDataSet();
    dataSet->DisableControls();
    try {
        Grid->SaveRowPosition();
        Body();
    } catch (...) {
        Grid->RestoreRowPosition();
        dataSet->EnableControls();
        throw;
    }
    Grid->RestoreRowPosition();
    dataSet->EnableControls();
}

void TDBGridEhExport::Walk(TDBGridEhSelectionType Kind)
{
    BeginWalk(Kind);
    bool first = true;
    int done = 0;
    TWorkProgress progress(ProgressText(Kind));
    ForEachRecord(Kind, [&] {
        progress.Step(++done);
        WriteRecord(Kind, first);
        first = false;
        // The visitor's answer means "go on"; an export wants every record of its kind.
        return true;
    });
    EndWalk();
}

void TDBGridEhExport::BeginWalk(TDBGridEhSelectionType Kind)
{
    // The columns must be chosen first: the cells, the footer sources and the totals all take
    // their size and order from ExportColumns. Totals start at 0, one for each footer row and
    // column, so 2 rows over 3 columns make 6.
    ChooseColumns(Kind);
    PrepareColumnCells();
    ResolveFooterSources();
    FooterTotals.assign(FFooterSources.size(), 0);
    EmitPrefix();
    if (Grid->GetOptions().Contains(dgTitles))
        EmitTitle(ExportColumns);
}

void TDBGridEhExport::WriteRecord(TDBGridEhSelectionType Kind, bool First)
{
    // Reads the fields of the current record, so it has to run while the cursor still stands on
    // it.
    AccumulateFooterTotals();
    const qsizetype before = FOutput.Size();
    EmitRecord(ExportColumns);
    // The first record's size serves as the estimate for the rest. That only works for the whole
    // grid, where the dataset's record count is also the number of records to come, and only pays
    // when the output stays in memory.
    if (First && Kind == gstAll && !FFlushInBlocks)
        ReserveForRecords(FOutput.Size() - before);
    // Tested only between records: a block may exceed the limit by part of a record, but offsets
    // into FOutput stay good while a record is being written.
    if (FFlushInBlocks && FOutput.Size() >= ExportOutputBlock)
        FlushOutput();
}

void TDBGridEhExport::EndWalk()
{
    // Footers can only follow the last record, when the totals are complete. The flush comes last,
    // to send what is still below the block size or, for a memory stream, everything.
    for (int row = 0; row < Grid->GetFooterRowCount(); ++row)
        EmitFooter(ExportColumns, row);
    EmitSuffix();
    FlushOutput();
}

void TDBGridEhExport::ChooseColumns(TDBGridEhSelectionType Kind)
{
    ExportColumns.Clear();
    TDBGridEhSelection* selection = Grid->Selection();
    if (Kind == gstRectangle) {
        TDBGridEhSelectionRect* rect = selection->Rectangle();
        // Both edges belong to the rectangle. With columns 1 to 3 selected and 2 hidden, columns 1
        // and 3 go out, at positions 0 and 1 of ExportColumns.
        for (int i = rect->GetLeftCol(); i <= rect->GetRightCol(); ++i) {
            TColumnEh* column = Grid->GetColumns()->Items(i);
            if (column->GetVisible())
                ExportColumns.Add(column);
        }
    } else if (Kind == gstColumns) {
        // Selected columns go out also when hidden: the user chose them.
        for (int i = 0; i < selection->Columns()->Count(); ++i)
            ExportColumns.Add(selection->Columns()->Items(i));
    } else {
        ExportColumns = Grid->VisibleColumns();
    }
}

void TDBGridEhExport::ForEachRecord(TDBGridEhSelectionType Kind, const std::function<bool()>& Visit)
{
    if (Kind == gstRecordBookmarks)
        return ForEachBookmarkedRecord(Visit);
    if (Kind == gstRectangle)
        return ForEachRectangleRecord(Visit);
    TDataSet* dataSet = Grid->DataLink()->GetDataSet();
    dataSet->First();
    // The end is tested before the visit, so an empty dataset visits nothing. When Visit answers
    // false, Next is not called and the cursor stays on that record.
    while (!dataSet->GetEof() && Visit())
        dataSet->Next();
}

void TDBGridEhExport::ForEachBookmarkedRecord(const std::function<bool()>& Visit)
{
    TBookmarkListEh* rows = Grid->Selection()->Rows();
    std::vector<TBookmark> marks;
    const int count = rows->GetCount();
    // The marks are copied so that sorting them leaves the selection's own list in its order.
    marks.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        marks.push_back(rows->GetItem(i));
    // The list keeps the dataset's bookmark order; a local sort shows the records in another.
    std::stable_sort(marks.begin(), marks.end(), [this](const TBookmark& A, const TBookmark& B) {
        return Grid->CompareRowBookmarks(A, B) < 0;
    });
    TDataSet* dataSet = Grid->DataLink()->GetDataSet();
    for (const TBookmark& mark : marks) {
        dataSet->GotoBookmark(mark);
        // A record deleted or filtered out since it was selected leaves the cursor elsewhere.
        if (dataSet->CompareBookmarks(dataSet->GetBookmark(), mark) != 0)
            continue;
        if (!Visit())
            return;
    }
}

void TDBGridEhExport::ForEachRectangleRecord(const std::function<bool()>& Visit)
{
    TDBGridEhSelectionRect* rect = Grid->Selection()->Rectangle();
    const TBookmark bottom = rect->GetBottomRow();
    TDataSet* dataSet = Grid->DataLink()->GetDataSet();
    dataSet->GotoBookmark(rect->GetTopRow());
    // The visit comes before the comparison, so the bottom record is included and a rectangle of
    // one row is visited once. The end test below stops the walk if the bottom record is never
    // met.
    while (Visit() && dataSet->CompareBookmarks(bottom, dataSet->GetBookmark()) != 0) {
        dataSet->Next();
        if (dataSet->GetEof())
            return;
    }
}

std::function<QString(int)> TDBGridEhExport::ProgressText(TDBGridEhSelectionType Kind) const
{
    // Counting the records the walk meets would cost a walk of its own: the total is shown only
    // where it is known at once.
    int total = -1;
    if (Kind == gstAll)
        total = Grid->DataLink()->GetDataSet()->GetRecordCount();
    else if (Kind == gstRecordBookmarks)
        total = Grid->Selection()->Rows()->GetCount();
    // The total is captured by value because the function is called long after this one has
    // returned. A total of -1 makes ExportProgressText leave the total out.
    return [total](int Done) { return ExportProgressText(Done, total); };
}

int TDBGridEhExport::CountRecords(TDBGridEhSelectionType Kind, int Limit)
{
    if (Kind == gstNon)
        return 0;
    int count = 0;
    // Stops at the first record past the limit: with a Limit of 100 and 5000 records the answer is
    // 101, which tells the caller "more than 100" without walking them all.
    WithRowPositionKept([&] { ForEachRecord(Kind, [&] { return ++count <= Limit; }); });
    return count;
}

void TDBGridEhExport::ResolveFooterSources()
{
    const int rows = Grid->GetFooterRowCount();
    const int columns = ExportColumns.Count();
    // One flat table, row by row: with 3 columns, footer row 1 at position 2 is entry 5.
    // FooterTotals uses the same index. Fields are looked up here once, not for each record; a
    // name that is not found leaves a null Field, which the totals skip.
    FFooterSources.assign(size_t(rows) * size_t(columns), TFooterSource());
    TDataSet* dataSet = Grid->DataLink()->GetDataSet();
    for (int row = 0; row < rows; ++row)
        for (int j = 0; j < columns; ++j) {
            TColumnFooterEh* footer = TCustomDBGridEh::GetFooterForRow(ExportColumns.Items(j), row);
            TFooterSource& source = FFooterSources[size_t(row * columns + j)];
            source.ValueType = footer->GetValueType();
            source.Field = dataSet->FindField(footer->AggregatedFieldName());
        }
}

void TDBGridEhExport::AccumulateFooterTotals()
{
    for (size_t i = 0; i < FFooterSources.size(); ++i) {
        const TFooterSource& source = FFooterSources[i];
        if (!source.Field)
            continue;
        // Totals are whole ten-thousandths, the scale of Currency: 1.25 adds 12500 and each
        // counted record adds 10000. A count includes records where the field is null, a sum
        // passes them over. Rounding after each record keeps fractions of a unit from piling up.
        if (source.ValueType == fvtCount)
            FooterTotals[i] += 10000;
        else if (source.ValueType == fvtSum && !source.Field->IsNull())
            FooterTotals[i] = Round(double(FooterTotals[i]) + source.Field->GetAsFloat() * 10000);
    }
}

const TDBGridEhExport::TFooterSource& TDBGridEhExport::FooterSource(int FooterRow,
                                                                    int Position) const
{
    return FFooterSources.at(size_t(FooterRow * ExportColumns.Count() + Position));
}

int64_t TDBGridEhExport::FooterTotal(int FooterRow, int Position) const
{
    return FooterTotals.at(size_t(FooterRow * ExportColumns.Count() + Position));
}

QString TDBGridEhExport::FormatFooterTotal(int FooterRow, int Position) const
{
    const TFooterSource& source = FooterSource(FooterRow, Position);
    if (!source.Field)
        return QString();
    const QString& format =
        TCustomDBGridEh::GetFooterForRow(ExportColumns.Items(Position), FooterRow)
            ->GetDisplayFormat();
    const int64_t total = FooterTotal(FooterRow, Position);
    // Counts are scaled back here, so 30000 gives 3. A sum goes into Currency as it is, since that
    // already holds ten-thousandths.
    if (source.ValueType == fvtCount)
        return FooterCountText(format, double(total) / 10000.0);
    if (!FooterSumsField(source.Field))
        return QString();
    return FooterAggregateText(source.Field, format, Currency{total});
}

QString TDBGridEhExport::FooterCellText(int FooterRow, int Position)
{
    TColumnEh* column = ExportColumns.Items(Position);
    const TFooterValueType type =
        TCustomDBGridEh::GetFooterForRow(column, FooterRow)->GetValueType();
    // Sums and counts come from this export's own totals, since the grid's values may cover
    // records that are not exported. Other footer types do not depend on the walk and are asked of
    // the grid.
    if (type == fvtSum || type == fvtCount)
        return FormatFooterTotal(FooterRow, Position);
    return Grid->GetFooterValue(FooterRow, column);
}

void TDBGridEhExport::PrepareColumnCells()
{
    FColumnCells.resize(size_t(ExportColumns.Count()));
    for (int i = 0; i < ExportColumns.Count(); ++i) {
        TColumnCell& cell = FColumnCells[size_t(i)];
        ExportColumns.Items(i)->FillColumnCellParams(cell.Params);
        if (!cell.Font)
            cell.Font = std::make_unique<TFont>();
        // The cell gets its own copy of the font, and Params is pointed at it, so a handler that
        // changes the font during the export does not change the column on the screen.
        cell.Font->Assign(cell.Params.Font);
        cell.Params.Font = cell.Font.get();
        cell.Width = ExportColumns.Items(i)->GetWidth();
        cell.Kind = ExportColumns.Items(i)->ColumnKind();
        // Decided once per export: a column with no handler on the grid or on itself takes the
        // short path in EmitRecord.
        cell.Handled = Grid->FOnGetCellParams || ExportColumns.Items(i)->GetOnGetCellParams();
    }
}

int TDBGridEhExport::ColumnWidth(const TColumnEh* Column) const
{
    // Exported columns answer with the width noted at the start of the walk; any other column is
    // asked directly.
    const int position = ExportColumns.IndexOf(Column);
    return position >= 0 ? FColumnCells.at(size_t(position)).Width : Column->GetWidth();
}

void TDBGridEhExport::EmitRecord(const TColumnsEhList& Columns)
{
    for (int i = 0; i < Columns.Count(); ++i) {
        TColumnEh* column = Columns.Items(i);
        // Cells are found by position, so Columns must have the order of ExportColumns.
        TColumnCell& cell = FColumnCells.at(size_t(i));
        if (!cell.Handled) {
            // Nothing changes the column's part of its cells: the record's part is filled in.
            FillRecordCell(column, cell.Kind, cell.Params, false);
            EmitDataCell(column, cell.Params);
            continue;
        }
        // Handlers work on a copy, so a colour set for one record does not carry over to the next.
        // The copy's Font still points at the cell's one font, which is why that font is assigned
        // anew for each cell.
        CellParams = cell.Params;
        FillRecordCell(column, cell.Kind, CellParams, true);
        // The handlers change the cell's copy of the column's font; each cell starts afresh.
        cell.Font->Assign(column->GetFont());
        if (Grid->FOnGetCellParams)
            Grid->FOnGetCellParams(Grid, column, CellParams.Font, CellParams.Background,
                                   CellParams.State);
        // The column's handler runs after the grid's and sees its changes, so the column has the
        // last word.
        column->DoGetCellParams(false, CellParams);
        EmitDataCell(column, CellParams);
    }
}

void TDBGridEhExport::FillRecordCell(TColumnEh* Column, TColumnKindEh Kind,
                                     TColCellParamsEh& Params, bool Handled)
{
    // Plain bytes belong to a single cell. Left standing, they would give a writer the previous
    // cell's text.
    FPlainCellBytes.reset();
    if (!FSharedCells)
        return Column->FillRecordCellParams(Params, Kind);
    std::vector<TExportRecordCells::TCell>& cells = FSharedCells->Cells;
    // The writer that gets to a cell first reads it from the dataset and adds it; those after it
    // find it there. With 3 columns the first writer adds cells 0 to 2 and the second reads 0 to 2
    // with its own counter, so all of them must ask for the same columns in the same order.
    if (FNextSharedCell == cells.size()) {
        Column->FillRecordCellParams(Params, Kind);
        // Must come before the next statement, which moves the text out of Params.
        const qsizetype plainFrom = AppendPlainExportText(Params.Text, FSharedCells->PlainBytes);
        cells.push_back(
            {Params.ImageIndex, std::move(Params.Text), Params.CheckboxState, plainFrom});
    }
    const TExportRecordCells::TCell& cell = cells.at(FNextSharedCell++);
    Params.ImageIndex = cell.ImageIndex;
    Params.CheckboxState = cell.CheckboxState;
    // Without a handler only the writers see the text, within the record: a view into the
    // shared text spares a shared count raised and dropped by every writer for every cell. A
    // handler may keep the text it is given, so it gets a copy of its own.
    if (Handled || cell.Text.isEmpty()) {
        Params.Text = cell.Text;
        return;
    }
    // The view is made in place, without a call into the library for every cell.
    Params.Text = QString(QString::DataPointer::fromRawData(
        reinterpret_cast<const char16_t*>(cell.Text.constData()), cell.Text.size()));
    // The pointer is made from the offset only now, because appending later cells may have moved
    // PlainBytes. Plain text has one byte per character, so the text's size is also the length in
    // bytes. Cells with a handler never get here, as the handler may change their text.
    if (cell.PlainFrom >= 0)
        FPlainCellBytes =
            QByteArrayView(FSharedCells->PlainBytes.data() + cell.PlainFrom, cell.Text.size());
}

TDBGridEhExport::TFooterCell TDBGridEhExport::FooterCellParams(int FooterRow, int Position)
{
    TColumnEh* column = ExportColumns.Items(Position);
    TColumnFooterEh* footer = TCustomDBGridEh::GetFooterForRow(column, FooterRow);
    // One font serves all footer cells and is assigned afresh for each, so a handler's change
    // stays with its cell. The returned Font points at it: the cell must be written before the
    // next one is asked for, as EmitFooter does.
    FFooterFont->Assign(footer->GetFont());
    TFooterCell cell{FFooterFont.get(), footer->GetColor(), footer->GetAlignment(),
                     FooterCellText(FooterRow, Position)};
    if (Grid->FOnGetFooterParams)
        Grid->FOnGetFooterParams(Grid, column->Index(), FooterRow, column, cell.Font,
                                 cell.Background, cell.Alignment, TGridDrawState(), cell.Text);
    return cell;
}

void TDBGridEhExport::EmitFooter(const TColumnsEhList& Columns, int FooterRow)
{
    for (int j = 0; j < Columns.Count(); ++j) {
        const TFooterCell cell = FooterCellParams(FooterRow, j);
        EmitFooterCell(j, FooterRow, Columns.Items(j), cell.Font, cell.Background, cell.Alignment,
                       cell.Text);
    }
}

qsizetype TDBGridEhExport::PutUtf8(QStringView Text)
{
    const qsizetype from = FOutput.Size();
    // Room is made for the longest possible result before the address is taken, since making room
    // may move the buffer. Only the bytes really written are added below: "abc" followed by one
    // two-byte letter grows the output by 5. The returned offset can be given to
    // ReplaceOutputFrom.
    FOutput.MakeRoom(FUtf8.requiredSpace(Text.size()));
    char* start = FOutput.At(from);
    char* end = start;
    // Most texts are ASCII, their own UTF-8: copied without asking the converter.
    qsizetype ascii = 0;
    for (; ascii < Text.size() && Text[ascii].unicode() < 0x80; ++ascii)
        *end++ = char(Text[ascii].unicode());
    if (ascii < Text.size())
        end = FUtf8.appendToBuffer(end, Text.sliced(ascii));
    FOutput.Grow(end - start);
    return from;
}

void TDBGridEhExport::ReplaceOutputFrom(qsizetype From, QByteArray (*Rewrite)(QByteArray))
{
    // Rewrite gets a copy of the bytes, so the buffer can be cut back and filled again. From must
    // lie in the part not yet flushed.
    QByteArray bytes = Rewrite(FOutput.From(From).toByteArray());
    FOutput.Truncate(From);
    Put(bytes);
}

void TDBGridEhExport::PutNumber(int64_t Value)
{
    // The longest 64-bit value, with its minus sign, takes 20 characters. to_chars writes no
    // closing zero, so the length is taken from its end pointer.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, Value).ptr;
    Put(QByteArrayView(digits, end - digits));
}

void TDBGridEhExport::ReserveForRecords(qsizetype RecordBytes)
{
    const int records = Grid->DataLink()->GetDataSet()->GetRecordCount();
    // Also covers a dataset that answers -1 because it does not know its count.
    if (records <= 1)
        return;
    // An eighth is added for records longer than the first: 800 bytes and 1001 records reserve
    // 900000 bytes on top of what is there. It is only an estimate, and the buffer may still grow.
    FOutput.Reserve(FOutput.Size() + RecordBytes * (records - 1) * 9 / 8);
    if (FSharedCells) {
        FSharedCells->Cells.reserve(size_t(ExportColumns.Count()));
        FSharedCells->PlainBytes.reserve(size_t(RecordBytes));
    }
}

void TDBGridEhExport::FlushOutput()
{
    if (FOutput.IsEmpty())
        return;
    // A memory stream gets the buffer itself, which leaves FOutput empty.
    if (!FFlushInBlocks)
        return OutStream->WriteBytes(FOutput.Take());
    // Keeps the buffer's memory for the next block.
    OutStream->WriteBuffer(FOutput.At(0), FOutput.Size());
    FOutput.Truncate(0);
}

void ExportDBGridEhToStream(TDBGridEhExportClass ExportClass, TCustomDBGridEh* Grid,
                            TStream* Stream, bool WholeGrid)
{
    // Each call makes a fresh exporter, freed on return or exception. The grid must be set before
    // the export, whose first step already asks it for its selection.
    std::unique_ptr<TDBGridEhExport> exporter = ExportClass();
    exporter->SetGrid(Grid);
    exporter->ExportGridToStream(Stream, WholeGrid);
}

void ExportDBGridEhToFile(TDBGridEhExportClass ExportClass, TCustomDBGridEh* Grid,
                          const QString& FileName, bool WholeGrid)
{
    std::unique_ptr<TDBGridEhExport> exporter = ExportClass();
    exporter->SetGrid(Grid);
    exporter->ExportGridToFile(FileName, WholeGrid);
}

QString ExportProgressText(int Done, int Total)
{
    // The noun agrees with the number it stands beside: Done when no total is known, otherwise
    // Total. All values go into one arg call, so a percent sign in one of them is not taken for a
    // placeholder.
    if (Total < 0)
        return QString::fromUtf8(SExportProgressUncounted)
            .arg(FormatCount(Done), QString::fromUtf8(NounForCount(Done, SRows)));
    return QString::fromUtf8(SExportProgress)
        .arg(FormatCount(Done), FormatCount(Total),
             QString::fromUtf8(NounForCount(Total, SOfRows)));
}

QString ExportFileNameWithExtension(const QString& FileName, const QString& Extension)
{
    // Only the part after the last dot counts, whatever its case: "a.CSV" stays as it is for
    // "csv", while "data.v2" becomes "data.v2.csv". For "htm" a name ending in "html" is also left
    // alone, but not the other way round.
    const QString suffix = QFileInfo(FileName).suffix();
    const bool named = suffix.compare(Extension, Qt::CaseInsensitive) == 0 ||
                       (Extension.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0 &&
                        suffix.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0);
    return named ? FileName : FileName + QLatin1Char('.') + Extension;
}
