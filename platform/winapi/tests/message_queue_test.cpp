/*
 * Checks the message queue and what hangs on it (timers, painting, keys, capture, leave tracking,
 * focus, sends between threads) by which messages arrive and in what order. Tests fill the queue
 * with PostMessage and PostInputMessage, DrainQueue takes and dispatches what waits, and a
 * RecordingWindow logs what reaches its procedure, sent messages included. MessageQueueTest runs
 * on a fake clock, so its SetTimer timers fall due only when a test advances it, while
 * RealClockTimerTest lets real time pass. Both fixtures drain the queue before and after a test,
 * because the queue belongs to the thread and outlives the test.
 */
#include "platform/winapi/message_queue.h"

#include "platform/rtl/clock.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/fake/message_script.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/keyboard.h"
#include "platform/winapi/timers.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

struct Received {
    HWND Wnd;
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
};

// A window that records what its procedure gets; Handler may answer or act first.
class RecordingWindow {
public:
    explicit RecordingWindow(QWidget* widget = nullptr, HWND parent = nullptr)
    {
        Wnd = CreateWindowHandle(
            [this](HWND wnd, TMessage& m) {
                // Logged before Handler runs, so a message that the handler causes to be sent
                // comes after its cause in Log.
                Log.push_back({wnd, m.Msg, m.WParam, m.LParam});
                // A Handler replaces DefWindowProc altogether: default behaviour, such as clearing
                // the update area on WM_PAINT, is gone, and the handler has to set Result itself.
                if (Handler)
                    Handler(m);
                else
                    m.Result = DefWindowProc(wnd, m.Msg, m.WParam, m.LParam);
            },
            widget, parent);
    }
    // The window may be gone already, as when its parent was destroyed first; Wnd is then a stale
    // handle.
    ~RecordingWindow() { DestroyWindow(Wnd); }
    // The window procedure holds this object's address, and a copy would destroy the same window a
    // second time.
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    std::vector<UINT> Messages() const
    {
        std::vector<UINT> result;
        for (const Received& r : Log)
            result.push_back(r.Msg);
        return result;
    }

    HWND Wnd;
    std::vector<Received> Log;
    std::function<void(TMessage&)> Handler;
};

// Leaves pt and QtEvent alone; a test that needs them sets them on the result.
MSG InputMessage(HWND wnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
{
    MSG m;
    m.hwnd = wnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    return m;
}

// Takes everything waiting (PM_NOYIELD: only what the test queued), in the order the queue gives.
std::vector<UINT> DrainQueue()
{
    std::vector<UINT> order;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
        // Noted before dispatch, so the result is the order of taking. Messages that are sent
        // rather than queued do not show up here, only in a window's Log.
        order.push_back(m.message);
        // WM_QUIT belongs to no window, so it is listed but not dispatched, and draining goes on
        // behind it.
        if (m.message != WM_QUIT)
            DispatchMessage(&m);
    }
    return order;
}

// Ends the test program when a test has not finished in time: a deadlocked thread cannot be
// woken, and a failing test must end rather than hang.
class Watchdog {
public:
    Watchdog()
        : FThread([this] {
              std::unique_lock lock(FMutex);
              // The predicate is checked under the lock before the first wait, so a test that
              // finishes before this thread gets here is not missed. The result is false only if
              // FDone is still unset after 20 seconds.
              if (!FFinished.wait_for(lock, std::chrono::seconds(20), [this] { return FDone; })) {
                  std::fprintf(stderr, "%s did not finish in 20 s: a deadlock\n",
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            // The inner block releases the mutex before join: the thread needs it to wake up and
            // return, and holding it here would be a deadlock of our own.
            std::lock_guard lock(FMutex);
            FDone = true;
        }
        FFinished.notify_one();
        FThread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex FMutex;
    std::condition_variable FFinished;
    bool FDone = false;
    // Declared last because the thread starts at once and uses the mutex, the condition and the
    // flag, which must exist by then.
    std::thread FThread;
};

// Sends WM_USER to a window of this thread from another thread, answering it here.
LRESULT AnswerToASendFromAnotherThread(HWND wnd)
{
    // Set after answer is written, so the loop below cannot end before the answer is there.
    std::atomic<bool> answered{false};
    LRESULT answer = 0;
    std::thread sender([&] {
        answer = SendMessage(wnd, WM_USER, 0, 0);
        answered = true;
    });
    // The send is answered only when this thread handles its messages, so joining straight away
    // would leave both threads waiting for each other.
    while (!answered)
        QCoreApplication::processEvents();
    sender.join();
    return answer;
}

class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override { DrainQueue(); }
    void TearDown() override { DrainQueue(); }
    ScopedFakeClock FClock;
};

TEST_F(MessageQueueTest, PostedComeBeforeInputThenQuitPaintAndTimer)
{
    QWidget widget;
    RecordingWindow window(&widget);
    // Set up almost in reverse of the expected order: the timer is due and the window invalid
    // before anything is posted. Only the rank of each kind can therefore bring them out last.
    // Within a kind the order of posting holds, as WM_KEYDOWN before WM_KEYUP shows.
    SetTimer(window.Wnd, 7, 100, nullptr);
    FClock.Advance(100);
    InvalidateRect(window.Wnd, nullptr, TRUE);
    PostQuitMessage(3);
    PostInputMessage(InputMessage(window.Wnd, WM_KEYDOWN, 'A'));
    PostMessage(window.Wnd, WM_USER + 1, 0, 0);
    PostInputMessage(InputMessage(window.Wnd, WM_KEYUP, 'A'));
    PostMessage(window.Wnd, WM_USER + 2, 0, 0);

    EXPECT_EQ(DrainQueue(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_KEYDOWN, WM_KEYUP,
                                               WM_QUIT, WM_PAINT, WM_TIMER}));
    KillTimer(window.Wnd, 7);
}

TEST_F(MessageQueueTest, PeekFiltersByWindowAndRangeAndAlwaysReturnsQuit)
{
    RecordingWindow a, b;
    PostMessage(a.Wnd, WM_USER + 1, 0, 0);
    PostMessage(b.Wnd, WM_USER + 2, 0, 0);
    PostMessage(b.Wnd, WM_CHAR, 'x', 0);
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 3, 0, 0);

