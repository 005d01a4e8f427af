#include "platform/winapi/handles.h"

#include "platform/winapi/capture.h"
#include "platform/winapi/hooks.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/timers.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace {

const char* const HandleProperty = "lt_hwnd";

struct WindowRecord {
    TWindowProcedure Procedure;
    QPointer<QWidget> Widget;
    HWND Parent = nullptr;
    DWORD ThreadId = 0;
    // Where the client area starts inside the window; the invalid regions are in window
    // coordinates, what callers give and get in client ones.
    QPoint ClientOrigin;
    QRegion Invalid;
    QRegion Painting;
};

// Handles are only created and destroyed on their own thread; other threads only look up the
// owner thread (to post), hence the lock.
class HandleTable {
public:
    HWND Add(std::shared_ptr<WindowRecord> record)
    {
        std::lock_guard lock(FMutex);
        HWND wnd = reinterpret_cast<HWND>(++FLastId);
        FRecords.emplace(wnd, std::move(record));
        return wnd;
    }
    void Remove(HWND wnd)
    {
        std::lock_guard lock(FMutex);
        FRecords.erase(wnd);
    }
    std::shared_ptr<WindowRecord> Find(HWND wnd) const
    {
        if (!wnd)
            return nullptr;
        std::lock_guard lock(FMutex);
        auto it = FRecords.find(wnd);
        return it == FRecords.end() ? nullptr : it->second;
    }
    std::vector<HWND> Children(HWND parent) const
    {
        std::lock_guard lock(FMutex);
        std::vector<HWND> result;
        for (const auto& [wnd, record] : FRecords)
            if (record->Parent == parent)
                result.push_back(wnd);
        return result;
    }
    HWND FirstInvalid(DWORD threadId) const
    {
        std::lock_guard lock(FMutex);
        for (const auto& [wnd, record] : FRecords)
            if (record->ThreadId == threadId && !record->Invalid.isEmpty())
                return wnd;
        return nullptr;
    }

private:
    mutable std::mutex FMutex;
    quintptr FLastId = 0;
    // Ordered by id, so children come in creation order.
    std::map<HWND, std::shared_ptr<WindowRecord>> FRecords;
};

HandleTable& Handles()
{
    static HandleTable table;
    return table;
}

// Focus and active window, per thread.
thread_local HWND Focus = nullptr;
thread_local HWND ActiveWindow = nullptr;
thread_local int FocusGeneration = 0;

QRect ClientQRect(const std::shared_ptr<WindowRecord>& record)
{
    return record->Widget ? record->Widget->rect() : QRect();
}

// What Invalid covers of the client area, in client coordinates: a whole-window invalidation
// reaches into the frame, which the client starts after.
TRect ClientPart(const QRegion& Invalid, const WindowRecord& Record)
{
    QRect r = Invalid.boundingRect().translated(-Record.ClientOrigin);
    r.setLeft(std::max(0, r.left()));
    r.setTop(std::max(0, r.top()));
    return TRect::FromQRect(r);
}

// A client rectangle in window coordinates, cut to the window first: callers ask for
// "everything" with rectangles as large as an int allows, which must not overflow on the way.
QRect InWindow(const QRect& Client, const std::shared_ptr<WindowRecord>& Record)
{
    const QPoint origin = Record->ClientOrigin;
    return (Client & ClientQRect(Record).translated(-origin)).translated(origin);
}

} // namespace

HWND CreateWindowHandle(TWindowProcedure Procedure, QWidget* Widget, HWND Parent)
{
    auto record = std::make_shared<WindowRecord>();
    record->Procedure = std::move(Procedure);
    record->Widget = Widget;
    record->Parent = IsWindow(Parent) ? Parent : nullptr;
    record->ThreadId = GetCurrentThreadId();
    HWND wnd = Handles().Add(record);
    if (Widget)
        Widget->setProperty(HandleProperty, QVariant::fromValue(quintptr(wnd)));
    return wnd;
}

BOOL DestroyWindow(HWND Wnd)
{
    auto record = Handles().Find(Wnd);
    if (!record)
        return FALSE;
    detail::CallCbtDestroyHooks(Wnd);
    SendMessage(Wnd, WM_DESTROY, 0, 0);
    for (HWND child : Handles().Children(Wnd))
        DestroyWindow(child);
    SendMessage(Wnd, WM_NCDESTROY, 0, 0);
    detail::ForgetCapture(Wnd);
    detail::ForgetFocus(Wnd);
    detail::KillWindowTimers(Wnd);
    if (record->Widget)
        record->Widget->setProperty(HandleProperty, QVariant());
    Handles().Remove(Wnd);
    return TRUE;
}

