/*
 * Implements what controls share: geometry, parent links, look taken from the parent, mouse
 * capture and the path of messages. Perform builds a message and calls WindowProc, which by
 * default leads to WndProc; that adjusts double clicks, offers the message to the drag code and
 * passes the rest to Dispatch, whose handlers fire the events. Many setters store a value and then
 * perform a CM_ message, so a subclass can react in its own Dispatch. Changes inside the font and
 * constraints objects return through callbacks set in the constructor. Unused wheel turns, context
 * menu requests and mouse entry or exit climb the parent chain.
 */
#include "platform/forms/control.h"

#include "platform/forms/actions.h"
#include "platform/forms/drag_control.h"
#include "platform/forms/form.h"
#include "platform/forms/graphics.h"
#include "platform/forms/menus.h"
#include "platform/forms/win_control.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/keyboard.h"
#include "platform/winapi/system_colors.h"

#include <algorithm>
#include <cstdlib>

LT_BEGIN_CLASS(TSizeConstraints, TPersistent)
    LT_PROPERTY_DEFAULT(MaxHeight, GetMaxHeight, SetMaxHeight, 0)
    LT_PROPERTY_DEFAULT(MaxWidth, GetMaxWidth, SetMaxWidth, 0)
    LT_PROPERTY_DEFAULT(MinHeight, GetMinHeight, SetMinHeight, 0)
    LT_PROPERTY_DEFAULT(MinWidth, GetMinWidth, SetMinWidth, 0)
LT_END_CLASS

void TSizeConstraints::SetLimits(int& Min, int& Max, int Value, bool SettingMin)
{
    // A limit of 0 means none, and negative values are turned into it.
    Value = std::max(Value, 0);
    if (SettingMin) {
        if (Value == Min)
            return;
        Min = Value;
        // The limit being set wins and drags the other along: with Min 50 and Max 100, setting Min
        // to 120 raises Max to 120, while setting Max to 40 lowers Min to 40. A Max of 0 is left
        // alone.
        if (Max > 0 && Max < Min)
            Max = Min;
    } else {
        if (Value == Max)
            return;
        Max = Value;
        if (Max > 0 && Min > Max)
            Min = Max;
    }
    // Called once both limits agree again, so the listener never sees Min above a nonzero Max.
    if (FOnChange)
        FOnChange(this);
}

void TSizeConstraints::Assign(TPersistent* Source)
{
    auto* other = ObjectAs<TSizeConstraints>(Source);
    if (!other)
        return TPersistent::Assign(Source);
    // The fields are copied directly so that the listener is called once, with the full set. Going
    // through the setters would resize the control against half-copied limits.
    FMinHeight = other->FMinHeight;
    FMaxHeight = other->FMaxHeight;
    FMinWidth = other->FMinWidth;
    FMaxWidth = other->FMaxWidth;
    if (FOnChange)
        FOnChange(this);
}

void TSizeConstraints::Apply(int& Width, int& Height) const
{
    // The minimum is applied last, so it would win over a smaller maximum. A width of 30 with Min
    // 50 and Max 0 becomes 50.
    auto limit = [](int& Value, int Min, int Max) {
        if (Max > 0)
            Value = std::min(Value, Max);
        Value = std::max(Value, Min);
    };
    limit(Width, FMinWidth, FMaxWidth);
    limit(Height, FMinHeight, FMaxHeight);
}