    struct Case {
        HWND Wnd;
        UINT Min, Max;
        UINT Expected;
    };
    // A null window with 0..0 takes the oldest message of all, and a window skips those of others.
    // HWND(-1) finds only what was posted to the thread without a window. The last case finds
    // nothing, although a WM_CHAR waits for b.
    const Case cases[] = {
        {nullptr, 0, 0, WM_USER + 1},         {b.Wnd, 0, 0, WM_USER + 2},
        {nullptr, WM_CHAR, WM_CHAR, WM_CHAR}, {HWND(-1), 0, 0, WM_USER + 3},
        {a.Wnd, WM_CHAR, WM_CHAR, 0},
    };
    for (const Case& c : cases) {
        MSG m;
        // PM_NOREMOVE leaves the queue as it was, so each case searches the same four messages.
        BOOL found = PeekMessage(&m, c.Wnd, c.Min, c.Max, PM_NOREMOVE | PM_NOYIELD);
        EXPECT_EQ(found ? m.message : 0, c.Expected) << "filter " << c.Min << ".." << c.Max;
    }
    // Looking did not take anything away.
    EXPECT_EQ(DrainQueue().size(), 4u);

    PostQuitMessage(0);
    MSG m;
    // The range asks for WM_CHAR alone, yet the quit comes through, so a loop that filters still
    // learns that it should end.
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(m.message, WM_QUIT);
}

TEST_F(MessageQueueTest, SendRunsAtOnceAndStaleHandlesAreHarmless)
{
    auto window = std::make_unique<RecordingWindow>();
    window->Handler = [](TMessage& m) { m.Result = LRESULT(m.WParam * 2); };
    // Kept apart from the object, to be used as a stale handle once the window is gone.
    HWND wnd = window->Wnd;
    EXPECT_EQ(SendMessage(wnd, WM_USER, 21, 0), 42);

    window.reset();
    EXPECT_FALSE(IsWindow(wnd));
    // With the window alive this gave 42; on a dead handle the handler is not reached and the
    // result is 0.
    EXPECT_EQ(SendMessage(wnd, WM_USER, 21, 0), 0);
    EXPECT_FALSE(PostMessage(wnd, WM_USER, 0, 0));
    EXPECT_EQ(SetTimer(wnd, 1, 100, nullptr), 0u);
    EXPECT_EQ(DrainQueue().size(), 0u);
}

TEST_F(MessageQueueTest, DestroyingAWindowTellsItAndItsChildrenAndDropsTheirState)
{
    // Held by pointer so that the parent can go first, while the child's object stays alive and
    // its log can still be read.
    auto parent = std::make_unique<RecordingWindow>();
    RecordingWindow child(nullptr, parent->Wnd);
    SetFocus(child.Wnd);
    SetCapture(child.Wnd);
    SetTimer(child.Wnd, 1, 100, nullptr);
    HWND childWnd = child.Wnd;

    parent.reset();
    EXPECT_FALSE(IsWindow(childWnd));
    // WM_NCDESTROY is the last message a window gets, so nothing may follow it in the log.
    EXPECT_EQ(child.Messages().back(), WM_NCDESTROY);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    // Well past the child's 100 ms, so a timer that outlived its window would show up as a
    // WM_TIMER.
    FClock.Advance(500);
    EXPECT_EQ(DrainQueue().size(), 0u);
}

TEST_F(MessageQueueTest, TimerFallsDueOnlyWhenTheClockMovesAndNeverPilesUp)
{
    RecordingWindow window;
    SetTimer(window.Wnd, 5, 100, nullptr);
    EXPECT_TRUE(DrainQueue().empty());
    FClock.Advance(99);
    EXPECT_TRUE(DrainQueue().empty());
    FClock.Advance(1);
    EXPECT_EQ(DrainQueue(), std::vector<UINT>{WM_TIMER});
    // Ten intervals pass without the queue being read, yet a single tick waits: a due timer is a
    // state, not a row of messages.
    FClock.Advance(1000);
    EXPECT_EQ(DrainQueue(), std::vector<UINT>{WM_TIMER});
    EXPECT_EQ(window.Log.back().WParam, 5u);

    // Killed inside its own tick: no further ticks, nothing breaks.
    window.Handler = [&](TMessage& m) {
        // The WPARAM of a WM_TIMER is the timer's id, here 5.
        if (m.Msg == WM_TIMER)
            KillTimer(window.Wnd, m.WParam);
    };
    FClock.Advance(100);
    EXPECT_EQ(DrainQueue(), std::vector<UINT>{WM_TIMER});
    FClock.Advance(100);
    EXPECT_TRUE(DrainQueue().empty());
}

