#include "platform/winapi/message_queue.h"

#include "platform/rtl/clock.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/hooks.h"
#include "platform/winapi/keyboard.h"
#include "platform/winapi/timers.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QtDebug>
#include <atomic>
#include <deque>
#include <future>
#include <map>
#include <mutex>

namespace {

const QEvent::Type PumpEvent = QEvent::Type(QEvent::User + 0x4C54);
constexpr int MessagesPerPumpStep = 256;
constexpr int PeeksBetweenYields = 32;
const HWND ThreadMessagesOnly = reinterpret_cast<HWND>(-1);

std::atomic<DWORD> LastThreadId{0};
thread_local DWORD ThisThreadId = 0;

// Constructed on first use: the application installs its handlers while the program's statics
// are being initialised.
TQueueMessageHandler& MessageHandler()
{
    static TQueueMessageHandler handler;
    return handler;
}
TIdleWaitHook& IdleWaitHook()
{
    static TIdleWaitHook hook;
    return hook;
}
TExceptionHandler& ExceptionHandler()
{
    static TExceptionHandler handler;
    return handler;
}

bool IsMouseMessage(UINT msg)
{
    return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST;
}

bool InRange(UINT msg, UINT min, UINT max)
{
    return (min == 0 && max == 0) || (msg >= min && msg <= max);
}

bool MatchesWindow(HWND msgWnd, HWND filter)
{
    if (!filter)
        return true;
    if (filter == ThreadMessagesOnly)
        return msgWnd == nullptr;
    return msgWnd == filter;
}

bool Matches(const MSG& m, HWND wnd, UINT min, UINT max)
{
    if (m.message == WM_QUIT)
        return !wnd || wnd == ThreadMessagesOnly;
    return MatchesWindow(m.hwnd, wnd) && InRange(m.message, min, max);
}

bool IsNonClientMouseMessage(UINT msg)
{
    return msg >= WM_NCMOUSEMOVE && msg <= WM_NCLBUTTONDBLCLK;
}

// Redirects a mouse message to the window that holds the capture, in its client coordinates. The
// holder gets client messages wherever the mouse is, over its own frame too: a drag released over
// a scroll bar still ends.
void ApplyCapture(MSG& m)
{
    HWND capture = GetCapture();
    const bool nonClient = IsNonClientMouseMessage(m.message);
    if (!capture || (!IsMouseMessage(m.message) && !nonClient) || m.message == WM_MOUSEWHEEL ||
        (capture == m.hwnd && !nonClient))
        return;
    if (nonClient) {
        m.message += WM_MOUSEMOVE - WM_NCMOUSEMOVE;
        auto* mouse = dynamic_cast<QMouseEvent*>(m.QtEvent.get());
        m.wParam = mouse ? MouseKeysFromQt(mouse->buttons(), mouse->modifiers()) : 0;
    }
    TPoint p = m.pt;
    ScreenToClient(capture, &p);
    m.hwnd = capture;
    m.lParam = PointToLParam(p);
}

// Leave tracking follows the pointer by the mouse messages handed out. A wheel turn says nothing
// of where the pointer is.
void NoteMouseTarget(const MSG& m)
{
    if (IsNonClientMouseMessage(m.message))
        detail::MouseMessageFor(m.hwnd, true);
    else if (IsMouseMessage(m.message) && m.message != WM_MOUSEWHEEL)
        detail::MouseMessageFor(m.hwnd, false);
}

HWND RootWindow(HWND Wnd)
{
    while (HWND parent = GetParent(Wnd))
        Wnd = parent;
    return Wnd;
}

// A key belongs to the window that has the focus when the key is read, not when it was typed:
// a key that moves the focus (a grid showing its editor at the first character) takes the keys
// typed after it along, within the same top-level window.
void ApplyFocus(MSG& m)
{
    if (m.message < WM_KEYFIRST || m.message > WM_KEYLAST || !m.hwnd)
        return;
    HWND focus = GetFocus();
    if (focus && focus != m.hwnd && RootWindow(focus) == RootWindow(m.hwnd))
        m.hwnd = focus;
}

class ThreadQueue;

// Lives in the queue's thread and receives the wake-up events posted to it.
class QueuePump : public QObject {
public:
    explicit QueuePump(ThreadQueue& queue) : FQueue(queue) {}
    bool event(QEvent* e) override;

private:
    ThreadQueue& FQueue;
};

class ThreadQueue {
public:
    ThreadQueue();
    ~ThreadQueue();

