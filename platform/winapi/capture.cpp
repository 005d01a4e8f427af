#include "platform/winapi/capture.h"

#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace {
thread_local HWND Capture = nullptr;

// One tracked window for leaving its client area and one for leaving its frame, each told by its
// own message.
struct LeaveTracking {
    HWND Wnd = nullptr;
    UINT LeaveMessage = 0;
};
thread_local LeaveTracking ClientTracking{nullptr, WM_MOUSELEAVE};
thread_local LeaveTracking FrameTracking{nullptr, WM_NCMOUSELEAVE};

void EndTracking(LeaveTracking& Tracking)
{
    if (HWND left = std::exchange(Tracking.Wnd, nullptr))
        PostMessage(left, Tracking.LeaveMessage, 0, 0);
}

// Ends the tracking when the pointer leaves the tracked window's widget. Made once per widget and
// kept with it.
class LeaveWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Leave)
            for (LeaveTracking* tracking : {&ClientTracking, &FrameTracking})
                if (tracking->Wnd && WindowWidget(tracking->Wnd) == Watched)
                    EndTracking(*tracking);
        return false;
    }
};

void WatchForLeaving(QWidget* Widget)
{
    // Looked for by its C++ type: the watcher has no meta-object of its own, so findChild would
    // take any child (a child window's widget) for it.
    if (!Widget)
        return;
    const QObjectList& children = Widget->children();
    if (std::none_of(children.begin(), children.end(),
                     [](const QObject* Child) { return dynamic_cast<const LeaveWatcher*>(Child); }))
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
    LeaveTracking& tracking =
        (EventTrack->dwFlags & TME_NONCLIENT) ? FrameTracking : ClientTracking;
    const DWORD flags = EventTrack->dwFlags & ~DWORD(TME_NONCLIENT);
    if (flags == (TME_CANCEL | TME_LEAVE)) {
        if (tracking.Wnd == wnd)
            tracking.Wnd = nullptr;
        return TRUE;
    }
    if (flags != TME_LEAVE || GetWindowThreadProcessId(wnd) != GetCurrentThreadId())
        return FALSE;
    if (tracking.Wnd != wnd)
        EndTracking(tracking);
    tracking.Wnd = wnd;
    WatchForLeaving(WindowWidget(wnd));
    return TRUE;
}

namespace detail {

void ForgetCapture(HWND Wnd)
{
    if (Capture == Wnd)
        Capture = nullptr;
}

void MouseMessageFor(HWND Wnd, bool NonClient)
{
    if (ClientTracking.Wnd && (NonClient || ClientTracking.Wnd != Wnd))
        EndTracking(ClientTracking);
    if (FrameTracking.Wnd && (!NonClient || FrameTracking.Wnd != Wnd))
        EndTracking(FrameTracking);
}

} // namespace detail
