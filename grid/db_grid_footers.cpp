// The grid's footers: which footer a footer row shows, the text of a footer cell (also read by
// export and printing), the sum list and the repaint of the footer rows.
#include "grid/column_footer.h"
#include "grid/db_grid.h"
#include "grid/footer_value_format.h"
#include "grid/grid_data_link.h"
#include "platform/db/dataset.h"
#include "platform/db/field_kinds.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/math_utils.h"
#include "platform/rtl/number_format.h"
#include "platform/winapi/handles.h"

#include <algorithm>

namespace {

bool IsIntegerType(TFieldType Type)
{
    return Type == ftSmallint || Type == ftInteger || Type == ftWord || Type == ftAutoInc;
}

QString FieldDisplayFormat(TField* Field)
{
    auto* numeric = ObjectAs<TNumericField>(Field);
    return numeric ? numeric->GetDisplayFormat() : QString();
}

} // namespace

QString FormatFooterAggregate(TField* Field, const QString& FooterFormat, Currency Value)
{
    const TFieldType type = Field->GetDataType();
    const QString fieldFormat = FieldDisplayFormat(Field);
    const QString& format = FooterFormat.isEmpty() ? fieldFormat : FooterFormat;
    if (IsIntegerType(type)) {
        if (!format.isEmpty())
            return FormatFloat(format, Value.ToDouble());
        return IntToStr(Round(Value.ToDouble()));
    }
    if (type == ftFloat || type == ftCurrency) {
        if (!format.isEmpty())
            return FormatFloat(format, Value.ToDouble());
        auto* floatField = ObjectAs<TFloatField>(Field);
        const int precision = floatField ? floatField->GetPrecision() : 15;
        if (floatField && floatField->GetCurrency())
            return FloatToStrF(Value.ToDouble(), ffCurrency, precision,
                               FormatSettings.CurrencyDecimals);
        return FloatToStrF(Value.ToDouble(), ffGeneral, precision, 0);
    }
    if (type == ftBCD) {
        if (!format.isEmpty())
            return FormatFloat(format, Value.ToDouble());
        return CurrToStrF(Value, ffGeneral, 0);
    }
    return QStringLiteral("0");
}

QString FormatFooterCount(const QString& FooterFormat, double Count)
{
    return FooterFormat.isEmpty() ? FloatToStr(Count) : FormatFloat(FooterFormat, Count);
}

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
        return FormatFooterAggregate(field, footer->GetDisplayFormat(),
                                     Currency{sum ? sum->AggregateValue : 0});
    }
    case fvtCount: {
        TDBSum* sum = FSumList->SumCollection()->FindSum(goCount, QString());
        return FormatFooterCount(footer->GetDisplayFormat(),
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