    DWORD Id() const { return FId; }
    QueuePump* Pump() { return &FPump; }

    void Post(MSG m, bool input)
    {
        {
            std::lock_guard lock(FMutex);
            (input ? FInput : FPosted).push_back(std::move(m));
        }
        Arm();
    }
    void PostQuit(int code)
    {
        {
            std::lock_guard lock(FMutex);
            FQuitPending = true;
            FQuitCode = code;
        }
        Arm();
    }

    // Finds the next message that passes the filters, in priority order.
    bool Take(MSG& out, HWND wnd, UINT min, UINT max, bool remove, bool allowQuit = true)
    {
        {
            std::lock_guard lock(FMutex);
            if (TakeFrom(FPosted, out, wnd, min, max, remove))
                return true;
            if (TakeFrom(FInput, out, wnd, min, max, remove)) {
                if (remove) {
                    ApplyCapture(out);
                    ApplyFocus(out);
                }
                return true;
            }
            if (FQuitPending && allowQuit && (!wnd || wnd == ThreadMessagesOnly)) {
                out = MSG();
                out.message = WM_QUIT;
                out.wParam = WPARAM(FQuitCode);
                out.time = GetTickCount();
                FQuitPending = FQuitPending && !remove;
                return true;
            }
        }
        if (InRange(WM_PAINT, min, max) && wnd != ThreadMessagesOnly) {
            HWND dirty =
                wnd ? (GetUpdateRect(wnd, nullptr, FALSE) ? wnd : nullptr) : FirstWindowToPaint();
            if (dirty) {
                out = MSG();
                out.hwnd = dirty;
                out.message = WM_PAINT;
                out.time = GetTickCount();
                return true;
            }
        }
        return InRange(WM_TIMER, min, max) && detail::TakeDueTimer(wnd, remove, out);
    }

    bool HasAnything()
    {
        {
            std::lock_guard lock(FMutex);
            if (!FPosted.empty() || !FInput.empty() || FQuitPending)
                return true;
        }
        return FirstWindowToPaint() || detail::HasDueTimer();
    }

    // What the Qt-side pump would handle: a quit waits for a loop of ours.
    bool HasMessagesToPump()
    {
        std::lock_guard lock(FMutex);
        return !FPosted.empty() || !FInput.empty();
    }

    // Asks the Qt side to look at the queue soon (once until it has looked).
    void Arm()
    {
        if (!FArmed.exchange(true))
            QCoreApplication::postEvent(&FPump, new QEvent(PumpEvent));
    }

    // Posted messages come before anything Qt could add, so while they wait, Qt gets its turn
    // only every so often: letting it run costs microseconds, and a burst of posts should not pay
    // that per message.
    bool ShouldYield()
    {
        bool postedWaiting;
        {
            std::lock_guard lock(FMutex);
            postedWaiting = !FPosted.empty();
        }
        if (!postedWaiting || ++FYieldsSkipped >= PeeksBetweenYields) {
            FYieldsSkipped = 0;
            return true;
        }
        return false;
    }

    // A Qt loop opened inside one of our handlers (a message box) pumps the queue whenever it is
    // about to sleep; arming then, rather than on every entry into a handler, keeps dispatching
    // cheap. A pending quit does not arm it: the pump leaves the quit for a loop of ours, so the
    // Qt loop would wake at once, again and again, while the quit waits.
    void WatchNestedLoops()
    {
        if (FWatchingLoops)
            return;
        auto* dispatcher = QAbstractEventDispatcher::instance();
        if (!dispatcher)
            return;
        FWatchingLoops = true;
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &FPump, [this] {
            if (FReaders == 0 && HasMessagesToPump())
                Arm();
        });
    }

