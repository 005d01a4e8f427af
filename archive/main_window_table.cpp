// The commands of "Таблица": they act on the current grid, and do nothing without one.
#include "archive/data_module.h"
#include "archive/main_window.h"
#include "grid/db_grid.h"
#include "grid/export/db_grid_export.h"
#include "grid/export/db_grid_export_html.h"
#include "grid/export/db_grid_export_rtf.h"
#include "grid/export/db_grid_export_text.h"
#include "grid/export/db_grid_export_xls.h"
#include "grid/print/print_db_grid.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/forms/busy_cursor.h"
#include "platform/forms/dialogs.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/date_time.h"

#include <array>

namespace archive {

namespace {

struct TTableFormat {
    const char* Extension;
    TDBGridEhExportClass Writer;
};

// By the save dialog's filter, 1 to 5.
const std::array<TTableFormat, 5> TableFormats{{
    {"txt", NewDBGridEhExport<TDBGridEhExportAsText>},
    {"csv", NewDBGridEhExport<TDBGridEhExportAsCSV>},
    {"htm", NewDBGridEhExport<TDBGridEhExportAsHTML>},
    {"rtf", NewDBGridEhExport<TDBGridEhExportAsRTF>},
    {"xls", NewDBGridEhExport<TDBGridEhExportAsXLS>},
}};

const QString NoSelectionText =
    QStringLiteral("В таблице ничего не выделено. Выделите строки или выберите \"Выделить все\".");

// A name that ends in the format's three letters keeps them ("report.xls", also "reportxls");
// a web page may end in ".html" as well; any other name gets the extension.
QString TableFileName(const QString& FileName, const QString& Extension)
{
    if (FileName.right(3).compare(Extension, Qt::CaseInsensitive) == 0)
        return FileName;
    if (Extension == QLatin1String("htm") &&
        FileName.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
        return FileName;
    return FileName + u'.' + Extension;
}

bool HasSelection(TDBGridEh* Grid)
{
    TDBGridEhSelection* selection = Grid->Selection();
    switch (selection->GetKind()) {
    case gstNon:
        return false;
    case gstRecordBookmarks:
        return selection->Rows()->GetCount() > 0;
    default:
        return true;
    }
}

struct TPrintTitle {
    TDataSource* Source;
    const char* Printed;
    const char* Previewed;
};

} // namespace

void TFExpert::ASelectAllExecute(TObject* /*Sender*/)
{
    if (FCurrentGrid && FCurrentGrid->CanSelectAll() &&
        FCurrentGrid->GetEditActions().Contains(geaSelectAllEh))
        FCurrentGrid->Selection()->SelectAll();
}

void TFExpert::ASaveASExecute(TObject* /*Sender*/)
{
    if (!FCurrentGrid || !SDTable->Execute())
        return;
    SaveCurrentGrid(SDTable->GetFileName(), SDTable->GetFilterIndex());
}

void TFExpert::SaveCurrentGrid(QString FileName, int FilterIndex)
{
    if (!FCurrentGrid || FilterIndex < 1 || FilterIndex > int(TableFormats.size()))
        return;
    // An export of nothing would be an empty file that looks like a lost table.
    if (!HasSelection(FCurrentGrid)) {
        MessageDlg(NoSelectionText, mtInformation, {mbOK});
        return;
    }
    const TTableFormat& format = TableFormats[FilterIndex - 1];
    const TBusyCursor busy;
    ExportDBGridEhToFile(format.Writer, FCurrentGrid,
                         TableFileName(FileName, QString::fromLatin1(format.Extension)), false);
}

void TFExpert::APrintExecute(TObject* /*Sender*/)
{
    PrintCurrentGrid(false);
}

void TFExpert::APrintViewExecute(TObject* /*Sender*/)
{
    PrintCurrentGrid(true);
}

void TFExpert::PrintCurrentGrid(bool Preview)
{
    if (!FCurrentGrid)
        return;
    // The query results have no title. On screen the editors' tables go by their windows' names.
    const TPrintTitle titles[] = {
        {DM->DSTip, "Архив - Список счетчиков", "Типы счетчиков"},
        {DM->DSTest, "Архив - Список тестов", "Список тестов"},
        {DM->DSTestPoint, "Архив - Параметры поверки", "Тесты - Параметры поверки"},
        {DM->DSMeasure, "Архив - Список проведенных поверок", "Архив - Список проведенных поверок"},
        {DM->DSPosition, "Архив - Результаты проведения поверок",
         "Архив - Результаты проведения поверок"},
        {DM->DSResult, "Архив - Результаты проведения поверок в точках",
         "Архив - Результаты проведения поверок в точках"},
    };
    TPrintDBGridEh* print = DM->PrintDBGridEh1;
    print->SetDBGridEh(FCurrentGrid);
    FCurrentGrid->SelectedRows()->Clear();
    print->GetTitle()->Clear();
    for (const TPrintTitle& title : titles)
        if (FCurrentGrid->GetDataSource() == title.Source)
            print->GetTitle()->Add(QString::fromUtf8(Preview ? title.Previewed : title.Printed));
    print->SetTextSubstitutions({QStringLiteral("%[Today]"), DateToStr(Date())});
    if (Preview)
        print->Preview();
    else
        print->Print();
}

} // namespace archive