BOOL IsWindow(HWND Wnd)
{
    return Handles().Find(Wnd) != nullptr;
}

LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    switch (Msg) {
    case WM_CANCELMODE:
        if (GetCapture() == Wnd)
            ReleaseCapture();
        return 0;
    case WM_CLOSE:
        DestroyWindow(Wnd);
        return 0;
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
        return GetParent(Wnd) ? SendMessage(GetParent(Wnd), Msg, wParam, lParam) : 0;
    case WM_RBUTTONUP: {
        // The context menu is asked for once the right button is released.
        TPoint point = LParamToPoint(lParam);
        ClientToScreen(Wnd, &point);
        SendMessage(Wnd, WM_CONTEXTMENU, WPARAM(Wnd), PointToLParam(point));
        return 0;
    }
    case WM_SYSCHAR: {
        // Alt+letter typed in any control opens the menu of the top-level window it sits in.
        HWND root = Wnd;
        while (HWND parent = GetParent(root))
            root = parent;
        return SendMessage(root, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam));
    }
    case WM_NCHITTEST: {
        TRect rect;
        return GetWindowRect(Wnd, &rect) && rect.Contains(LParamToPoint(lParam)) ? HTCLIENT
                                                                                 : HTNOWHERE;
    }
    case WM_PAINT:
        ValidateRect(Wnd, nullptr);
        return 0;
    default:
        return 0;
    }
}

HWND GetParent(HWND Wnd)
{
    auto record = Handles().Find(Wnd);
    return record ? record->Parent : nullptr;
}

HWND SetParent(HWND Wnd, HWND NewParent)
{
    auto record = Handles().Find(Wnd);
    if (!record)
        return nullptr;
    HWND old = record->Parent;
    record->Parent = IsWindow(NewParent) ? NewParent : nullptr;
    return old;
}

BOOL IsChild(HWND Parent, HWND Wnd)
{
    for (HWND p = GetParent(Wnd); p; p = GetParent(p))
        if (p == Parent)
            return TRUE;
    return FALSE;
}

std::vector<HWND> ChildWindows(HWND Wnd)
{
    return Handles().Children(Wnd);
}

QWidget* WindowWidget(HWND Wnd)
{
    auto record = Handles().Find(Wnd);
    return record ? record->Widget.data() : nullptr;
}

HWND WidgetWindow(const QWidget* Widget)
{
    for (const QWidget* w = Widget; w; w = w->parentWidget()) {
        QVariant id = w->property(HandleProperty);
        if (id.isValid())
            return reinterpret_cast<HWND>(id.value<quintptr>());
    }
    return nullptr;
}

DWORD GetWindowThreadProcessId(HWND Wnd)
{
    auto record = Handles().Find(Wnd);
    return record ? record->ThreadId : 0;
}

BOOL IsWindowVisible(HWND Wnd)
{
    QWidget* widget = WindowWidget(Wnd);
    return widget && widget->isVisible();
}

BOOL ShowWindow(HWND Wnd, int CmdShow)
{
    QWidget* widget = WindowWidget(Wnd);
    if (!widget)
        return FALSE;
    const bool wasVisible = widget->isVisible();
    widget->setVisible(CmdShow != SW_HIDE);
    return wasVisible;
}

namespace {

void StackWindow(QWidget* Widget, HWND InsertAfter)
{
    if (InsertAfter == HWND_TOPMOST || InsertAfter == HWND_NOTOPMOST) {
        const bool topMost = InsertAfter == HWND_TOPMOST;
        if (Widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != topMost) {
            const bool visible = Widget->isVisible();
            Widget->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
            // Changing a window's flags hides it.
            Widget->setVisible(visible);
        }
        Widget->raise();
        return;
    }
    Widget->raise();
    // Top-level windows are no siblings to stack under one another: the other window is raised
    // over this one instead.
    if (QWidget* above = InsertAfter ? WindowWidget(InsertAfter) : nullptr)
        above->raise();
}

} // namespace