    // Lets Qt deliver its events (input from the hosts arrives here) while counting as a reader.
    void LetQtRun(QEventLoop::ProcessEventsFlags flags)
    {
        ++FReaders;
        struct Leave {
            int& readers;
            ~Leave() { --readers; }
        } leave{FReaders};
        QCoreApplication::processEvents(flags);
    }

    // The Qt side: when no loop of ours reads the queue, handle what is waiting.
    void PumpStep()
    {
        FArmed = false;
        if (FReaders > 0)
            return;
        MSG m;
        for (int i = 0; i < MessagesPerPumpStep; ++i) {
            // Only a loop of ours ends on a quit; it stays for the next one.
            if (!TakeForHandling(m, nullptr, 0, 0, PM_REMOVE, false))
                return;
            HandleQueued(m);
        }
        Arm();
    }

    // Takes a message the way PeekMessage returns it: after the get-message hooks, and with the
    // keyboard state brought up to date when it is removed.
    bool TakeForHandling(MSG& m, HWND wnd, UINT min, UINT max, UINT flags, bool allowQuit)
    {
        bool remove = flags & PM_REMOVE;
        if (!Take(m, wnd, min, max, remove, allowQuit))
            return false;
        detail::CallGetMessageHooks(remove, &m);
        if (remove) {
            detail::RecordInput(m);
            NoteMouseTarget(m);
            FLast = m;
        }
        return true;
    }

    static void HandleQueued(MSG& m)
    {
        if (MessageHandler()) {
            MessageHandler()(m);
            return;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }

    int FReaders = 0;
    int FWaitDepth = 0;
    MSG FLast;

private:
    static bool TakeFrom(std::deque<MSG>& queue, MSG& out, HWND wnd, UINT min, UINT max,
                         bool remove)
    {
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (!Matches(*it, wnd, min, max))
                continue;
            if (remove) {
                out = std::move(*it);
                queue.erase(it);
            } else {
                out = *it;
            }
            return true;
        }
        return false;
    }

    DWORD FId;
    QueuePump FPump;
    std::mutex FMutex;
    std::deque<MSG> FPosted;
    std::deque<MSG> FInput;
    bool FQuitPending = false;
    int FQuitCode = 0;
    std::atomic<bool> FArmed{false};
    bool FWatchingLoops = false;
    int FYieldsSkipped = 0;
};

bool QueuePump::event(QEvent* e)
{
    if (e->type() != PumpEvent)
        return QObject::event(e);
    FQueue.PumpStep();
    return true;
}

// Queues by thread id, for posts from other threads.
class QueueRegistry {
public:
    void Add(ThreadQueue* queue)
    {
        std::lock_guard lock(FMutex);
        FQueues[queue->Id()] = queue;
    }
    void Remove(DWORD id)
    {
        std::lock_guard lock(FMutex);
        FQueues.erase(id);
    }
    // Runs action with the queue while it cannot go away; false when there is none.
    template <class Action> bool With(DWORD id, Action action)
    {
        std::lock_guard lock(FMutex);
        auto it = FQueues.find(id);
        if (it == FQueues.end())
            return false;
        action(*it->second);
        return true;
    }

private:
    std::mutex FMutex;
    std::map<DWORD, ThreadQueue*> FQueues;
};

QueueRegistry& Registry()
{
    static QueueRegistry registry;
    return registry;
}

ThreadQueue::ThreadQueue() : FId(++LastThreadId), FPump(*this)
{
    Registry().Add(this);
}
ThreadQueue::~ThreadQueue()
{
    Registry().Remove(FId);
}

ThreadQueue& CurrentQueue()
{
    thread_local ThreadQueue queue;
    return queue;
}

