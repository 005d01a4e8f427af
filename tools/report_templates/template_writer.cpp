#include "tools/report_templates/template_writer.h"

#include "platform/spreadsheet/spreadsheet_application.h"
#include "platform/spreadsheet/worksheet.h"

#include <QDir>

namespace {

void WriteCell(IWorksheet& Sheet, const TTemplateCell& Cell)
{
    const ISheetRangePtr range = Sheet.Range(Cell.Address);
    if (Cell.IsFormula) {
        range->SetFormula(Cell.Content);
    } else {
        // Kept as text whatever it reads as: a data cell "=RxMD_U" is no formula.
        TCellBlock block(1, 1);
        block.At(0, 0) = Variant(Cell.Content);
        range->SetValues(block);
    }
    if (!Cell.Format.isEmpty())
        range->SetNumberFormat(Cell.Format);
}

void AddName(IWorkbook& Workbook, IWorksheet& Sheet, const TTemplateName& Name)
{
    const ISheetRangePtr range = Sheet.Range(Name.Address);
    const QString corner = QStringLiteral("R%1C%2");
    QString reference = u'=' + Sheet.Name() + u'!' + corner.arg(range->Row()).arg(range->Column());
    if (range->RowsCount() > 1 || range->ColumnsCount() > 1)
        reference += u':' + corner.arg(range->Row() + range->RowsCount() - 1)
                                .arg(range->Column() + range->ColumnsCount() - 1);
    Workbook.Names()->Add(Name.Name, reference);
}

// The columns "N:S" as the cells of their first row.
void SetWidth(IWorksheet& Sheet, const TTemplateWidth& Width)
{
    const QStringList columns = Width.Columns.split(u':');
    Sheet.Range(columns.join(QStringLiteral("1:")) + u'1')->SetColumnWidth(Width.Points);
}

void SetPage(IWorksheet& Sheet, const TTemplatePage& Page)
{
    const IPageSetupPtr setup = Sheet.PageSetup();
    if (Page.Landscape)
        setup->SetOrientation(poLandscape);
    if (Page.PagesWide > 0) {
        setup->SetFitToPagesTall(Variant(false));
        setup->SetFitToPagesWide(Variant(Page.PagesWide));
    }
}

} // namespace

void WriteTemplateBook(ISpreadsheetApplication& Application, const TTemplateBook& Book,
                       const QString& Folder)
{
    const IWorkbookPtr workbook = Application.Workbooks()->Add();
    try {
        const IWorksheetsPtr sheets = workbook->Worksheets();
        while (sheets->Count() > 1)
            sheets->Item(sheets->Count())->Delete();
        const IWorksheetPtr sheet = sheets->Item(1);
        sheet->SetName(Book.SheetName);
        // The names first, so that the header formulas find them.
        for (const TTemplateName& name : Book.Names)
            AddName(*workbook, *sheet, name);
        for (const TTemplateCell& cell : Book.Cells)
            WriteCell(*sheet, cell);
        for (const TTemplateWidth& width : Book.Widths)
            SetWidth(*sheet, width);
        SetPage(*sheet, Book.Page);
        workbook->SaveAs(QDir(Folder).filePath(Book.FileName));
    } catch (...) {
        workbook->Close(false);
        throw;
    }
    workbook->Close(false);
}