BOOL SetWindowPos(HWND Wnd, HWND InsertAfter, int X, int Y, int Cx, int Cy, UINT Flags)
{
    QWidget* widget = WindowWidget(Wnd);
    if (!widget)
        return FALSE;
    if (!(Flags & SWP_NOMOVE))
        widget->move(X, Y);
    if (!(Flags & SWP_NOSIZE))
        widget->resize(Cx, Cy);
    if (Flags & SWP_HIDEWINDOW)
        widget->hide();
    if (Flags & SWP_SHOWWINDOW) {
        if (Flags & SWP_NOACTIVATE)
            widget->setAttribute(Qt::WA_ShowWithoutActivating);
        widget->show();
    }
    if (!(Flags & SWP_NOZORDER))
        StackWindow(widget, InsertAfter);
    return TRUE;
}

BOOL IsWindowEnabled(HWND Wnd)
{
    QWidget* widget = WindowWidget(Wnd);
    return IsWindow(Wnd) && (!widget || widget->isEnabled());
}

BOOL EnableWindow(HWND Wnd, BOOL Enable)
{
    QWidget* widget = WindowWidget(Wnd);
    if (!widget)
        return FALSE;
    bool wasDisabled = !widget->isEnabled();
    if (wasDisabled == !Enable)
        return wasDisabled;
    widget->setEnabled(Enable);
    if (!Enable) {
        if (GetCapture() == Wnd)
            SendMessage(Wnd, WM_CANCELMODE, 0, 0);
    }
    SendMessage(Wnd, WM_ENABLE, Enable ? 1 : 0, 0);
    return wasDisabled;
}

BOOL GetWindowRect(HWND Wnd, TRect* Rect)
{
    QWidget* widget = WindowWidget(Wnd);
    if (!widget || !Rect)
        return FALSE;
    QRect frame = widget->isWindow() ? widget->frameGeometry() : widget->geometry();
    QPoint origin =
        widget->isWindow() ? frame.topLeft() : widget->parentWidget()->mapToGlobal(frame.topLeft());
    *Rect = TRect::FromQRect(QRect(origin, frame.size()));
    return TRUE;
}

BOOL GetClientRect(HWND Wnd, TRect* Rect)
{
    QWidget* widget = WindowWidget(Wnd);
    if (!widget || !Rect)
        return FALSE;
    *Rect = TRect(0, 0, widget->width(), widget->height());
    return TRUE;
}

BOOL ScreenToClient(HWND Wnd, TPoint* Point)
{
    QWidget* widget = WindowWidget(Wnd);
    if (!widget || !Point)
        return FALSE;
    QPoint p = widget->mapFromGlobal(Point->ToQPoint());
    *Point = TPoint(p.x(), p.y());
    return TRUE;
}

BOOL ClientToScreen(HWND Wnd, TPoint* Point)
{
    QWidget* widget = WindowWidget(Wnd);
    if (!widget || !Point)
        return FALSE;
    QPoint p = widget->mapToGlobal(Point->ToQPoint());
    *Point = TPoint(p.x(), p.y());
    return TRUE;
}

BOOL GetCursorPos(TPoint* Point)
{
    if (!Point)
        return FALSE;
    QPoint p = QCursor::pos();
    *Point = TPoint(p.x(), p.y());
    return TRUE;
}

BOOL SetCursorPos(int X, int Y)
{
    QCursor::setPos(X, Y);
    return TRUE;
}

namespace {

bool IsClickThrough(const QWidget* Widget)
{
    return Widget && Widget->window()->windowFlags().testFlag(Qt::WindowTransparentForInput);
}

// The uppermost visible top-level window under the point that takes input, in the order Qt itself
// looks for one, and its child there.
QWidget* InputWidgetAt(QPoint Point)
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWindow* window = *it;
        if (!window->isVisible() || window->flags().testFlag(Qt::WindowTransparentForInput) ||
            !window->geometry().contains(Point))
            continue;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window) {
                QWidget* child = top->childAt(top->mapFromGlobal(Point));
                return child ? child : top;
            }
    }
    return nullptr;
}

// A disabled window and every window inside it take no input: the point belongs to the window
// that holds the outermost disabled one, and to none when the top-level window is disabled.
QWidget* SkipDisabled(QWidget* Widget)
{
    QWidget* result = Widget;
    for (QWidget* w = Widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (!w->isEnabled())
            result = w->isWindow() ? nullptr : w->parentWidget();
    return result;
}

} // namespace

