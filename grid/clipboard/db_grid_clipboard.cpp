/*
 * Copies the selected cells of a grid to the clipboard in several formats, pastes them back
 * through an import reader, and deletes or clears what is selected. A copy runs its exporters in
 * one walk over the records into memory streams, then puts the streams on the clipboard. A paste
 * goes the other way: clipboard bytes go into a stream, which is rewound and handed to the reader
 * for that format. A delete settles the selection kind, asks when the options want it, and
 * branches on that kind; clearing cells restores the row position saved before it began.
 */
#include "grid/clipboard/db_grid_clipboard.h"

#include "grid/clipboard/db_grid_import.h"
#include "grid/clipboard/db_grid_import_interchange.h"
#include "grid/clipboard/db_grid_import_text.h"
#include "grid/db_grid.h"
#include "grid/export/db_grid_export_interchange.h"
#include "grid/export/db_grid_export_rtf.h"
#include "grid/export/db_grid_export_text.h"
#include "grid/grid_data_link.h"
#include "grid/message_texts.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/dialogs.h"
#include "platform/rtl/stream.h"

namespace {

// Keeps the clipboard open and the dataset's controls disabled for one copy.
class TCopyScope {
public:
    explicit TCopyScope(TDataSet* DataSet) : FDataSet(DataSet)
    {
        Clipboard()->Open();
        FDataSet->DisableControls();
    }
    // Undoes the constructor's steps in reverse, also when an export throws, so the controls do
    // not stay disabled nor the clipboard open.
    ~TCopyScope()
    {
        FDataSet->EnableControls();
        Clipboard()->Close();
    }
    TCopyScope(const TCopyScope&) = delete;
    TCopyScope& operator=(const TCopyScope&) = delete;

private:
    TDataSet* FDataSet;
};

QByteArray StreamBytes(TMemoryStream* Stream)
{
    return Stream->Bytes();
}

TDBGridEhSelectionType DeleteKind(TCustomDBGridEh* Grid, bool WholeGrid)
{
    return WholeGrid ? gstAll : Grid->Selection()->GetKind();
}

QString DeleteQuestion(TCustomDBGridEh* Grid, TDBGridEhSelectionType Kind)
{
    switch (Kind) {
    case gstRecordBookmarks:
        // A count of 0 or 1 asks about one record, 2 or more about all selected ones.
        return Grid->SelectedRows()->GetCount() < 2
                   ? QStringLiteral("Delete record?")
                   : QStringLiteral("Delete all selected records?");
    case gstRectangle:
        return QStringLiteral("Clear selected cells?");
    case gstColumns:
        return QString::fromUtf8(SClearSelectedColumns);
    case gstAll:
        return QString::fromUtf8(SDeleteAllRecords);
    case gstNon:
        break;
    }
    return QString();
}

bool ConfirmSelectionDelete(TCustomDBGridEh* Grid, TDBGridEhSelectionType Kind)
{
    if (!Grid->GetOptions().Contains(dgConfirmDelete))
        return true;
    // Only mrCancel stops the delete; without dgConfirmDelete the question is skipped and counts
    // as a yes.
    return MessageDlg(DeleteQuestion(Grid, Kind), mtConfirmation, mbOKCancel) != mrCancel;
}

// Clears the cells of Columns in the current record that may be changed; a lookup column clears
// its key field.
void ClearRecordCells(const TColumnsEhList& Columns)
{
    for (int i = 0; i < Columns.Count(); ++i) {
        TColumnEh* column = Columns.Items(i);
        if (!column->CanModifyField(false))
            continue;
        TField* field = InterchangeValueField(column);
        if (!field || !field->GetDataSet()->GetCanModify())
            continue;
        TDataSet* dataSet = field->GetDataSet();
        dataSet->Edit();
        if (dataSet->GetState() == dsEdit || dataSet->GetState() == dsInsert)
            field->Clear();
    }
}

void ClearRectangleCells(TCustomDBGridEh* Grid)
{
    TDBGridEhSelectionRect* rect = Grid->Selection()->Rectangle();
    TColumnsEhList columns;
    // Hidden columns inside the rectangle are left out, so only cells of visible columns are
    // cleared.
    for (int i = rect->GetLeftCol(); i <= rect->GetRightCol(); ++i)
        if (Grid->GetColumns()->Items(i)->GetVisible())
            columns.Add(Grid->GetColumns()->Items(i));
    ForEachSelectedRectangleRecord(Grid, [&columns] { ClearRecordCells(columns); });
    Grid->RestoreRowPosition();
}

void ClearColumnCells(TCustomDBGridEh* Grid, TDataSet* DataSet)
{
    TColumnsEhList columns;
    TDBGridEhSelectionCols* selected = Grid->Selection()->Columns();
    for (int i = 0; i < selected->Count(); ++i)
        columns.Add(selected->Items(i));
    DataSet->First();
    while (!DataSet->GetEof()) {
        ClearRecordCells(columns);
        DataSet->Next();
    }
    Grid->RestoreRowPosition();
}

// Deletes from the first record until Eof without calling Next, because a delete makes the
// following record current: with A, B, C, deleting A leads to B. A Next here would skip every
// second record.
void DeleteAllRecords(TDataSet* DataSet)
{
    DataSet->First();
    while (!DataSet->GetEof()) {
        // Taken before the delete, so that afterwards it can be compared with the current record;
        // equal bookmarks mean that the record is still there.
        const TBookmark before = DataSet->GetBookmark();
        DataSet->Delete();
        // A handler may keep the record without an error; deleting it again would never end.
        if (!DataSet->GetEof() && DataSet->CompareBookmarks(before, DataSet->GetBookmark()) == 0)
            throw EInvalidGridOperation(QString::fromUtf8(SRecordNotDeleted));
    }
}

void DeleteSelection(TCustomDBGridEh* Grid, TDataSet* DataSet, TDBGridEhSelectionType Kind)
{
    switch (Kind) {
    case gstRecordBookmarks:
        Grid->SelectedRows()->DeleteSelected();
        Grid->Selection()->Clear();
        return;
    case gstRectangle:
        return ClearRectangleCells(Grid);
    case gstColumns:
        return ClearColumnCells(Grid, DataSet);
    case gstAll:
        return DeleteAllRecords(DataSet);
    case gstNon:
        return;
    }
}

} // namespace