LT_BEGIN_CLASS(TControl, TComponent)
    LT_PROPERTY_DEFAULT(Left, GetLeft, SetLeft, 0)
    LT_PROPERTY_DEFAULT(Top, GetTop, SetTop, 0)
    LT_PROPERTY(Width, GetWidth, SetWidth)
    LT_PROPERTY(Height, GetHeight, SetHeight)
    LT_PROPERTY_DEFAULT(Align, GetAlign, SetAlign, alNone)
    LT_PROPERTY(Anchors, GetAnchors, SetAnchors)
    LT_PROPERTY(Action, GetAction, SetAction)
    LT_PROPERTY_DEFAULT(Visible, GetVisible, SetVisible, true)
    LT_STORED(&Self::IsVisibleStored)
    LT_PROPERTY_DEFAULT(Enabled, GetEnabled, SetEnabled, true)
    LT_STORED(&Self::IsEnabledStored)
    LT_PROPERTY(Color, GetColor, SetColor)
    LT_TYPE(ColorTypeInfo())
    LT_PROPERTY_DEFAULT(ParentColor, GetParentColor, SetParentColor, true)
    LT_PROPERTY_READONLY(Font, GetFont)
    LT_PROPERTY_READONLY(Constraints, GetConstraints)
    LT_PROPERTY_DEFAULT(ParentFont, GetParentFont, SetParentFont, true)
    LT_PROPERTY(Caption, GetCaption, SetCaption)
    LT_STORED(&Self::IsCaptionStored)
    LT_PROPERTY(Hint, GetHint, SetHint)
    LT_STORED(&Self::IsHintStored)
    LT_PROPERTY_DEFAULT(HelpContext, GetHelpContext, SetHelpContext, 0)
    LT_PROPERTY_DEFAULT(ShowHint, GetShowHint, SetShowHint, false)
    LT_PROPERTY_DEFAULT(ParentShowHint, GetParentShowHint, SetParentShowHint, true)
    LT_PROPERTY_DEFAULT(Cursor, GetCursor, SetCursor, crDefault)
    LT_TYPE(CursorTypeInfo())
    LT_PROPERTY(PopupMenu, GetPopupMenu, SetPopupMenu)
    LT_EVENT(OnClick)
    LT_STORED(&Self::IsOnClickStored)
    LT_EVENT(OnDblClick)
    LT_EVENT(OnMouseDown)
    LT_EVENT(OnMouseUp)
    LT_EVENT(OnMouseMove)
    LT_EVENT(OnMouseEnter)
    LT_EVENT(OnMouseLeave)
    LT_EVENT(OnMouseWheel)
    LT_EVENT(OnMouseWheelDown)
    LT_EVENT(OnMouseWheelUp)
    LT_PROPERTY_DEFAULT(DragCursor, GetDragCursor, SetDragCursor, crDrag)
    LT_TYPE(CursorTypeInfo())
    LT_PROPERTY_DEFAULT(DragKind, GetDragKind, SetDragKind, dkDrag)
    LT_PROPERTY_DEFAULT(DragMode, GetDragMode, SetDragMode, dmManual)
    LT_EVENT(OnStartDrag)
    LT_EVENT(OnDragOver)
    LT_EVENT(OnDragDrop)
    LT_EVENT(OnEndDrag)
LT_END_CLASS

namespace {

// The windowless control that holds the mouse through its parent's window.
TControl* CaptureControl = nullptr;

void SetMouseCapture(TControl* control, bool capture)
{
    // Capture belongs to a window. A windowed control uses its own; a windowless one borrows its
    // parent's and is remembered in CaptureControl.
    auto* windowed = ObjectAs<TWinControl>(control);
    TWinControl* holder = windowed ? windowed : control->GetParent();
    // A windowless control without a parent has no window to capture with, so the call does
    // nothing.
    if (!holder)
        return;
    if (capture) {
        // Null for a windowed control, because GetCaptureControl can find that one from the window
        // handle.
        CaptureControl = windowed ? nullptr : control;
        SetCapture(holder->Handle());
    } else if (GetCapture() == holder->Handle() || CaptureControl == control) {
        CaptureControl = nullptr;
        ReleaseCapture();
    }
}

} // namespace

void SetCaptureControl(TControl* Control)
{
    if (Control)
        return SetMouseCapture(Control, true);
    CaptureControl = nullptr;
    ReleaseCapture();
}

TControl* GetCaptureControl()
{
    HWND capture = GetCapture();
    // Capture can end without passing through here, so the remembered control is dropped once no
    // window holds the mouse.
    if (!capture) {
        CaptureControl = nullptr;
        return nullptr;
    }
    // The remembered control comes first; the window alone would name its parent.
    return CaptureControl ? CaptureControl : FindControl(capture);
}

