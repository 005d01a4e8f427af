#include "shared/protocol_texts.h"

#include "platform/rtl/number_format.h"
#include "shared/protocol_settings.h"

namespace shared {

QString ReductRateUnit(int Code)
{
    static const char* const units[] = {" имп/кВт*час", " кВт*час/имп", " Вт*сек/имп"};
    return Code >= 1 && Code <= 3 ? QString::fromUtf8(units[Code - 1]) : QString();
}

QString DiapasonText(int Code)
{
    static const char* const ranges[] = {
        "(0 до 5) мА",         "(0 до 20) мА",       "(4 до 20) мА", "(-5 до 0 до 5) мА",
        "(-20 до 0 до 20) мА", "(0 до 2.5 до 5) мА", "2.0 В"};
    return Code >= 1 && Code <= 7 ? QString::fromUtf8(ranges[Code - 1]) : QString();
}

Variant TypeNumber(double Value)
{
    return Value == 0 ? Variant() : Variant(Value);
}

Variant ReductRateText(double Rate, int Code)
{
    if (Rate == 0)
        return {};
    return Variant(FloatToStr(Rate) + ReductRateUnit(Code));
}

Variant MeterNumberText(const QString& Number)
{
    return Number.isEmpty() ? Variant() : Variant(QString::fromUtf8("№") + Number);
}

QString EnteredText(const QString& Text)
{
    return Text == u"0" ? QString() : Text;
}

QString InstallationText(const QString& Installation, const TProtocolData& Data)
{
    return QString::fromUtf8("установка типа ") + Installation + QString::fromUtf8(", № ") +
           EnteredText(Data.NumUst) + QString::fromUtf8(" (свидетельство о поверке № ") +
           EnteredText(Data.NumSv) + QString::fromUtf8(" от ") + EnteredText(Data.Ot) +
           QString::fromUtf8(", срок действия до ") + EnteredText(Data.Do) + QStringLiteral(").");
}

} // namespace shared
