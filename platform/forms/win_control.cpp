/*
 * Gives a control a window of its own: a message handle paired with a Qt host widget, made on
 * first need and dropped together while the control tree stays. Messages enter through the handle
 * and pass WndProc, which may hand mouse input to a windowless child; the rest reach Dispatch and,
 * from there, the base class or DefaultHandler. Painting draws the control first, then its
 * windowless children on the same DC. Bounds, insets and visibility live in the control and are
 * pushed to the host, so insets must be current before children are anchored, aligned or placed.
 */
#include "platform/forms/win_control.h"

#include "platform/forms/detail/host_widget.h"
#include "platform/forms/dialog_keys.h"
#include "platform/forms/form.h"
#include "platform/forms/screen.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/regions.h"

#include <QApplication>
#include <algorithm>

LT_BEGIN_CLASS(TWinControl, TControl)
    LT_PROPERTY(TabOrder, GetTabOrder, SetTabOrder)
    LT_PROPERTY_DEFAULT(TabStop, GetTabStop, SetTabStop, false)
    LT_EVENT(OnKeyDown)
    LT_EVENT(OnKeyUp)
    LT_EVENT(OnKeyPress)
    LT_EVENT(OnEnter)
    LT_EVENT(OnExit)
LT_END_CLASS

TWinControl* FindControl(HWND Wnd)
{
    auto* host = dynamic_cast<THostWidget*>(WindowWidget(Wnd));
    return host ? host->Control() : nullptr;
}

TControl* FindDragTarget(TPoint Pos, bool AllowDisabled)
{
    TWinControl* windowed = FindControl(WindowFromPoint(Pos));
    if (!windowed)
        return nullptr;
    // Windowed children are left out of this search, since WindowFromPoint has already picked the
    // window under the point. What remains is a windowless child of that window or the window's
    // own control.
    TControl* child = windowed->ControlAtPos(windowed->ScreenToClient(Pos), AllowDisabled);
    return child ? child : windowed;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    // Children go first: their windows live inside this one's.
    while (!FControls.isEmpty())
        FControls.last()->SetParent(nullptr);
    DestroyHandle();
    // Leaves the parent while it is still known as a windowed control (tab list, form focus).
    SetParent(nullptr);
}

HWND TWinControl::Handle()
{
    if (!FHandle) {
        if (FParent)
            FParent->HandleNeeded();
        // A visible child gets its window with its parent's: a second one would free the first
        // and the windows of its children with it.
        if (!FHandle)
            CreateWnd();
    }
    return FHandle;
}

void TWinControl::CreateParams(TCreateParams& Params)
{
    Params.Caption = FText;
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (FVisible)
        Params.Style |= WS_VISIBLE;
    if (!FEnabled)
        Params.Style |= WS_DISABLED;
    if (FTabStop)
        Params.Style |= WS_TABSTOP;
    Params.X = FLeft;
    Params.Y = FTop;
    Params.Width = FWidth;
    Params.Height = FHeight;
    // Asking for the parent's Handle() creates its window if there is none yet, so a child's
    // parameters carry a live parent.
    Params.WndParent = FParent ? FParent->Handle() : nullptr;
    Params.WindowClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
}

