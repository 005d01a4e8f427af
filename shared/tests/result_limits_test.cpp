/*
 * Runs one table of cases through both forms of the limit check. The first test passes the
 * optional numbers directly; the second stores them as rows of an in-memory dataset and judges the
 * fields row by row. Since both expect the same answers, a difference between the two forms shows
 * up as a failure.
 */
#include "shared/result_limits.h"

#include "platform/db/field.h"
#include "testing/vector_dataset.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr std::nullopt_t Missing = std::nullopt;

struct LimitCase {
    const char* Name;
    std::optional<double> Result;
    std::optional<double> Max;
    std::optional<double> Min;
    bool Outside;
};

// The last case has its lower limit above its upper one, so every number would be outside: 0, for
// instance, is below 0.6. It passes only if a missing result is not read as a number.
const LimitCase LimitCases[] = {
    {"inside", 0.3, 0.5, -0.5, false},
    {"on the upper limit", 0.5, 0.5, -0.5, false},
    {"on the lower limit", -0.5, 0.5, -0.5, false},
    {"above", 0.501, 0.5, -0.5, true},
    {"below", -0.501, 0.5, -0.5, true},
    {"a negative result beyond a positive upper limit's size", -0.8, 0.5, -1, false},
    {"both limits above zero", 0.3, 1, 0.5, true},
    {"no upper limit counts as 0: a positive result is above it", 0.3, Missing, -0.5, true},
    {"no upper limit, a negative result within the lower", -0.3, Missing, -0.5, false},
    {"no lower limit counts as 0: a negative result is below it", -0.3, 0.5, Missing, true},
    {"no lower limit, a positive result within the upper", 0.3, 0.5, Missing, false},
    {"no limits: only 0 is inside", 0, Missing, Missing, false},
    {"no limits, any other result is outside", 0.001, Missing, Missing, true},
    {"no result is judged by none", Missing, 0.5, 0.6, false},
};

TEST(ResultLimitsTest, AResultIsOutsideAboveTheUpperOrBelowTheLowerLimit)
{
    for (const LimitCase& c : LimitCases)
        EXPECT_EQ(shared::ResultOutsideLimits(c.Result, c.Max, c.Min), c.Outside) << c.Name;
}

// The fields of a stored row are judged alike: an empty field is the missing value, not a
// number read as 0 for the result.
TEST(ResultLimitsTest, TheFieldsOfARowAreJudgedAlike)
{
    // A missing number becomes a null field, not 0.
    const auto value = [](std::optional<double> Number) {
        return Number ? Variant(*Number) : Variant::Null();
    };
    TVectorDataSet rows;
    for (const char* name : {"PMeasure", "PMeasureMax", "PMeasureMin"})
        rows.GetFieldDefs()->Add(QString::fromLatin1(name), ftFloat);
    // Values go in the order the fields were defined above: result, upper limit, lower limit.
    for (const LimitCase& c : LimitCases)
        rows.AddRow({value(c.Result), value(c.Max), value(c.Min)});
    rows.Open();
    // The rows were added in table order, so the cursor and c must advance together for each row
    // to meet its own expectation.
    for (const LimitCase& c : LimitCases) {
        EXPECT_EQ(shared::ResultOutsideLimits(rows.FieldByName(QStringLiteral("PMeasure")),
                                              rows.FieldByName(QStringLiteral("PMeasureMax")),
                                              rows.FieldByName(QStringLiteral("PMeasureMin"))),
                  c.Outside)
            << c.Name;
        rows.Next();
    }
    // The cursor is at the end only if there were no more rows than cases.
    EXPECT_TRUE(rows.GetEof());
}

} // namespace
