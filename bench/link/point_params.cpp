/*
 * Scales a meter constant to thousands of imp/kWh, inverting R for units 2 and 3.
 */
#include "bench/link/point_params.h"

#include <limits>

namespace bench {

double MeterConstant(double R, int UnitCode)
{
    const bool dividesByR = UnitCode == 2 || UnitCode == 3;
    if (dividesByR && R == 0)
        return std::numeric_limits<double>::infinity();
    switch (UnitCode) {
    case 2:
        return (1 / R) / 1000;
    case 3:
        // R = 1800 gives 3600000 / 1800 = 2000, so 2.
        return (3600000 / R) / 1000;
    default:
        return R / 1000;
    }
}

} // namespace bench
