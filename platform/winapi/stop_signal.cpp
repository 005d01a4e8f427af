/*
 * Keeps one process-wide flag that is set on a stop signal and read by waiting code.
 */
#include "platform/winapi/stop_signal.h"

#include <atomic>

namespace {

std::atomic<bool> Noted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

} // namespace

void NoteStopSignal()
{
    // Relaxed order suffices: the flag publishes no other data.
    Noted.store(true, std::memory_order_relaxed);
}

bool StopSignalNoted()
{
    return Noted.load(std::memory_order_relaxed);
}

void ForgetStopSignal()
{
    Noted.store(false, std::memory_order_relaxed);
}
