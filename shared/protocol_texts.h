#pragma once
// Texts both programs print in a protocol's header for a meter type's codes, and its numbers.
#include "platform/rtl/variant.h"

#include <QString>

namespace shared {

// The unit after a type's constant by PIdentReductRate: 1 " имп/кВт*час", 2 " кВт*час/имп",
// 3 " Вт*сек/имп", empty for any other code.
QString ReductRateUnit(int Code);
// The output range of a transducer by PDiapason, 1 to 7; empty for any other code.
QString DiapasonText(int Code);
// A meter's number as the header prints it, "№0012345"; empty for a place without a number,
// where a lone "№" would read as a number left out.
QString MeterNumberText(const QString& Number);
// A number of the type (voltage, current, class, scale division, maximal current) as the header
// prints it: a number; no value for 0, which the type does not have (a transducer has no scale
// division).
Variant TypeNumber(double Value);

} // namespace shared
