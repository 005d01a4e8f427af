/*
 * Both overloads apply one rule: the field version turns its fields into optional numbers and
 * passes them on.
 */
#include "shared/result_limits.h"

#include "platform/db/field.h"

namespace shared {

namespace {

std::optional<double> FieldNumber(TField* Field)
{
    // IsNull is asked first, so that an empty result stays distinct from a stored 0.
    return Field->IsNull() ? std::nullopt : std::optional<double>(Field->GetAsFloat());
}

} // namespace

bool ResultOutsideLimits(std::optional<double> Result, std::optional<double> Max,
                         std::optional<double> Min)
{
    return Result && (*Result > Max.value_or(0) || *Result < Min.value_or(0));
}

bool ResultOutsideLimits(TField* Result, TField* Max, TField* Min)
{
    return ResultOutsideLimits(FieldNumber(Result), FieldNumber(Max), FieldNumber(Min));
}

} // namespace shared