namespace {

// The window manager's title bar buttons of a window with a caption, as its style asks.
Qt::WindowFlags CaptionButtons(DWORD Style)
{
    // CustomizeWindowHint turns off Qt's default title bar hints, so a button needs its own style
    // bit: WS_SYSMENU alone gives the system menu and the close button, without minimize or
    // maximize.
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (Style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (Style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (Style & WS_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

} // namespace

std::unique_ptr<THostWidget> TWinControl::CreateHostWidget(const TCreateParams& Params,
                                                           QWidget* ParentWidget)
{
    Qt::WindowFlags flags = Qt::Widget;
    if (!ParentWidget) {
        // WS_CAPTION is the border and the dialog frame together; a border alone frames nothing.
        bool popup = (Params.Style & WS_POPUP) && (Params.Style & WS_CAPTION) != WS_CAPTION;
        // A drop-down must not take the focus from the control it drops from: a tool-tip window
        // is shown without being activated (a tool window would be).
        flags = popup ? Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                      : Qt::Window;
        if ((Params.Style & WS_CAPTION) == WS_CAPTION)
            flags |= CaptionButtons(Params.Style);
        if (Params.ExStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
    }
    auto host = std::make_unique<THostWidget>(this, ParentWidget, flags);
    if (flags & Qt::ToolTip)
        host->setAttribute(Qt::WA_ShowWithoutActivating);
    // An opaque control paints every pixel it owns, so what lies beneath it is not painted first.
    if (FControlStyle.Contains(csOpaque))
        host->setAttribute(Qt::WA_OpaquePaintEvent);
    return host;
}

void TWinControl::CreateWnd()
{
    TCreateParams params;
    CreateParams(params);
    // Without WS_CHILD the host gets no parent widget and becomes a top-level window, yet
    // WndParent is still passed on when the handle is created.
    QWidget* parentWidget =
        params.WndParent && (params.Style & WS_CHILD) ? WindowWidget(params.WndParent) : nullptr;
    FHost = CreateHostWidget(params, parentWidget);
    // Fixed means top-level, with a full caption and neither a sizing frame nor a maximize box.
    // PlaceWindowHost reads the flag again on later size changes.
    FFixedSize = !parentWidget && (params.Style & WS_CAPTION) == WS_CAPTION &&
                 !(params.Style & (WS_THICKFRAME | WS_MAXIMIZEBOX));
    if (FFixedSize)
        FHost->setFixedSize(FWidth, FHeight);
    FHost->setWindowTitle(params.Caption);
    FHost->setEnabled(!(params.Style & WS_DISABLED));
    FHost->setCursor(Screen->QtCursor(FCursor));
    FHost->setFont(FontOf(FFont->GetHandle()));
    FHandle = CreateWindowHandle([this](HWND, TMessage& m) { MainWndProc(m); }, FHost.get(),
                                 params.WndParent);
    // The handle has to exist by now, because FrameChanged returns at once without one. It settles
    // the insets before the children below get their windows, as a child's host is placed by its
    // parent's insets.
    FrameChanged();
    PlaceHost();
    if (!parentWidget)
        MakeClickThroughWhenTransparent();
    // Hidden children get no window here; UpdateShowing creates it once they are to show. The
    // parent's handle is already set, so a child asking for it does not start a second creation.
    for (TControl* child : FControls)
        if (auto* windowed = ObjectAs<TWinControl>(child); windowed && windowed->FVisible)
            windowed->HandleNeeded();
    UpdateShowing();
}

// A top-level window that answers HTTRANSPARENT lets the mouse through to whatever lies under it,
// other programs' windows included.
void TWinControl::MakeClickThroughWhenTransparent()
{
    // The bounds of a top-level window are screen coordinates, as WM_NCHITTEST expects: a 200 by
    // 100 window at (10, 20) is asked about (110, 70). That one answer decides for the whole
    // window.
    const TPoint centre(FLeft + FWidth / 2, FTop + FHeight / 2);
    if (SendMessage(FHandle, WM_NCHITTEST, 0, PointToLParam(centre)) == HTTRANSPARENT)
        FHost->setWindowFlag(Qt::WindowTransparentForInput);
}

void TWinControl::DestroyHandle()
{
    if (!FHandle)
        return;
    FControlState.Include(csDestroyingHandle);
    // The children's windows go before this one's: a QWidget deletes its child widgets, while each
    // child's host is also owned by that child's FHost. The recursion leaves their handles null,
    // so they can be created again later.
    for (TControl* child : FControls)
        if (auto* windowed = ObjectAs<TWinControl>(child))
            windowed->DestroyHandle();
    DestroyWnd();
    FControlState.Exclude(csDestroyingHandle);
}

void TWinControl::DestroyWnd()
{
    // FHandle and FHost stay set while DestroyWindow runs, so a handler reached from it can still
    // use them.
    HWND wnd = FHandle;
    DestroyWindow(wnd);
    FHandle = nullptr;
    FHost.reset();
}

void TWinControl::RecreateWnd()
{
    if (!FHandle)
        return;
    // The focus is remembered as a control, not as an HWND, because the handles inside this window
    // do not survive. Focus held outside this control is left alone.
    TWinControl* focused = FindControl(GetFocus());
    if (focused && !ContainsControl(focused))
        focused = nullptr;
    DestroyHandle();
    HandleNeeded();
    if (focused && focused->CanFocus())
        ::SetFocus(focused->Handle());
}

void TWinControl::MainWndProc(TMessage& Message)
{
    // The dispatch boundary: SendMessage and DispatchMessage catch what escapes a handler.
    WindowProc(Message);
}

void TWinControl::WndProc(TMessage& Message)
{
    // The wheel message is kept out because its point is in screen coordinates, while
    // RouteMouseToChild reads the point as a client one.
    bool mouse =
        Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL;
    if (mouse && RouteMouseToChild(Message))
        return;
    TControl::WndProc(Message);
}

// A mouse message inside this window belongs to the windowless child that holds the capture, or
// the one under the point.
bool TWinControl::RouteMouseToChild(TMessage& Message)
{
    // A windowless child of this control that holds the capture gets the message wherever the
    // point lies. If some other control holds it, no child is looked up and the message stays
    // here.
    TControl* target = nullptr;
    TControl* capture = GetCaptureControl();
    if (capture && capture != this && capture->GetParent() == this)
        target = capture;
    else if (!capture || capture == this) {
        TControl* child = ControlAtPos(LParamToPoint(Message.LParam), false);
        if (child && !ObjectAs<TWinControl>(child))
            target = child;
    }
    if (!target)
        return false;
    TPoint p = LParamToPoint(Message.LParam);
    // The child gets a copy with the point in its own coordinates: (35, 18) becomes (5, 8) for a
    // child at (30, 10). The caller's message keeps its point and takes back just the result.
    TMessage routed = Message;
    routed.LParam = MAKELPARAM(p.x - target->GetLeft(), p.y - target->GetTop());
    target->WindowProc(routed);
    Message.Result = routed.Result;
    return true;
}

// A dialog key or character is offered to the children in turn (a default button takes
// Enter...); true when one took it.
bool TWinControl::OfferToChildren(const TMessage& Message)
{
    // The loop runs over a copy of the list, so a handler that adds or removes children does not
    // disturb the iteration.
    for (TControl* child : QList<TControl*>(FControls))
        if (child->GetVisible() && child->Perform(Message.Msg, Message.WParam, Message.LParam))
            return true;
    return false;
}

void TWinControl::FontChanged()
{
    for (TControl* child : FControls)
        child->Perform(CM_PARENTFONTCHANGED, 0, reinterpret_cast<LPARAM>(FFont.get()));
    if (FHost)
        FHost->setFont(FontOf(FFont->GetHandle()));
    Invalidate();
}

void TWinControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_PAINT:
        return PaintHandler(Message);
    case WM_ERASEBKGND:
        // A result of 1 reports the background as erased, so nothing is drawn for it; the
        // background is left to WM_PAINT.
        Message.Result = 1;
        return;
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
        return DefaultHandler(Message);
    case WM_NCHITTEST: {
        // The point arrives in screen coordinates. With a left inset of 2, the window's first
        // column becomes client x -2, which is outside the client rectangle and so counts as
        // border.
        TPoint p = ScreenToClient(LParamToPoint(Message.LParam));
        Message.Result = GetClientRect().Contains(p) ? HTCLIENT : HTBORDER;
        return;
    }
    case WM_SETFOCUS:
        if (TCustomForm* form = ParentForm()) {
            // When the form does not accept the change of focus, the default handling is skipped
            // as well.
            if (!form->SetFocusedControl(this))
                return;
        }
        return DefaultHandler(Message);
    case WM_KILLFOCUS:
        return DefaultHandler(Message);
    case WM_MOUSEWHEEL:
        Message.Result = Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
        return HandleKeyMessage(Message);
    case WM_SYSCHAR:
        // Alt+letter is no character for the control: it goes to the window's menu.
        return DefaultHandler(Message);
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
        // A result of 1 means the key was used up as a dialog key; 0 leaves it to the control as
        // an ordinary key.
        Message.Result = HandleDialogKey(this, Message) ? 1 : 0;
        return;
    case CN_CHAR:
    case CN_SYSCHAR:
        Message.Result = HandleDialogChar(this, Message) ? 1 : 0;
        return;
    case CN_KEYUP:
        Message.Result = 0;
        return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
        Message.Result = OfferToChildren(Message) ? 1 : 0;
        return;
    case CM_ENTER:
        return DoEnter();
    case CM_EXIT:
        return DoExit();
    case CM_COLORCHANGED:
        for (TControl* child : FControls)
            child->Perform(CM_PARENTCOLORCHANGED, 0, LPARAM(FColor));
        Invalidate();
        return;
    case CM_FONTCHANGED:
        return FontChanged();
    case CM_SHOWHINTCHANGED:
        for (TControl* child : FControls)
            child->Perform(CM_PARENTSHOWHINTCHANGED, 0, LPARAM(FShowHint));
        return;
    case CM_ENABLEDCHANGED:
        // The focus moves away before the window is disabled, so the window does not go disabled
        // with the focus still inside it.
        if (!FEnabled)
            RemoveFocus();
        if (FHost)
            EnableWindow(FHandle, FEnabled);
        Invalidate();
        return;
    case CM_VISIBLECHANGED:
        UpdateShowing();
        return;
    case CM_SHOWINGCHANGED:
        UpdateChildrenShowing();
        return;
    case CM_CURSORCHANGED:
        if (FHost)
            FHost->setCursor(Screen->QtCursor(FCursor));
        return;
    case CM_TEXTCHANGED:
        if (FHost)
            FHost->setWindowTitle(FText);
        Invalidate();
        return;
    case WM_DESTROY:
        return;
    default:
        TControl::Dispatch(Message);
    }
}

void TWinControl::DefaultHandler(TMessage& Message)
{
    // A message can arrive through Perform before there is a window. The code below needs both the
    // host and the handle, so such a message just gets the result 0.
    if (!FHandle) {
        Message.Result = 0;
        return;
    }
    // A control on a real Qt widget lets the widget do the work with the original event.
    if (Message.Queued && Message.Queued->QtEvent &&
        FHost->HandleQtEvent(Message.Queued->QtEvent.get())) {
        // The widget took the release; asking for the context menu is still ours.
        if (Message.Msg == WM_RBUTTONUP)
            DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    switch (Message.Msg) {
    case WM_NCCALCSIZE:
        // No frame unless a control says otherwise.
        Message.Result = 0;
        return;
    case WM_NCPAINT:
        return;
    default:
        Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
    }
}

void TWinControl::DoEnter()
{
    if (FOnEnter)
        FOnEnter(this);
}

void TWinControl::DoExit()
{
    if (FOnExit)
        FOnExit(this);
}

void TWinControl::PaintHandler(TMessage& Message)
{
    HDC dc = HDC(Message.WParam);
    if (!dc) {
        // Asked from the queue or by UpdateWindow: let the host paint the invalid region now,
        // which sends WM_PAINT with its DC.
        if (FHost && FHost->isVisible()) {
            // An empty region means no particular part was marked, and the whole host is repainted
            // then. A hidden host paints nothing.
            const QRegion region = PaintRegion(FHandle);
            FHost->repaint(region.isEmpty() ? FHost->rect() : region);
        }
        return;
    }
    // The control's own drawing comes first, so that its windowless children appear on top of it.
    PaintWindow(dc);
    PaintControls(dc);
}

void TWinControl::PaintWindow(HDC DC)
{
    // The message goes straight to DefaultHandler. Sent through Dispatch, WM_PAINT would come back
    // to PaintHandler and from there to this method without end.
    TMessage message;
    message.Msg = WM_PAINT;
    message.WParam = WPARAM(DC);
    DefaultHandler(message);
}

void TWinControl::PaintControls(HDC DC)
{
    // Windowed children are skipped because their own hosts paint them. The list runs from back to
    // front, so later children cover earlier ones, matching the reversed search in ControlAtPos.
    for (TControl* child : FControls) {
        if (ObjectAs<TWinControl>(child) || !child->GetVisible())
            continue;
        TRect bounds = child->BoundsRect();
        int saved = SaveDC(DC);
        TPoint origin;
        GetViewportOrgEx(DC, &origin);
        // The clip is set before the origin moves, because the bounds are in this control's
        // coordinates. With the origin at (2, 2), a child at (30, 10) then draws from (32, 12).
        // RestoreDC undoes both before the next sibling is painted.
        IntersectClipRect(DC, bounds.left, bounds.top, bounds.right, bounds.bottom);
        SetViewportOrgEx(DC, origin.x + bounds.left, origin.y + bounds.top, nullptr);
        child->Perform(WM_PAINT, WPARAM(DC), 0);
        RestoreDC(DC, saved);
    }
}

void TWinControl::InsertControl(TControl* AControl)
{
    // The parent link is set first: creating the child's window asks the parent for its handle,
    // and the notices below concern the parent's colour, font and hint setting.
    AControl->FParent = this;
    FControls.append(AControl);
    if (auto* windowed = ObjectAs<TWinControl>(AControl)) {
        FTabList.append(windowed);
        if (FHandle && windowed->FVisible)
            windowed->HandleNeeded();
    }
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, LPARAM(FColor));
    AControl->Perform(CM_PARENTFONTCHANGED, 0, reinterpret_cast<LPARAM>(FFont.get()));
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, LPARAM(FShowHint));
    AControl->Invalidate();
    Realign();
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), TRUE);
}

