/*
 * Builds pivot tables from the transferred records of a data source. ParsePivotOptions reads the
 * table's name, destination and switches from the PIVOT token, and it has to run before Build.
 * Build then creates an empty table on the destination sheet, places the fields according to the
 * orientation flags parsed into each Tg2Field, and drops its sheet and table references.
 * Tg2PivotTables owns the tables of one source and builds them in turn.
 */
#include "sheetreport/g2_pivot_table.h"

#include "platform/rtl/type_registry.h"
#include "sheetreport/data_source.h"
#include "sheetreport/report_error.h"
#include "sheetreport/sheet_utils.h"

LT_BEGIN_CLASS(Tg2PivotTable, TCollectionItem)
LT_END_CLASS

LT_BEGIN_CLASS(Tg2PivotTables, TCollection)
LT_END_CLASS

Tg2PivotTable::Tg2PivotTable(TCollection* Collection) : TCollectionItem(Collection)
{
    // The cast is unchecked, so a table may only be created in a Tg2PivotTables or with a null
    // collection; in the latter case report and source stay nullptr and Build cannot be used.
    if (auto* tables = static_cast<Tg2PivotTables*>(Collection)) {
        FReport = tables->Report();
        FDataSource = tables->DataSource();
    }
}

void Tg2PivotTable::ParsePivotOptions(const QString& Token)
{
    // Switches and destination start afresh with each token, but FName does not: a token without
    // NAME= keeps the earlier name.
    FRowGrand = false;
    FColumnGrand = false;
    FDataToRows = false;
    FNotSaveData = false;
    FDst.clear();
    // Kept in the token's own case, whereas the parts below are compared and stored in upper case.
    FOptionText = Token.section(u'\\', 1);
    const QStringList parts = Token.split(u'\\');
    // Part 0 is the word PIVOT. "PIVOT\NAME=DST1\ROWGRAND" gives the name DST1 and row totals:
    // NAME= is tested before DST, so a name containing DST is not taken for a destination.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed().toUpper();
        if (part == QLatin1String("ROWGRAND"))
            FRowGrand = true;
        else if (part == QLatin1String("COLUMNGRAND"))
            FColumnGrand = true;
        else if (part == QLatin1String("DATATOROWS"))
            FDataToRows = true;
        else if (part == QLatin1String("NOTSAVEDATA"))
            FNotSaveData = true;
        else if (part.contains(QLatin1String("NAME=")))
            FName = part.section(u'=', 1);
        else if (part.contains(QLatin1String("DST")))
            FDst = part.section(u'=', 1);
    }
}

void Tg2PivotTable::Build()
{
    try {
        CreatePivot();
        LayoutPivotFields();
    } catch (...) {
        // The references are dropped on failure as well, so a failed build does not keep hold of
        // the spreadsheet's objects; the error still reaches the caller.
        Release();
        throw;
    }
    Release();
}

void Tg2PivotTable::CreatePivot()
{
    ISheetRange& range = *FDataSource->SheetRange();
    FSourceSheet = FDataSource->RangeSheet();
    // The header row and the record rows, without the service column and the options row.
    FSourceBlock = RangeArea(range, 0, 2, range.RowsCount() - 1, range.ColumnsCount());
    const int pages = FDataSource->Fields()->PageFieldCount();
    const QString r = LocalRowLetter();
    const QString c = LocalColumnLetter();
    if (!FDst.trimmed().isEmpty()) {
        // For "SHEET2!R3C1" the sheet is SHEET2 and the reference R3C1. Only the reference gets
        // the local row and column letters, since replacing them in the whole text would also
        // alter the sheet's name.
        FDstSheetName = FDst.section(u'!', 0, 0);
        QString reference = FDst.section(u'!', 1);
        ReplaceChar(u'R', r.at(0), reference);
        ReplaceChar(u'C', c.at(0), reference);
        FAddress = FDstSheetName + u'!' + reference;
        FDstSheet = FReport->Worksheets()->Item(FDstSheetName);
    } else {
        // Without a destination the table gets a new sheet bearing its own name. The address below
        // refers to that name, so the sheet is renamed before the address is used. With two page
        // fields the cell is row 6, column 2.
        FDstSheet = FReport->Worksheets()->Add(FSourceSheet, 1);
        FDstSheet->SetName(FName);
        FDstSheetName = FName;
        // Row pages + 4 leaves room for the page fields above the table.
        const QString cell = r + QString::number(pages + 4) + c + u'2';
        FAddress = u'\'' + FName + QStringLiteral("'!") + cell + u':' + cell;
    }
    FAddress = ToR1C1Address(FReport->Application().get(), FAddress);
    FPivotTable = FDstSheet->PivotTables()->Add(FSourceBlock, FAddress, FName, FRowGrand,
                                                FColumnGrand, !FNotSaveData);
    // Keeps the spreadsheet from recalculating the table after each of the field changes that
    // follow.
    FPivotTable->SetManualUpdate(true);
}