Qt::CursorShape CursorShape(TCursor Cursor)
{
    // Several cursors share one Qt shape, such as crSizeNS and crVSplit, and values not listed
    // become the arrow.
    switch (Cursor) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
    case crVSplit:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
    case crHSplit:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
        return Qt::WaitCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crDrag:
    case crMultiDrag:
        return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo:
        return Qt::ForbiddenCursor;
    case crHelp:
        return Qt::WhatsThisCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

TShiftState KeysToShiftState(WPARAM Keys)
{
    TShiftState shift;
    if (Keys & MK_SHIFT)
        shift.Include(ssShift);
    if (Keys & MK_CONTROL)
        shift.Include(ssCtrl);
    if (Keys & MK_LBUTTON)
        shift.Include(ssLeft);
    if (Keys & MK_RBUTTON)
        shift.Include(ssRight);
    if (Keys & MK_MBUTTON)
        shift.Include(ssMiddle);
    // The mouse message's key flags have no bit for Alt, so the keyboard is asked; a negative
    // result means the key is down.
    if (GetKeyState(VK_MENU) < 0)
        shift.Include(ssAlt);
    return shift;
}

TShiftState KeyDataToShiftState(LPARAM KeyData)
{
    TShiftState shift;
    if (GetKeyState(VK_SHIFT) < 0)
        shift.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0)
        shift.Include(ssCtrl);
    if (KeyData & KF_ALTDOWN)
        shift.Include(ssAlt);
    return shift;
}

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FColor(clWindow), FFont(std::make_unique<TFont>()),
      FConstraints(std::make_unique<TSizeConstraints>())
{
    // Comes first because the font callback below calls Perform, and calling an empty WindowProc
    // would throw.
    RestoreOwnWindowProc();
    // Setting the present bounds again applies the new limits at once; if the size already fits,
    // SetBounds returns without doing anything.
    FConstraints->FOnChange = [this](TObject*) { SetBounds(FLeft, FTop, FWidth, FHeight); };
    FFont->FOnChange = [this](TObject*) {
        // A font changed directly stops following the parent. The flag marks changes that
        // ParentFontChanged makes itself, which must not end the following.
        if (!FFollowingParentFont)
            FParentFont = false;
        Perform(CM_FONTCHANGED, 0, 0);
    };
}

TControl::~TControl()
{
    DragControlDestroyed(this);
    // Has to happen before SetParent(nullptr): a windowless control finds the capturing window
    // through its parent, and without one CaptureControl would keep pointing at a destroyed
    // object.
    if (CaptureControl == this)
        SetMouseCapture(this, false);
    SetParent(nullptr);
}

void TControl::SetParent(TWinControl* AParent)
{
    if (AParent == FParent)
        return;
    if (AParent == static_cast<TObject*>(this))
        throw EInvalidOperation(QStringLiteral("A control cannot have itself as its parent"));
    // Leaves the old parent before joining the new one, so the control is not a child of both at
    // once. A null AParent only detaches it.
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent)
        AParent->InsertControl(this);
}

TComponent* TControl::GetParentComponent()
{
    return FParent;
}

void TControl::SetParentComponent(TComponent* Value)
{
    // A component that is not a windowed control is ignored and the present parent stays.
    if (auto* parent = ObjectAs<TWinControl>(Value))
        SetParent(parent);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Limits come before the comparison: with MaxWidth 100 and a width of 100, asking for 150
    // changes nothing and causes no repaint or realignment.
    FConstraints->Apply(AWidth, AHeight);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    // This call marks the old area for repainting and the one after BoundsChanged marks the new
    // area; both are needed when the control moves.
    Invalidate();
    FLeft = ALeft;
    FTop = ATop;
    FWidth = std::max(AWidth, 0);
    FHeight = std::max(AHeight, 0);
    BoundsChanged();
    Invalidate();
    RequestAlign();
}

TRect TControl::GetClientRect() const
{
    return TRect(0, 0, FWidth, FHeight);
}