void TWinControl::RemoveControl(TControl* AControl)
{
    // The notice goes out while the control is still in the list and linked to its parent. The
    // form then hears of a windowed control before its window is destroyed, and FParent is cleared
    // only after that. Realign comes last, so the remaining children can take the room.
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), FALSE);
    if (auto* windowed = ObjectAs<TWinControl>(AControl)) {
        if (TCustomForm* form = ParentForm())
            form->ControlRemoving(windowed);
        windowed->DestroyHandle();
        FTabList.removeOne(windowed);
    }
    AControl->Invalidate();
    FControls.removeOne(AControl);
    AControl->FParent = nullptr;
    Realign();
}

bool TWinControl::ContainsControl(const TControl* Control) const
{
    // The walk starts at the control itself, so a control contains itself; a null control is
    // contained in nothing.
    for (const TControl* c = Control; c; c = c->GetParent())
        if (c == this)
            return true;
    return false;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) const
{
    // The search runs from the last child, the topmost, to the first. A hidden child is passed
    // over, as is a disabled one unless allowed, and the point then goes to whatever lies beneath.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* child = *it;
        if (!AllowWinControls && ObjectAs<TWinControl>(child))
            continue;
        if (!child->GetVisible() || (!AllowDisabled && !child->GetEnabled()))
            continue;
        if (!child->BoundsRect().Contains(Pos))
            continue;
        TPoint local(Pos.x - child->GetLeft(), Pos.y - child->GetTop());
        // A child has the last word on its own shape: answering 0 to CM_HITTEST lets the point
        // through to the siblings below it.
        if (child->Perform(CM_HITTEST, 0, PointToLParam(local)))
            return child;
    }
    return nullptr;
}

