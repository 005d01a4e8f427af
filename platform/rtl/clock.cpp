/*
 * Reads time through one replaceable pointer that starts at the system clock. FakeClock moves both
 * its times together in Advance, then calls its listeners, which therefore see the new time.
 */
#include "platform/rtl/clock.h"

#include <ctime>
#include <vector>

namespace {
SystemClock TheSystemClock;
Clock* TheCurrentClock = &TheSystemClock;
} // namespace

Clock& Clock::Current()
{
    return *TheCurrentClock;
}

void Clock::SetCurrent(Clock* clock)
{
    TheCurrentClock = clock ? clock : &TheSystemClock;
}

qint64 SystemClock::MonotonicMs() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Whole milliseconds, rounded down: 2 s and 345678901 ns give 2345.
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

QDateTime SystemClock::Now() const
{
    return QDateTime::currentDateTime();
}

FakeClock::FakeClock(qint64 startMs, QDateTime now) : FMs(startMs), FNow(std::move(now)) {}

void FakeClock::Advance(qint64 ms)
{
    FMs += ms;
    FNow = FNow.addMSecs(ms);
    // A listener may remove itself or another while being told: walk a snapshot of the ids.
    std::vector<int> ids;
    for (const auto& entry : FListeners)
        ids.push_back(entry.first);
    for (int id : ids) {
        auto it = FListeners.find(id);
        if (it != FListeners.end()) {
            // Runs a copy, because a listener that removes itself would otherwise destroy the
            // function while it is executing.
            Listener listener = it->second;
            listener();
        }
    }
}

int FakeClock::AddListener(Listener listener)
{
    int id = FNextListenerId++;
    FListeners.emplace(id, std::move(listener));
    return id;
}

void FakeClock::RemoveListener(int id)
{
    FListeners.erase(id);
}

uint32_t GetTickCount()
{
    // The cast keeps the low 32 bits, so 4294967300 ms reads as 4.
    return uint32_t(Clock::Current().MonotonicMs());
}
