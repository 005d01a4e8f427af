#pragma once
// The running statistics of one test point, per place 1 to 3, as the result parsers keep them and
// the saved results and protocols read them.
#include <cmath>

namespace bench {

// A place without a value, in Last, Mean and SKO (saving and the protocols read it so).
constexpr double NoValue = -201;
// The verdict code of a sensitivity or creep point that found the meter running ("Есть").
constexpr int VerdictFound = 3;

// -201 in Last, Mean and SKO marks a place without a value; for sensitivity and creep points Count
// holds the verdict code (1 "- - -", 2 "= = =", 3 "Есть") instead of a number of values.
struct TPointStats {
    double Last[3] = {NoValue, NoValue, NoValue};
    double Mean[3] = {NoValue, NoValue, NoValue};
    // The standard deviation with the divisor n.
    double SKO[3] = {NoValue, NoValue, NoValue};
    // The sum of the squared deviations from the running mean. Results of an installation differ
    // in their last digits around a large value (65000.001, 65000.002...): a deviation taken from
    // the sums of the values and of their squares loses all of them, this one none.
    double M2[3] = {0, 0, 0};
    int Count[3] = {0, 0, 0};

    // One more value for Place (1 to 3): the last value, the count, the mean and the deviation.
    void Add(int Place, double Value);
};

} // namespace bench
