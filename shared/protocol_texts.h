#pragma once
// Texts and values both programs print in a protocol's header: for a meter type's codes and
// numbers, and for the protocol data the operator entered.
#include "platform/rtl/variant.h"

#include <QString>

namespace shared {

struct TProtocolData;

// The unit after a type's constant by PIdentReductRate: 1 " имп/кВт*час", 2 " кВт*час/имп",
// 3 " Вт*сек/имп", empty for any other code.
QString ReductRateUnit(int Code);
// The output range of a transducer by PDiapason, 1 to 7; empty for any other code.
QString DiapasonText(int Code);

// A type's number as the header shows it: a number, none for 0 (a value the type does not have,
// such as a transducer's constant).
Variant TypeNumber(double Value);
// The type's constant in the general format followed by the unit of Code; none for 0.
Variant ReductRateText(double Rate, int Code);

// A meter's number as the header shows it: "№" and the number; none without a number, for a
// lone "№" reads as a number left out.
Variant MeterNumberText(const QString& Number);

// A protocol-data text as printed: the settings give "0" to one never entered, which the
// protocol leaves blank rather than print "№ 0".
QString EnteredText(const QString& Text);
// The installation's line: "установка типа " + Installation + ", № ..." with its number and
// certificate, each blank where never entered.
QString InstallationText(const QString& Installation, const TProtocolData& Data);

} // namespace shared
