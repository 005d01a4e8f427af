#include "platform/spreadsheet/detail/office_call_watch.h"

#include "platform/winapi/stop_signal.h"

#include <chrono>

namespace {

constexpr std::chrono::milliseconds Poll{100};
// Long enough for a call the office answers to end by itself, short against the operator's
// patience with a program that does not end.
constexpr std::chrono::milliseconds Grace{2000};

} // namespace

TOfficeCallWatch::TOfficeCallWatch(std::function<void()> EndOffice)
    : FEndOffice(std::move(EndOffice)), FThread([this](std::stop_token stop) { Watch(stop); })
{
}

void TOfficeCallWatch::Watch(const std::stop_token& Stop)
{
    std::unique_lock lock(FMutex);
    std::chrono::milliseconds stuck{0};
    while (!Stop.stop_requested()) {
        FWake.wait_for(lock, Stop, Poll, [] { return false; });
        stuck = StopSignalNoted() && FDepth > 0 ? stuck + Poll : std::chrono::milliseconds{0};
        if (stuck >= Grace && !Stop.stop_requested()) {
            FEndOffice();
            return;
        }
    }
}
