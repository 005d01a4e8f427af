// The grid's footers: which footer a footer row shows, the text of a footer cell (also read by
// export and printing), the sum list and the repaint of the footer rows.
#include "grid/columns/column_footer.h"
#include "grid/db_grid.h"
#include "grid/grid_data_link.h"
#include "grid/sums/footer_value_text.h"
#include "platform/db/dataset.h"
#include "platform/db/field_kinds.h"
#include "platform/winapi/handles.h"

#include <algorithm>

void TCustomDBGridEh::SetSumList(TDBGridEhSumList* Value)
{
    FSumList->Assign(Value);
}

TColumnFooterEh* TCustomDBGridEh::GetFooterForRow(TColumnEh* Column, int Row)
{
    return Column->FooterOfRow(Row);
}

void TCustomDBGridEh::InvalidateFooter()
{
    if (IsDestroying() || !HandleAllocated() || FFooterRowCount <= 0)
        return;
    // One rectangle for the band: a post repaints its footers, and each row's rectangle costs
    // a pass over the grid's geometry.
    const int top = std::max(0, GetRowCount() - FFooterRowCount);
    TRect band = BoxRect(0, top, GetColCount() - 1, GetRowCount() - 1);
    band.right += GetGridLineWidth();
    band.bottom += GetGridLineWidth();
    InvalidateRect(Handle(), &band, FALSE);
}

QString TCustomDBGridEh::GetFooterValue(int Row, TColumnEh* Column)
{
    TColumnFooterEh* footer = GetFooterForRow(Column, Row);
    TDataSet* dataSet = FDataLink->GetDataSet();
    switch (footer->GetValueType()) {
    case fvtSum:
    case fvtAvg: {
        TField* field = dataSet ? dataSet->FindField(footer->AggregatedFieldName()) : nullptr;
        if (!field)
            return QStringLiteral("0");
        const TGroupOperation operation = footer->GetValueType() == fvtSum ? goSum : goAvg;
        TDBSum* sum = FSumList->SumCollection()->FindSum(operation, field->GetFieldName());
        return FooterAggregateText(field, footer->GetDisplayFormat(),
                                   Currency{sum ? sum->AggregateValue : 0});
    }
    case fvtCount: {
        TDBSum* sum = FSumList->SumCollection()->FindSum(goCount, QString());
        return FooterCountText(footer->GetDisplayFormat(),
                               Currency{sum ? sum->AggregateValue : 0}.ToDouble());
    }
    case fvtFieldValue: {
        // A name that names no field shows nothing rather than failing on every repaint.
        if (!dataSet || !dataSet->GetActive() || footer->GetFieldName().isEmpty())
            return QString();
        TField* field = dataSet->FindField(footer->GetFieldName());
        return field ? TColumnEh::FormatDisplayText(field, footer->GetDisplayFormat()) : QString();
    }
    case fvtStaticText:
        return footer->GetValue();
    case fvtNon:
        break;
    }
    return QString();
}