void TWinControl::SetChildOrder(TControl* Child, int Order)
{
    int from = FControls.indexOf(Child);
    if (from < 0)
        return;
    FControls.move(from, std::clamp(Order, 0, int(FControls.size()) - 1));
    if (auto* windowed = ObjectAs<TWinControl>(Child);
        windowed && windowed->FHost && !windowed->FHost->isWindow())
        windowed->FHost->raise();
    Child->Invalidate();
}

void TWinControl::ShowControl(TControl* AControl)
{
    (void)AControl;
    // The request climbs with this control in place of the child, so each ancestor is told which
    // of its direct children leads to the control being shown.
    if (FParent)
        FParent->ShowControl(this);
}

int TWinControl::GetTabOrder() const
{
    return FParent ? int(FParent->FTabList.indexOf(const_cast<TWinControl*>(this))) : -1;
}

void TWinControl::SetTabOrder(int Value)
{
    if (!FParent)
        return;
    QList<TWinControl*>& list = FParent->FTabList;
    int from = list.indexOf(this);
    if (from < 0)
        return;
    // A position out of range is moved to the nearest end: among three siblings, 9 becomes 2 and
    // -5 becomes 0. The siblings in between shift by one.
    list.move(from, std::clamp(Value, 0, int(list.size()) - 1));
}