// Entering a handler: our loops are not reading while it runs, and anything already queued must
// still be handled if the handler opens a Qt loop of its own.
class HandlerScope {
public:
    HandlerScope() : FQueue(CurrentQueue()), FSavedReaders(FQueue.FReaders)
    {
        FQueue.FReaders = 0;
        FQueue.WatchNestedLoops();
    }
    ~HandlerScope() { FQueue.FReaders = FSavedReaders; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    ThreadQueue& FQueue;
    int FSavedReaders;
};

LRESULT CallInsideHandler(HWND wnd, TMessage& message)
{
    HandlerScope scope;
    try {
        detail::CallWindowProcedure(wnd, message);
    } catch (...) {
        HandleDispatchException();
    }
    return message.Result;
}

MSG MakePosted(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MSG m;
    m.hwnd = wnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    return m;
}

// Runs the send in the window's thread and waits for its answer. The wait happens outside the
// registry's lock: the receiver may post (to its own window, a release for later) before it
// answers, and posting takes that lock. The call owns the only reference to the promise, so a call
// that is dropped unrun (its thread ended) breaks the promise and the wait ends with 0.
LRESULT SendToOtherThread(DWORD thread, HWND wnd, TMessage& message)
{
    auto promise = std::make_shared<std::promise<LRESULT>>();
    std::future<LRESULT> answer = promise->get_future();
    bool queued = Registry().With(thread, [&](ThreadQueue& q) {
        QMetaObject::invokeMethod(q.Pump(), [wnd, &message, promise] {
            // Runs from Qt's event delivery, which an exception must not cross: the sender
            // gets it instead.
            try {
                promise->set_value(SendMessageRecord(wnd, message));
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        });
    });
    promise.reset();
    if (!queued)
        return 0;
    try {
        return answer.get();
    } catch (const std::future_error&) {
        return 0;
    }
}

} // namespace

DWORD GetCurrentThreadId()
{
    if (!ThisThreadId)
        ThisThreadId = CurrentQueue().Id();
    return ThisThreadId;
}

BOOL PostMessage(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (!Wnd)
        return PostThreadMessage(GetCurrentThreadId(), Msg, wParam, lParam);
    DWORD thread = GetWindowThreadProcessId(Wnd);
    MSG m = MakePosted(Wnd, Msg, wParam, lParam);
    return Registry().With(thread, [&](ThreadQueue& q) { q.Post(std::move(m), false); });
}

BOOL PostThreadMessage(DWORD ThreadId, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    MSG m = MakePosted(nullptr, Msg, wParam, lParam);
    return Registry().With(ThreadId, [&](ThreadQueue& q) { q.Post(std::move(m), false); });
}

void PostQuitMessage(int ExitCode)
{
    CurrentQueue().PostQuit(ExitCode);
}

void PostInputMessage(MSG Message)
{
    detail::RecordAsyncInput(Message);
    CurrentQueue().Post(std::move(Message), true);
}

BOOL PeekMessage(MSG* Msg, HWND Wnd, UINT FilterMin, UINT FilterMax, UINT RemoveFlags)
{
    ThreadQueue& queue = CurrentQueue();
    if (!(RemoveFlags & PM_NOYIELD) && queue.ShouldYield())
        queue.LetQtRun(QEventLoop::AllEvents);
    MSG m;
    if (!queue.TakeForHandling(m, Wnd, FilterMin, FilterMax, RemoveFlags, true))
        return FALSE;
    if (Msg)
        *Msg = std::move(m);
    return TRUE;
}

BOOL GetMessage(MSG* Msg, HWND Wnd, UINT FilterMin, UINT FilterMax)
{
    MSG m;
    while (!PeekMessage(&m, Wnd, FilterMin, FilterMax, PM_REMOVE))
        WaitMessage();
    bool quit = m.message == WM_QUIT;
    if (Msg)
        *Msg = std::move(m);
    return quit ? FALSE : TRUE;
}

BOOL WaitMessage()
{
    ThreadQueue& queue = CurrentQueue();
    ++queue.FWaitDepth;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{queue.FWaitDepth};
    for (;;) {
        queue.LetQtRun(QEventLoop::AllEvents);
        if (queue.HasAnything())
            return TRUE;
        if (queue.FWaitDepth == 1) {
            // Objects deleted later must go at some idle moment; only the outermost wait knows
            // that nothing up the stack still uses them.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (queue.HasAnything())
                return TRUE;
        }
        if (IdleWaitHook()) {
            // A script step may post nothing (it sets a modal result, moves a clock): the caller
            // looks at its state again rather than block.
            IdleWaitHook()();
            return TRUE;
        }
        queue.LetQtRun(QEventLoop::WaitForMoreEvents);
        if (queue.HasAnything())
            return TRUE;
    }
}

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    TMessage message;
    message.Msg = Msg;
    message.WParam = wParam;
    message.LParam = lParam;
    return SendMessageRecord(Wnd, message);
}

