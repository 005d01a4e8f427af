/*
 * Walks a grid's dataset and fills its records from a stream, while a derived reader decodes the
 * bytes. ImportGridFromStream resets the input state, notes whether the dataset is inserting and
 * runs Walk, which picks the columns, lets the reader read its prefix and then chooses one loop by
 * insert state or selection kind. The loops move the dataset and call ImportRecord; the reader's
 * cells come back through WriteCell, which guards the field and turns a refused value into a
 * question. EndOfInput, set by the reader, stops the loops that follow the input; the others stop
 * at the end of their records.
 */
#include "grid/clipboard/db_grid_import.h"

#include "grid/export/db_grid_export_interchange.h"
#include "grid/grid_data_link.h"
#include "grid/message_texts.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/dataset.h"
#include "platform/db/field_kinds.h"
#include "platform/forms/dialogs.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/number_format.h"
#include "platform/rtl/stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Bytes read from the input at a time.
constexpr qsizetype ImportInputBlock = 64 * 1024;

bool EditingOrInserting(TDataSet* DataSet)
{
    return DataSet->GetState() == dsEdit || DataSet->GetState() == dsInsert;
}

bool IsNumber(const Variant& Value)
{
    const TVarType type = Value.VarType();
    return type == varDouble || type == varSingle || type == varDate || type == varCurrency ||
           Value.IsInteger();
}

bool IsDateField(TField* Field)
{
    const TFieldType type = Field->GetDataType();
    return type == ftDate || type == ftTime || type == ftDateTime;
}

// Drops the time of day first, so 18:00 on 31 December 9999 still passes while the next midnight
// does not.
bool OnACalendarDay(double Value)
{
    static const double first = EncodeDate(1, 1, 1);
    static const double last = EncodeDate(9999, 12, 31);
    const double day = std::trunc(Value);
    return day >= first && day <= last;
}

} // namespace

TDBGridEhImport::TDBGridEhImport() = default;

TDBGridEhImport::~TDBGridEhImport() = default;

void TDBGridEhImport::ImportGridFromFile(const QString& FileName, bool WholeGrid)
{
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    ImportGridFromStream(&file, WholeGrid);
}

void TDBGridEhImport::ImportGridFromStream(TStream* Stream, bool WholeGrid)
{
    InStream = Stream;
    EndOfInput = false;
    FBuffer.clear();
    FBufferPos = 0;
    TDataSet* dataSet = Grid->DataLink()->GetDataSet();
    if (WholeGrid) {
        // An empty selection makes Walk take the gstNon path, and the two moves below give it the
        // first record and the first visible column as its start.
        Grid->Selection()->Clear();
        dataSet->First();
        if (Grid->VisibleColumns().Count() > 0)
            Grid->SelectDataColumn(Grid->VisibleColumns().Items(0)->Index());
    }
    FAtEnd = dataSet->GetEof();
    FInserting = dataSet->GetState() == dsInsert;
    const bool restoreRow = !FInserting;
    if (restoreRow)
        Grid->SaveRowPosition();
    dataSet->DisableControls();
    try {
        Walk();
    } catch (...) {
        ImportColumns.Clear();
        dataSet->EnableControls();
        if (restoreRow && !FInserting)
            Grid->RestoreRowPosition();
        throw;
    }
    ImportColumns.Clear();
    dataSet->EnableControls();
    // FInserting can turn true during the walk, when input is left and records are appended; the
    // cursor then stays with the new records instead of going back.
    if (restoreRow && !FInserting)
        Grid->RestoreRowPosition();
    FinishImport();
}

void TDBGridEhImport::Walk()
{
    const TDBGridEhSelectionType kind = Grid->Selection()->GetKind();
    ChooseColumns(kind);
    ReadPrefix();
    if (FInserting)
        return InsertNewRecords();
    switch (kind) {
    case gstNon:
        return OverwriteFromCurrent();
    case gstRecordBookmarks:
        return OverwriteBookmarked();
    case gstRectangle:
        return OverwriteRectangle();
    case gstColumns:
    case gstAll:
        return OverwriteFromFirst();
    }
}