void TWinControl::SetTabStop(bool Value)
{
    FTabStop = Value;
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward,
                                          bool CheckTabStop, bool CheckParent) const
{
    // The nested tab lists are flattened depth first, a container ahead of its own children, so
    // one list gives the order for the whole subtree.
    QList<TWinControl*> order;
    std::function<void(const TWinControl*)> collect = [&](const TWinControl* parent) {
        for (TWinControl* child : parent->FTabList) {
            order.append(child);
            collect(child);
        }
    };
    collect(this);
    if (order.isEmpty())
        return nullptr;
    int start = order.indexOf(CurControl);
    int count = int(order.size());
    // An unknown starting control gets a start one step outside the list: going forward, the first
    // step from count - 1 lands on 0; going backward, the step from 0 lands on count - 1.
    if (start < 0)
        start = GoForward ? count - 1 : 0;
    for (int step = 1; step <= count; ++step) {
        // The second remainder is for negative sums: with five controls, one step back from 0
        // gives -1, then 4. The loop runs a full count, so the starting control itself is tried
        // last.
        TWinControl* candidate =
            order[((start + (GoForward ? step : -step)) % count + count) % count];
        if (CheckTabStop && !candidate->FTabStop)
            continue;
        if (CheckParent && candidate->GetParent() != CurControl->GetParent())
            continue;
        if (candidate->CanFocus())
            return candidate;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop)
{
    // When tab stops are ignored, the search is limited to siblings of CurControl; when they
    // count, it covers the whole subtree.
    if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop))
        next->SetFocus();
}

