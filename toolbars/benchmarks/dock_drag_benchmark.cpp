// Docks against Qt's own docking: 1,000 arrangements of a dock holding 30 bars in 5 rows against a
// main window relayouting 30 tool bars in its top area, and the handling of one mouse move of a
// drag (the search over 4 docks, the floating rectangle, the drag frame moved) against moving a
// rubber band to the same rectangle. Run by hand; the ratios of the medians (ours / peer) follow
// the table.
#include "platform/forms/form.h"
#include "testing/benchmark_main.h"
#include "toolbars/tb_dock.h"
#include "toolbars/tb_drag_loop.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QRubberBand>
#include <QToolBar>
#include <memory>

namespace {

constexpr int BenchBarCount = 30;
constexpr int BenchRowCount = 5;
constexpr int Arrangements = 1000;

// A bar of a fixed size, as a toolbar of a few entries would be.
class TBenchmarkBar : public TTBCustomDockableWindow {
public:
    explicit TBenchmarkBar(TComponent* AOwner) : TTBCustomDockableWindow(AOwner) {}
    TPoint CalcSizeFor(bool, TTBDockType, bool, TTBDock*) override { return TPoint(110, 22); }
    TPoint GetBaseSize() override { return TPoint(110, 22); }
};

struct BenchFormDeleter {
    void operator()(TForm* Form) const { Form->FreeForm(); }
};
using BenchForm = std::unique_ptr<TForm, BenchFormDeleter>;

BenchForm MakeBenchForm()
{
    BenchForm form(new TForm(nullptr));
    form->SetBounds(0, 0, 800, 600);
    form->Show();
    return form;
}

TTBDock* AddBenchDock(TForm* Form, TTBDockPosition Position)
{
    auto* dock = new TTBDock(Form);
    dock->SetPosition(Position);
    dock->SetParent(Form);
    dock->SetFixAlign(true);
    return dock;
}

void OurArrangements(benchmark::State& State)
{
    BenchForm form = MakeBenchForm();
    TTBDock* dock = AddBenchDock(form.get(), dpTop);
    dock->BeginUpdate();
    for (int i = 0; i < BenchBarCount; ++i) {
        auto* bar = new TBenchmarkBar(form.get());
        bar->SetDockRow(i % BenchRowCount);
        bar->SetDockPos((i / BenchRowCount) * 120);
        bar->SetParent(dock);
    }
    dock->EndUpdate();
    QApplication::processEvents();
    for (auto _ : State)
        for (int i = 0; i < Arrangements; ++i)
            dock->ArrangeBars();
}

void PeerArrangements(benchmark::State& State)
{
    QMainWindow window;
    window.resize(800, 600);
    for (int i = 0; i < BenchBarCount; ++i) {
        if (i > 0 && i % (BenchBarCount / BenchRowCount) == 0)
            window.addToolBarBreak(Qt::TopToolBarArea);
        auto* bar = window.addToolBar(QStringLiteral("Bar %1").arg(i));
        for (int a = 0; a < 4; ++a)
            bar->addAction(QStringLiteral("A%1").arg(a));
    }
    window.show();
    QApplication::processEvents();
    for (auto _ : State)
        for (int i = 0; i < Arrangements; ++i) {
            window.layout()->invalidate();
            window.layout()->activate();
        }
}

// Two cursor positions away from every dock, so that every move floats the frame somewhere new.
TPoint BenchCursor(bool Second)
{
    return Second ? TPoint(400, 300) : TPoint(430, 320);
}

void OurDragMove(benchmark::State& State)
{
    BenchForm form = MakeBenchForm();
    TTBDock* top = AddBenchDock(form.get(), dpTop);
    for (TTBDockPosition position : {dpBottom, dpLeft, dpRight})
        AddBenchDock(form.get(), position);
    auto* bar = new TBenchmarkBar(form.get());
    bar->SetSmoothDrag(false);
    bar->SetParent(top);
    QApplication::processEvents();
    TTBDragLoop loop(bar, TPoint(10, 5));
    bool second = false;
    for (auto _ : State) {
        second = !second;
        loop.HandlePosition(form->ClientToScreen(BenchCursor(second)));
    }
    State.counters["docks"] = double(loop.Targets().size() - 1);
    loop.Finish(false);
}

void PeerDragMove(benchmark::State& State)
{
    QRubberBand band(QRubberBand::Rectangle);
    band.setGeometry(QRect(400, 300, 124, 44));
    band.show();
    QApplication::processEvents();
    bool second = false;
    for (auto _ : State) {
        second = !second;
        const TPoint cursor = BenchCursor(second);
        band.setGeometry(QRect(cursor.x - 10, cursor.y - 5, 124, 44));
    }
}

} // namespace

BENCHMARK(OurArrangements)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerArrangements)->Unit(benchmark::kMillisecond);
BENCHMARK(OurDragMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeerDragMove)->Unit(benchmark::kMicrosecond);

LT_MEDIAN_RATIO("1,000 arrangements of 30 bars in 5 rows", "OurArrangements", "PeerArrangements");
LT_MEDIAN_RATIO("one mouse move of a drag", "OurDragMove", "PeerDragMove");
