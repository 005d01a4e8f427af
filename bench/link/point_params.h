#pragma once
// The parameters of one test point as the source set-up and the measurement sequences use them.
#include <cstdint>

namespace bench {

struct TPointParams {
    double CurrentA = 0;       // nominal current, A
    double CurrentPercent = 0; // % of CurrentA
    double PowerFactor = 0;    // -1..1
    int32_t LC = 0;            // load: 0 none ("*"), 1 inductive ("L"), 2 capacitive ("C")
    double Voltage = 0;        // nominal voltage, V
    int32_t VoltagePercent = 0;
    double Frequency = 0; // Hz
    bool ExtSync = false; // external synchronisation requested
    uint8_t PhaseMask = 0;
    int32_t TimeChoice = 0;      // 0 one second, 1 ten seconds
    int32_t TimeS = 0;           // seconds or revolutions; minutes for a sensitivity or creep point
    double MeterConstant = 0;    // in the installation's unit (MeterConstant())
    bool Fictive = false;        // fictive input switched on
    int32_t TelemetryOutput = 0; // 0 low-frequency, 1 high-frequency, 2 hand (channel 1)
    int32_t Kalib = 0;           // calibrator shows 0 calculated, 1 measured power
    double EnergyAmount = 0;     // kWh (kvarh)
    double MaxLimit = 0;         // limits of the error, %
    double MinLimit = 0;
    int32_t Range = 0; // transducer output range 1..7
};

// The installation's meter constant from a meter type's constant R and its unit code:
// 1 imp/kWh, 2 kWh/imp, 3 W·s/imp (any other code reads as 1). A constant of 0 in a unit that
// divides by it gives infinity, which the meter-error start refuses.
double MeterConstant(double R, int UnitCode);

} // namespace bench
