// "Экспорт": the table behind the current grid copied into a new table of another database file,
// a dBASE or Paradox table, or a new sheet of a workbook.
#include "archive/data_module.h"
#include "archive/export_statement.h"
#include "archive/main_window.h"
#include "archive/records/export_table_name.h"
#include "archive/records/workbook_table_export.h"
#include "components/speed_form.h"
#include "grid/export/db_grid_export.h"
#include "platform/db/ado_connection.h"
#include "platform/db/dbase_table_writer.h"
#include "platform/db/paradox_table_writer.h"
#include "platform/db/sqlite_table_export.h"
#include "platform/forms/busy_cursor.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/edits.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/std_labels.h"
#include "platform/forms/work_progress.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "shared/text_conversions.h"

#include <QDir>
#include <QFileInfo>

namespace archive {

namespace {

// The targets by the filter of SaveDialog1, 1 to 8.
enum TExportTarget {
    // The numbers are the dialog's filter indexes, and the order is used in arithmetic: the dBASE
    // values must stay below the Paradox ones, and the Paradox ones must stay consecutive.
    etDatabase = 1,
    etDbase3,
    etDbase4,
    etParadox3,
    etParadox4,
    etParadox5,
    etParadox7,
    etWorkbook
};

// The query window's grid before any query ran has nothing behind it: says so and answers false.
bool HasStatement(const TExportStatement& Statement)
{
    // Blanks alone count as empty, and one empty half is enough to refuse.
    if (!Statement.Select.trimmed().isEmpty() && !Statement.From.trimmed().isEmpty())
        return true;
    MessageDlg(QStringLiteral("Запрос еще не выполнен: экспортировать нечего. Выполните запрос."),
               mtInformation, {mbOK});
    return false;
}

// A name without any extension gets the target's; one with an extension keeps it.
QString WithDefaultExtension(const QString& FileName, const QString& Extension)
{
    // Looks at the last path part alone: "old.data/runs" gets the extension although its folder
    // has a dot, while "runs.v2" is kept as it is.
    return QFileInfo(FileName).fileName().contains(u'.') ? FileName : FileName + Extension;
}

// Answers a maker, not a writer: the export calls it once it knows the path and the fields. Target
// must be one of the dBASE or Paradox values, 2 to 7, because the level is looked up without a
// range check.
TTableFileWriterMaker TableFileWriter(int Target, const QString& TableName)
{
    // Both dBASE targets get the same writer, so the choice between them makes no difference to
    // the file.
    if (Target == etDbase3 || Target == etDbase4)
        return [](const QString& Path, const std::vector<TExportField>& Fields) {
            return std::make_unique<TDbaseTableWriter>(Path, Fields);
        };
    const TParadoxLevel levels[] = {TParadoxLevel::V3, TParadoxLevel::V4, TParadoxLevel::V5,
                                    TParadoxLevel::V7};
    // For etParadox5, which is 6, the index is 6 - 4 = 2, giving V5. A new level needs its entry
    // at the same place in the enum and in this array.
    const TParadoxLevel level = levels[Target - etParadox3];
    // The name and level are captured by value because the maker outlives this call's parameters.
    return [TableName, level](const QString& Path, const std::vector<TExportField>& Fields) {
        return std::make_unique<TParadoxTableWriter>(Path, TableName, Fields, level);
    };
}

QStringList DatabaseTableNames(const QString& File)
{
    TADOConnection* tables = DM->ADOConImp;
    // ADO refuses a new connection string on an open connection, and an earlier call that threw
    // may have left this shared one open.
    tables->Close();
    tables->SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                File + QStringLiteral(";Persist Security Info=False"));
    TStringList list;
    tables->GetTableNames(&list);
    // The export writes the file through the program's own connection.
    tables->Close();
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names.append(list.Strings(i));
    return names;
}

} // namespace

void TFExpert::AExportExecute(TObject* /*Sender*/)
{
    // Checked before the save dialog, so the operator is not asked for a file when there is
    // nothing to export.
    const std::optional<TExportStatement> statement = ExportStatementOf(FCurrentGrid);
    if (statement && HasStatement(*statement) && SaveDialog1->Execute())
        ExportCurrentTable(SaveDialog1->GetFileName(), SaveDialog1->GetFilterIndex());
}

