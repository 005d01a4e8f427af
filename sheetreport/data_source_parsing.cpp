// Tg2DataSource: reading the template. A range's record rows give one field per cell and a row
// end per row; the options row gives the column options and, in its first cell, the range
// options. A source without a range gets one field per named value.
#include "platform/db/dataset.h"
#include "platform/spreadsheet/workbook.h"
#include "sheetreport/data_source.h"
#include "sheetreport/g2_pivot_table.h"
#include "sheetreport/merged_cells.h"
#include "sheetreport/sheet_utils.h"

namespace {

// A cell's value as text; empty for an empty cell, a null or an error value.
QString CellText(ISheetRange& Cell)
{
    const Variant value = Cell.Value();
    if (value.IsNull() || value.VarType() == varError)
        return QString();
    return value.AsString();
}

QString UpperFormula(ISheetRange& Cell)
{
    return Cell.Formula().trimmed().toUpper();
}

} // namespace

void Tg2DataSource::ParseFields()
{
    FFields->Clear();
    FFieldList->Clear();
    try {
        if (!FDataSet)
            DoGetDataInfo();
        if (FIRange)
            ParseTemplateRange();
        else
            ParseNamedValueFields();
    } catch (...) {
        FFieldList->Clear();
        throw;
    }
    FFieldList->Clear();
}

void Tg2DataSource::ParseTemplateRange()
{
    FRangeRows = FIRange->RowsCount();
    FRangeColumns = FIRange->ColumnsCount();
    // Without merges in the template a cell is emptied in one step.
    const bool merged = FIRange->AnyMerged();
    auto clear = [merged](ISheetRange& Cell) {
        merged ? ClearCellContents(Cell) : Cell.ClearContents();
    };
    for (int row = 1; row < FRangeRows; ++row) {
        for (int column = 2; column <= FRangeColumns; ++column) {
            const ISheetRangePtr cell = FIRange->Cells(row, column);
            std::unique_ptr<Tg2Field> field(ParseTemplateCell(UpperFormula(*cell), row, column));
            if (field->Kind == g2fkData)
                clear(*cell);
            const ISheetRangePtr optionsCell = FIRange->Cells(FRangeRows, column);
            field->SetOptions(UpperFormula(*optionsCell));
            if (field->HasOptions)
                clear(*optionsCell);
            // The header row is the sheet row above the range.
            field->Caption = CellText(*FIRange->Cells(0, column));
            FFields->Add(field.release());
        }
        FFields->Add(
            new Tg2Field(this, nullptr, QString(), QString(), g2fkRowEnd, row, FRangeColumns + 1));
    }
}

Tg2Field* Tg2DataSource::ParseTemplateCell(const QString& Text, int Row, int Column)
{
    // A data reference may stand anywhere after the "=" of a formula (=2*RXMD_A), also of one
    // kept as text ('=RXMD_A); its name runs to the end or to a second data reference.
    const QString prefix = FDataSetName.toUpper() + u'_';
    const qsizetype start = Text.indexOf(prefix);
    const qsizetype equals = Text.indexOf(u'=');
    if (equals >= 0 && start > equals) {
        const QString rest = Text.mid(start + prefix.size());
        const qsizetype end = rest.indexOf(prefix);
        const QString name = rest.left(end).trimmed();
        const QString remainder = end >= 0 ? rest.mid(end) : QString();
        if (Tg2Field* field = MakeDataField(name, remainder, Row, Column))
            return field;
    }
    return new Tg2Field(this, nullptr, QString(), Text, g2fkFormula, Row, Column);
}

Tg2Field* Tg2DataSource::MakeDataField(const QString& Name, const QString& Text, int Row,
                                       int Column)
{
    if (FDataSet) {
        TField* datasetField = FDataSet->FindField(Name);
        if (!datasetField)
            return nullptr;
        return new Tg2Field(this, datasetField, datasetField->GetFieldName(), Text, g2fkData, Row,
                            Column);
    }
    const QString upperName = Name.toUpper();
    const int index = FFieldList->IndexOf(upperName);
    if (index < 0)
        return nullptr;
    auto* field = new Tg2Field(this, nullptr, upperName, Text, g2fkData, Row, Column);
    field->FieldIndex = index;
    return field;
}

void Tg2DataSource::ParseNamedValueFields()
{
    QStringList names;
    const IWorkbookNamesPtr& workbookNames = Report()->Names();
    for (int i = 1; i <= workbookNames->Count(); ++i) {
        const IWorkbookNamePtr name = workbookNames->Item(i);
        if (name->Name().compare(FDataSetName, Qt::CaseInsensitive) != 0)
            continue;
        const ISheetRangePtr cell = name->RefersToRange();
        names = CellText(*cell).split(u';');
        ClearCellContents(*cell);
        break;
    }
    if (names.join(QString()).trimmed().isEmpty()) {
        names.clear();
        if (FDataSet) {
            for (int i = 0; i < FDataSet->GetFieldCount(); ++i)
                names << FDataSet->GetFields()->Fields(i)->GetFieldName();
        } else {
            for (int i = 0; i < FFieldList->Count(); ++i)
                names << FFieldList->Strings(i);
        }
    }
    for (const QString& name : names)
        if (Tg2Field* field = MakeDataField(name.trimmed(), QString(), 0, 0))
            FFields->Add(field);
}

void Tg2DataSource::ParseRangeOptions()
{
    FRangeOptions = FOptions;
    FPivotTables->Clear();
    FExtRangeOptions->Clear();
    if (!FIRange)
        return;
    const ISheetRangePtr cell = FIRange->Cells(FIRange->RowsCount(), 1);
    for (const QString& word : OptionWords(CellText(*cell)))
        ParseRangeWord(word);
    ClearCellContents(*cell);
}

void Tg2DataSource::ParseRangeWord(const QString& Word)
{
    static const QList<std::pair<QLatin1String, Tg2RangeOptions>> RangeWords{
        {QLatin1String("ONLYVALUES"), rgoOnlyValues},
        {QLatin1String("GROUPNOSORT"), rgoGroupNoSort},
        {QLatin1String("ROWSFIT"), rgoRowsFit},
        {QLatin1String("COLSFIT"), rgoColsFit},
        {QLatin1String("AUTOFILTER"), rgoAutoFilter}};
    for (const auto& [word, option] : RangeWords) {
        if (Word == word) {
            FRangeOptions.Include(option);
            return;
        }
    }
    if (Word.contains(QLatin1String("PIVOT"))) {
        FPivotTables->Add()->ParsePivotOptions(Word);
        return;
    }
    TxlReportG2* report = Report();
    if (report->GetOptions().Contains(roExtendOptions) &&
        report->GetExtRangeOptions()->Text().contains(Word, Qt::CaseInsensitive) &&
        FExtRangeOptions->IndexOf(Word) < 0)
        FExtRangeOptions->Add(Word);
}