HWND WindowFromPoint(TPoint Point)
{
    QWidget* widget = QApplication::widgetAt(Point.ToQPoint());
    // The X server looks through a click-through window itself; where Qt finds the window under
    // the point on its own, it does not.
    if (IsClickThrough(widget))
        widget = InputWidgetAt(Point.ToQPoint());
    return WidgetWindow(SkipDisabled(widget));
}

BOOL InvalidateRect(HWND Wnd, const TRect* Rect, BOOL Erase)
{
    (void)Erase;
    auto record = Handles().Find(Wnd);
    if (!record)
        return FALSE;
    QRect area = Rect ? InWindow(Rect->ToQRect(), record) : ClientQRect(record);
    if (area.isEmpty())
        return TRUE;
    record->Invalid += area;
    // A hidden window shows nothing: its paint waits for the next look at the queue, and Qt
    // paints it whole when it is shown.
    if (!record->Widget->isVisible())
        return TRUE;
    record->Widget->update(area);
    detail::WakeQueue(record->ThreadId);
    return TRUE;
}

void SetClientOrigin(HWND Wnd, TPoint Origin)
{
    if (auto record = Handles().Find(Wnd))
        record->ClientOrigin = Origin.ToQPoint();
}

BOOL ValidateRect(HWND Wnd, const TRect* Rect)
{
    auto record = Handles().Find(Wnd);
    if (!record)
        return FALSE;
    if (Rect)
        record->Invalid -= InWindow(Rect->ToQRect(), record);
    else
        record->Invalid = QRegion();
    return TRUE;
}

BOOL GetUpdateRect(HWND Wnd, TRect* Rect, BOOL Erase)
{
    (void)Erase;
    auto record = Handles().Find(Wnd);
    if (!record)
        return FALSE;
    if (Rect)
        *Rect = record->Invalid.isEmpty() ? TRect() : ClientPart(record->Invalid, *record);
    return !record->Invalid.isEmpty();
}

BOOL UpdateWindow(HWND Wnd)
{
    auto record = Handles().Find(Wnd);
    if (!record)
        return FALSE;
    if (!record->Invalid.isEmpty())
        SendMessage(Wnd, WM_PAINT, 0, 0);
    return TRUE;
}

QRegion PaintRegion(HWND Wnd)
{
    auto record = Handles().Find(Wnd);
    return record ? record->Painting : QRegion();
}

HWND FirstWindowToPaint()
{
    return Handles().FirstInvalid(GetCurrentThreadId());
}

HWND GetFocus()
{
    return Focus;
}

HWND SetFocus(HWND Wnd)
{
    HWND old = Focus;
    if (Wnd == old || (Wnd && !IsWindow(Wnd)))
        return old;
    int generation = ++FocusGeneration;
    if (old) {
        Focus = nullptr;
        SendMessage(old, WM_KILLFOCUS, WPARAM(Wnd), 0);
        if (generation != FocusGeneration)
            return old;
    }
    Focus = IsWindow(Wnd) ? Wnd : nullptr;
    if (Focus)
        SendMessage(Focus, WM_SETFOCUS, WPARAM(old), 0);
    return old;
}

HWND GetActiveWindow()
{
    return ActiveWindow;
}

HWND SetActiveWindow(HWND Wnd)
{
    HWND old = ActiveWindow;
    if (Wnd == old || (Wnd && !IsWindow(Wnd)))
        return old;
    ActiveWindow = Wnd;
    if (old)
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, LPARAM(Wnd));
    if (Wnd && ActiveWindow == Wnd)
        SendMessage(Wnd, WM_ACTIVATE, WA_ACTIVE, LPARAM(old));
    return old;
}

namespace detail {

bool CallWindowProcedure(HWND Wnd, TMessage& Message)
{
    auto record = Handles().Find(Wnd);
    if (!record || !record->Procedure)
        return false;
    if (Message.Msg == WM_PAINT) {
        // The painting answers the whole invalid region; later invalidations ask again.
        const QRegion answered = std::exchange(record->Invalid, QRegion());
        const QRegion outer = std::exchange(record->Painting, answered);
        record->Procedure(Wnd, Message);
        record->Painting = outer;
        return true;
    }
    record->Procedure(Wnd, Message);
    return true;
}

void ForgetFocus(HWND Wnd)
{
    if (Focus == Wnd || IsChild(Wnd, Focus)) {
        Focus = nullptr;
        ++FocusGeneration;
    }
    if (ActiveWindow == Wnd)
        ActiveWindow = nullptr;
}

} // namespace detail
