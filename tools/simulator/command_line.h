#pragma once
// The simulator program's command line.
#include "tools/simulator/installation_settings.h"

#include <QString>
#include <QStringList>

namespace simulator {

struct SimulatorOptions {
    InstallationSettings Settings;
    QString LinkPath;
    QString ScriptPath;
    bool Silent = false;
    QString LateText;
    int LateMs = 0;
    bool Dashes = false;
    bool ResultsDuringSetup = false;
    bool Quiet = false;
    // Set when --help was given: the text to print instead of running.
    QString HelpText;
};

// `arguments` starts with the program name. Throws EConvertError with a message for the user.
SimulatorOptions ParseSimulatorOptions(const QStringList& arguments);

} // namespace simulator
