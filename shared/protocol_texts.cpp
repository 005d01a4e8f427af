/*
 * Turns a meter type's codes into header texts by table lookup, and its numbers into values that
 * stay empty where there is nothing to print.
 */
#include "shared/protocol_texts.h"

namespace shared {

QString ReductRateUnit(int Code)
{
    static const char* const units[] = {" имп/кВт*час", " кВт*час/имп", " Вт*сек/имп"};
    // The table starts at 0 and the codes at 1, so code 3 reads units[2].
    return Code >= 1 && Code <= 3 ? QString::fromUtf8(units[Code - 1]) : QString();
}

QString DiapasonText(int Code)
{
    static const char* const ranges[] = {
        "(0 до 5) мА",         "(0 до 20) мА",       "(4 до 20) мА", "(-5 до 0 до 5) мА",
        "(-20 до 0 до 20) мА", "(0 до 2.5 до 5) мА", "2.0 В"};
    return Code >= 1 && Code <= 7 ? QString::fromUtf8(ranges[Code - 1]) : QString();
}

QString MeterNumberText(const QString& Number)
{
    return Number.isEmpty() ? QString() : QString::fromUtf8("№") + Number;
}

Variant TypeNumber(double Value)
{
    return Value == 0 ? Variant() : Variant(Value);
}

} // namespace shared