void Tg2PivotTable::LayoutPivotFields()
{
    const Tg2Fields& fields = *FDataSource->Fields();
    // Exactly one of the row and column axes receives the "Data" entry, depending on FDataToRows.
    // The call must precede CheckItemLimits, which counts the items of the row and column fields
    // placed here.
    FPivotTable->AddFields(Captions(fields.PivotCaptions(g2poRow, FDataToRows)),
                           Captions(fields.PivotCaptions(g2poColumn, !FDataToRows)),
                           Captions(fields.PivotCaptions(g2poPage, false)));
    CheckItemLimits();
    // The fields are always laid out directly: a layout by a generated macro needs a VBA project
    // in the workbook, which this office does not offer.
    LayoutDirectly();
    // Only a sheet made for this table has its columns fitted; on a sheet named by DST the widths
    // are left alone.
    if (FDst.trimmed().isEmpty())
        FDstSheet->UsedRange()->EntireColumn()->AutoFitColumns();
}

QStringList Tg2PivotTable::Captions(const Variant& Array)
{
    QStringList captions;
    // PivotCaptions gives the omitted argument, which is no array, when an axis has no captions;
    // that becomes an empty list.
    if (!Array.IsArray())
        return captions;
    for (int i = Array.LowBound(); i <= Array.HighBound(); ++i)
        captions << Array.Element(i).AsString();
    return captions;
}

void Tg2PivotTable::CheckItemLimits()
{
    const Tg2Fields& fields = *FDataSource->Fields();
    try {
        // The products are doubles because item counts multiply quickly and could overflow an int.
        // Two column fields with 300 and 200 items give 60000, above MaxColumnItems, and the build
        // is refused. An axis without fields counts as 1.
        double rowItems = 1;
        for (int i = 1; i <= fields.RowFieldCount(); ++i)
            rowItems *= FPivotTable->RowFields(i)->PivotItemsCount();
        double columnItems = 1;
        for (int i = 1; i <= fields.ColumnFieldCount(); ++i)
            columnItems *= FPivotTable->ColumnFields(i)->PivotItemsCount();
        if (rowItems <= MaxRowItems && columnItems <= MaxColumnItems)
            return;
    } catch (const Exception&) {
    }
    // Reached both when a limit is exceeded and when counting the items failed, so either case is
    // reported as the same error. It stands outside the try block so that its own handler cannot
    // swallow it.
    throw Eg2ReportError(sg2PivotLimits);
}

// The template's own fill and font of the record row are not copied onto the table: the office
// styles a pivot table's cells itself and shows the source cells' number formats.
void Tg2PivotTable::LayoutDirectly()
{
    const Tg2Fields& fields = *FDataSource->Fields();
    // Data fields are numbered from 1 in list order, apart from the fields on the other axes.
    int dataPosition = 1;
    for (int i = 0; i < fields.Count(); ++i) {
        const Tg2Field& field = *fields.Items(i);
        if (field.PivotOrientation == g2poHidden)
            continue;
        const IPivotFieldPtr pivotField = FPivotTable->PivotFields(field.Caption);
        if (field.PivotOrientation == g2poData) {
            // The orientation comes first, because a summary function applies only to a field that
            // is already a data field.
            pivotField->SetOrientation(pfoDataField);
            pivotField->SetPosition(dataPosition++);
            pivotField->SetFunction(field.ConsolidationFunction());
            // The trailing space makes the name differ from the source column's caption, which a
            // pivot table does not accept as the name of a data field.
            pivotField->SetName(field.Caption + u' ');
        } else {
            pivotField->SetSubtotals(field.SubtotalsArray());
        }
    }
}

void Tg2PivotTable::Release()
{
    // Only the object references go; the address, the sheet name and the parsed options can still
    // be read after a build.
    FSourceSheet.reset();
    FSourceBlock.reset();
    FDstSheet.reset();
    FPivotTable.reset();
}

Tg2PivotTables::Tg2PivotTables(Tg2DataSource* DataSource)
    : TCollection(DataSource, Tg2PivotTable::StaticClass(), CollectionItemFactory<Tg2PivotTable>()),
      FDataSource(DataSource)
{
    SetPropName(QStringLiteral("PivotTables"));
}

TxlReportG2* Tg2PivotTables::Report() const
{
    return FDataSource->Report();
}

Tg2PivotTable* Tg2PivotTables::Items(int Index) const
{
    return static_cast<Tg2PivotTable*>(TCollection::Items(Index));
}

Tg2PivotTable* Tg2PivotTables::Add()
{
    return static_cast<Tg2PivotTable*>(TCollection::Add());
}

void Tg2PivotTables::BuildAll()
{
    if (!FDataSource->SheetRange())
        return;
    Report()->DoProgress(1, 1);
    // An error in one table leaves the loop, so the tables after it are not built.
    for (int i = 0; i < Count(); ++i)
        Items(i)->Build();
}