void TFExpert::ExportCurrentTable(QString FileName, int FilterIndex)
{
    // Built anew instead of being passed in, so the method can be called without the dialog; a
    // child table's condition follows the row that is current now.
    const std::optional<TExportStatement> statement = ExportStatementOf(FCurrentGrid);
    // The missing statement is tested first because HasStatement dereferences it, and HasStatement
    // comes last because it shows a message.
    if (!statement || FilterIndex < etDatabase || FilterIndex > etWorkbook ||
        !HasStatement(*statement))
        return;
    // The dBASE and Paradox targets get their extension in ExportToTableFile.
    if (FilterIndex == etDatabase)
        FileName = WithDefaultExtension(FileName, QStringLiteral(".mdb"));
    else if (FilterIndex == etWorkbook)
        FileName = WithDefaultExtension(FileName, QStringLiteral(".xls"));
    // EAbort has to be caught ahead of Exception, its base class, or a stop request would be
    // reported as a failed export.
    try {
        if (FilterIndex == etDatabase)
            ExportToDatabase(statement->Text(), FileName);
        else if (FilterIndex == etWorkbook)
            ExportToWorkbook(statement->Text(), FileName);
        else
            ExportToTableFile(statement->Text(), FileName, FilterIndex);
    } catch (const EAbort&) {
        // A stop request ended it: the program is ending, and nothing was written.
    } catch (const Exception& e) {
        // Both texts go into one arg call, so a "%2" inside the file name is not taken for a
        // placeholder.
        MessageDlg(
            QStringLiteral("Таблица не экспортирована в \"%1\".\n%2").arg(FileName, e.Message()),
            mtError, {mbOK});
    }
}

std::optional<QString> TFExpert::AskExportTableName(const QString& Label, const QStringList& Tables,
                                                    bool Sheet)
{
    SFTable->SetCaption(QStringLiteral("Сохранение таблицы"));
    LTables->SetCaption(Label);
    // The dialog is reused for databases and workbooks, so the list and the name of the previous
    // export are cleared before it is shown.
    LBTables->GetItems()->Clear();
    for (const QString& table : Tables)
        LBTables->GetItems()->Add(table);
    LBTables->SetItemIndex(0);
    ETableName->SetText(QString());
    ETableName->SetReadOnly(false);
    if (SFTable->ShowModal() != mrOk)
        return std::nullopt;
    const QString name = ETableName->GetText();
    // An unacceptable name ends the export after the message; the dialog does not come back. Sheet
    // tells the check whether the name is for a sheet or a table.
    if (const QString error = ExportTableNameError(name, Sheet); !error.isEmpty()) {
        MessageDlg(error, mtError, {mbOK});
        return std::nullopt;
    }
    return name;
}

void TFExpert::ExportToDatabase(const QString& Statement, const QString& FileName)
{
    // A file that does not exist yet is made only once the table has a name.
    const QStringList tables =
        QFileInfo::exists(FileName) ? DatabaseTableNames(FileName) : QStringList();
    const std::optional<QString> table = AskExportTableName(
        QStringLiteral("Таблицы базы \"%1\"").arg(QFileInfo(FileName).fileName()), tables, false);
    // Cancelling or a refused name stops here, before the target is touched.
    if (!table)
        return;
    // Made after the dialog has closed, so the busy cursor covers just the export; its scope ends
    // it even when the export throws.
    const TBusyCursor busy;
    ExportQueryToDatabaseFile(DM->ADOConnectionLT001, Statement, FileName, *table);
}

void TFExpert::ExportToTableFile(const QString& Statement, const QString& FileName, int Target)
{
    // There is no name dialog for these targets: the table is named after the file, and the name
    // must pass the same check as a typed one.
    const QString table = shared::TableNameFromFile(FileName);
    if (const QString error = ExportTableNameError(table, false); !error.isEmpty()) {
        MessageDlg(error, mtError, {mbOK});
        return;
    }
    // The path is put together again from folder, table name and this extension: table RUNS
    // becomes RUNS.dbf for filter 3 and RUNS.db for filter 5.
    const QString extension = Target <= etDbase4 ? QStringLiteral(".dbf") : QStringLiteral(".db");
    const TBusyCursor busy;
    ExportQueryToTableFile(DM->ADOConnectionLT001, Statement,
                           QFileInfo(FileName).absoluteDir().filePath(table + extension),
                           TableFileWriter(Target, table));
}

void TFExpert::ExportToWorkbook(const QString& Statement, const QString& FileName)
{
    const QStringList sheets = WorkbookSheetNames(FileName);
    const std::optional<QString> sheet = AskExportTableName(
        QStringLiteral("Таблицы книги \"%1\"").arg(QFileInfo(FileName).fileName()), sheets, true);
    if (!sheet)
        return;
    // The office takes a large table for many seconds: its rows are counted as they go.
    TWorkProgress progress([](int Done) { return ExportProgressText(Done); });
    // The callback holds progress by reference, so it must not be kept beyond this call.
    ExportQueryToWorkbook(DM->ADOConnectionLT001, Statement, FileName, *sheet,
                          [&progress](int Done) { progress.Step(Done); });
}

} // namespace archive