TPoint TControl::ClientOrigin() const
{
    if (!FParent)
        return TPoint(FLeft, FTop);
    // Offsets add up along the parents: a control at (10, 5) in a parent whose origin is (100, 50)
    // starts at (110, 55).
    TPoint origin = FParent->ClientOrigin();
    return TPoint(origin.x + FLeft, origin.y + FTop);
}

TPoint TControl::ClientToScreen(TPoint Point) const
{
    TPoint origin = ClientOrigin();
    return TPoint(Point.x + origin.x, Point.y + origin.y);
}

TPoint TControl::ScreenToClient(TPoint Point) const
{
    TPoint origin = ClientOrigin();
    return TPoint(Point.x - origin.x, Point.y - origin.y);
}

void TControl::SetAlign(TAlign Value)
{
    if (Value == FAlign)
        return;
    FAlign = Value;
    RequestAlign();
}

void TControl::RequestAlign()
{
    // During loading the properties arrive one by one, so aligning is held back until the control
    // is no longer loading.
    if (FParent && !GetComponentState().Contains(csLoading))
        FParent->Realign();
}

void TControl::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    VisibleChanging();
    // Invalidate ignores hidden controls, so when hiding, the area must be marked before FVisible
    // changes. When showing, the CM_VISIBLECHANGED handling marks it.
    Invalidate();
    FVisible = Value;
    Perform(CM_VISIBLECHANGED, Value, 0);
    RequestAlign();
}

void TControl::Show()
{
    if (FParent)
        FParent->ShowControl(this);
    SetVisible(true);
}
void TControl::Hide()
{
    SetVisible(false);
}

bool TControl::Showing() const
{
    // True only if every parent up the chain shows as well, unlike GetVisible, which reports this
    // control's own setting.
    return FVisible && (!FParent || FParent->Showing());
}

