/*
 * Turns a footer's number into text: the field's data type picks the branch, and a non-empty
 * format overrides that branch's own notation. FooterSumsField and FooterAggregateText have to
 * cover the same types, since one accepted by the first but unknown to the second would show as 0.
 * Counts take no field, so the field's format plays no part in them.
 */
#include "grid/sums/footer_value_text.h"

#include "platform/db/field_kinds.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/math_utils.h"
#include "platform/rtl/number_format.h"

namespace {

bool IsIntegerFooterType(TFieldType Type)
{
    return Type == ftSmallint || Type == ftInteger || Type == ftWord || Type == ftAutoInc;
}

QString FieldDisplayFormat(TField* Field)
{
    // A field that is no TNumericField yields an empty string, which the caller treats as no
    // format set.
    auto* numeric = ObjectAs<TNumericField>(Field);
    return numeric ? numeric->GetDisplayFormat() : QString();
}

} // namespace

bool FooterSumsField(TField* Field)
{
    const TFieldType type = Field->GetDataType();
    return IsIntegerFooterType(type) || type == ftFloat || type == ftCurrency || type == ftBCD;
}

QString FooterAggregateText(TField* Field, const QString& FooterFormat, Currency Value)
{
    const TFieldType type = Field->GetDataType();
    const QString fieldFormat = FieldDisplayFormat(Field);
    // Binds to one of two named strings without a copy; fieldFormat is a local so that it outlives
    // this reference.
    const QString& format = FooterFormat.isEmpty() ? fieldFormat : FooterFormat;
    if (IsIntegerFooterType(type)) {
        if (!format.isEmpty())
            return FormatFloat(format, Value.ToDouble());
        // Without a format, an average over integers loses its decimals: 2.75 becomes 3.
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

QString FooterCountText(const QString& FooterFormat, double Count)
{
    if (!FooterFormat.isEmpty())
        return FormatFloat(FooterFormat, Count);
    return FloatToStr(Count);
}