void TDBGridEhImport::ChooseColumns(TDBGridEhSelectionType Kind)
{
    ImportColumns.Clear();
    TDBGridColumnsEh* columns = Grid->GetColumns();
    switch (Kind) {
    case gstNon: {
        // Without a current column the import starts at column 0. Hidden columns take no cell, so
        // the input's cells go to the visible ones in order.
        const TColumnEh* current = Grid->CurrentColumn();
        for (int i = current ? current->Index() : 0; i < columns->Count(); ++i)
            if (columns->Items(i)->GetVisible())
                ImportColumns.Add(columns->Items(i));
        break;
    }
    case gstRectangle: {
        TDBGridEhSelectionRect* rect = Grid->Selection()->Rectangle();
        for (int i = rect->GetLeftCol(); i <= rect->GetRightCol(); ++i)
            if (columns->Items(i)->GetVisible())
                ImportColumns.Add(columns->Items(i));
        break;
    }
    case gstColumns: {
        TDBGridEhSelectionCols* selected = Grid->Selection()->Columns();
        for (int i = 0; i < selected->Count(); ++i)
            ImportColumns.Add(selected->Items(i));
        break;
    }
    case gstRecordBookmarks:
    case gstAll:
        ImportColumns = Grid->VisibleColumns();
        break;
    }
}

void TDBGridEhImport::OverwriteFromCurrent()
{
    TDataSet* dataSet = Grid->DataLink()->GetDataSet();
    Grid->RestoreRowPosition();
    while (!dataSet->GetEof() && !EndOfInput) {
        ImportRecord(ImportColumns);
        dataSet->Next();
    }
    // Input is left here only when the records ran out first: 5 input records over the last 3 rows
    // overwrite 3 and append 2.
    if (!EndOfInput && Grid->GetAllowedOperations().Contains(alopAppendEh)) {
        FInserting = true;
        FAtEnd = true;
        InsertNewRecords();
    }
}

void TDBGridEhImport::OverwriteBookmarked()
{
    TBookmarkListEh* rows = Grid->Selection()->Rows();
    std::vector<TBookmark> marks;
    for (int i = 0; i < rows->GetCount(); ++i)
        marks.push_back(rows->GetItem(i));
    TDataSet* dataSet = Grid->DataLink()->GetDataSet();
    for (const TBookmark& mark : marks) {
        dataSet->GotoBookmark(mark);
        // A record deleted or filtered out since it was selected leaves the cursor elsewhere.
        if (dataSet->CompareBookmarks(dataSet->GetBookmark(), mark) == 0)
            ImportRecord(ImportColumns);
    }
}

void TDBGridEhImport::OverwriteRectangle()
{
    ForEachSelectedRectangleRecord(Grid, [this] { ImportRecord(ImportColumns); });
}

void TDBGridEhImport::OverwriteFromFirst()
{
    TDataSet* dataSet = Grid->DataLink()->GetDataSet();
    // This loop does not test EndOfInput: it visits each record to the end, also when the input is
    // shorter.
    dataSet->First();
    while (!dataSet->GetEof()) {
        ImportRecord(ImportColumns);
        dataSet->Next();
    }
}

// Insert places the record before the current one, and Next after Post returns to that current
// record. With A, B and the cursor on B, input 1, 2 gives A, 1, B and then A, 1, 2, B; without
// Next, 2 would land before 1.
void TDBGridEhImport::InsertNewRecords()
{
    TDataSet* dataSet = Grid->DataLink()->GetDataSet();
    while (!EndOfInput) {
        if (FAtEnd)
            dataSet->Append();
        else
            dataSet->Insert();
        ImportRecord(ImportColumns);
        dataSet->Post();
        // A record inserted last of all puts the walk at the end: appending from there is the
        // same order and spares the dataset moving its buffers for every insert.
        if (!FAtEnd) {
            dataSet->Next();
            FAtEnd = dataSet->GetEof();
        }
    }
}

void TDBGridEhImport::ImportRecord(const TColumnsEhList& Columns)
{
    for (int i = 0; i < Columns.Count(); ++i)
        ImportDataCell(Columns.Items(i));
}

bool TDBGridEhImport::FillBuffer()
{
    if (FBufferPos < FBuffer.size())
        return true;
    FBuffer.resize(ImportInputBlock);
    // Shrinks the buffer to the bytes really read; zero bytes leave it empty, which is the end of
    // the input.
    FBuffer.resize(qsizetype(InStream->Read(FBuffer.data(), ImportInputBlock)));
    FBufferPos = 0;
    return !FBuffer.isEmpty();
}

QByteArray TDBGridEhImport::RemainingInput(TStream* Stream)
{
    QByteArray bytes;
    QByteArray block(ImportInputBlock, Qt::Uninitialized);
    for (int64_t read; (read = Stream->Read(block.data(), ImportInputBlock)) > 0;)
        bytes.append(block.constData(), qsizetype(read));
    return bytes;
}

