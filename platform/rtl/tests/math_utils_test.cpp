/*
 * Pins down how doubles become integers and how a product is divided. Round sends halves to the
 * even neighbour and Trunc drops the fraction, both throwing when the result cannot fit, whereas
 * MulDiv rounds halves away from zero and signals failure with -1.
 */
#include "platform/rtl/exceptions.h"
#include "platform/rtl/math_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Round, HalvesGoToTheEvenNeighbour)
{
    // At 1e15 a double still holds the half exactly, so the last case is a real tie and goes to
    // the even 1e15.
    const std::pair<double, qint64> cases[] = {
        {0.5, 0},    {1.5, 2},    {2.5, 2},
        {-0.5, 0},   {-1.5, -2},  {-2.5, -2},
        {2.4999, 2}, {-2.51, -3}, {1e15 + 0.5, qint64(1e15)}};
    for (auto [value, expected] : cases)
        EXPECT_EQ(Round(value), expected) << value;
}

TEST(Round, RefusesWhatNoIntegerHolds)
{
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 1e19, -1e19})
        EXPECT_THROW(Round(bad), EMathError) << bad;
    // The 64-bit limit is about 9.22e18, just below this value.
    EXPECT_THROW(Trunc(9.3e18), EMathError);
}

TEST(Trunc, GoesTowardZeroAndSplitsLikeIntAndFrac)
{
    EXPECT_EQ(Trunc(2.9), 2);
    EXPECT_EQ(Trunc(-2.9), -2);
    EXPECT_DOUBLE_EQ(Int(-2.75), -2.0);
    EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
    EXPECT_DOUBLE_EQ(Frac(3.25), 0.25);
}

TEST(MulDiv, RoundsHalvesAwayFromZeroAndNeverCrashes)
{
    struct Case {
        int Value, Numerator, Denominator, Expected;
    };
    // 3*3/2 is 4.5 and gives 5; -3*1/2 is -1.5 and gives -2.
    const Case cases[] = {
        {1, 3, 2, 2},
        {2, 3, 2, 3},
        {3, 3, 2, 5},
        {-3, 1, 2, -2},
        {3, -1, 2, -2},
        {-3, -1, 2, 2},
        {-3, 1, -2, 2},
        {5, 1, 3, 2},
        {-5, 1, 3, -2},
        {10, 0, 7, 0},
        {7, 5, 0, -1},
        {0, 0, 0, -1},
        // the product needs 64 bits on the way
        {100000, 100000, 1000, 10000000},
        {2147483647, 2, 2, 2147483647},
        // a result beyond int is reported like a zero divisor
        {2147483647, 2, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.Value, c.Numerator, c.Denominator), c.Expected)
            << c.Value << "*" << c.Numerator << "/" << c.Denominator;
}

} // namespace
