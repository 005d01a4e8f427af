#pragma once
// A result outside its limits, as both programs judge it: the bench's result cells, lists and
// chart while a point is measured, the verdict of a stored place, and the archive's results grid.
// One rule, so that the archive marks exactly the results that made a place unfit, in the one
// colour both programs draw a value beyond its bound with.
#include "platform/winapi/types.h"

#include <optional>

class TField;

namespace shared {

// Light red: a result outside its limits, a current above the type's largest.
constexpr TColor LightRed = TColor(0xD7D7FF);

// Above the upper limit or below the lower one; a result on a limit is inside. A limit left
// empty counts as 0, as the run reads it when it sets up and judges the point; a missing result
// is judged by none.
bool ResultOutsideLimits(std::optional<double> Result, std::optional<double> Max,
                         std::optional<double> Min);
// The same on the fields of a row; an empty field is a missing value.
bool ResultOutsideLimits(TField* Result, TField* Max, TField* Min);

} // namespace shared
