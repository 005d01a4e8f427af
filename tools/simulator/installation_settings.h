#pragma once
// What the simulated installation reports and how fast: its status, the meters on its places, the
// values it measures and the delays of its measurement cycle.
#include "tools/simulator/frames.h"

#include <QStringList>
#include <array>
#include <optional>

namespace simulator {

struct InstallationSettings {
    Wiring Connection = Wiring::FourWire;
    bool ActiveEnergy = true;
    // The status byte as sent, in place of the one Connection and ActiveEnergy make (whose unused
    // high bits are "0"): an installation may report the bare bits, 0 among them.
    std::optional<std::uint8_t> Status;
    // Places 1 to 3 that carry a meter: only they send meter errors and test verdicts.
    std::array<bool, 3> Meters = {true, true, true};
    // Meter errors per place in percent, as the display shows them; each result takes the next.
    std::array<QStringList, 3> MeterErrors = {QStringList{QStringLiteral("0.10")},
                                              QStringList{QStringLiteral("-0.20")},
                                              QStringList{QStringLiteral("0.30")}};
    // The value of the single-place kinds (power, transducer, calibrator, hand output).
    QStringList MeasuredValues = {QStringLiteral("100.0")};
    // Sensitivity and creep verdict per place: 0 none, 1 "- - -", 2 "= = =", 3 passed.
    std::array<int, 3> Verdicts = {3, 3, 3};
    // Verdict rounds before a sensitivity or creep test ends with "E".
    int ExtraTestRounds = 2;
    // Results until the energy output has given the whole amount.
    int EnergySteps = 4;
    int ResultIntervalMs = 1000;
    // From the key that completes a measurement's set-up to its mode reply. Longer than the
    // host's 30 ms step between directive items, so a set-up that goes on is never answered early.
    int ModeReplyDelayMs = 300;
    // From a change of voltage, current or phases to the mode reply; longer than the host's
    // 1700 ms wait after such a change, for the same reason.
    int SettleMs = 2000;
    // The same after a change of frequency or synchronisation (the host waits 5000 ms there).
    int FrequencySettleMs = 5500;
    // From an overload error that met a command to that command's answer: the installation
    // recovers by itself, well within the host's 7 s wait after the error.
    int OverloadRecoveryMs = 3000;
};

} // namespace simulator
