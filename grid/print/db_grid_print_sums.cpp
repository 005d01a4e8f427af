// The footer sums of a print run: sums and counts over the printed records only.
#include "grid/columns/column_footer.h"
#include "grid/db_grid.h"
#include "grid/print/detail/db_grid_print_run.h"
#include "grid/sums/footer_value_text.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/math_utils.h"

// Keeps a running total for each footer row and printed column, as whole numbers of
// ten-thousandths, so that adding many records gathers no floating-point error. PrepareSums looks
// up the fields and clears the totals, and must run again before a second pass over the records.
// AddToSums then takes in the current record, and SumText turns a total into the footer's text.
void TDBGridEhPrintRun::PrepareSums()
{
    const int rows = std::max(0, FGrid->GetFooterRowCount());
    FSumFields.assign(size_t(rows), std::vector<TField*>(FColumns.size(), nullptr));
    FSums.assign(size_t(rows), std::vector<qint64>(FColumns.size(), 0));
    for (int row = 0; row < rows; ++row)
        for (size_t col = 0; col < FColumns.size(); ++col) {
            TColumnFooterEh* footer = TCustomDBGridEh::GetFooterForRow(FColumns[col], row);
            const TFooterValueType type = footer->GetValueType();
            if (type == fvtSum || type == fvtCount)
                FSumFields[size_t(row)][col] = FDataSet->FindField(footer->AggregatedFieldName());
        }
}

bool TDBGridEhPrintRun::PrintsSum(int FooterRow, int Col) const
{
    // Indexes out of range give false here, whereas SumText does not check its own.
    if (FooterRow < 0 || FooterRow >= int(FSumFields.size()) || Col < 0 ||
        Col >= int(FColumns.size()))
        return false;
    const TFooterValueType type =
        TCustomDBGridEh::GetFooterForRow(FColumns[size_t(Col)], FooterRow)->GetValueType();
    return type == fvtSum || type == fvtCount;
}

void TDBGridEhPrintRun::AddToSums()
{
    for (size_t row = 0; row < FSumFields.size(); ++row)
        for (size_t col = 0; col < FColumns.size(); ++col) {
            TField* field = FSumFields[row][col];
            if (!field)
                continue;
            TColumnFooterEh* footer = TCustomDBGridEh::GetFooterForRow(FColumns[col], int(row));
            if (footer->GetValueType() == fvtCount)
                FSums[row][col] += 10000;
            else if (!field->IsNull())
                FSums[row][col] += Round(field->GetAsFloat() * 10000);
        }
}

QString TDBGridEhPrintRun::SumText(int FooterRow, int Col) const
{
    const qint64 sum = FSums[size_t(FooterRow)][size_t(Col)];
    TColumnFooterEh* footer = TCustomDBGridEh::GetFooterForRow(FColumns[size_t(Col)], FooterRow);
    if (footer->GetValueType() == fvtCount)
        return FooterCountText(footer->GetDisplayFormat(), Currency{sum}.ToDouble());
    TField* field = FSumFields[size_t(FooterRow)][size_t(Col)];
    return field ? FooterAggregateText(field, footer->GetDisplayFormat(), Currency{sum})
                 : QStringLiteral("0");
}
