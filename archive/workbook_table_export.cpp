#include "archive/workbook_table_export.h"

#include "archive/message_texts.h"
#include "platform/db/ado_connection.h"
#include "platform/db/db_error.h"
#include "platform/db/export_field.h"
#include "platform/db/jet_sql.h"
#include "platform/db/sqlite_statement.h"
#include "platform/rtl/system_error.h"
#include "platform/spreadsheet/spreadsheet_application.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace archive {

namespace {

// Rows written to the sheet in one call: few calls, and a bounded block in memory.
constexpr int WorkbookRowsPerBlock = 2000;
// The rows of a sheet of the older binary workbook format the export saves.
constexpr int WorkbookSheetRows = 65536;

// Closes the workbook unsaved however the export ends.
class TOpenWorkbook {
public:
    explicit TOpenWorkbook(IWorkbookPtr Workbook) : FWorkbook(std::move(Workbook)) {}
    ~TOpenWorkbook()
    {
        try {
            FWorkbook->Close(false);
        } catch (const ESpreadsheetError&) {
            // The office has gone: the workbook went with it.
        }
    }
    TOpenWorkbook(const TOpenWorkbook&) = delete;
    TOpenWorkbook& operator=(const TOpenWorkbook&) = delete;
    IWorkbook* operator->() const { return FWorkbook.get(); }

private:
    IWorkbookPtr FWorkbook;
};

Variant SheetValue(const Variant& Value, TExportFieldKind Kind)
{
    if (Value.IsNull())
        return Value;
    switch (Kind) {
    case TExportFieldKind::Boolean:
        return Variant(Value.AsDouble() != 0);
    case TExportFieldKind::DateTime:
        return Variant::FromDateTime(Value.AsDouble());
    default:
        return Value;
    }
}

void WriteRows(IWorksheet& Sheet, SqliteStatement& Select)
{
    const std::vector<TExportField> fields = ExportFieldsOf(Select);
    const int columns = int(fields.size());
    TCellBlock header(1, columns);
    for (int column = 0; column < columns; ++column)
        header.At(0, column) = Variant(fields[column].Name);
    Sheet.Cells(1, 1)->SetValues(header);
    // A date is a number to the sheet until its cell's format says otherwise.
    for (int column = 0; column < columns; ++column)
        if (fields[column].Kind == TExportFieldKind::DateTime)
            Sheet.Cells(1, column + 1)
                ->EntireColumn()
                ->SetNumberFormat(QStringLiteral("dd.mm.yyyy hh:mm:ss"));
    int nextRow = 2;
    bool more = Select.Step();
    while (more) {
        TCellBlock block(WorkbookRowsPerBlock, columns);
        int rows = 0;
        for (; rows < WorkbookRowsPerBlock && more; ++rows, more = Select.Step())
            for (int column = 0; column < columns; ++column)
                block.At(rows, column) =
                    SheetValue(Select.ColumnValue(column), fields[column].Kind);
        if (nextRow + rows - 1 > WorkbookSheetRows)
            throw ESpreadsheetError(QString::fromUtf8(SWorkbookSheetFull).arg(WorkbookSheetRows));
        block.Rows = rows;
        block.Cells.resize(qsizetype(rows) * columns);
        Sheet.Cells(nextRow, 1)->SetValues(block);
        nextRow += rows;
    }
}

// A binary workbook (a compound document) or a zipped one; the office would open any text as a
// table of its own, so anything else is refused before it is opened.
void CheckWorkbookFile(const QString& File)
{
    QFile file(File);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(8) : QByteArray();
    if (head != QByteArray::fromHex("d0cf11e0a1b11ae1") && !head.startsWith("PK\x03\x04"))
        throw ESpreadsheetError(QString::fromUtf8(SNotAWorkbook).arg(File));
}

// The office works on copies in a folder of its own: what it leaves there when a save fails or it
// dies on the way (its lock files, the temporary files of its save) never reaches the user's
// folder.
class TOfficeWorkFolder {
public:
    TOfficeWorkFolder()
    {
        if (!FDir.isValid())
            throw ESpreadsheetError(
                QString::fromUtf8(STemporaryFolderFailed).arg(FileErrorText(FDir.errorString())));
    }
    // A copy of the workbook File in the folder, under its own name.
    QString CopyOf(const QString& File) const
    {
        const QString copy = FDir.filePath(QFileInfo(File).fileName());
        if (!QFile::copy(File, copy))
            throw ESpreadsheetError(QString::fromUtf8(SWorkbookReadFailed).arg(File));
        return copy;
    }
    // Where the office saves the workbook.
    QString Saved() const { return FDir.filePath(QStringLiteral("export.xls")); }

private:
    QTemporaryDir FDir;
};

// Puts the saved workbook in File's place. It is written under a temporary name beside File and
// renamed over it when complete, so File is never left half written.
void ReplaceWorkbook(const QString& Saved, const QString& File)
{
    QFile source(Saved);
    QSaveFile target(File);
    target.setDirectWriteFallback(false);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly) ||
        target.write(source.readAll()) != source.size() || !target.commit())
        DatabaseError(FileFailure(SWorkbookWriteFailed, File, target));
}

} // namespace

QStringList WorkbookSheetNames(const QString& File)
{
    CheckWorkbookFile(File);
    const TOfficeWorkFolder work;
    TOpenWorkbook workbook(CreateSpreadsheetApplication()->Workbooks()->Open(work.CopyOf(File)));
    QStringList names;
    const IWorksheetsPtr sheets = workbook->Worksheets();
    for (int i = 1; i <= sheets->Count(); ++i)
        names.append(sheets->Item(i)->Name());
    return names;
}

void ExportQueryToWorkbook(TADOConnection* Connection, const QString& Select, const QString& File,
                           const QString& Sheet)
{
    SqliteStatement select(Connection->Handle(), TranslateJetSql(Select));
    const bool exists = QFileInfo::exists(File);
    if (exists)
        CheckWorkbookFile(File);
    const ISpreadsheetApplicationPtr office = CreateSpreadsheetApplication();
    const TOfficeWorkFolder work;
    TOpenWorkbook workbook(exists ? office->Workbooks()->Open(work.CopyOf(File))
                                  : office->Workbooks()->Add());
    const IWorksheetsPtr sheets = workbook->Worksheets();
    for (int i = 1; exists && i <= sheets->Count(); ++i)
        if (sheets->Item(i)->Name().compare(Sheet, Qt::CaseInsensitive) == 0)
            DatabaseError(QString::fromUtf8(SWorkbookHasSheet).arg(File, Sheet));
    // A new workbook's first empty sheet takes the table; an open one gets a sheet of its own.
    const IWorksheetPtr sheet = exists ? sheets->Add() : sheets->Item(1);
    sheet->SetName(Sheet);
    WriteRows(*sheet, select);
    workbook->SaveAs(work.Saved());
    ReplaceWorkbook(work.Saved(), File);
}

} // namespace archive