bool TWinControl::CanFocus() const
{
    TCustomForm* form = ParentForm();
    if (!form)
        return false;
    // One hidden or disabled ancestor is enough to bar the focus, even if this control is itself
    // visible and enabled.
    for (const TControl* c = this; c; c = c->GetParent())
        if (!c->GetVisible() || !c->GetEnabled())
            return false;
    return true;
}

bool TWinControl::Focused() const
{
    return FHandle && GetFocus() == FHandle;
}

void TWinControl::SetFocus()
{
    // Inside a form, the form decides and keeps track of the active control. Without one the
    // window takes the focus directly, and Handle() creates it if needed.
    if (TCustomForm* form = ParentForm())
        form->FocusControl(this);
    else if (FVisible && FEnabled)
        ::SetFocus(Handle());
}

TRect TWinControl::GetClientRect() const
{
    // Insets larger than the window give an empty rectangle, not a negative one: a width of 10
    // with insets of 8 on both sides yields 0.
    return TRect(0, 0, std::max(0, FWidth - FInsets.left - FInsets.right),
                 std::max(0, FHeight - FInsets.top - FInsets.bottom));
}

TPoint TWinControl::ClientOrigin() const
{
    if (FHost) {
        QPoint p = FHost->mapToGlobal(QPoint(FInsets.left, FInsets.top));
        return TPoint(p.x(), p.y());
    }
    TPoint origin = TControl::ClientOrigin();
    return TPoint(origin.x + FInsets.left, origin.y + FInsets.top);
}

bool TWinControl::Showing() const
{
    if (FHost)
        return FHost->isVisible();
    return TControl::Showing();
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    AskWindowPosChanging(ALeft, ATop, AWidth, AHeight);
    int oldWidth = FWidth, oldHeight = FHeight;
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // A mere move leaves the insets and the children as they are. After a resize the insets come
    // first, since anchoring, alignment and the client size sent with WM_SIZE all depend on them.
    if (oldWidth != FWidth || oldHeight != FHeight) {
        CalcInsets();
        AnchorChildren(oldWidth, oldHeight);
        Realign();
        Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(), ClientHeight()));
    }
}

