// Tg2DataSource: finishing a filled range as its template asks (sorting, subtotals, fitting,
// values only, the options row, the autofilter and the extended options), and the subtotal
// routines of the fields that it calls.
#include "platform/spreadsheet/workbook.h"
#include "sheetreport/data_source.h"
#include "sheetreport/g2_pivot_table.h"
#include "sheetreport/report_error.h"
#include "sheetreport/sheet_utils.h"

namespace {

constexpr int MaxSortKeys = 3;

} // namespace

void Tg2DataSource::ApplyRangeOptions()
{
    SortRange();
    const bool formulasWritten = AddSubtotals();
    FitRange();
    if (FRangeOptions.Contains(rgoOnlyValues)) {
        FIRange->Copy();
        FIRange->PasteSpecial(pkValues, poNone, false, false);
    }
    FinishOptionsRow(formulasWritten || FPivotTables->Count() > 0);
    if (FRangeOptions.Contains(rgoAutoFilter))
        RangeArea(*FIRange, 0, 2, FIRange->RowsCount(), FIRange->ColumnsCount())->AutoFilter();
    ApplyExtendedOptions();
}

void Tg2DataSource::SortRange()
{
    const int keys = std::min(FFields->SortCount(), MaxSortKeys);
    if (keys == 0)
        return;
    // Rows are sorted one by one: the rows of one record would be torn apart.
    if (FRangeRows > 2)
        throw Eg2ReportError(sg2MultiRowSort, FRange);
    const ISheetRangePtr area =
        RangeArea(*FIRange, 1, 1, FIRange->RowsCount() - 1, FIRange->ColumnsCount());
    ISheetRangePtr key[MaxSortKeys];
    int order[MaxSortKeys] = {soAscending, soAscending, soAscending};
    for (int i = 0; i < keys; ++i) {
        const Tg2Field* field = FFields->SortField(i);
        key[i] = area->Cells(1, field->Column);
        order[i] = field->Sort;
    }
    area->Sort(key[0], order[0], key[1], order[1], key[2], order[2], shNo, 1, soTopToBottom);
}

bool Tg2DataSource::AddSubtotals()
{
    if (FPivotTables->Count() > 0 || FFields->AllFunctions() == 0)
        return false;
    if (FFields->GroupCount() > 0) {
        FFields->GroupSubtotals(FIRange);
        // The total rows change the name's area, not a range taken before.
        RefetchRange();
        if (const int level = FFields->CollapseLevel(); level > 0)
            FIRangeSheet->ShowLevels(level + 1, 0);
        return false;
    }
    for (int function = 0; function < g2FunctionCount; ++function) {
        for (int i = 0; i < FFields->FunctionCount(function); ++i)
            FFields->FunctionField(i, function)->WriteSubtotalFormula(FIRange, function);
    }
    return true;
}

void Tg2DataSource::FitRange()
{
    if (FRangeOptions.Contains(rgoColsFit))
        FIRange->EntireColumn()->AutoFitColumns();
    if (FRangeOptions.Contains(rgoRowsFit))
        FIRange->EntireRow()->AutoFitRows();
}

// A kept options row (subtotal formulas, or a pivot table's source) stays in the sheet below the
// range, outside its name.
void Tg2DataSource::FinishOptionsRow(bool KeepIt)
{
    const int rows = FIRange->RowsCount();
    if (!KeepIt) {
        RangeRows(rows, rows)->Delete(dsShiftUp);
        FIRange = RangeRows(1, rows - 1);
        return;
    }
    RedefineRange(FIRange->Row(), FIRange->Row() + rows - 2);
}

void Tg2DataSource::ApplyExtendedOptions()
{
    TxlReportG2* report = Report();
    if (!report->GetOptions().Contains(roExtendOptions))
        return;
    for (int i = 0; i < FFields->Count(); ++i) {
        const Tg2Field* field = FFields->Items(i);
        for (int j = 0; j < field->ExtOptions->Count(); ++j) {
            report->DoColumnOption(
                this, field->ExtOptions->Strings(j),
                RangeArea(*FIRange, 1, field->Column, FIRange->RowsCount(), field->Column));
        }
    }
    DoRangeOptions();
}

void Tg2Fields::GroupSubtotals(const ISheetRangePtr& Range)
{
    const int rows = Range->RowsCount();
    RangeArea(*Range, rows, 1, rows, Range->ColumnsCount())->ClearContents();
    if (rows < 3)
        return;
    const Tg2Functions functions = AllFunctions();
    for (int function = 0; function < g2FunctionCount; ++function) {
        if (!(functions & FunctionBit(function)))
            continue;
        QList<int> totalList;
        for (int i = 0; i < FunctionCount(function); ++i)
            totalList << FunctionField(i, function)->Column;
        for (int i = 0; i < GroupCount(); ++i) {
            // The area grows with every level of total rows: take it anew from the range's name.
            const ISheetRangePtr range = GroupField(i)->Source->NamedRange();
            RangeArea(*range, 0, 1, range->RowsCount() - 1, range->ColumnsCount())
                ->Subtotal(GroupField(i)->Column,
                           g2SubtotalFunctions[function].ConsolidationFunction, totalList, false,
                           false, srBelow);
        }
    }
}

void Tg2Field::WriteSubtotalFormula(const ISheetRangePtr& Range, int Function)
{
    const int rows = Range->RowsCount();
    Range->Cells(rows, Column)
        ->SetFormulaR1C1(QStringLiteral("=SUBTOTAL(%1, R[-%2]C:R[-1]C)")
                             .arg(g2SubtotalFunctions[Function].SubtotalNumber)
                             .arg(rows - 1));
}
