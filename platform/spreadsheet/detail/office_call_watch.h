#pragma once
// Ends the office when the program, asked to stop, still waits inside a call to it after a grace:
// a call the office does not answer (a dialog of its own open, a hang) would otherwise keep the
// program from ending. The call then fails as with an office that has gone.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class TOfficeCallWatch {
public:
    // EndOffice runs on the watch's own thread.
    explicit TOfficeCallWatch(std::function<void()> EndOffice);
    TOfficeCallWatch(const TOfficeCallWatch&) = delete;
    TOfficeCallWatch& operator=(const TOfficeCallWatch&) = delete;

    // Bracket each call; calls made inside a call count as the one.
    void Enter() { ++FDepth; }
    void Leave() { --FDepth; }

private:
    void Watch(const std::stop_token& Stop);

    std::atomic<int> FDepth{0};
    std::function<void()> FEndOffice;
    std::mutex FMutex;
    std::condition_variable_any FWake;
    std::jthread FThread; // last: it runs on the members above
};