TEST_F(MessageQueueTest, NextTimerDueIsTheEarliestAndMovesOnWithEachTick)
{
    RecordingWindow window;
    const qint64 start = FClock.MonotonicMs();
    SetTimer(window.Wnd, 1, 300, nullptr);
    SetTimer(window.Wnd, 2, 200, nullptr);
    EXPECT_EQ(NextTimerDue(), start + 200);
    FClock.Advance(200);
    EXPECT_EQ(DrainQueue(), std::vector<UINT>{WM_TIMER}); // the 200 ms timer starts again
    // The tick at 200 moved timer 2 on to 400, so timer 1, due at 300, is now the earliest. With
    // that one killed, the answer becomes 400.
    EXPECT_EQ(NextTimerDue(), start + 300);
    KillTimer(window.Wnd, 1);
    EXPECT_EQ(NextTimerDue(), start + 400);
    KillTimer(window.Wnd, 2);
    // No timer is left, which is told apart from any time by an empty optional.
    EXPECT_EQ(NextTimerDue(), std::nullopt);
}

// Global because a timer procedure is a plain function pointer and cannot capture a test's locals;
// the test therefore sets it to 0 before counting.
int TimerProcCalls = 0;
void CountingTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    ++TimerProcCalls;
}

TEST_F(MessageQueueTest, ThreadTimersGetFreshIdsAndCallTheirProcedure)
{
    // Without a window the id passed in is not used for a new timer. The returned id is the only
    // handle on it, and KillTimer needs it.
    UINT_PTR first = SetTimer(nullptr, 0, 50, CountingTimerProc);
    UINT_PTR second = SetTimer(nullptr, 0, 50, CountingTimerProc);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    TimerProcCalls = 0;
    FClock.Advance(50);
    // Dispatching the tick calls the procedure, as there is no window to receive it.
    DrainQueue();
    EXPECT_EQ(TimerProcCalls, 2);
    KillTimer(nullptr, first);
    KillTimer(nullptr, second);
}

TEST_F(MessageQueueTest, UpdateRectanglesAreInClientCoordinates)
{
    QWidget widget;
    widget.resize(100, 50);
    RecordingWindow window(&widget);
    // The client area starts 2 right and 3 down inside the widget, so a rectangle not converted
    // between the two would come back shifted.
    SetClientOrigin(window.Wnd, TPoint(2, 3));
    TRect a(0, 0, 10, 10), b(5, 5, 8, 8);
    InvalidateRect(window.Wnd, &a, FALSE);
    TRect update;
    EXPECT_TRUE(GetUpdateRect(window.Wnd, &update, FALSE));
    EXPECT_EQ(update, a);
    ValidateRect(window.Wnd, &a);
    EXPECT_FALSE(GetUpdateRect(window.Wnd, &update, FALSE));
    // b lies inside a, so getting exactly b back shows that validating a left nothing of it
    // behind.
    InvalidateRect(window.Wnd, &b, FALSE);
    EXPECT_TRUE(GetUpdateRect(window.Wnd, &update, FALSE));
    EXPECT_EQ(update, b);
    // "Everything" as the largest rectangle there is: the client area up to the window's edge.
    const TRect everything(0, 0, INT_MAX, INT_MAX);
    // Adding the client origin to INT_MAX would overflow an int, so this also probes how the
    // rectangle is cut to the window.
    InvalidateRect(window.Wnd, &everything, FALSE);
    EXPECT_TRUE(GetUpdateRect(window.Wnd, &update, FALSE));
    // The widget's 100 x 50 less the origin (2, 3) leaves a client area of 98 x 47.
    EXPECT_EQ(update, TRect(0, 0, 98, 47));
    ValidateRect(window.Wnd, &everything);
    EXPECT_FALSE(GetUpdateRect(window.Wnd, &update, FALSE));
}

TEST_F(MessageQueueTest, PaintIsAskedOnceForSeveralInvalidations)
{
    QWidget widget;
    widget.resize(100, 50);
    RecordingWindow window(&widget);
    TRect a(0, 0, 10, 10), b(50, 20, 60, 30);
    InvalidateRect(window.Wnd, &a, FALSE);
    InvalidateRect(window.Wnd, &b, FALSE);
    TRect update;
    EXPECT_TRUE(GetUpdateRect(window.Wnd, &update, FALSE));
    // One rectangle around both: from (0, 0) of a to (60, 30) of b, with the gap between them
    // included.
    EXPECT_EQ(update, TRect(0, 0, 60, 30));
    EXPECT_EQ(DrainQueue(), std::vector<UINT>{WM_PAINT});

    InvalidateRect(window.Wnd, nullptr, FALSE);
    // UpdateWindow sends WM_PAINT straight to the procedure, so it is in the log at once and
    // nothing is left in the queue.
    UpdateWindow(window.Wnd);
    EXPECT_EQ(window.Messages().back(), WM_PAINT);
    EXPECT_TRUE(DrainQueue().empty());
}

TEST_F(MessageQueueTest, TranslatedCharactersComeBeforeTheNextKey)
{
    RecordingWindow window;
    // All four keys wait before the first is translated, so the character of A has to overtake the
    // B already queued. VK_LEFT types nothing and adds no WM_CHAR.
    for (WORD key : {WORD('A'), WORD('B'), VK_LEFT, WORD('C')})
        PostInputMessage(InputMessage(window.Wnd, WM_KEYDOWN, key));
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const Received& r : window.Log)
        got.emplace_back(r.Msg, r.WParam);
    std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, 'A'},     {WM_CHAR, 'a'},    {WM_KEYDOWN, 'B'}, {WM_CHAR, 'b'},
        {WM_KEYDOWN, VK_LEFT}, {WM_KEYDOWN, 'C'}, {WM_CHAR, 'c'},
    };
    EXPECT_EQ(got, expected);
}

