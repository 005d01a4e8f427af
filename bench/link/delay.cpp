#include "bench/link/delay.h"

#include "platform/rtl/clock.h"
#include "platform/winapi/message_pump.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/timers.h"

namespace bench {

namespace {

void HandlePendingMessages()
{
    if (const TMessagePump* pump = LentMessagePump()) {
        pump->ProcessMessages();
        return;
    }
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(int(m.wParam)); // left for the loop that ends on it
            return;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// Sleeps until a message arrives or the wait is over; the thread timer wakes the queue then.
void WaitForMessage(qint64 remainingMs)
{
    const UINT_PTR timer = SetTimer(nullptr, 0, UINT(std::max<qint64>(remainingMs, 1)), nullptr);
    WaitMessage();
    KillTimer(nullptr, timer);
}

} // namespace

bool ApplicationClosing()
{
    const TMessagePump* pump = LentMessagePump();
    return pump && pump->Terminated();
}

void Delay(int32_t Milliseconds)
{
    const qint64 start = Clock::Current().MonotonicMs();
    for (;;) {
        HandlePendingMessages();
        if (ApplicationClosing())
            return;
        const qint64 remaining = Milliseconds - (Clock::Current().MonotonicMs() - start);
        if (remaining <= 0)
            return;
        WaitForMessage(remaining);
    }
}

} // namespace bench
