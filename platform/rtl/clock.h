#pragma once
// The one source of time for the whole system. Timers, delays and time stamps read it, so a test
// can install a FakeClock and move time forward only when it says so.
#include <QDateTime>
#include <cstdint>
#include <functional>
#include <map>

class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds from an arbitrary start; never goes backwards.
    virtual qint64 MonotonicMs() const = 0;
    // Wall-clock time now.
    virtual QDateTime Now() const = 0;

    // The clock in force; the system clock unless a test installed another.
    static Clock& Current();
    // Installs a clock (nullptr restores the system clock). The caller keeps ownership.
    static void SetCurrent(Clock* clock);
};

class SystemClock : public Clock {
public:
    qint64 MonotonicMs() const override;
    QDateTime Now() const override;
};

// A clock for tests: stands still until Advance() is called. Listeners (the window timers, the
// delay loop) are told after every move so that what fell due can run.
class FakeClock : public Clock {
public:
    using Listener = std::function<void()>;

    explicit FakeClock(qint64 startMs = 1000,
                       QDateTime now = QDateTime(QDate(2026, 1, 15), QTime(10, 0), Qt::UTC));

    qint64 MonotonicMs() const override { return FMs; }
    QDateTime Now() const override { return FNow; }

    void Advance(qint64 ms);
    void SetNow(const QDateTime& now) { FNow = now; }

    int AddListener(Listener listener);
    void RemoveListener(int id);

private:
    qint64 FMs;
    QDateTime FNow;
    int FNextListenerId = 1;
    std::map<int, Listener> FListeners;
};

// Installs a FakeClock for the lifetime of the object.
class ScopedFakeClock : public FakeClock {
public:
    ScopedFakeClock() { Clock::SetCurrent(this); }
    ~ScopedFakeClock() override { Clock::SetCurrent(nullptr); }
    ScopedFakeClock(const ScopedFakeClock&) = delete;
    ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;
};

// Milliseconds since an arbitrary start, in 32 bits: wraps like the classic tick count.
uint32_t GetTickCount();