TEST_F(MessageQueueTest, TranslateUsesTheTextOfTheKeptQtEvent)
{
    RecordingWindow window;
    // A Cyrillic letter and a pair of UTF-16 units: one WM_CHAR per unit.
    QKeyEvent cyrillic(QEvent::KeyPress, 0x0444, Qt::NoModifier, QStringLiteral("ф"));
    // One code point beyond 16 bits, stored as two units. Its key code is 0, so the characters can
    // come only from the event's text.
    QKeyEvent surrogates(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUcs4(U"\U0001F600"));
    for (QKeyEvent* event : {&cyrillic, &surrogates})
        PostInputMessage(MakeKeyMessage(window.Wnd, *event));
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    QString typed;
    // Three WM_CHAR messages are expected, one for the letter and two for the pair; joined in
    // order they give the text again.
    for (const Received& r : window.Log)
        if (r.Msg == WM_CHAR)
            typed += QChar(char16_t(r.WParam));
    EXPECT_EQ(typed, QStringLiteral("ф") + QString::fromUcs4(U"\U0001F600"));
}

TEST_F(MessageQueueTest, KeyStateFollowsTheMessagesTakenNotThoseWaiting)
{
    RecordingWindow window;
    PostInputMessage(InputMessage(window.Wnd, WM_KEYDOWN, VK_SHIFT));
    // A negative value means the key is down. The press is still waiting, so GetKeyState does not
    // show it yet, while GetAsyncKeyState already does.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);

    PostInputMessage(InputMessage(window.Wnd, WM_KEYDOWN, 'Q'));
    PeekMessage(&m, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD);
    TranslateMessage(&m);
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE | PM_NOYIELD));
    // Shift counts as down because its message was taken before, so the key gives a capital Q
    // where an unshifted one gives a small letter.
    EXPECT_EQ(m.wParam, WPARAM('Q'));

    // Taking the release brings the key state back up, so Shift is not left down for later tests.
    PostInputMessage(InputMessage(window.Wnd, WM_KEYUP, VK_SHIFT));
    DrainQueue();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST(VirtualKeyTest, MapsQtKeysToUsPositions)
{
    struct Case {
        int QtKey;
        quint32 ScanCode;
        WORD Expected;
    };
    // The first six need no scan code. A Cyrillic letter names no virtual key by itself, so its
    // position decides: the same 0x0444 gives 'A' with scan code 38 and 0 without one.
    const Case cases[] = {
        {Qt::Key_A, 0, 'A'},
        {Qt::Key_5, 0, '5'},
        {Qt::Key_Left, 0, VK_LEFT},
        {Qt::Key_F10, 0, VK_F10},
        {Qt::Key_Return, 0, VK_RETURN},
        {Qt::Key_Comma, 0, VK_OEM_COMMA},
        // Cyrillic "es" sits where C is; Ctrl+C must still be VK 'C'.
        {0x0441, 54, 'C'},
        {0x0444, 38, 'A'},
        {0x0444, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFromQt(c.QtKey, c.ScanCode), c.Expected) << std::hex << c.QtKey;
}

TEST_F(MessageQueueTest, CaptureRedirectsMouseMessagesWhenRemoved)
{
    QWidget top;
    top.setGeometry(100, 100, 300, 200);
    // On the screen left starts at (100, 100) and right at (250, 100); the expected points below
    // are worked out from these.
    QWidget* left = new QWidget(&top);
    left->setGeometry(0, 0, 100, 200);
    QWidget* right = new QWidget(&top);
    right->setGeometry(150, 0, 100, 200);
    RecordingWindow a(left), b(right);

    MSG click = InputMessage(a.Wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    click.pt = TPoint(110, 120);
    PostInputMessage(click);
    // Set after the click was queued: what counts is who holds the capture when the message is
    // taken, not when it was posted.
    SetCapture(b.Wnd);

    MSG m;
    // Looking without removing still shows the window the click was posted to; the redirection
    // comes with removal.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD));
    EXPECT_EQ(m.hwnd, a.Wnd);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(m.hwnd, b.Wnd);
    // Screen point (110, 120) less right's corner (250, 100) gives (-140, 20); a point outside the
    // holder is negative, not cut off.
    EXPECT_EQ(LParamToPoint(m.lParam), TPoint(10 - 150, 20));
    EXPECT_LT(GetKeyState(VK_LBUTTON), 0);

    // Over its own frame the holder gets the client message too, its keys from the Qt event.
    MSG release = InputMessage(b.Wnd, WM_NCLBUTTONUP, HTVSCROLL, MAKELPARAM(300, 120));
    release.pt = TPoint(300, 120);
    release.QtEvent =
        std::make_shared<QMouseEvent>(QEvent::MouseButtonRelease, QPointF(), QPointF(300, 120),
                                      Qt::LeftButton, Qt::RightButton, Qt::ShiftModifier);
    PostInputMessage(release);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(m.message, WM_LBUTTONUP);
    // The event has the right button and Shift held. The left button is the one released, so it is
    // not among the keys.
    EXPECT_EQ(m.wParam, MK_RBUTTON | MK_SHIFT);
    EXPECT_EQ(LParamToPoint(m.lParam), TPoint(300 - 250, 20));

    // Taking the capture away tells the holder; WM_CANCELMODE's default releases it.
    SetCapture(a.Wnd);
    EXPECT_EQ(b.Messages().back(), WM_CAPTURECHANGED);
    // The LPARAM of WM_CAPTURECHANGED names the window that takes over.
    EXPECT_EQ(HWND(b.Log.back().LParam), a.Wnd);
    CancelMode();
    // The click posted to a was taken but not dispatched, so its log holds only what was sent.
    // Without a Handler, DefWindowProc answers WM_CANCELMODE and lets the capture go.
    EXPECT_EQ(a.Messages(), (std::vector<UINT>{WM_CANCELMODE, WM_CAPTURECHANGED}));
    EXPECT_EQ(GetCapture(), nullptr);
}

// Asks for leave tracking of a window (Flags with TME_LEAVE).
BOOL TrackLeaving(HWND wnd, DWORD flags = TME_LEAVE)
{
    TRACKMOUSEEVENT track;
    track.dwFlags = flags;
    track.hwndTrack = wnd;
    return TrackMouseEvent(&track);
}

// Counts over the whole log, so the numbers add up through a test until it clears Log.
long LeavesOf(const RecordingWindow& window)
{
    const auto messages = window.Messages();
    return std::count(messages.begin(), messages.end(), WM_MOUSELEAVE);
}

TEST_F(MessageQueueTest, ATrackedWindowIsLeftOnceWhenTheMouseGoesElsewhere)
{
    QWidget top;
    QWidget* left = new QWidget(&top);
    QWidget* right = new QWidget(&top);
    RecordingWindow a(left), b(right);
    // Only a mouse move or click elsewhere shows that the pointer has left. Keys and wheel turns
    // can go to a window the pointer is not over, so they count for nothing. The window's own
    // frame counts as elsewhere.
    const struct {
        const char* What;
        HWND To;
        UINT Msg;
        long Leaves;
    } cases[] = {{"a move over it", a.Wnd, WM_MOUSEMOVE, 0},
                 {"a click on it", a.Wnd, WM_LBUTTONDOWN, 0},
                 {"a key for another", b.Wnd, WM_KEYDOWN, 0},
                 {"a wheel turn for another", b.Wnd, WM_MOUSEWHEEL, 0},
                 {"a move over another", b.Wnd, WM_MOUSEMOVE, 1},
                 {"a click on another", b.Wnd, WM_RBUTTONDOWN, 1},
                 {"a move over its frame", a.Wnd, WM_NCMOUSEMOVE, 1}};
    for (const auto& c : cases) {
        a.Log.clear();
        ASSERT_TRUE(TrackLeaving(a.Wnd));
        PostInputMessage(InputMessage(c.To, c.Msg));
        DrainQueue();
        EXPECT_EQ(LeavesOf(a), c.Leaves) << c.What;
        // Ends tracking that a case with no leave left running, so it cannot spill into the next.
        // It succeeds as well when the leave has already ended the tracking.
        ASSERT_TRUE(TrackLeaving(a.Wnd, TME_CANCEL | TME_LEAVE));
    }

    // Told once, then no longer tracked.
    a.Log.clear();
    TrackLeaving(a.Wnd);
    PostInputMessage(InputMessage(b.Wnd, WM_MOUSEMOVE));
    PostInputMessage(InputMessage(b.Wnd, WM_MOUSEMOVE));
    DrainQueue();
    EXPECT_EQ(LeavesOf(a), 1);
    // Cancelled: nothing.
    TrackLeaving(a.Wnd);
    TrackLeaving(a.Wnd, TME_CANCEL | TME_LEAVE);
    PostInputMessage(InputMessage(b.Wnd, WM_MOUSEMOVE));
    DrainQueue();
    EXPECT_EQ(LeavesOf(a), 1);
    // A cancel for another window leaves the tracking alone.
    TrackLeaving(a.Wnd);
    TrackLeaving(b.Wnd, TME_CANCEL | TME_LEAVE);
    PostInputMessage(InputMessage(b.Wnd, WM_MOUSEMOVE));
    DrainQueue();
    EXPECT_EQ(LeavesOf(a), 2);
    // Tracking another window leaves the one tracked before.
    TrackLeaving(a.Wnd);
    // No mouse message is needed here: the new request itself ends the tracking of a and tells it
    // so.
    TrackLeaving(b.Wnd);
    DrainQueue();
    EXPECT_EQ(LeavesOf(a), 3);
    EXPECT_EQ(LeavesOf(b), 0);
    TrackLeaving(b.Wnd, TME_CANCEL | TME_LEAVE);

    EXPECT_FALSE(TrackLeaving(a.Wnd, TME_LEAVE | 0x1)); // hover is not tracked
    EXPECT_FALSE(TrackLeaving(nullptr));
}

TEST_F(MessageQueueTest, ATrackedWindowIsLeftWhenThePointerLeavesItsWidget)
{
    QWidget top;
    QWidget* left = new QWidget(&top);
    QWidget* right = new QWidget(&top);
    RecordingWindow a(left), b(right);
    ASSERT_TRUE(TrackLeaving(a.Wnd));
    QEvent leave(QEvent::Leave);
    // Leaving the widget of a window that is not tracked must not end the tracking of another.
    QCoreApplication::sendEvent(right, &leave);
    DrainQueue();
    EXPECT_EQ(LeavesOf(a), 0);
    QCoreApplication::sendEvent(left, &leave);
    // The second Leave finds the tracking already ended, so a is told once.
    QCoreApplication::sendEvent(left, &leave);
    DrainQueue();
    EXPECT_EQ(LeavesOf(a), 1);
    // After a cancel the widget's leaving says nothing.
    ASSERT_TRUE(TrackLeaving(a.Wnd));
    ASSERT_TRUE(TrackLeaving(a.Wnd, TME_CANCEL | TME_LEAVE));
    QCoreApplication::sendEvent(left, &leave);
    DrainQueue();
    EXPECT_EQ(LeavesOf(a), 1);
}

// The counterpart of LeavesOf for frame tracking, adding up over the log in the same way.
long FrameLeavesOf(const RecordingWindow& window)
{
    const auto messages = window.Messages();
    return std::count(messages.begin(), messages.end(), WM_NCMOUSELEAVE);
}

TEST_F(MessageQueueTest, AWindowTrackedByItsFrameIsLeftOnceTheMouseIsOffTheFrame)
{
    QWidget top;
    QWidget* left = new QWidget(&top);
    QWidget* right = new QWidget(&top);
    new QWidget(left); // a child window's widget is no leave watcher

    RecordingWindow a(left), b(right);
    // The client table turned round: moves and presses on the window's own frame keep the
    // tracking, and a move into its client area ends it.
    const struct {
        const char* What;
        HWND To;
        UINT Msg;
        long FrameLeaves;
    } cases[] = {{"a move over its frame", a.Wnd, WM_NCMOUSEMOVE, 0},
                 {"a press on its frame", a.Wnd, WM_NCLBUTTONDOWN, 0},
                 {"a key for another", b.Wnd, WM_KEYDOWN, 0},
                 {"a wheel turn for another", b.Wnd, WM_MOUSEWHEEL, 0},
                 {"a move into its client area", a.Wnd, WM_MOUSEMOVE, 1},
                 {"a move over another's frame", b.Wnd, WM_NCMOUSEMOVE, 1},
                 {"a click on another", b.Wnd, WM_LBUTTONDOWN, 1}};
    for (const auto& c : cases) {
        a.Log.clear();
        ASSERT_TRUE(TrackLeaving(a.Wnd, TME_LEAVE | TME_NONCLIENT));
        PostInputMessage(InputMessage(c.To, c.Msg));
        DrainQueue();
        EXPECT_EQ(FrameLeavesOf(a), c.FrameLeaves) << c.What;
        // Tracking the frame alone must not bring the client area's WM_MOUSELEAVE as well.
        EXPECT_EQ(LeavesOf(a), 0) << c.What;
        ASSERT_TRUE(TrackLeaving(a.Wnd, TME_CANCEL | TME_LEAVE | TME_NONCLIENT));
    }

    // The frame and the client area are tracked side by side: a move from the client area onto
    // the frame leaves the one and keeps the other.
    a.Log.clear();
    ASSERT_TRUE(TrackLeaving(a.Wnd));
    ASSERT_TRUE(TrackLeaving(a.Wnd, TME_LEAVE | TME_NONCLIENT));
    PostInputMessage(InputMessage(a.Wnd, WM_NCMOUSEMOVE));
    DrainQueue();
    EXPECT_EQ(LeavesOf(a), 1);
    EXPECT_EQ(FrameLeavesOf(a), 0);
    // A cancel of the client tracking leaves the frame's alone; the widget's leaving ends it.
    TrackLeaving(a.Wnd, TME_CANCEL | TME_LEAVE);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(left, &leave);
    QCoreApplication::sendEvent(left, &leave);
    DrainQueue();
    EXPECT_EQ(FrameLeavesOf(a), 1);
    EXPECT_EQ(LeavesOf(a), 1);
    // Tracking another window's frame leaves the one tracked before.
    TrackLeaving(a.Wnd, TME_LEAVE | TME_NONCLIENT);
    // As with client tracking, the new request ends the old one, so a goes from 1 to 2 without a
    // mouse message.
    TrackLeaving(b.Wnd, TME_LEAVE | TME_NONCLIENT);
    DrainQueue();
    EXPECT_EQ(FrameLeavesOf(a), 2);
    TrackLeaving(b.Wnd, TME_CANCEL | TME_LEAVE | TME_NONCLIENT);
    EXPECT_EQ(FrameLeavesOf(b), 0);
}

TEST_F(MessageQueueTest, FocusMessagesAreSentInsideSetFocus)
{
    RecordingWindow a, b, c;
    SetFocus(a.Wnd);
    SetFocus(b.Wnd);
    // Nothing was drained in between, so the messages must have come during the SetFocus calls
    // themselves.
    ASSERT_EQ(a.Messages(), (std::vector<UINT>{WM_SETFOCUS, WM_KILLFOCUS}));
    // WM_KILLFOCUS names the window that gains the focus, WM_SETFOCUS the one that loses it.
    EXPECT_EQ(HWND(a.Log.back().WParam), b.Wnd);
    EXPECT_EQ(HWND(b.Log.back().WParam), a.Wnd);
    EXPECT_EQ(GetFocus(), b.Wnd);

    // A handler of WM_KILLFOCUS that moves the focus elsewhere wins over the move under way.
    b.Handler = [&](TMessage& m) {
        if (m.Msg == WM_KILLFOCUS)
            SetFocus(c.Wnd);
    };
    // The focus goes from b towards a, but b's handler sends it to c on the way. The outer call
    // must not put it on a afterwards.
    SetFocus(a.Wnd);
    EXPECT_EQ(GetFocus(), c.Wnd);
    // The last word a got is that it has no focus, so it cannot take itself for the holder.
    EXPECT_EQ(a.Messages().back(), WM_KILLFOCUS);
    EXPECT_EQ(c.Messages(), std::vector<UINT>{WM_SETFOCUS});
    SetFocus(nullptr);
}

TEST_F(MessageQueueTest, AnExceptionInAHandlerStopsAtTheDispatchBoundary)
{
    std::vector<QString> reported;
    SetDispatchExceptionHandler([&](const std::exception& e) { reported.push_back(e.what()); });
    RecordingWindow window;
    window.Handler = [](TMessage& m) {
        if (m.Msg == WM_USER)
            throw EConvertError(QStringLiteral("bad value"));
    };
    PostMessage(window.Wnd, WM_USER, 0, 0);
    PostMessage(window.Wnd, WM_USER + 1, 0, 0);
    // The second message arrives although the first one threw: an exception ends the handling of
    // its own message, not the loop.
    EXPECT_EQ(DrainQueue(), (std::vector<UINT>{WM_USER, WM_USER + 1}));
    // A send is such a boundary too: the sender gets 0 instead of the exception, and the report is
    // the second "bad value".
    EXPECT_EQ(SendMessage(window.Wnd, WM_USER, 0, 0), 0);
    // The installed handler refers to the local list, so it has to be removed before the test
    // returns.
    SetDispatchExceptionHandler(nullptr);
    EXPECT_EQ(reported, (std::vector<QString>{"bad value", "bad value"}));
}

TEST_F(MessageQueueTest, QtSidePumpHandlesTheQueueWhenNoLoopOfOursReads)
{
    RecordingWindow window;
    // Nothing of ours runs: Qt's own processing dispatches the posted message.
    PostMessage(window.Wnd, WM_USER + 1, 0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Messages(), std::vector<UINT>{WM_USER + 1});

    // A handler dispatched by our loop opens a Qt loop of its own: our messages still arrive.
    QEventLoop nested;
    window.Handler = [&](TMessage& m) {
        if (m.Msg == WM_USER + 2) {
            PostMessage(window.Wnd, WM_USER + 3, 0, 0);
            // A way out if the inner message never arrives: the loop then ends after 5 s and the
            // log check fails, rather than the test hanging.
            QTimer::singleShot(5000, &nested, &QEventLoop::quit);
            nested.exec();
        } else if (m.Msg == WM_USER + 3) {
            nested.quit();
        }
    };
    PostMessage(window.Wnd, WM_USER + 2, 0, 0);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    DispatchMessage(&m);
    EXPECT_EQ(window.Messages(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
}

TEST_F(MessageQueueTest, QuitIsLeftForOurLoopsByTheQtSidePump)
{
    PostQuitMessage(9);
    QCoreApplication::processEvents();
    MSG m;
    // GetMessage returns FALSE for WM_QUIT alone, and its WPARAM is the exit code given to
    // PostQuitMessage, here 9.
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 9u);
}

// A quit waiting while a handler's own Qt loop runs (a message box left open by the main window's
// close) lets that loop sleep: nothing wakes it again and again for a pump that leaves the quit.
TEST_F(MessageQueueTest, AWaitingQuitLetsANestedQtLoopSleep)
{
    RecordingWindow window;
    int sleeps = 0;
    QEventLoop nested;
    window.Handler = [&](TMessage& m) {
        if (m.Msg != WM_USER)
            return;
        PostQuitMessage(0);
        // The dispatcher signals aboutToBlock each time it is going to sleep, so a loop woken
        // again and again for the quit would count up quickly.
        const QMetaObject::Connection counting =
            QObject::connect(QAbstractEventDispatcher::instance(),
                             &QAbstractEventDispatcher::aboutToBlock, [&] { ++sleeps; });
        QTimer::singleShot(200, &nested, &QEventLoop::quit);
        nested.exec();
        QObject::disconnect(counting);
    };
    PostMessage(window.Wnd, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    DispatchMessage(&m);
    // Some wake-ups within the 200 ms are normal, so the limit leaves room for them and is not an
    // exact count.
    EXPECT_LT(sleeps, 20);
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0)) << "the quit is left for our loop";
}

TEST_F(MessageQueueTest, AScriptDrivesAWaitingLoopAndFailsWhenItRunsOut)
{
    RecordingWindow window;
    TMessageScript script;
    // The middle step queues no message, so the second GetMessage has to go past it to the next
    // post.
    script.Post(window.Wnd, WM_USER + 1)
        .Then([&] { FClock.Advance(0); })
        .Post(window.Wnd, WM_USER + 2);
    MSG m;
    for (UINT expected : {WM_USER + 1, WM_USER + 2}) {
        ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
        EXPECT_EQ(m.message, expected);
    }
    // A third wait has no step left and nothing else to wake it, so it throws where it would
    // otherwise block for ever.
    EXPECT_THROW(GetMessage(&m, nullptr, 0, 0), EMessageScriptExhausted);
}

TEST_F(MessageQueueTest, TheOutermostWaitRunsDeferredDeletes)
{
    // QPointer becomes null when its object is deleted, so it can be asked without touching freed
    // memory.
    QPointer<QObject> doomed = new QObject;
    doomed->deleteLater();
    QCoreApplication::processEvents();
    ASSERT_FALSE(doomed.isNull()) << "Qt alone keeps it: no event loop runs";
    RecordingWindow window;
    TMessageScript script;
    script.Post(window.Wnd, WM_USER);
    MSG m;
    // The scripted message ends the wait, and by the time it is returned the deferred delete must
    // have run.
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_TRUE(doomed.isNull());
}

TEST_F(MessageQueueTest, APostFromAnotherThreadWakesAWaitingLoop)
{
    RecordingWindow window;
    // The thread gets a copy of the handle and does not touch the window's object. Its post may
    // come before or after the wait begins; GetMessage has to return either way.
    std::thread poster([wnd = window.Wnd] { PostMessage(wnd, WM_USER + 5, 0, 0); });
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 5);
    poster.join();

    // A send from another thread waits for this thread to answer.
    window.Handler = [](TMessage& msg) { msg.Result = 77; };
    EXPECT_EQ(AnswerToASendFromAnotherThread(window.Wnd), 77);
}

TEST_F(MessageQueueTest, AReceiverMayPostBeforeItAnswersASendFromAnotherThread)
{
    // Declared first and so destroyed last, which keeps the guard up while the window is taken
    // down.
    Watchdog watchdog;
    RecordingWindow window;
    window.Handler = [&](TMessage& msg) {
        if (msg.Msg != WM_USER)
            return;
        // Both posts happen while the sender is still blocked on its answer, one to a window and
        // one to the thread itself. Neither may wait for something the send holds.
        PostMessage(window.Wnd, WM_USER + 1, 0, 0);
        PostMessage(nullptr, WM_NULL, 0, 0);
        msg.Result = 77;
    };
    EXPECT_EQ(AnswerToASendFromAnotherThread(window.Wnd), 77);
    DrainQueue();
    // WM_NULL was posted to no window, so it does not appear in the log.
    EXPECT_EQ(window.Messages(), (std::vector<UINT>{WM_USER, WM_USER + 1}));
}

TEST_F(MessageQueueTest, ASendToAThreadThatEndsUnansweredReturnsZero)
{
    Watchdog watchdog;
    // Carries the handle out of the receiver thread and, by no longer being null, tells that the
    // window exists.
    std::atomic<HWND> wnd{nullptr};
    std::thread receiver([&] {
        HWND own = CreateWindowHandle([](HWND, TMessage& m) { m.Result = 77; }, nullptr);
        wnd = own;
        // Ends without ever reading its queue: the send waiting there is dropped with it.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        DestroyWindow(own);
    });
    while (!wnd)
        std::this_thread::yield();
    // The procedure would answer 77, so 0 shows that the send was released without being handled.
    EXPECT_EQ(SendMessage(wnd, WM_USER, 0, 0), 0);
    receiver.join();
}

// Timers on the real clock, where one Qt timer wakes the queue when the earliest falls due.
class RealClockTimerTest : public ::testing::Test {
protected:
    void SetUp() override { DrainQueue(); }
    void TearDown() override { DrainQueue(); }
    // As a member it starts before SetUp and ends after TearDown, so draining the queue is guarded
    // too.
    Watchdog FWatchdog;
};

const HWND OnlyThreadMessages = reinterpret_cast<HWND>(-1);

// Waits on the queue until a thread timer is due, leaving its tick untaken.
void WaitUntilAThreadTimerIsDue()
{
    MSG m;
    // PM_NOREMOVE leaves the tick in place. WaitMessage may return for other messages, so the
    // queue is looked at again each time. The due tick of any thread timer ends the loop, not just
    // the caller's.
    while (!PeekMessage(&m, OnlyThreadMessages, WM_TIMER, WM_TIMER, PM_NOREMOVE | PM_NOYIELD))
        WaitMessage();
}

// A short pause as a handler makes it: a thread timer of its own wakes the loop and is killed once
// the loop is awake, its tick never taken; with ReArm it is set again once before that.
void PauseOnAThreadTimerOfItsOwn(bool ReArm)
{
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
    WaitUntilAThreadTimerIsDue();
    if (ReArm) {
        // The id of a living thread timer sets that same timer again, now for 30 ms, so the one
        // KillTimer below is enough.
        SetTimer(nullptr, timer, 30, nullptr);
        WaitUntilAThreadTimerIsDue();
    }
    // The tick is due but untaken, so the wake-up it caused is used while no message was removed.
    // Other timers must still get theirs.
    KillTimer(nullptr, timer);
}

TEST_F(RealClockTimerTest, ATimerKilledUntakenInANestedLoopOrModalBoxLeavesTheOthersAwake)
{
    for (const bool modalBox : {false, true}) {
        for (const bool reArm : {false, true}) {
            SCOPED_TRACE(testing::Message() << (modalBox ? "modal box" : "nested loop")
                                            << (reArm ? ", re-armed" : ""));
            RecordingWindow window;
            window.Handler = [&](TMessage& m) {
                if (m.Msg != WM_USER)
                    return;
                if (!modalBox) {
                    PauseOnAThreadTimerOfItsOwn(reArm);
                    return;
                }
                QDialog box;
                // Runs once the box's own loop is going, so the pause takes place inside the modal
                // loop and then closes the box.
                QTimer::singleShot(0, &box, [&] {
                    PauseOnAThreadTimerOfItsOwn(reArm);
                    box.accept();
                });
                box.exec();
            };
            // 150 ms is meant to outlast the pause of 20, or 20 + 30 when re-armed, so this timer
            // is still to come when the inner one is killed.
            const UINT_PTR outer = SetTimer(nullptr, 0, 150, nullptr);
            PostMessage(window.Wnd, WM_USER, 0, 0);
            // Hangs (and the watchdog ends the program) when nothing wakes the queue for it.
            MSG m;
            // Ends on the outer timer's tick, known by its id and by having no window, or on a
            // quit, which the check after the loop would then report.
            while (GetMessage(&m, nullptr, 0, 0) &&
                   !(m.message == WM_TIMER && !m.hwnd && m.wParam == outer))
                DispatchMessage(&m);
            EXPECT_EQ(m.message, UINT(WM_TIMER));
            // The tick leaves the timer running, so it is killed here to keep it out of the next
            // round.
            KillTimer(nullptr, outer);
        }
    }
}

} // namespace
