// Tg2DataSource's transfers: the records of a source moved into the copies of its template rows
// (tab-separated text, one block of cells, or table-format blocks), the template's formulas and
// formats repeated over them, and the one row of named values of a source without a range.
#include "platform/db/dataset.h"
#include "platform/spreadsheet/workbook.h"
#include "sheetreport/data_source.h"
#include "sheetreport/data_sources.h"
#include "sheetreport/dde_client.h"
#include "sheetreport/field_text.h"
#include "sheetreport/merged_cells.h"
#include "sheetreport/sheet_utils.h"

#include <algorithm>

namespace {

// Formulas and formats are pasted over at most this many rows at a time.
constexpr int MaxFormatChunk = 2048;

// Columns First to Last (from 0) of Block.
TCellBlock BlockColumns(const TCellBlock& Block, int First, int Last)
{
    TCellBlock part(Block.Rows, Last - First + 1);
    for (int row = 0; row < Block.Rows; ++row)
        for (int column = First; column <= Last; ++column)
            part.At(row, column - First) = Block.At(row, column);
    return part;
}

// A name may not hold blanks or slashes.
bool IsNameable(const QString& FieldName)
{
    return !FieldName.contains(u' ') && !FieldName.contains(u'/') && !FieldName.contains(u'\\');
}

} // namespace

Variant Tg2DataSource::FieldValue(Tg2Field* Field, int RecNo)
{
    if (FDataSet)
        return FieldToVariant(Field->Field);
    Variant value;
    DoGetFieldValue(RecNo, Field->FieldName, Field->FieldIndex, value);
    // A text answered by the program is a text, whatever it looks like ("00012345", "=x").
    if (value.VarType() == varString)
        return Variant(u'\'' + value.AsString());
    return value;
}

QString Tg2DataSource::FieldText(Tg2Field* Field)
{
    return FDataSet ? FieldToText(Field->Field) : QString();
}

void Tg2DataSource::TransferData()
{
    TxlReportG2* report = Report();
    // Inserted cells leave the row heights where they are, so the template's is read first.
    FTemplateRowHeight = RangeRows(1, 1)->RowHeight();
    int count = 0;
    if (!FDataSet)
        count = TransferVariant();
    else if (report->GetDataExportMode() == demCSV)
        count = TransferCSV();
    else if (report->GetDataExportMode() == demVariant)
        count = TransferVariant();
    else
        count = TransferDDE();
    if (count > 0)
        ApplyRangeOptions();
}

