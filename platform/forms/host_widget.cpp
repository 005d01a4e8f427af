#include "platform/forms/detail/host_widget.h"

#include "platform/forms/detail/close_button_only.h"
#include "platform/forms/form.h"
#include "platform/forms/win_control.h"
#include "platform/rtl/clock.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/keyboard.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/regions.h"

#include <QCloseEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

// WM_LBUTTONDOWN and its kin differ by a fixed step per button.
UINT ButtonMessage(UINT leftMessage, Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton:
        return leftMessage + (WM_RBUTTONDOWN - WM_LBUTTONDOWN);
    case Qt::MiddleButton:
        return leftMessage + (WM_MBUTTONDOWN - WM_LBUTTONDOWN);
    default:
        return leftMessage;
    }
}

TPoint ToPoint(QPointF p)
{
    return TPoint(qRound(p.x()), qRound(p.y()));
}

} // namespace

THostWidget::THostWidget(TWinControl* Control, QWidget* Parent, Qt::WindowFlags Flags)
    : QWidget(Parent, Flags), FControl(Control)
{
    // Our focus is moved by SetFocus inside the message handlers; Qt must not move it on a click
    // before the control has seen the press.
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
}

bool THostWidget::event(QEvent* Event)
{
    if (Event->type() == QEvent::ShortcutOverride) {
        // Every key reaches the controls as WM_KEYDOWN; shortcuts are matched by the
        // application itself.
        Event->accept();
        return true;
    }
    if (Event->type() == QEvent::Show && !Event->spontaneous())
        AskForCloseButtonOnly(*this);
    return QWidget::event(Event);
}

void THostWidget::paintEvent(QPaintEvent* Event)
{
    HWND wnd = FControl->FHandle;
    if (!wnd)
        return;
    QPainter painter(this);
    HDC dc = CreatePainterDC(&painter);
    TRect insets = FControl->ClientInsets();
    TRect client = FControl->GetClientRect();
    // A cell or a caption repainted inside the client area leaves the frame as it is.
    const QRect clientArea(insets.left, insets.top, client.right, client.bottom);
    if (insets != TRect() && !clientArea.contains(Event->rect()))
        SendMessage(wnd, WM_NCPAINT, WPARAM(dc), 0);
    int saved = SaveDC(dc);
    SetViewportOrgEx(dc, insets.left, insets.top, nullptr);
    IntersectClipRect(dc, 0, 0, client.right, client.bottom);
    // Only the asked part is painted: the control sees it as its clip box and skips the rest.
    const QRect asked = Event->rect().translated(-insets.left, -insets.top);
    IntersectClipRect(dc, asked.left(), asked.top(), asked.right() + 1, asked.bottom() + 1);
    SendMessage(wnd, WM_PAINT, WPARAM(dc), 0);
    RestoreDC(dc, saved);
    DeleteDC(dc);
}

// The message goes to the window under the cursor, whatever widget Qt delivered it to (a press
// outside a popup still reaches the window that was clicked); capture is applied when it is
// taken from the queue.
void THostWidget::PostMouse(QMouseEvent* Event, UINT ClientMsg, UINT NonClientMsg)
{
    TPoint screen = ToPoint(Event->globalPosition());
    HWND target = WindowFromPoint(screen);
    TWinControl* control = FindControl(target);
    if (!control) {
        target = FControl->FHandle;
        control = FControl;
    }
    if (!target)
        return;
    MSG m;
    m.hwnd = target;
    m.pt = screen;
    m.time = GetTickCount();
    m.QtEvent = std::shared_ptr<QEvent>(Event->clone());
    TPoint client = control->ScreenToClient(screen);
    LRESULT hit = HTCLIENT;
    if (!control->GetClientRect().Contains(client))
        hit = SendMessage(target, WM_NCHITTEST, 0, PointToLParam(screen));
    if (hit == HTCLIENT || !NonClientMsg) {
        m.message = ClientMsg;
        m.wParam = MouseKeysFromQt(Event->buttons(), Event->modifiers());
        m.lParam = PointToLParam(client);
    } else {
        m.message = NonClientMsg;
        m.wParam = WPARAM(hit);
        m.lParam = PointToLParam(screen);
    }
    PostInputMessage(std::move(m));
}