UINT InterchangeClipboardFormat()
{
    // Registered on the first call and kept. Windows gives the same number for the same name in
    // every program, which lets two programs exchange the data.
    static const UINT format = RegisterClipboardFormat(QStringLiteral("VCLDBIF"));
    return format;
}

UINT CsvClipboardFormat()
{
    static const UINT format = RegisterClipboardFormat(QStringLiteral("Csv"));
    return format;
}

UINT RtfClipboardFormat()
{
    static const UINT format = RegisterClipboardFormat(QStringLiteral("Rich Text Format"));
    return format;
}

void PutStreamOnClipboard(UINT Format, TMemoryStream* Stream)
{
    Clipboard()->SetAsHandle(Format, StreamBytes(Stream));
}

void GetStreamFromClipboard(UINT Format, TStream* Stream)
{
    if (!Clipboard()->HasFormat(Format))
        return;
    const QByteArray data = Clipboard()->GetAsHandle(Format);
    Stream->WriteBuffer(data.constData(), data.size());
}

void PutTextAsUnicodeOnClipboard(TMemoryStream* Stream)
{
    const QByteArray bytes = StreamBytes(Stream);
    // The last byte is cut off unread, so the stream must hold at least its zero byte: the three
    // bytes of "ab" and a zero give the text "ab".
    Clipboard()->SetAsText(QString::fromUtf8(QByteArrayView(bytes).chopped(1)));
}

