#pragma once
// The simulated installation on a short clock, for the tests that play whole measurements over a
// real line: results every 40 ms, the mode reply and the settling within a fraction of a second.
#include "tools/simulator/installation_settings.h"

inline simulator::InstallationSettings FastInstallationSettings()
{
    simulator::InstallationSettings settings;
    settings.ResultIntervalMs = 40;
    settings.ModeReplyDelayMs = 100;
    settings.SettleMs = 250;
    settings.FrequencySettleMs = 250;
    return settings;
}