LRESULT SendMessageRecord(HWND Wnd, TMessage& Message)
{
    DWORD thread = GetWindowThreadProcessId(Wnd);
    if (!thread)
        return 0;
    if (thread != GetCurrentThreadId())
        return SendToOtherThread(thread, Wnd, Message);
    detail::CallCallWndProcHooks(Wnd, Message.Msg, Message.WParam, Message.LParam);
    return CallInsideHandler(Wnd, Message);
}

LRESULT DispatchMessage(const MSG* Msg)
{
    if (!Msg)
        return 0;
    if (Msg->message == WM_TIMER && Msg->lParam) {
        HandlerScope scope;
        try {
            reinterpret_cast<TIMERPROC>(Msg->lParam)(Msg->hwnd, WM_TIMER, Msg->wParam, Msg->time);
        } catch (...) {
            HandleDispatchException();
        }
        return 0;
    }
    TMessage message;
    message.Msg = Msg->message;
    message.WParam = Msg->wParam;
    message.LParam = Msg->lParam;
    message.Queued = Msg;
    LRESULT result = CallInsideHandler(Msg->hwnd, message);
    if (Msg->message == WM_PAINT)
        ValidateRect(Msg->hwnd, nullptr);
    return result;
}

BOOL TranslateMessage(const MSG* Msg)
{
    if (!Msg || (Msg->message != WM_KEYDOWN && Msg->message != WM_SYSKEYDOWN))
        return FALSE;
    QString text;
    if (auto* key = dynamic_cast<QKeyEvent*>(Msg->QtEvent.get()))
        text = key->text();
    if (text.isEmpty())
        text = TextFromVirtualKey(WORD(Msg->wParam));
    if (text.isEmpty())
        return FALSE;
    UINT charMsg = Msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    for (QChar unit : text) {
        MSG c = MakePosted(Msg->hwnd, charMsg, unit.unicode(), Msg->lParam);
        c.pt = Msg->pt;
        c.QtEvent = Msg->QtEvent;
        CurrentQueue().Post(std::move(c), false);
    }
    return TRUE;
}

DWORD GetMessagePos()
{
    const MSG& m = CurrentQueue().FLast;
    return MAKELONG(m.pt.x, m.pt.y);
}

DWORD GetMessageTime()
{
    return CurrentQueue().FLast.time;
}

void SetQueueMessageHandler(TQueueMessageHandler Handler)
{
    MessageHandler() = std::move(Handler);
}

void SetIdleWaitHook(TIdleWaitHook Hook)
{
    IdleWaitHook() = std::move(Hook);
}

void SetDispatchExceptionHandler(TExceptionHandler Handler)
{
    ExceptionHandler() = std::move(Handler);
}

void HandleDispatchException()
{
    try {
        throw;
    } catch (const std::exception& e) {
        if (ExceptionHandler())
            ExceptionHandler()(e);
        else
            qWarning("Unhandled exception in a message handler: %s", e.what());
    } catch (...) {
        qWarning("Unhandled non-standard exception in a message handler");
    }
}

namespace detail {

void WakeQueue(DWORD ThreadId)
{
    Registry().With(ThreadId, [](ThreadQueue& q) { q.Arm(); });
}

} // namespace detail