void CopyDBGridEhSelection(TCustomDBGridEh* Grid, bool WholeGrid)
{
    TCopyScope scope(Grid->DataLink()->GetDataSet());
    // The formats are written in one walk over the records, each cell formatted once; the texts
    // end with a zero byte.
    TExportRecordCells cells;
    // The exporters are given the address of cells, which is declared before them and so destroyed
    // after them.
    TDBGridEhExportAsText text;
    TDBGridEhExportAsCSV csv;
    TDBGridEhExportAsRTF rtf;
    TDBGridEhExportAsVCLDBIF interchange;
    const std::vector<TDBGridEhExport*> exports{&text, &csv, &rtf, &interchange};
    for (TDBGridEhExport* exporter : exports) {
        exporter->SetGrid(Grid);
        exporter->ShareRecordCells(&cells);
    }
    TMemoryStream textBytes, csvBytes, rtfBytes, interchangeBytes;
    // The streams stand in the order of exports; reordering one list alone would put a format's
    // bytes under another format's name.
    TDBGridEhExport::ExportGridInOneWalk(
        exports, {&textBytes, &csvBytes, &rtfBytes, &interchangeBytes}, WholeGrid);
    // Added after the walk, when the texts are complete. The interchange stream gets no zero: its
    // own end tag closes it.
    for (TMemoryStream* terminated : {&textBytes, &csvBytes, &rtfBytes})
        terminated->WriteBuffer("", 1);
    // The single-byte and the Unicode text are the system's one text: putting the Unicode text
    // puts the single-byte one too, in the programs' code page.
    PutTextAsUnicodeOnClipboard(&textBytes);
    PutStreamOnClipboard(CsvClipboardFormat(), &csvBytes);
    PutStreamOnClipboard(RtfClipboardFormat(), &rtfBytes);
    PutStreamOnClipboard(InterchangeClipboardFormat(), &interchangeBytes);
}

void CutDBGridEhSelection(TCustomDBGridEh* Grid, bool WholeGrid)
{
    CopyDBGridEhSelection(Grid, WholeGrid);
    DeleteDBGridEhSelection(Grid, WholeGrid);
}

void PasteIntoDBGridEh(TCustomDBGridEh* Grid, bool WholeGrid)
{
    TMemoryStream stream;
    // Tested first, since a copy from a grid puts both formats on the clipboard and this one has
    // to win then.
    if (Clipboard()->HasFormat(InterchangeClipboardFormat())) {
        GetStreamFromClipboard(InterchangeClipboardFormat(), &stream);
        // Writing left the position behind the last byte; the import reads from the position on
        // and would find nothing.
        stream.SetPosition(0);
        ImportDBGridEhFromStream(NewDBGridEhImport<TDBGridEhImportAsVCLDBIF>, Grid, &stream,
                                 WholeGrid);
    } else if (Clipboard()->HasFormat(CF_TEXT)) {
        // The Unicode form of the one text keeps what the single-byte code page cannot hold; the
        // text reader reads UTF-8, as the text export writes it.
        const QByteArray text = Clipboard()->GetAsText().toUtf8();
        stream.WriteBuffer(text.constData(), text.size());
        stream.SetPosition(0);
        ImportDBGridEhFromStream(NewDBGridEhImport<TDBGridEhImportAsText>, Grid, &stream,
                                 WholeGrid);
    }
}

void DeleteDBGridEhSelection(TCustomDBGridEh* Grid, bool WholeGrid)
{
    const TDBGridEhSelectionType kind = DeleteKind(Grid, WholeGrid);
    TDataSource* source = Grid->GetDataSource();
    if (kind == gstNon || !source || !source->GetDataSet())
        return;
    // Asked before the position is saved and the controls are disabled, so a refusal has nothing
    // to undo.
    if (!ConfirmSelectionDelete(Grid, kind))
        return;
    TDataSet* dataSet = source->GetDataSet();
    Grid->SaveRowPosition();
    dataSet->DisableControls();
    // DisableControls needs its matching EnableControls on both ways out; the error then goes on
    // to the caller.
    try {
        DeleteSelection(Grid, dataSet, kind);
    } catch (...) {
        dataSet->EnableControls();
        throw;
    }
    dataSet->EnableControls();
}