// A window is asked before it moves or changes size, and may change the proposed place (a
// drop-down keeps a minimum size).
void TWinControl::AskWindowPosChanging(int& ALeft, int& ATop, int& AWidth, int& AHeight)
{
    const bool sameSize = AWidth == FWidth && AHeight == FHeight;
    const bool samePlace = ALeft == FLeft && ATop == FTop;
    if (!FHandle || (sameSize && samePlace))
        return;
    // The flags mark what stays the same. If just the width changes, SWP_NOMOVE is set, and a new
    // x or y from the handler is ignored unless it also clears that flag.
    WINDOWPOS place{FHandle,
                    nullptr,
                    ALeft,
                    ATop,
                    AWidth,
                    AHeight,
                    (sameSize ? SWP_NOSIZE : 0u) | (samePlace ? SWP_NOMOVE : 0u)};
    SendMessage(FHandle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&place));
    if (!(place.flags & SWP_NOMOVE)) {
        ALeft = place.x;
        ATop = place.y;
    }
    if (!(place.flags & SWP_NOSIZE)) {
        AWidth = place.cx;
        AHeight = place.cy;
    }
}

void TWinControl::BoundsChanged()
{
    PlaceHost();
}

void TWinControl::PlaceHost()
{
    if (!FHost)
        return;
    if (FHost->isWindow()) {
        PlaceWindowHost();
        return;
    }
    QRect geometry(FLeft, FTop, FWidth, FHeight);
    const TPoint origin = HostOrigin();
    geometry.translate(origin.x, origin.y);
    // The clip is renewed before the early return below, because the parent's client area may have
    // changed while this host's own geometry did not.
    ClipHostToParentClient(geometry);
    if (FHost->geometry() == geometry)
        return;
    FPlacingHost = true;
    FHost->setGeometry(geometry);
    FPlacingHost = false;
    SendPlacedNotice();
}

// A top-level window is placed by its frame, title bar included, as a window manager draws it:
// its left and top are the frame's, its width and height the window's own.
void TWinControl::PlaceWindowHost()
{
    if (FHost->pos() == QPoint(FLeft, FTop) && FHost->size() == QSize(FWidth, FHeight))
        return;
    FPlacingHost = true;
    FHost->move(FLeft, FTop);
    // A fixed size is a minimum equal to the maximum, which resize() cannot go beyond, so a new
    // size has to be set as the new fixed size.
    if (FFixedSize)
        FHost->setFixedSize(FWidth, FHeight);
    else
        FHost->resize(FWidth, FHeight);
    FPlacingHost = false;
    SendPlacedNotice();
}

void TWinControl::SendPlacedNotice()
{
    WINDOWPOS place{FHandle, nullptr, FLeft, FTop, FWidth, FHeight, 0};
    SendMessage(FHandle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&place));
}

// A child window shows only within its parent's client area: the parent's frame (its border, its
// scroll bars) stays visible over a child that reaches beyond it. The clip is a mask of the host,
// marked as such, so that a window region a control set itself stays.
void TWinControl::ClipHostToParentClient(const QRect& Geometry)
{
    if (!FParent)
        return;
    static const char* const ClippedByParent = "lt_clipped_by_parent";
    const TRect& insets = FParent->FInsets;
    const QRect client(insets.left, insets.top, FParent->FWidth - insets.left - insets.right,
                       FParent->FHeight - insets.top - insets.bottom);
    if (client.contains(Geometry)) {
        // Only a mask carrying the mark is cleared; one without it was not set by this method.
        if (FHost->property(ClippedByParent).toBool()) {
            FHost->clearMask();
            FHost->setProperty(ClippedByParent, false);
        }
        return;
    }
    // The mask is in the host's own coordinates. For a client area of 100 by 100 at (0, 0) and a
    // 40 by 20 child at (80, 10), the visible part is 20 by 20 at (0, 0).
    const QRect visible = client.intersected(Geometry).translated(-Geometry.topLeft());
    // An empty mask would show the whole host: one pixel outside it shows none of it.
    FHost->setMask(visible.isEmpty() ? QRegion(-1, -1, 1, 1) : QRegion(visible));
    FHost->setProperty(ClippedByParent, true);
}

