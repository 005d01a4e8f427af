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
QString CellText(const Variant& Value)
{
    if (Value.IsNull() || Value.VarType() == varError)
        return QString();
    return Value.AsString();
}

QString CellText(ISheetRange& Cell)
{
    return CellText(Cell.Value());
}

QString UpperFormula(const Variant& Formula)
{
    return Formula.AsString().trimmed().toUpper();
}

// Whether a cell whose formula is Formula shows that formula as its text: an empty cell, or a
// constant that reads as nothing but a text (no formula, number, date or truth value, and no
// apostrophe kept before it).
bool ShowsItsFormula(const Variant& Formula)
{
    const QString text = Formula.AsString();
    if (text.isEmpty())
        return true;
    const QChar first = text.front();
    if (first.isDigit() || first.isSpace() || QStringLiteral("=+-.,'").contains(first))
        return false;
    return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) != 0 &&
           text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0;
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
    // The template is read in one call, the formulas of its cells with the captions (the sheet
    // row above the range): the captions and the range options (in the options row's first
    // cell) are texts as a rule, and their values are read only where one may show another.
    const ISheetRangePtr cells = RangeRows(0, FRangeRows, 1);
    const TCellBlock formulas = cells->Formulas();
    bool texts = ShowsItsFormula(formulas.At(FRangeRows, 0));
    for (int column = 0; column < FRangeColumns; ++column)
        texts = texts && ShowsItsFormula(formulas.At(0, column));
    const TCellBlock values = texts ? formulas : cells->Values();
    FRangeOptionsText = CellText(values.At(FRangeRows, 0));
    FRangeOptionsCellFilled = !formulas.At(FRangeRows, 0).AsString().isEmpty();
    std::vector<bool> optionsCleared(size_t(FRangeColumns) + 1);
    TTemplateCells cleared;
    TTemplateCells clearedOptions;
    for (int row = 1; row < FRangeRows; ++row) {
        for (int column = 2; column <= FRangeColumns; ++column) {
            std::unique_ptr<Tg2Field> field(
                ParseTemplateCell(UpperFormula(formulas.At(row, column - 1)), row, column));
            if (field->Kind == g2fkData)
                cleared.push_back({row, column});
            // Options cells that a field takes are cleared: the next record rows find them empty.
            if (!optionsCleared[size_t(column)]) {
                field->SetOptions(UpperFormula(formulas.At(FRangeRows, column - 1)));
                if (field->HasOptions) {
                    optionsCleared[size_t(column)] = true;
                    clearedOptions.push_back({FRangeRows, column});
                }
            }
            field->Caption = CellText(values.At(0, column - 1));
            FFields->Add(field.release());
        }
        FFields->Add(
            new Tg2Field(this, nullptr, QString(), QString(), g2fkRowEnd, row, FRangeColumns + 1));
    }
    cleared.insert(cleared.end(), clearedOptions.begin(), clearedOptions.end());
    // Asked once: the template rows keep their merges through the transfer.
    FTemplateMerged = FIRange->AnyMerged();
    ClearTemplateCells(cleared);
}

void Tg2DataSource::ClearTemplateCells(const TTemplateCells& Cells)
{
    // A merged cell is taken apart to be emptied; without merges a run of cells of a row is
    // emptied in one step.
    if (FTemplateMerged) {
        for (const auto& [row, column] : Cells)
            ClearCellContents(*FIRange->Cells(row, column));
        return;
    }
    for (size_t first = 0; first < Cells.size();) {
        size_t last = first;
        while (last + 1 < Cells.size() && Cells[last + 1].first == Cells[first].first &&
               Cells[last + 1].second == Cells[last].second + 1)
            ++last;
        const int row = FIRange->Row() + Cells[first].first - 1;
        const int left = FIRange->Column() - 1;
        SheetArea(*FIRangeSheet, row, left + Cells[first].second, row, left + Cells[last].second)
            ->ClearContents();
        first = last + 1;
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
    if (const IWorkbookNamePtr name = Report()->Names()->Find(FDataSetName)) {
        const ISheetRangePtr cell = name->RefersToRange();
        names = CellText(*cell).split(u';');
        ClearCellContents(*cell);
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
    for (const QString& word : OptionWords(FRangeOptionsText))
        ParseRangeWord(word);
    if (!FRangeOptionsCellFilled)
        return;
    const ISheetRangePtr cell = FIRange->Cells(FIRange->RowsCount(), 1);
    if (FTemplateMerged)
        ClearCellContents(*cell);
    else
        cell->ClearContents();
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