void TControl::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value)
{
    // Cleared before the comparison: assigning a colour ends the following of the parent even if
    // the colour is the same.
    FParentColor = false;
    if (Value == FColor)
        return;
    FColor = Value;
    Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::ParentColorChanged(TColor Value)
{
    if (!FParentColor || Value == FColor)
        return;
    // Written directly, since SetColor would clear FParentColor and the next change of the
    // parent's colour would be missed.
    FColor = Value;
    Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::ParentFontChanged(TFont* Value)
{
    if (!FParentFont)
        return;
    // Assign triggers the font callback, which performs CM_FONTCHANGED; the flag keeps it from
    // clearing FParentFont.
    FFollowingParentFont = true;
    FFont->Assign(Value);
    FFollowingParentFont = false;
}

void TControl::SetParentFont(bool Value)
{
    if (Value == FParentFont)
        return;
    FParentFont = Value;
    // Turning this on takes the parent's font at once. Turning it off keeps the font as it is.
    if (Value && FParent)
        ParentFontChanged(FParent->GetFont());
}

void TControl::SetParentColor(bool Value)
{
    if (Value == FParentColor)
        return;
    FParentColor = Value;
    if (Value && FParent)
        ParentColorChanged(FParent->GetColor());
}

void TControl::SetText(const QString& Value)
{
    // Compared with the live text, not FText: a control such as the combo box holds typed text in
    // its widget, and FText may lag behind it.
    if (Value == GetTextBuf())
        return;
    FText = Value;
    Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetShowHint(bool Value)
{
    // Worked out before the field is overwritten. Following the parent ends in either case, but
    // the message goes out only for a real change.
    const bool changed = Value != FShowHint;
    FShowHint = Value;
    FParentShowHint = false;
    if (changed)
        Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value)
{
    FParentShowHint = Value;
    // Needs no test of Value, because ParentShowHintChanged returns when the parent is not
    // followed.
    if (FParent)
        ParentShowHintChanged(FParent->GetShowHint());
}

void TControl::ParentShowHintChanged(bool Value)
{
    if (!FParentShowHint || Value == FShowHint)
        return;
    FShowHint = Value;
    Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value)
{
    if (Value == FCursor)
        return;
    FCursor = Value;
    Perform(CM_CURSORCHANGED, 0, 0);
}

namespace {
// The control's own window procedure, of a type of its own so that it can be told apart from one
// put in its place.
struct TOwnWindowProc {
    TControl* Control;
    void operator()(TMessage& Message) const { Control->WndProc(Message); }
};
} // namespace

bool TControl::HasOwnWindowProc() const
{
    // target gives null if another kind of callable was installed. The second test rules out a
    // procedure copied from a different control.
    const auto* own = WindowProc.target<TOwnWindowProc>();
    return own && own->Control == this;
}

void TControl::RestoreOwnWindowProc()
{
    WindowProc = TOwnWindowProc{this};
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    TMessage message;
    message.Msg = Msg;
    message.WParam = WParam;
    message.LParam = LParam;
    // Goes through the replaceable WindowProc and not straight to WndProc, so a procedure put in
    // its place sees performed messages too.
    WindowProc(message);
    return message.Result;
}

void TControl::WndProc(TMessage& Message)
{
    bool mouse = Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST;
    // The three double-click codes each lie 2 above their press, so one subtraction serves all:
    // 0x203 becomes 0x201, 0x206 becomes 0x204 and 0x209 becomes 0x207.
    if (mouse && !FControlStyle.Contains(csDoubleClicks)) {
        // Without double clicks, the second press of a pair is an ordinary press.
        if (Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_RBUTTONDBLCLK ||
            Message.Msg == WM_MBUTTONDBLCLK)
            Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    }
    // The drag code is asked first, and what it consumes never reaches Dispatch or the mouse
    // events.
    if (DragInputHandled(this, Message))
        return;
    Dispatch(Message);
}

// The control hears of the mouse coming or going; the parent hears of it too, naming the control
// in lParam.
void TControl::MouseEnterLeave(TMessage& Message)
{
    bool enter = Message.Msg == CM_MOUSEENTER;
    // Zero or this control means the mouse is over the control itself. Any other value is a
    // child's notice, which must not fire this control's events.
    if (Message.LParam == 0 || Message.LParam == LPARAM(this)) {
        FMouseInControl = enter;
        const TNotifyEvent& event = enter ? FOnMouseEnter : FOnMouseLeave;
        if (event)
            event(this);
    }
    // A child already named stays named, so parents further up learn where the notice began and
    // not merely which control passed it on.
    if (FParent)
        FParent->Perform(Message.Msg, 0, Message.LParam ? Message.LParam : LPARAM(this));
}

// A turn the control does not use goes on to its parent.
void TControl::WheelTurned(TMessage& Message)
{
    // The low word of wParam holds the keys and the high word the turn.
    TShiftState shift = KeysToShiftState(LOWORD(Message.WParam));
    TPoint pos = LParamToPoint(Message.LParam);
    Message.Result = DoMouseWheel(shift, GET_WHEEL_DELTA_WPARAM(Message.WParam), pos);
    if (!Message.Result && FParent)
        Message.Result = FParent->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

void TControl::CancelMouseMode(TMessage& Message)
{
    FControlState.Exclude(csLButtonDown);
    // Forgetting the press keeps a later release from counting as a click.
    FControlState.Exclude(csClicked);
    if (CaptureControl == this)
        SetMouseCapture(this, false);
    DefaultHandler(Message);
}

void TControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
        return MouseButtonDown(Message, mbLeft, false);
    case WM_RBUTTONDOWN:
        return MouseButtonDown(Message, mbRight, false);
    case WM_MBUTTONDOWN:
        return MouseButtonDown(Message, mbMiddle, false);
    case WM_LBUTTONDBLCLK:
        return MouseButtonDown(Message, mbLeft, true);
    case WM_RBUTTONDBLCLK:
        return MouseButtonDown(Message, mbRight, true);
    case WM_MBUTTONDBLCLK:
        return MouseButtonDown(Message, mbMiddle, true);
    case WM_LBUTTONUP:
        return MouseButtonUp(Message, mbLeft);
    case WM_RBUTTONUP:
        return MouseButtonUp(Message, mbRight);
    case WM_MBUTTONUP:
        return MouseButtonUp(Message, mbMiddle);
    case WM_MOUSEMOVE: {
        // As with presses and releases, the window's own handling comes first (a Qt widget
        // drags its thumb or its selection).
        DefaultHandler(Message);
        TPoint p = MessagePoint(Message);
        MouseMove(KeysToShiftState(Message.WParam), p.x, p.y);
        return;
    }
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        return MouseEnterLeave(Message);
    case CM_HITTEST:
        // The whole rectangle counts as hit; a control of another shape can answer this message in
        // its own Dispatch.
        Message.Result = HTCLIENT;
        return;
    case CM_DRAG:
        return DoDragMsg(Message);
    case WM_CONTEXTMENU:
        return ContextMenu(Message);
    case CM_MOUSEWHEEL:
        return WheelTurned(Message);
    case WM_CANCELMODE:
    case CM_CANCELMODE:
        return CancelMouseMode(Message);
    case CM_PARENTCOLORCHANGED:
        ParentColorChanged(TColor(Message.LParam));
        return;
    case CM_PARENTFONTCHANGED:
        ParentFontChanged(reinterpret_cast<TFont*>(Message.LParam));
        return;
    case CM_PARENTSHOWHINTCHANGED:
        ParentShowHintChanged(Message.LParam != 0);
        return;
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
        // The base class only repaints. A subclass that keeps a widget or other state in step
        // handles the message itself.
        Invalidate();
        return;
    default:
        DefaultHandler(Message);
    }
}

void TControl::DefaultHandler(TMessage& Message)
{
    Message.Result = 0;
    // A windowless control asks for its context menu itself, as a window's default handling does.
    if (Message.Msg == WM_RBUTTONUP)
        Perform(WM_CONTEXTMENU, 0, PointToLParam(ClientToScreen(MessagePoint(Message))));
}

void TControl::ContextMenu(TMessage& Message)
{
    if (FPopupMenu && FPopupMenu->GetAutoPopup()) {
        TPoint at = LParamToPoint(Message.LParam);
        if (at == TPoint(-1, -1)) // from the keyboard: at the control's centre
            at = ClientToScreen(TPoint(FWidth / 2, FHeight / 2));
        // Set before the menu opens, so its handlers can tell which control it was opened for.
        FPopupMenu->SetPopupComponent(this);
        FPopupMenu->Popup(at.x, at.y);
        Message.Result = 1;
        return;
    }
    // Without a menu of its own, a windowed control falls back to default handling, while a
    // windowless one passes the request to its parent.
    if (ObjectAs<TWinControl>(this))
        return DefaultHandler(Message);
    Message.Result = FParent ? FParent->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam) : 0;
}

void TControl::SetPopupMenu(TPopupMenu* Value)
{
    if (Value == FPopupMenu)
        return;
    // The free notification lets Notification clear the pointer when the menu is destroyed. The
    // old menu's must be withdrawn first, as this control no longer depends on it.
    if (FPopupMenu)
        FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupMenu)
        FPopupMenu = nullptr;
    // A freed action lets go of its links before its removal notice arrives.
    if (Operation == opRemove && FActionLink && !FActionLink->GetAction())
        SetAction(nullptr);
}

