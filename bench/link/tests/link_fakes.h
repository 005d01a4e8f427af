#pragma once
// A fake line, a host that records what the link shows and does, and a fake clock that moves
// whenever a wait would sleep, for the unit tests of the link.
#include "bench/link/link_engine.h"
#include "bench/link/link_host.h"
#include "bench/link/link_port.h"
#include "platform/forms/application.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/timers.h"

#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace bench::test_support {

// The clock moves each time a loop would wait: straight to the next moment something falls due (a
// timer, which every Delay sets for its end, or an action of At()), or by a fixed step when one is
// given. At() runs an action once the clock has reached its time (from inside whatever wait is
// going on then). With nothing to wait for, the clock moves by the shortest timer interval.
class SteppingClock : public ScopedFakeClock {
public:
    // A test whose other end is real (a line, a process) gives a step: its bytes take real time
    // to come, and a clock that jumped to the next timeout would run out before they did.
    explicit SteppingClock(std::optional<qint64> stepMs = std::nullopt)
    {
        // Waits end at once in an application that was told to end: take back what an earlier
        // test may have left (a quit message too).
        Application->ProcessMessages();
        Application->ResetTerminated();
        SetIdleWaitHook([this, stepMs] {
            Advance(NextStep(stepMs));
            while (!FActions.empty() && FActions.begin()->first <= MonotonicMs()) {
                auto action = std::move(FActions.begin()->second);
                FActions.erase(FActions.begin());
                action();
            }
        });
    }
    ~SteppingClock() override { SetIdleWaitHook(nullptr); }

    void At(qint64 ms, std::function<void()> action) { FActions.emplace(ms, std::move(action)); }

private:
    qint64 NextStep(std::optional<qint64> stepMs) const
    {
        const qint64 now = MonotonicMs();
        qint64 next = now + stepMs.value_or(USER_TIMER_MINIMUM);
        if (!stepMs) {
            // A timer already due that the waiting loop does not take (a filter) must not hold
            // the clock still.
            if (const std::optional<qint64> due = NextTimerDue(); due && *due > now)
                next = *due;
        }
        if (!FActions.empty())
            next = std::min(next, std::max(FActions.begin()->first, now + 1));
        return next - now;
    }

    std::multimap<qint64, std::function<void()>> FActions;
};

class FakePort : public TLinkPort {
public:
    struct Written {
        char Byte;
        qint64 At;
    };

    int InputCount() override { return int(FInput.size() - FRead); }
    uint8_t ReadByte() override { return uint8_t(FInput.at(FRead++)); }
    void WriteByte(uint8_t Byte) override
    {
        FWritten.push_back({char(Byte), Clock::Current().MonotonicMs()});
    }
    int InputDescriptor() override { return -1; }
    bool LineLost() override { return false; }

    void Feed(const QByteArray& bytes) { FInput += bytes; }
    QByteArray WrittenText() const
    {
        QByteArray text;
        for (const Written& w : FWritten)
            text += w.Byte;
        return text;
    }
    const std::vector<Written>& Writes() const { return FWritten; }
    // The time of the first byte of the n-th sending of `text` (n from 0), -1 if none.
    qint64 SentAt(const QByteArray& text, int n = 0) const
    {
        int from = 0;
        for (int i = 0; i <= n; ++i) {
            const int at = WrittenText().indexOf(text, from);
            if (at < 0)
                return -1;
            if (i == n)
                return FWritten[size_t(at)].At;
            from = at + 1;
        }
        return -1;
    }

private:
    QByteArray FInput;
    int FRead = 0;
    std::vector<Written> FWritten;
};

// Records every call as a line of text; the answers are fields a test sets.
class RecordingHost : public TLinkHost {
public:
    QStringList Calls;
    bool Stop = true;
    bool Running = true;
    TWorkMode Mode = AutomaticVerification;
    int Kind = 1;
    int WarmUp = 900;
    int TimeS = 2;
    bool Yes = true;
    std::array<bool, 3> InUse = {true, true, true};
    std::vector<std::pair<TResultParser, QByteArray>> Results;

    void ShowErrorLine(const QString& Text) override { Calls << "error line: " + Text; }
    // Runs inside a message box or a question, as the operator would keep it open.
    std::function<void()> OnMessage;

    void ShowMessage(const QString& Text) override
    {
        Calls << "message: " + Text;
        if (OnMessage)
            OnMessage();
    }
    bool AskYesNo(const QString& Text, const QString& Caption) override
    {
        Calls << "ask: " + Text + " / " + Caption;
        if (OnMessage)
            OnMessage();
        return Yes;
    }
    bool StopEnabled() override { return Stop; }
    void ExecuteStop() override { Calls << "stop"; }
    void EnableGo() override { Calls << "go"; }
    void UpdateNavigation() override { Calls << "navigate"; }
    void StartCountdown(int Seconds) override { Calls << QString("countdown %1").arg(Seconds); }
    bool RunGoingOn() override { return Running; }
    TWorkMode WorkMode() override { return Mode; }
    int PointKind() override { return Kind; }
    int WarmUpSeconds() override { return WarmUp; }
    int LastTimeS() override { return TimeS; }
    bool PlaceInUse(int Place) override { return InUse[size_t(Place - 1)]; }
    void MarkPlaceError(int Place, const QString& Text) override
    {
        Calls << QString("place %1: %2").arg(Place).arg(Text);
    }
    void ParseResult(TResultParser Parser, const QByteArray& Text) override
    {
        if (Text.contains("bad"))
            throw EConvertError(QStringLiteral("'%1' is not a valid number").arg(Text));
        Results.emplace_back(Parser, Text);
    }
    void ShowInstallationMode(char Status) override
    {
        Calls << QString("status 0x%1").arg(uchar(Status), 2, 16, QChar(u'0'));
    }
};

// A frame as the installation sends it: the source byte, the text, the zero byte.
inline QByteArray WireFrame(int source, const QByteArray& text)
{
    return char('0' + source) + text + '\0';
}

} // namespace bench::test_support
