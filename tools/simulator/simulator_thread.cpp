/*
 * Runs a simulator on a thread with its own event loop and lets another thread act on it by
 * blocking calls. Creation, actions and destruction all pass through RunThere, since timers and
 * notifiers must be used in the thread they belong to.
 */
#include "tools/simulator/simulator_thread.h"

#include <exception>

namespace simulator {

SimulatorThread::SimulatorThread(InstallationSettings settings)
    : FContext(std::make_unique<QObject>())
{
    FThread.start();
    FContext->moveToThread(&FThread);
    try {
        RunThere(
            [&] { FSimulator = std::make_unique<InstallationSimulator>(std::move(settings)); });
    } catch (...) {
        // A throwing constructor skips the destructor, and a QThread must not be destroyed while
        // running.
        FThread.quit();
        FThread.wait();
        throw;
    }
    FSlavePath = FSimulator->SlavePath();
}

SimulatorThread::~SimulatorThread()
{
    // Must come before quit(), as the queued call needs the loop still running.
    RunThere([this] { FSimulator.reset(); });
    FThread.quit();
    FThread.wait();
}

void SimulatorThread::Run(const std::function<void(InstallationSimulator&)>& action)
{
    RunThere([&] { action(*FSimulator); });
}

void SimulatorThread::RunThere(const std::function<void()>& action)
{
    std::exception_ptr failure;
    // The caller waits, so the captured references stay valid; called from the simulator's own
    // thread this would deadlock. Exceptions are carried across because they must not pass through
    // Qt's event loop.
    QMetaObject::invokeMethod(
        FContext.get(),
        [&] {
            try {
                action();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace simulator
