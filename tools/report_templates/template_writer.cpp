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
    if (Cell.LeftAligned)
        range->SetLeftAligned(true);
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

// A bordered table: bold captions broken into lines where a column is narrow, and the record row
// lined alike, whose formats the report repeats over every row it fills.
void StyleTable(IWorksheet& Sheet, const TTemplateTable& Table)
{
    if (Table.Row == 0)
        return;
    const auto row = [&](int Row) {
        return Sheet.Range(Table.First + QString::number(Row), Table.Last + QString::number(Row));
    };
    const ISheetRangePtr captions = row(Table.Row);
    captions->SetBold(true);
    captions->SetWrapText(true);
    captions->SetCellBorders(true);
    row(Table.Row + 1)->SetCellBorders(true);
}

// The office's own page header and footer (the sheet's name, "Page 1") are no part of a
// protocol.
void SetPage(IWorksheet& Sheet, const TTemplatePage& Page)
{
    const IPageSetupPtr setup = Sheet.PageSetup();
    setup->SetHeaderFooterShown(false);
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
        StyleTable(*sheet, Book.Table);
        SetPage(*sheet, Book.Page);
        workbook->SaveAs(QDir(Folder).filePath(Book.FileName));
    } catch (...) {
        workbook->Close(false);
        throw;
    }
    workbook->Close(false);
}
