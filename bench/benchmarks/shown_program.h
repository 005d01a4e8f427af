#pragma once
// The bench program in a benchmark, made as the program makes it.
#include "bench/bench_program.h"
#include "bench/link/delay.h"
#include "bench/main_window.h"
#include "grid/grid_unit.h"
#include "platform/forms/application.h"
#include "platform/winapi/comm_devices.h"
#include "platform/winapi/settings_store.h"
#include "tools/dbtool/database_file.h"
#include "tools/simulator/simulator_thread.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>

namespace bench {

// The bench program as it runs: the data module and its windows made in their order over a
// copy of the demo database, the main window shown, the port open on the simulator and the
// status exchanged.
struct ShownProgram {
    ShownProgram()
    {
        SavedDir = QDir::currentPath();
        QDir::setCurrent(WorkDir.path());
        SettingsStore::SetDirectoryForTests(SettingsDir.path());
        SetCommDevicePath("Com1", Simulator.SlavePath());
        dbtool::CreateDatabaseFile(WorkDir.path(), dbtool::DatabaseContent::Demo);
        RegisterBenchClasses();
        Running = CreateBenchWindows();
        if (!Running)
            return;
        FMain->Show();
        const QDeadlineTimer deadline(5000);
        while (Simulator.Log().Commands().isEmpty() && !deadline.hasExpired())
            Delay(10);
        Delay(200); // the status reply is shown
    }
    ~ShownProgram()
    {
        FreeBenchWindows();
        EndGridUnit(); // while the application still exists
        QDir::setCurrent(SavedDir);
        SettingsStore::SetDirectoryForTests(QString());
        Application->ResetTerminated();
    }

    QTemporaryDir WorkDir;
    QTemporaryDir SettingsDir;
    QString SavedDir;
    simulator::SimulatorThread Simulator;
    bool Running = false;
};

} // namespace bench