int Tg2DataSource::WalkDataSet(const std::function<void(int RecNo)>& OnRecord)
{
    const bool multisheet = Report()->IsMultisheet();
    TBookmark bookmark = FDataSet->GetBookmark();
    if (!multisheet)
        FDataSet->DisableControls();
    int count = 0;
    auto restore = [&] {
        if (!bookmark.isEmpty() && FDataSet->BookmarkValid(bookmark))
            FDataSet->GotoBookmark(bookmark);
        FDataSet->FreeBookmark(bookmark);
        if (!multisheet)
            FDataSet->EnableControls();
    };
    try {
        for (FDataSet->First(); !FDataSet->GetEof(); FDataSet->Next())
            OnRecord(++count);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return count;
}

ISheetRangePtr Tg2DataSource::RangeRows(int First, int Last, int FirstColumn)
{
    const int top = FIRange->Row();
    const int left = FIRange->Column();
    return SheetArea(*FIRangeSheet, top + First - 1, left + FirstColumn - 1, top + Last - 1,
                     left + FRangeColumns - 1);
}

void Tg2DataSource::InsertRowsAtTop(int Rows)
{
    // Cells inserted at a name's first row move the name down: it is given its first row back,
    // and so takes in the new rows.
    const int top = FIRange->Row();
    const int bottom = top + FIRange->RowsCount() - 1;
    RangeRows(1, Rows)->Insert(isShiftDown);
    RedefineRange(top, bottom + Rows);
}

void Tg2DataSource::DeleteSpareRow()
{
    RangeRows(1, 1)->Delete(dsShiftUp);
    RefetchRange();
}

void Tg2DataSource::PrepareRows(int N)
{
    InsertRowsAtTop(N * (FRangeRows - 1));
}

ISheetRangePtr Tg2DataSource::RecordRows(int N)
{
    return RangeRows(1, N * (FRangeRows - 1), 2);
}

void Tg2DataSource::InsertBlockRows(int StartRow, int Rows)
{
    if (StartRow > 0) {
        RangeRows(StartRow + 1, StartRow + Rows)->Insert(isShiftDown);
        RefetchRange();
        return;
    }
    RangeRows(2, Rows + 1)->Insert(isShiftDown);
    RefetchRange();
    DeleteSpareRow();
}

QString Tg2DataSource::RecordText()
{
    // Cells are joined by tabs, with none after a row's last cell: an empty field there would
    // overwrite the cell right of the range.
    QString text;
    bool rowStart = true;
    for (int i = 0; i < FFields->Count(); ++i) {
        Tg2Field* field = FFields->Items(i);
        if (field->Kind == g2fkRowEnd) {
            text += u'\n';
            rowStart = true;
            continue;
        }
        if (!rowStart)
            text += u'\t';
        rowStart = false;
        if (field->Kind == g2fkData)
            text += FieldText(field);
    }
    return text;
}

int Tg2DataSource::TransferCSV()
{
    QByteArray block;
    qsizetype size = 0;
    const int count = WalkDataSet([&](int) { AppendUnicodeBlock(RecordText(), block, size); });
    if (count == 0)
        return 0;
    PrepareRows(count);
    PutUnicodeBlock(block, size);
    RecordRows(count)->PasteText();
    FormatRows(count, false);
    return count;
}

void Tg2DataSource::FillRecord(TCellBlock& Block, int FirstRow, int RecNo)
{
    int row = FirstRow;
    for (int i = 0; i < FFields->Count(); ++i) {
        Tg2Field* field = FFields->Items(i);
        if (field->Kind == g2fkRowEnd)
            ++row;
        else if (field->Kind == g2fkData)
            Block.At(row, field->Column - 2) = FieldValue(field, RecNo);
        else if (!FDataSet)
            Block.At(row, field->Column - 2) = Variant(QString());
    }
}

int Tg2DataSource::TransferVariant()
{
    // The block grows by one record's rows at a time: a dataset tells its size only by its walk.
    const int recordRows = FRangeRows - 1;
    TCellBlock block(0, FRangeColumns - 1);
    auto fill = [&](int recNo) {
        block.Rows += recordRows;
        block.Cells.resize(qsizetype(block.Rows) * block.Columns);
        FillRecord(block, block.Rows - recordRows, recNo);
    };
    int count = 0;
    if (FDataSet)
        count = WalkDataSet(fill);
    else
        for (count = 0; count < FRecordCount; ++count)
            fill(count + 1);
    if (count > 0) {
        PrepareRows(count);
        WriteRecordRows(block, count);
    }
    return count;
}

void Tg2DataSource::WriteRecordRows(const TCellBlock& Block, int N)
{
    const std::optional<TColumnRuns> runs = DataColumnRuns();
    if (FTemplateMerged || !runs ||
        std::any_of(Block.Cells.begin(), Block.Cells.end(), TakesOwnNumberFormat)) {
        RecordRows(N)->SetFormulas(Block);
        FormatRows(N, false);
        return;
    }
    // The template pasted over the empty rows first keeps its contents in the cells without data
    // and needs none of the records' cells read and written back; the data columns then follow.
    FormatRows(N, true);
    for (const auto& [first, last] : *runs)
        RangeRows(1, Block.Rows, first)->SetFormulas(BlockColumns(Block, first - 2, last - 2));
}

std::optional<Tg2DataSource::TColumnRuns> Tg2DataSource::DataColumnRuns()
{
    std::vector<int> dataRows(size_t(FRangeColumns) + 1);
    for (int i = 0; i < FFields->Count(); ++i)
        if (const Tg2Field* field = FFields->Items(i); field->Kind == g2fkData)
            ++dataRows[size_t(field->Column)];
    TColumnRuns runs;
    for (int column = 2; column <= FRangeColumns; ++column) {
        const int rows = dataRows[size_t(column)];
        if (rows == 0)
            continue;
        if (rows < FRangeRows - 1)
            return std::nullopt;
        if (!runs.empty() && runs.back().second == column - 1)
            runs.back().second = column;
        else
            runs.emplace_back(column, column);
    }
    return runs;
}

int Tg2DataSource::TransferDDE()
{
    Tg2DDEClient& client = *Report()->DDEClient();
    const int columns = FRangeColumns;
    int startRow = 1;
    int blockRows = 0;
    // Rows of the block assembled so far are inserted, and the block sent below them.
    auto sendBlock = [&] {
        InsertBlockRows(startRow, blockRows - 1);
        client.PokeRows(FIRange, startRow, blockRows - 1);
    };
    // An empty dataset leaves the template as it is, as the other transfers do.
    if (FDataSet->GetActive() && FDataSet->IsEmpty())
        return 0;
    // The spare row, which the first block takes the place of.
    InsertRowsAtTop(1);
    int count = 0;
    try {
        count = WalkDataSet([&](int recNo) {
            if (client.IsBlockFull()) {
                if (recNo > 1)
                    sendBlock();
                startRow += blockRows - 1;
                blockRows = 1;
                client.BeginTable(FIRangeSheet, nullptr, 1, columns - 1);
            }
            for (int i = 0; i < FFields->Count(); ++i) {
                Tg2Field* field = FFields->Items(i);
                if (field->Kind == g2fkData)
                    client.WriteField(field->Field);
                else if (field->Kind == g2fkFormula)
                    client.WriteSkip();
                else
                    ++blockRows;
            }
        });
        sendBlock();
    } catch (...) {
        client.ReleaseTarget();
        throw;
    }
    if (count > 0)
        FormatRows(count, false);
    return count;
}

void Tg2DataSource::FormatRows(int N, bool Empty)
{
    const int recordRows = FRangeRows - 1;
    const int filled = N * recordRows;
    ISheetRangePtr templateRows = RangeRows(filled + 1, filled + recordRows);
    TRangeArray areas;
    if (FTemplateMerged)
        CollectMergedAreas(*templateRows, areas);
    // The application repeats a copied block only over a whole number of its copies.
    const int chunk = (MaxFormatChunk / recordRows) * recordRows;
    try {
        for (int first = 1; first <= filled; first += chunk) {
            ISheetRangePtr rows = RangeRows(first, std::min(first + chunk - 1, filled));
            rows->SetRowHeight(FTemplateRowHeight);
            // The template's formulas and constants over the records' blank cells, and its
            // formats; without merges to take apart first, both in one paste. Over empty rows
            // no cell is kept, and none is read.
            if (areas.empty()) {
                templateRows->Copy();
                rows->PasteSpecial(pkAll, poNone, !Empty, false);
                continue;
            }
            UnmergeAreas(areas);
            templateRows->Copy();
            rows->PasteSpecial(pkFormulas, poNone, !Empty, false);
            MergeAreas(areas);
            templateRows->Copy();
            rows->PasteSpecial(pkFormats, poNone, false, false);
        }
        templateRows->Delete(dsShiftUp);
    } catch (...) {
        ReleaseAreas(areas);
        throw;
    }
    ReleaseAreas(areas);
    // The name loses the template rows deleted inside it: the records and the options row stay.
    FIRange = RangeRows(1, filled + 1);
}

void Tg2DataSource::BuildNamedCells()
{
    TxlReportG2* report = Report();
    const int row = FOwnsTempRow ? FTempRow : report->NamedRowCounter();
    IWorksheet& sheet = *report->TempSheet();
    const QString label = FDataSetName + u':';
    const int count = FFields->DataFieldCount();
    if (count == 0) {
        sheet.Cells(row, 1)->SetValue(Variant(label));
        return;
    }
    const bool naming = !(report->IsMultisheet() && FOwnsTempRow);
    const TValueNames names = naming ? ValueNames(count) : TValueNames{};
    WriteNamedValues(sheet, row, label, count, names);
    if (naming)
        AddValueNames(row, names);
    if (!FOwnsTempRow && !IsMultisheetMaster()) {
        FOwnsTempRow = true;
        FTempRow = row;
    }
}

void Tg2DataSource::WriteNamedValues(IWorksheet& Sheet, int Row, const QString& Label, int Count,
                                     const TValueNames& Names)
{
    const Tg2DataExportMode mode = Report()->GetDataExportMode();
    if (!FDataSet || mode == demVariant) {
        // The label goes in with the values and the titles below them, in one change to the
        // sheet, as the texts they are.
        TCellBlock block(Names.Titled ? 2 : 1, Count + 1);
        block.At(0, 0) = Variant(u'\'' + Label);
        for (int i = 0; i < Count; ++i) {
            if (FFields->Items(i)->Kind == g2fkData)
                block.At(0, i + 1) = FieldValue(FFields->Items(i), -1);
            if (Names.Titled && !Names.Titles.At(0, i).IsEmpty())
                block.At(1, i + 1) = Variant(u'\'' + Names.Titles.At(0, i).AsString());
        }
        SheetArea(Sheet, Row, 1, Row + block.Rows - 1, Count + 1)->SetFormulas(block);
        return;
    }
    if (Names.Titled)
        SheetArea(Sheet, Row + 1, 2, Row + 1, Count + 1)->SetValues(Names.Titles);
    Sheet.Cells(Row, 1)->SetValue(Variant(Label));
    const ISheetRangePtr cells = SheetArea(Sheet, Row, 2, Row, Count + 1);
    if (mode == demCSV) {
        QByteArray text;
        qsizetype size = 0;
        AppendUnicodeBlock(RecordText(), text, size);
        PutUnicodeBlock(text, size);
        cells->PasteText();
    } else {
        Tg2DDEClient& client = *Report()->DDEClient();
        client.BeginTable(Report()->TempSheet(), cells, 1, Count);
        for (int i = 0; i < Count; ++i) {
            Tg2Field* field = FFields->Items(i);
            if (field->Kind == g2fkData)
                client.WriteField(field->Field);
            else
                client.WriteSkip();
        }
        client.FlushBlock();
    }
}

Tg2DataSource::TValueNames Tg2DataSource::ValueNames(int Count)
{
    TValueNames names{TCellBlock(1, Count), false, {}};
    int column = 1;
    for (int i = 0; i < FFields->Count(); ++i) {
        Tg2Field* field = FFields->Items(i);
        if (field->Kind != g2fkData)
            continue;
        ++column;
        if (!IsNameable(field->FieldName))
            continue;
        const QString name = FDataSetName + u'_' + field->FieldName;
        if (IsPlainName(name)) {
            names.Titles.At(0, column - 2) = Variant(name);
            names.Titled = true;
        } else {
            names.Others.append({name, column});
        }
    }
    return names;
}

void Tg2DataSource::AddValueNames(int Row, const TValueNames& Names)
{
    IWorksheet& sheet = *Report()->TempSheet();
    const int count = Names.Titles.Columns;
    if (Names.Titled) {
        SheetArea(sheet, Row, 2, Row + 1, count + 1)
            ->CreateNames(Names.Titles, false, false, true, false);
        SheetArea(sheet, Row + 1, 2, Row + 1, count + 1)->ClearContents();
    }
    if (Names.Others.isEmpty())
        return;
    const QString sheetName = sheet.Name();
    TNameDefinitions definitions;
    for (const auto& [name, nameColumn] : Names.Others)
        definitions.append(
            {name, QStringLiteral("=%1!R%2C%3").arg(sheetName).arg(Row).arg(nameColumn)});
    Report()->Names()->AddAll(definitions);
}