bool TDBGridEhImport::ReadBytes(char* Bytes, qsizetype Count)
{
    // A value may lie across two blocks: of 8 bytes with 3 left in the buffer, 3 are copied, the
    // next block is read and 5 follow. When the input ends early, Bytes may be partly filled.
    while (Count > 0) {
        if (!FillBuffer())
            return false;
        const qsizetype take = std::min(Count, FBuffer.size() - FBufferPos);
        std::memcpy(Bytes, FBuffer.constData() + FBufferPos, size_t(take));
        FBufferPos += take;
        Bytes += take;
        Count -= take;
    }
    return true;
}

void TDBGridEhImport::WriteCell(TColumnEh* Column,
                                const std::function<void(TColumnEh*, TField*)>& Assign)
{
    if (!Column || !Column->CanModifyField(false))
        return;
    TField* field = InterchangeValueField(Column);
    if (!field)
        return;
    TDataSet* dataSet = field->GetDataSet();
    if (!dataSet->GetCanModify())
        return;
    dataSet->Edit();
    if (!EditingOrInserting(dataSet))
        return;
    try {
        Assign(Column, field);
    } catch (const EAbort&) {
        // Abort is the silent stop, so it must not reach the handler below and be shown as a
        // refused value.
        throw;
    } catch (const Exception& error) {
        if (!IgnoreAllErrors)
            AskToIgnore(error.Message(), dataSet);
    }
}

void TDBGridEhImport::CheckValueFits(TField* Field, const Variant& Value)
{
    const QString name = Field->GetDisplayName();
    if (IsNumber(Value)) {
        const double number = Value.AsDouble();
        if (!std::isfinite(number))
            throw EDatabaseError(
                QString::fromUtf8(SImportNotANumber).arg(FloatToStr(number), name));
        // The day range holds for date fields only: 5000000 passes in a float field but is refused
        // in a date field, where day 2958465 is the last.
        if (IsDateField(Field) && !OnACalendarDay(number))
            throw EDatabaseError(
                QString::fromUtf8(SImportNotACalendarDay).arg(FloatToStr(number), name));
    }
    auto* text = ObjectAs<TStringField>(Field);
    // A size of 0 sets no limit here. With size 10, a text of 12 is refused and one of 10 passes.
    if (text && text->GetSize() > 0 && Value.VarType() == varString &&
        Value.StringValue().size() > text->GetSize())
        throw EDatabaseError(QString::fromUtf8(SImportTextTooLong)
                                 .arg(Value.StringValue().size())
                                 .arg(name)
                                 .arg(text->GetSize()));
}

void TDBGridEhImport::AskToIgnore(const QString& Error, TDataSet* DataSet)
{
    const int answer = MessageDlg(QStringLiteral("Error during insert value:\n") + Error +
                                      QStringLiteral("\n\nIgnore error?"),
                                  mtError, TMsgDlgButtons{mbYes, mbNo, mbAll});
    // All counts as Yes for this cell and silences later questions; any answer but Yes or All,
    // closing the box included, stops the import.
    if (answer == mrAll) {
        IgnoreAllErrors = true;
    } else if (answer != mrYes) {
        // Stopping halfway must not leave a half-changed record for the next move to post.
        if (EditingOrInserting(DataSet))
            DataSet->Cancel();
        Abort();
    }
}

void ForEachSelectedRectangleRecord(TCustomDBGridEh* Grid, const std::function<void()>& Visit)
{
    TDBGridEhSelectionRect* rect = Grid->Selection()->Rectangle();
    const TBookmark bottom = rect->GetBottomRow();
    TDataSet* dataSet = Grid->DataLink()->GetDataSet();
    dataSet->GotoBookmark(rect->GetTopRow());
    // The bottom row is compared after the visit, so a one-row rectangle is visited once. Eof is
    // the second way out, for a bottom row that the walk does not meet. The cursor stays where the
    // walk ended, so callers restore the position themselves.
    for (;;) {
        Visit();
        if (dataSet->CompareBookmarks(bottom, dataSet->GetBookmark()) == 0)
            return;
        dataSet->Next();
        if (dataSet->GetEof())
            return;
    }
}

void ImportDBGridEhFromStream(TDBGridEhImportClass ImportClass, TCustomDBGridEh* Grid,
                              TStream* Stream, bool WholeGrid)
{
    // A new reader for each import starts with IgnoreAllErrors off, so an earlier All does not
    // carry over.
    std::unique_ptr<TDBGridEhImport> importer = ImportClass();
    importer->SetGrid(Grid);
    importer->ImportGridFromStream(Stream, WholeGrid);
}
