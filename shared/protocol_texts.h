#pragma once
// Texts both programs print in a protocol's header for a meter type's codes.
#include <QString>

namespace shared {

// The unit after a type's constant by PIdentReductRate: 1 " имп/кВт*час", 2 " кВт*час/имп",
// 3 " Вт*сек/имп", empty for any other code.
QString ReductRateUnit(int Code);
// The output range of a transducer by PDiapason, 1 to 7; empty for any other code.
QString DiapasonText(int Code);

} // namespace shared
