// The link on a real pseudo-terminal with the simulator on the far end: what an idle link costs,
// alone and with the bench program's windows around it, and how soon a result frame reaches the
// statistics once its last byte is written.
#include "bench/bench_program.h"
#include "bench/benchmarks/shown_program.h"
#include "bench/link/comm_link_port.h"
#include "bench/link/delay.h"
#include "bench/link/link_engine.h"
#include "bench/link/reply_dispatcher.h"
#include "bench/link/serial_port_component.h"
#include "bench/link/tests/link_fakes.h"
#include "bench/main_window.h"
#include "platform/forms/application.h"
#include "platform/winapi/comm_devices.h"
#include "platform/winapi/settings_store.h"
#include "platform/winapi/timers.h"
#include "testing/benchmark_main.h"
#include "tools/dbtool/database_file.h"
#include "tools/simulator/frames.h"
#include "tools/simulator/simulator_thread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

using namespace bench;
using Steady = std::chrono::steady_clock;

namespace {

double CpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The statistics seam: notes when a result arrived.
class TimingHost : public test_support::RecordingHost {
public:
    std::optional<Steady::time_point> Arrived;
    void ParseResult(TResultParser, const QByteArray&) override { Arrived = Steady::now(); }
};

// The bench's side of the line, opened on the simulator as the main window opens it.
struct OpenLink {
    OpenLink()
    {
        SettingsStore::SetDirectoryForTests(SettingsDir.path());
        SetCommDevicePath("Com2", Simulator.SlavePath());
        Comm.Open();
        Engine.SetPort(&Port);
        Host.Running = true;
        Dispatcher.SetCurMode(TMeasureMode::MeterError); // meter errors are being measured
    }
    ~OpenLink()
    {
        Engine.SetPort(nullptr);
        SettingsStore::SetDirectoryForTests(QString());
    }

    QTemporaryDir SettingsDir;
    simulator::SimulatorThread Simulator;
    TMyComm Comm{nullptr};
    TCommLinkPort Port{Comm};
    TimingHost Host;
    TLinkEngine Engine{Host};
    TReplyDispatcher Dispatcher{Engine, Host};
};

const int IdleMilliseconds = BenchmarkSize(10000, 200);

// The program's own loop, idle for 10 s: the CPU share of the GUI thread and of the whole
// process (the simulator's thread included), in percent of one core.
void MeasureIdle(benchmark::State& state)
{
    for (auto _ : state) {
        const double process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double thread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const Steady::time_point start = Steady::now();
        const UINT_PTR end = SetTimer(nullptr, 0, IdleMilliseconds, nullptr);
        while (Steady::now() - start < std::chrono::milliseconds(IdleMilliseconds))
            Application->HandleMessage();
        KillTimer(nullptr, end);
        const double wall = std::chrono::duration<double>(Steady::now() - start).count();
        state.counters["gui_thread_cpu_percent"] =
            100 * (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread) / wall;
        state.counters["process_cpu_percent"] =
            100 * (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process) / wall;
    }
}

void IdleLinkCpu(benchmark::State& state)
{
    OpenLink link;
    MeasureIdle(state);
}
BENCHMARK(IdleLinkCpu)->Iterations(1)->Unit(benchmark::kSecond);

void IdleMainWindowCpu(benchmark::State& state)
{
    ShownProgram program;
    if (!program.Running) {
        state.SkipWithError("the bench program did not start");
        return;
    }
    MeasureIdle(state);
}
BENCHMARK(IdleMainWindowCpu)->Iterations(1)->Unit(benchmark::kSecond);

LT_MEDIAN_RATIO("Idle CPU of the process, main window shown, over the link alone",
                "IdleMainWindowCpu", "IdleLinkCpu", "process_cpu_percent");

void ResultFrameLatency(benchmark::State& state)
{
    OpenLink link;
    const QByteArray frame = simulator::MakeResultFrame(QStringLiteral("C1 0.10"));
    std::vector<double> micros;
    for (auto _ : state) {
        link.Host.Arrived.reset();
        Steady::time_point written;
        link.Simulator.Run([&](simulator::InstallationSimulator& s) {
            s.SendFrame(frame);
            written = Steady::now(); // the last byte is in the line
        });
        const Steady::time_point give_up = Steady::now() + std::chrono::seconds(2);
        while (!link.Host.Arrived && Steady::now() < give_up)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!link.Host.Arrived) {
            state.SkipWithError("a result did not arrive");
            return;
        }
        const std::chrono::duration<double> latency = *link.Host.Arrived - written;
        state.SetIterationTime(latency.count());
        micros.push_back(latency.count() * 1e6);
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}
BENCHMARK(ResultFrameLatency)
    ->Iterations(BenchmarkSize(500, 5))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