TPoint TControl::MessagePoint(const TMessage& Message) const
{
    return LParamToPoint(Message.LParam);
}

void TControl::MouseButtonDown(TMessage& Message, TMouseButton Button, bool Double)
{
    DefaultHandler(Message);
    if (Button == mbLeft) {
        // With the mouse captured, the release arrives even if the pointer has left the control,
        // so the pressed state can be undone.
        if (FControlStyle.Contains(csCaptureMouse))
            SetMouseCapture(this, true);
        if (FControlStyle.Contains(csClickEvents)) {
            // Arms the click that MouseButtonUp completes. For a double click, OnDblClick
            // therefore fires before OnMouseDown.
            FControlState.Include(csClicked);
            if (Double)
                DblClick();
        }
        FControlState.Include(csLButtonDown);
    }
    TShiftState shift = KeysToShiftState(Message.WParam);
    if (Double)
        shift.Include(ssDouble);
    TPoint p = MessagePoint(Message);
    MouseDown(Button, shift, p.x, p.y);
    // Comes after OnMouseDown, whose handler may have started a drag already; the Dragging test
    // prevents a second one.
    if (Button == mbLeft && FDragMode == dmAutomatic && !Dragging() &&
        !GetComponentState().Contains(csDesigning))
        BeginDrag(false);
}

