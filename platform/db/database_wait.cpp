/*
 * Paces the retries on a locked database and reports each wait once: the busy handler sets Waiting
 * at its first sleep, and DatabaseWaitEnded clears it.
 */
#include "platform/db/database_wait.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <numeric>
#include <utility>

namespace {

TDatabaseWaitIndicator Indicator;
bool Waiting = false;

// The sleeps between the tries, in milliseconds; the last one repeats.
constexpr std::array<int, 12> Delays = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};

// How long the tries before try Count have slept.
int SleptBefore(int Count)
{
    // Count 3 gives 1 + 2 + 5 = 8 ms; Count 14 gives the table's 328 plus 2 * 100 = 528.
    if (Count < int(Delays.size()))
        return std::accumulate(Delays.begin(), Delays.begin() + Count, 0);
    return std::accumulate(Delays.begin(), Delays.end(), 0) +
           (Count - int(Delays.size())) * Delays.back();
}

} // namespace

void SetDatabaseWaitIndicator(TDatabaseWaitIndicator Value)
{
    Indicator = std::move(Value);
}

int DatabaseBusyHandler(void* Arg, int Count)
{
    const int timeout = int(reinterpret_cast<intptr_t>(Arg));
    const int slept = SleptBefore(Count);
    if (slept >= timeout)
        return 0;
    if (!Waiting) {
        Waiting = true;
        if (Indicator)
            Indicator(true);
    }
    const int delay = Count < int(Delays.size()) ? Delays[size_t(Count)] : Delays.back();
    // The last sleep is cut to the time left: with a time-out of 100 and 78 slept, it takes 22,
    // not 25.
    sqlite3_sleep(std::min(delay, timeout - slept));
    return 1;
}

void DatabaseWaitEnded()
{
    if (!std::exchange(Waiting, false))
        return;
    if (Indicator)
        Indicator(false);
}
