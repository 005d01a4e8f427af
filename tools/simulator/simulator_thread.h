#pragma once
// Runs an InstallationSimulator on a thread of its own, for tests that talk to its slave side with
// blocking reads and writes. The simulator is created, used and destroyed on that thread.
#include "tools/simulator/simulator.h"

#include <QThread>
#include <functional>

namespace simulator {

class SimulatorThread {
public:
    explicit SimulatorThread(InstallationSettings settings = {});
    ~SimulatorThread();
    SimulatorThread(const SimulatorThread&) = delete;
    SimulatorThread& operator=(const SimulatorThread&) = delete;

    QString SlavePath() const { return FSlavePath; }
    // The log may be read from any thread.
    CommandLog& Log() { return FSimulator->Log(); }
    // Runs `action` on the simulator's thread and waits for it; its exceptions reach the caller.
    void Run(const std::function<void(InstallationSimulator&)>& action);

private:
    void RunThere(const std::function<void()>& action);

    QThread FThread;
    std::unique_ptr<QObject> FContext;
    std::unique_ptr<InstallationSimulator> FSimulator;
    QString FSlavePath;
};

} // namespace simulator