void TControl::MouseButtonUp(TMessage& Message, TMouseButton Button)
{
    DefaultHandler(Message);
    TPoint p = MessagePoint(Message);
    if (Button == mbLeft) {
        if (FControlStyle.Contains(csCaptureMouse))
            SetMouseCapture(this, false);
        FControlState.Exclude(csLButtonDown);
        // A release counts as a click only if the press was made here, so a button pressed
        // elsewhere and released over this control does nothing.
        if (FControlState.Contains(csClicked)) {
            // Cleared before Click, since a handler that handles further messages must not find
            // the click still pending.
            FControlState.Exclude(csClicked);
            // Releasing outside the control cancels the click, though OnMouseUp below still fires.
            // OnClick comes before OnMouseUp.
            if (GetClientRect().Contains(p))
                Click();
        }
    }
    MouseUp(Button, KeysToShiftState(Message.WParam), p.x, p.y);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (FOnMouseDown)
        FOnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (FOnMouseUp)
        FOnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FOnMouseMove)
        FOnMouseMove(this, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    bool handled = false;
    if (FOnMouseWheel)
        FOnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    // A turn taken by OnMouseWheel is not added up, so it causes no up or down step later.
    if (handled)
        return true;
    // Fine-grained wheels send parts of a notch; a step happens per whole notch.
    FWheelAccumulator += WheelDelta;
    // WHEEL_DELTA is 120: three turns of 40 make one step up on the third, and a single turn of
    // -300 makes two steps down and leaves -60 for next time.
    while (std::abs(FWheelAccumulator) >= WHEEL_DELTA) {
        bool down = FWheelAccumulator < 0;
        FWheelAccumulator += down ? WHEEL_DELTA : -WHEEL_DELTA;
        // The step is called before the old result is tested; with the operands swapped, || would
        // skip the remaining steps once one was handled.
        handled =
            (down ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos)) || handled;
    }
    return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    bool handled = false;
    if (FOnMouseWheelDown)
        FOnMouseWheelDown(this, Shift, MousePos, handled);
    return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    bool handled = false;
    if (FOnMouseWheelUp)
        FOnMouseWheelUp(this, Shift, MousePos, handled);
    return handled;
}

void TControl::DblClick()
{
    if (FOnDblClick)
        FOnDblClick(this);
}

void TControl::Invalidate()
{
    // A control that is hidden or whose parent has no window yet has nothing on screen to repaint.
    // Asking HandleAllocated first avoids calling Handle for a window that does not exist.
    if (!FParent || !FVisible || !FParent->HandleAllocated())
        return;
    TRect area = BoundsRect();
    // The area is in the parent's coordinates, as it is the parent's window that gets repainted.
    // An opaque control covers its whole area, so erasing the background is skipped.
    InvalidateRect(FParent->Handle(), &area, !FControlStyle.Contains(csOpaque));
}

void TControl::Update()
{
    if (FParent)
        FParent->Update();
}

void TControl::Repaint()
{
    Invalidate();
    Update();
}

void TControl::BringToFront()
{
    // The last child is the topmost: among 4 children the control moves to index 3.
    if (FParent)
        FParent->SetChildOrder(this, FParent->ControlCount() - 1);
}

TCustomForm* TControl::ParentForm() const
{
    return GetParentForm(this);
}

TCustomForm* GetParentForm(const TControl* Control)
{
    const TControl* top = Control;
    // Stops at the nearest form, so a control on a form placed inside another form gets the inner
    // one.
    while (top && top->GetParent() && !ObjectAs<TCustomForm>(const_cast<TControl*>(top)))
        top = top->GetParent();
    // The climb may also end at a topmost control that is no form, and then the result is null.
    return ObjectAs<TCustomForm>(const_cast<TControl*>(top));
}
