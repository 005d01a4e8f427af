#include "archive/records/workbook_table_export.h"

#include "archive/records/message_texts.h"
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

// What a workbook file holds, told by its first bytes.
enum class TWorkbookContent { Binary, OfficeXml, OpenDocument, Other };

// A workbook format the export writes: the file name's extension that asks for it, what such a
// file holds and the rows a sheet of it has.
struct TWorkbookFormat {
    const char* Suffix;
    TWorkbookContent Content;
    int SheetRows;
};

constexpr TWorkbookFormat WorkbookFormats[] = {
    {"xls", TWorkbookContent::Binary, 65536},
    {"xlsx", TWorkbookContent::OfficeXml, 1048576},
    {"ods", TWorkbookContent::OpenDocument, 1048576},
};

// The format File's name asks for; a name the export has no format for is refused.
const TWorkbookFormat& WorkbookFormatOf(const QString& File)
{
    const QString suffix = QFileInfo(File).suffix();
    for (const TWorkbookFormat& format : WorkbookFormats)
        if (suffix.compare(QLatin1String(format.Suffix), Qt::CaseInsensitive) == 0)
            return format;
    throw ESpreadsheetError(QString::fromUtf8(SWorkbookFormatUnknown).arg(File));
}

// A binary workbook is a compound document; the zipped ones differ in the type the OpenDocument
// file names first.
TWorkbookContent ContentOf(const QString& File)
{
    QFile file(File);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(128) : QByteArray();
    if (head.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
        return TWorkbookContent::Binary;
    if (!head.startsWith("PK\x03\x04"))
        return TWorkbookContent::Other;
    return head.contains("application/vnd.oasis.opendocument.spreadsheet")
               ? TWorkbookContent::OpenDocument
               : TWorkbookContent::OfficeXml;
}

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

void WriteRows(IWorksheet& Sheet, SqliteStatement& Select, int SheetRows,
               const std::function<void(int)>& RowsWritten)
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
        if (nextRow + rows - 1 > SheetRows)
            throw ESpreadsheetError(QString::fromUtf8(SWorkbookSheetFull).arg(SheetRows));
        block.Rows = rows;
        block.Cells.resize(qsizetype(rows) * columns);
        Sheet.Cells(nextRow, 1)->SetValues(block);
        nextRow += rows;
        if (RowsWritten)
            RowsWritten(nextRow - 2);
    }
}

// The format File is saved in. An existing file must hold a workbook of the format its name
// asks for: the office would open any text as a table of its own, and saved in the name's format
// a workbook of another would change its format, or lose the rows the name's format has no room
// for.
const TWorkbookFormat& CheckWorkbookFile(const QString& File)
{
    const TWorkbookFormat& format = WorkbookFormatOf(File);
    if (!QFileInfo::exists(File))
        return format;
    const TWorkbookContent content = ContentOf(File);
    if (content == TWorkbookContent::Other)
        throw ESpreadsheetError(QString::fromUtf8(SNotAWorkbook).arg(File));
    if (content != format.Content)
        throw ESpreadsheetError(QString::fromUtf8(SWorkbookFormatMismatch).arg(File));
    return format;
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
    // Where the office saves the workbook in the format of File.
    QString SavedAs(const QString& File) const
    {
        return FDir.filePath(QStringLiteral("export.") + QFileInfo(File).suffix());
    }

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
    if (!QFileInfo::exists(File))
        return {};
    const TOfficeWorkFolder work;
    TOpenWorkbook workbook(CreateSpreadsheetApplication()->Workbooks()->Open(work.CopyOf(File)));
    QStringList names;
    const IWorksheetsPtr sheets = workbook->Worksheets();
    for (int i = 1; i <= sheets->Count(); ++i)
        names.append(sheets->Item(i)->Name());
    return names;
}

void ExportQueryToWorkbook(TADOConnection* Connection, const QString& Select, const QString& File,
                           const QString& Sheet, const std::function<void(int)>& RowsWritten)
{
    SqliteStatement select(Connection->Handle(), TranslateJetSql(Select));
    const TWorkbookFormat& format = CheckWorkbookFile(File);
    const bool exists = QFileInfo::exists(File);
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
    WriteRows(*sheet, select, format.SheetRows, RowsWritten);
    const QString saved = work.SavedAs(File);
    workbook->SaveAs(saved);
    ReplaceWorkbook(saved, File);
}

} // namespace archive
