#include "bench/records/point_statistics.h"

namespace bench {

void TPointStats::Add(int Place, double Value)
{
    const int i = Place - 1;
    Last[i] = Value;
    const int n = ++Count[i];
    // Welford's update: the first value is its own mean, whatever the cleared mark says.
    const double previous = n == 1 ? Value : Mean[i];
    Mean[i] = previous + (Value - previous) / n;
    M2[i] += (Value - previous) * (Value - Mean[i]);
    SKO[i] = M2[i] > 0 ? std::sqrt(M2[i] / n) : 0;
}

} // namespace bench
