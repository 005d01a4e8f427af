// Dispatching posted messages through the queue: post a batch, then take and dispatch each one
// the way a message loop does.
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"

#include <benchmark/benchmark.h>

namespace {

void DispatchPostedMessages(benchmark::State& state)
{
    const int batch = int(state.range(0));
    int64_t handled = 0;
    HWND wnd = CreateWindowHandle([&](HWND, TMessage&) { ++handled; }, nullptr);
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            PostMessage(wnd, WM_USER, WPARAM(i), 0);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    DestroyWindow(wnd);
    state.SetItemsProcessed(handled);
    state.counters["per_message_ns"] = benchmark::Counter(
        double(handled), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(DispatchPostedMessages)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
