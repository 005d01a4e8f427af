#include "platform/winapi/capture.h"

#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"

#include <QEvent>
#include <QWidget>
#include <utility>

namespace {
thread_local HWND Capture = nullptr;
thread_local HWND Tracked = nullptr;

void EndTracking()
{
    if (HWND left = std::exchange(Tracked, nullptr))
        PostMessage(left, WM_MOUSELEAVE, 0, 0);
}

// Ends the tracking when the pointer leaves the tracked window's widget. Made once per widget and
// kept with it.
class LeaveWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Leave && Tracked && WindowWidget(Tracked) == Watched)
            EndTracking();
        return false;
    }
};

void WatchForLeaving(QWidget* Widget)
{
    if (Widget && !Widget->findChild<LeaveWatcher*>(QString(), Qt::FindDirectChildrenOnly))
        Widget->installEventFilter(new LeaveWatcher(Widget));
}

} // namespace

HWND GetCapture()
{
    return Capture;
}

HWND SetCapture(HWND Wnd)
{
    HWND old = Capture;
    if (Wnd == old)
        return old;
    Capture = IsWindow(Wnd) ? Wnd : nullptr;
    if (old)
        SendMessage(old, WM_CAPTURECHANGED, 0, LPARAM(Capture));
    return old;
}

BOOL ReleaseCapture()
{
    SetCapture(nullptr);
    return TRUE;
}

void CancelMode()
{
    if (Capture)
        SendMessage(Capture, WM_CANCELMODE, 0, 0);
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* EventTrack)
{
    if (!EventTrack || !IsWindow(EventTrack->hwndTrack))
        return FALSE;
    HWND wnd = EventTrack->hwndTrack;
    if (EventTrack->dwFlags == (TME_CANCEL | TME_LEAVE)) {
        if (Tracked == wnd)
            Tracked = nullptr;
        return TRUE;
    }
    if (EventTrack->dwFlags != TME_LEAVE || GetWindowThreadProcessId(wnd) != GetCurrentThreadId())
        return FALSE;
    if (Tracked != wnd)
        EndTracking();
    Tracked = wnd;
    WatchForLeaving(WindowWidget(wnd));
    return TRUE;
}

namespace detail {

void ForgetCapture(HWND Wnd)
{
    if (Capture == Wnd)
        Capture = nullptr;
}

void MouseMessageFor(HWND Wnd)
{
    if (Tracked && Tracked != Wnd)
        EndTracking();
}

} // namespace detail
