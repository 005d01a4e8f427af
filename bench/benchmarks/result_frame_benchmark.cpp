// Meter-error result frames for three places, through the link engine and the reply dispatcher
// into the bench program's statistics, result grids, hand-mode lists and chart, against the same
// frames through the same engine into a host that only records them (the link's seam). Then hand
// mode over a long time: the cost of a frame after 50,000 results per place against the cost at
// the start, and the memory a stored result takes.
#include "bench/benchmarks/shown_program.h"
#include "bench/data_module.h"
#include "bench/link/delay.h"
#include "bench/link/link_engine.h"
#include "bench/link/reply_dispatcher.h"
#include "bench/link/tests/link_fakes.h"
#include "bench/main_window.h"
#include "bench/run_window.h"
#include "components/color_string_grid.h"
#include "grid/lookup/db_lookup_combobox.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/forms/actions.h"
#include "platform/forms/application.h"
#include "platform/forms/chart.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/pages.h"
#include "platform/forms/panels.h"
#include "testing/benchmark_main.h"
#include "tools/simulator/display_code.h"

#include <QDeadlineTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>

using namespace bench;
using Steady = std::chrono::steady_clock;

namespace {

constexpr int Places = 3;
const int HandResultsPerPlace = BenchmarkSize(50000, 100);
// The frames timed at the start and at the end of the hand-mode series, per place.
const int TimedRounds = BenchmarkSize(1000, 10);

// One result per place as the installation sends them, on the wire. The values wander inside
// and outside the limits ±1, so that the cells change colour now and then.
QByteArray ThreePlaceFrames(int N)
{
    QByteArray bytes;
    for (int place = 1; place <= Places; ++place) {
        const QString text =
            QStringLiteral("C%1 %2").arg(place).arg(0.3 * place + 0.001 * (N % 997));
        bytes += test_support::WireFrame(8, simulator::EncodeDisplayText(text));
    }
    return bytes;
}

// Feeds the bytes to the engine as the port's notifier would, then lets the windows paint.
void Deliver(test_support::FakePort& Port, TLinkEngine& Engine, const QByteArray& Bytes)
{
    Port.Feed(Bytes);
    while (Port.InputCount() > 0)
        Engine.InputArrived();
    Application->ProcessMessages();
}

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The PIndex of the row of DataSet whose Field holds Name.
int KeyOf(TDataSet* DataSet, const char* Field, const QString& Name)
{
    for (DataSet->First(); !DataSet->GetEof(); DataSet->Next())
        if (DataSet->FieldByName(QString::fromLatin1(Field))->GetAsString() == Name)
            return DataSet->FieldByName(QStringLiteral("PIndex"))->GetAsInteger();
    return 0;
}

// The time per frame of a benchmark whose iteration is one frame per place.
benchmark::Counter MicrosecondsPerFrame(const benchmark::State& state)
{
    return benchmark::Counter(double(state.iterations() * Places) / 1e6,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The peer: the engine and the dispatcher with a host that records the results.
struct RecordingLink {
    RecordingLink()
    {
        Engine.SetPort(&Port);
        Host.Running = true;
        Dispatcher.SetCurMode(TMeasureMode::MeterError);
    }
    ~RecordingLink() { Engine.SetPort(nullptr); }

    test_support::FakePort Port;
    test_support::RecordingHost Host;
    TLinkEngine Engine{Host};
    TReplyDispatcher Dispatcher{Engine, Host};
};

// The bench program over a copy of the demo database, its test window opened in a work mode for
// the demo meter with its three places, measuring meter errors with the limits ±1. The engine
// reads a fake port instead of the simulator's line, so only the frames given reach it.
struct RunningProgram {
    explicit RunningProgram(TAction* TFMain::*Mode)
    {
        if (!Shown.Running)
            return;
        const QDeadlineTimer deadline(5000);
        while (!FMain->AHand->GetEnabled() && !deadline.hasExpired())
            Delay(10);
        FMain->DBTipF->SetValue(
            Variant(KeyOf(DM->ADOTipStend1, "PTip", QStringLiteral("ДЕМО-3Ф"))));
        FMain->DBTipF->FOnCloseUp(FMain->DBTipF, true);
        FMain->DBLTest->SetValue(
            Variant(KeyOf(DM->ADOTest1, "PNameTable", QStringLiteral("Поверка 3ф"))));
        for (int place = 0; place < Places; ++place)
            FMain->CBUseCh->SetChecked(place, true);
        if (!(FMain->*Mode)->Execute())
            return;
        Session->Run.Use1 = Session->Run.Use2 = Session->Run.Use3 = 1;
        Session->Run.MaxLim = 1;
        Session->Run.MinLim = -1;
        FTest->PrepareErrorGrid();
        if (Session->WorkMode() != 3) {
            // A run is going on at the first point.
            FTest->FillResultView();
            FTest->AStop->SetEnabled(true);
            FTest->PMistake->SetEnabled(false);
            DM->ADOTestBuf->First();
        } else {
            FTest->ClearChart();
            FTest->PControl->SetActivePage(FTest->TSGraphic); // the operator watches the chart
        }
        Session->Engine()->SetPort(&Port);
        Session->Dispatcher()->SetCurMode(TMeasureMode::MeterError);
        Application->ProcessMessages();
        Running = FTest->GetVisible();
    }
    ~RunningProgram()
    {
        if (FMain)
            Session->Engine()->SetPort(nullptr);
    }
    void Deliver(const QByteArray& Bytes) { ::Deliver(Port, *Session->Engine(), Bytes); }

    ShownProgram Shown;
    test_support::FakePort Port;
    bool Running = false;
};

void ResultFrameRecordingHost(benchmark::State& state)
{
    RecordingLink link;
    int n = 0;
    for (auto _ : state) {
        Deliver(link.Port, link.Engine, ThreePlaceFrames(n++));
        link.Host.Results.clear();
    }
    state.counters["us_per_frame"] = MicrosecondsPerFrame(state);
}
BENCHMARK(ResultFrameRecordingHost)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Regulation: the error cells, the result view's row of the point; Shown: whether the test
// window is on the screen, so that the cells are painted.
void MeasureRegulation(benchmark::State& state, bool Shown)
{
    RunningProgram program(&TFMain::AAutoRegul);
    if (!program.Running) {
        state.SkipWithError("the test window did not open");
        return;
    }
    if (!Shown)
        FTest->Hide();
    int n = 0;
    for (auto _ : state)
        program.Deliver(ThreePlaceFrames(n++));
    state.counters["us_per_frame"] = MicrosecondsPerFrame(state);
}

void ResultFrameRegulation(benchmark::State& state)
{
    MeasureRegulation(state, true);
}
BENCHMARK(ResultFrameRegulation)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The same with the test window hidden: the parsers' own work without the painting.
void ResultFrameRegulationHidden(benchmark::State& state)
{
    MeasureRegulation(state, false);
}
BENCHMARK(ResultFrameRegulationHidden)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The floor of the shown path: one large result cell of the test window given a new text, which
// paints it at once.
void ResultCellPaint(benchmark::State& state)
{
    RunningProgram program(&TFMain::AAutoRegul);
    if (!program.Running) {
        state.SkipWithError("the test window did not open");
        return;
    }
    TCellProperties* cell = FTest->GridTest->GetCellProperties(0, 1);
    const QString texts[2] = {QStringLiteral("0.301"), QStringLiteral("0.302")};
    int n = 0;
    for (auto _ : state)
        cell->SetText(texts[n++ % 2]);
    state.counters["us_per_cell"] =
        benchmark::Counter(double(state.iterations()) / 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ResultCellPaint)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Hand mode after Before results per place: the time of the next TimedRounds, per frame, and
// the heap each stored result took on the way.
void MeasureHandMode(benchmark::State& state, int Before)
{
    RunningProgram program(&TFMain::AHand);
    if (!program.Running) {
        state.SkipWithError("the test window did not open");
        return;
    }
    for (auto _ : state) {
        const size_t heap = HeapInUse();
        for (int n = 0; n < Before; ++n)
            program.Deliver(ThreePlaceFrames(n));
        if (Before > 0)
            state.counters["bytes_per_result"] =
                double(HeapInUse() - heap) / (double(Before) * Places);
        const Steady::time_point start = Steady::now();
        for (int n = 0; n < TimedRounds; ++n)
            program.Deliver(ThreePlaceFrames(Before + n));
        const std::chrono::duration<double, std::micro> took = Steady::now() - start;
        state.counters["us_per_frame"] = took.count() / (TimedRounds * Places);
    }
    state.counters["stored_points_series1"] = FTest->Series1->Count();
}

void HandFrameAtStart(benchmark::State& state)
{
    MeasureHandMode(state, 0);
}
BENCHMARK(HandFrameAtStart)->Iterations(1)->Unit(benchmark::kSecond);

void HandFrameAtEnd(benchmark::State& state)
{
    MeasureHandMode(state, HandResultsPerPlace - TimedRounds);
}
BENCHMARK(HandFrameAtEnd)->Iterations(1)->Unit(benchmark::kSecond);

LT_MEDIAN_RATIO("Three-place meter-error frame, regulation windows / recording host",
                "ResultFrameRegulation", "ResultFrameRecordingHost", "us_per_frame");
LT_MEDIAN_RATIO("Three-place meter-error frame, regulation, test window hidden / recording host",
                "ResultFrameRegulationHidden", "ResultFrameRecordingHost", "us_per_frame");
LT_MEDIAN_RATIO("Three-place meter-error frame, hand-mode windows / recording host",
                "HandFrameAtStart", "ResultFrameRecordingHost", "us_per_frame");
LT_MEDIAN_RATIO("Hand-mode frame after 50,000 results per place / at the start", "HandFrameAtEnd",
                "HandFrameAtStart", "us_per_frame");

} // namespace