TPoint TWinControl::HostOrigin() const
{
    return FParent ? TPoint(FParent->FInsets.left, FParent->FInsets.top) : TPoint(0, 0);
}

// A frame that grows or shrinks (a border, a form's menu bar) changes the client area under the
// children just as a new size does: they are anchored and aligned again.
void TWinControl::FrameChanged()
{
    if (!FHandle)
        return;
    const TRect oldClient = GetClientRect();
    CalcInsets();
    const TRect client = GetClientRect();
    if (client == oldClient)
        return;
    // The change of the client area is expressed as an earlier window size. If the client width
    // falls from 198 to 194 in a window 200 wide, the old width passed is 204, so the children see
    // a loss of 4.
    AnchorChildren(FWidth - (client.Width() - oldClient.Width()),
                   FHeight - (client.Height() - oldClient.Height()));
    Realign();
}

void TWinControl::CalcInsets()
{
    if (!FHandle)
        return;
    TNCCalcSizeParams params;
    // The handler receives the window rectangle and shrinks it to the client area. For a window at
    // 10 with width 100, a client rectangle from 12 to 108 gives a left inset of 2 and a right
    // inset of 10 + 100 - 108 = 2.
    params.rgrc[0] = Bounds(FLeft, FTop, FWidth, FHeight);
    SendMessage(FHandle, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&params));
    const TRect& client = params.rgrc[0];
    FInsets = TRect(client.left - FLeft, client.top - FTop, FLeft + FWidth - client.right,
                    FTop + FHeight - client.bottom);
    SetClientOrigin(FHandle, TPoint(FInsets.left, FInsets.top));
    // The children's hosts are offset by these insets, so they have to be placed again even when
    // their own bounds have not changed.
    for (TControl* child : FControls)
        if (auto* windowed = ObjectAs<TWinControl>(child))
            windowed->PlaceHost();
    FHost->update();
}

void TWinControl::Invalidate()
{
    if (FHandle)
        InvalidateRect(FHandle, nullptr, TRUE);
}

void TWinControl::Update()
{
    if (FHandle)
        UpdateWindow(FHandle);
}

void TWinControl::VisibleChanging()
{
    // FVisible still holds the old value here, so the focus leaves only when the control is about
    // to be hidden.
    if (FVisible)
        RemoveFocus();
}

void TWinControl::RemoveFocus()
{
    // Nothing moves unless the form's active control is this one or lies inside it. A form does
    // not take the focus away from its own content here.
    if (TCustomForm* form = ParentForm();
        form && form != this && ContainsControl(form->GetActiveControl()))
        form->DefocusControl(this, false);
}

void TWinControl::UpdateShowing()
{
    bool show = FVisible && (!FParent || FParent->Showing());
    // A control without a parent gets no window here unless it is a form.
    if (show && !FHandle && (FParent || ObjectAs<TCustomForm>(this)))
        HandleNeeded();
    if (!FHost)
        return;
    if (FHost->isVisible() == show) {
        // Qt showed this host with its window; a child made visible while the window was hidden
        // has no handle yet and gets it now.
        if (show)
            UpdateChildrenShowing();
        return;
    }
    FHost->setVisible(show);
    // Dispatch answers this message with UpdateChildrenShowing, so the change travels down the
    // tree one level at a time.
    Perform(CM_SHOWINGCHANGED, 0, 0);
}

void TWinControl::UpdateChildrenShowing()
{
    // Hidden children are visited too; UpdateShowing decides for each from its own FVisible and
    // the parent's state.
    for (TControl* child : FControls)
        if (auto* windowed = ObjectAs<TWinControl>(child))
            windowed->UpdateShowing();
}