void THostWidget::mousePressEvent(QMouseEvent* Event)
{
    // A press anywhere in an MDI child that is not the active one brings it forward, active, as
    // a press on a window of its own would.
    if (TCustomForm* form = GetParentForm(FControl);
        form && form->GetFormStyle() == fsMDIChild && !form->Active())
        form->Show();
    UINT msg = ButtonMessage(WM_LBUTTONDOWN, Event->button());
    PostMouse(Event, msg, msg == WM_LBUTTONDOWN ? WM_NCLBUTTONDOWN : 0);
}

void THostWidget::mouseReleaseEvent(QMouseEvent* Event)
{
    UINT msg = ButtonMessage(WM_LBUTTONUP, Event->button());
    PostMouse(Event, msg, msg == WM_LBUTTONUP ? WM_NCLBUTTONUP : 0);
}

void THostWidget::mouseDoubleClickEvent(QMouseEvent* Event)
{
    UINT msg = ButtonMessage(WM_LBUTTONDBLCLK, Event->button());
    PostMouse(Event, msg, msg == WM_LBUTTONDBLCLK ? WM_NCLBUTTONDBLCLK : 0);
}

void THostWidget::mouseMoveEvent(QMouseEvent* Event)
{
    PostMouse(Event, WM_MOUSEMOVE, WM_NCMOUSEMOVE);
}

void THostWidget::wheelEvent(QWheelEvent* Event)
{
    TPoint screen = ToPoint(Event->globalPosition());
    HWND focus = GetFocus();
    MSG m;
    m.hwnd = focus ? focus : FControl->FHandle;
    m.message = WM_MOUSEWHEEL;
    m.wParam = MAKEWPARAM(int(MouseKeysFromQt(Event->buttons(), Event->modifiers())),
                          Event->angleDelta().y());
    m.lParam = PointToLParam(screen);
    m.pt = screen;
    m.time = GetTickCount();
    PostInputMessage(std::move(m));
}

// Keys go to the window that has our focus when it lies in this host's top-level window.
void THostWidget::PostKey(QKeyEvent* Event)
{
    HWND target = GetFocus();
    QWidget* focusWidget = WindowWidget(target);
    if (!focusWidget || focusWidget->window() != window())
        target = FControl->FHandle;
    PostInputMessage(MakeKeyMessage(target, *Event));
    Event->accept();
}

void THostWidget::keyPressEvent(QKeyEvent* Event)
{
    PostKey(Event);
}
void THostWidget::keyReleaseEvent(QKeyEvent* Event)
{
    PostKey(Event);
}

// A committed text becomes one WM_CHAR per UTF-16 unit.
void THostWidget::inputMethodEvent(QInputMethodEvent* Event)
{
    HWND target = GetFocus() ? GetFocus() : FControl->FHandle;
    for (QChar unit : Event->commitString())
        PostMessage(target, WM_CHAR, unit.unicode(), 1);
    Event->accept();
}

void THostWidget::closeEvent(QCloseEvent* Event)
{
    // The window system asks; the form decides (OnCloseQuery, OnClose).
    Event->ignore();
    PostMessage(FControl->FHandle, WM_CLOSE, 0, 0);
}

// The window system moved or sized a top-level window: the control follows. Changes the control
// itself made (PlaceHost) are not echoed back.
void THostWidget::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    FollowWindowSystem();
}

void THostWidget::moveEvent(QMoveEvent* Event)
{
    QWidget::moveEvent(Event);
    FollowWindowSystem();
}

void THostWidget::FollowWindowSystem()
{
    if (!isWindow() || !FControl->FHandle || FControl->FPlacingHost)
        return;
    // A window's place is its frame's (see TWinControl::PlaceWindowHost).
    FControl->SetBounds(x(), y(), width(), height());
    FControl->FollowedWindowSystem();
}

void THostWidget::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::WindowStateChange && isWindow() && FControl->FHandle)
        FControl->FollowedWindowSystem();
    if (Event->type() == QEvent::ActivationChange && isWindow() && FControl->FHandle &&
        !(windowFlags() & Qt::WindowDoesNotAcceptFocus) && isActiveWindow())
        SetActiveWindow(FControl->FHandle);
}
