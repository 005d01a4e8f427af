#pragma once
// The two modes the link and the run turn on. The measurement mode is what the installation
// confirmed last: a "mode" item of the queue waits for its reply, and the reply sets the mode that
// decides how the results that follow are read. The work mode is how the test window runs the
// points: it is set when the main window opens the test window and back to none when it closes.
namespace bench {

// The value a mode reply sets, in the order of the installation's modes.
enum class TMeasureMode {
    None = 0,            // nothing confirmed yet, or the run stopped: no result is read
    Power = 1,           // "CP"
    MeterError = 2,      // "CE"
    HandOutputError = 3, // "SCEI": the meter's telemetry counted by hand on place 1
    Sensitivity = 4,     // "ЧC1"
    Creep = 5,           // "CC1"
    TransducerError = 6, // "ПHЧ"
    Calibrator = 7,      // "CLB"
    Energy = 8,          // "EL"
    EnergyDone = 9,      // the energy was counted out: no further result is read
};

// A sensitivity or creep test, whose verdict comes after its countdown.
constexpr bool IsTimedTest(TMeasureMode Mode)
{
    return Mode == TMeasureMode::Sensitivity || Mode == TMeasureMode::Creep;
}

enum TWorkMode { NoWorkMode = 0, Regulation = 1, AutomaticVerification = 2, HandMode = 3 };

} // namespace bench
