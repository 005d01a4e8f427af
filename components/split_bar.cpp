/*
 * Lays out two windows of one parent with the bar between them and moves the boundary. Drags,
 * arrow keys, Pos and Percent all end in ApplySplitPosition, which clamps the point and resizes
 * window A alone; the bar (alLeft or alTop) and window B (alClient) then follow through the
 * parent's alignment. The bar's own Left or Top therefore is the position, and Percent is worked
 * out from it after a move. Nothing moves unless CanMove holds. While the component is loading no
 * layout is done; Loaded does it once and then restores the position that was read.
 */
#include "components/split_bar.h"

#include "platform/rtl/math_utils.h"
#include "platform/rtl/type_registry.h"

TColor SplitPatternColor(TabcSplitMoveStyle Style)
{
    switch (Style) {
    case amsDark:
        return clWhite;
    case amsMedium:
        return clSilver;
    case amsMediumLight:
        return clGray;
    case amsLight:
        return TColor(0x404040);
    // Black, no-line and immediate end up here. The last two show no line, so the colour only
    // matters for black.
    default:
        return clNone;
    }
}

LT_BEGIN_CLASS(TabcCustomSplitBar, TabcCustomEdgePanel)
LT_END_CLASS

LT_BEGIN_CLASS(TabcSplitBar, TabcCustomSplitBar)
    LT_PROPERTY_DEFAULT(BevelInner, GetBevelInner, SetBevelInner, bvNone)
    LT_PROPERTY_DEFAULT(BevelOuter, GetBevelOuter, SetBevelOuter, bvRaised)
    LT_PROPERTY_DEFAULT(BorderStyle, GetBorderStyle, SetBorderStyle, bsNone)
    LT_PROPERTY_DEFAULT(Cursor, GetBarCursor, SetBarCursor, crDefault)
    LT_TYPE(CursorTypeInfo())
    LT_PROPERTY_DEFAULT(KeyIncrement, GetKeyIncrement, SetKeyIncrement, 10)
    LT_PROPERTY_DEFAULT(Layout, GetLayout, SetLayout, bslVert)
    LT_PROPERTY_DEFAULT(MoveImmediate, GetMoveImmediate, SetMoveImmediate, false)
    LT_PROPERTY_DEFAULT(Max, GetMax, SetMax, 0)
    LT_PROPERTY_DEFAULT(Min, GetMin, SetMin, 0)
    LT_PROPERTY_DEFAULT(Percent, GetPercent, SetPercent, 0)
    LT_PROPERTY_DEFAULT(Pos, GetPos, SetPos, 0)
    LT_PROPERTY_DEFAULT(SplitMoveStyle, GetSplitMoveStyle, SetSplitMoveStyle, amsBlack)
    LT_PROPERTY_DEFAULT(Thickness, GetThickness, SetThickness, 4)
    LT_PROPERTY(WindowA, GetWindowA, SetWindowA)
    LT_PROPERTY(WindowB, GetWindowB, SetWindowB)
    LT_EVENT(OnResize)
    LT_EVENT(OnSplitMove)
LT_END_CLASS

TabcCustomSplitBar::TabcCustomSplitBar(TComponent* AOwner) : TabcCustomEdgePanel(AOwner)
{
    FControlStyle =
        TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks};
    SetTabStop(false);
    // The layout is still the default, vertical, so SetBounds limits the width; 4 is also the
    // initial thickness.
    SetBounds(0, 0, 4, 200);
}

TabcCustomSplitBar::~TabcCustomSplitBar() = default;

bool TabcCustomSplitBar::CanMove() const
{
    return GetEnabled() && FWindowA && FWindowB && FParent;
}

// Only the size across the split is limited, to 1 to 10 pixels; the length is free. The layout
// must be current when this runs, since it decides which of the two sizes is limited.
void TabcCustomSplitBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (Vertical())
        AWidth = std::clamp(AWidth, 1, 10);
    else
        AHeight = std::clamp(AHeight, 1, 10);
    TabcCustomEdgePanel::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Each bevel that is shown adds the bevel width to the border width: a border of 2 with only an
// outer bevel of 1 insets the area by 3 on all sides. Without a parent the area is empty.
TRect TabcCustomSplitBar::SplitParentArea() const
{
    if (!FParent)
        return TRect();
    TRect area = FParent->GetClientRect();
    if (auto* panel = ObjectAs<TCustomPanel>(FParent)) {
        int inset = panel->GetBorderWidth();
        if (panel->GetBevelOuter() != bvNone)
            inset += panel->GetBevelWidth();
        if (panel->GetBevelInner() != bvNone)
            inset += panel->GetBevelWidth();
        area = TRect(area.left + inset, area.top + inset, area.right - inset, area.bottom - inset);
    }
    return area;
}

// Changes only the coordinate along the split, through a reference into the by-value point. In an
// area from 0 to 400 with a 4 pixel bar and no Max, 450 becomes 395. The start of the area is
// applied last, so it wins when the parent is too small for the bar.
TPoint TabcCustomSplitBar::ClampSplitPosition(TPoint Point) const
{
    const TRect area = SplitParentArea();
    LONG& value = Vertical() ? Point.x : Point.y;
    const int start = Vertical() ? area.left : area.top;
    const int end = Vertical() ? area.right : area.bottom;
    const int extent = Vertical() ? GetWidth() : GetHeight();
    // The bar's own limits first, then the parent: a limit beyond the parent never puts the bar
    // outside it or gives the second window a negative size.
    value = std::max<LONG>(value, FMin);
    if (FMax != 0)
        value = std::min<LONG>(value, FMax);
    value = std::min<LONG>(value, end - extent - 1);
    value = std::max<LONG>(value, start);
    return Point;
}

void TabcCustomSplitBar::ApplySplitPosition(TPoint Point)
{
    if (!CanMove())
        return;
    Point = ClampSplitPosition(Point);
    const TRect area = SplitParentArea();
    // Positions are in parent coordinates, so the area's start is taken off to get a size. With an
    // area starting at 3, position 103 makes window A 100 wide.
    if (Vertical())
        FWindowA->SetWidth(Point.x - area.left);
    else
        FWindowA->SetHeight(Point.y - area.top);
    // Has to follow the resize, because it reads the bar's new Left or Top.
    UpdateSplitPercent();
    if (FOnSplitMove)
        FOnSplitMove(this);
}

void TabcCustomSplitBar::UpdateSplitPercent()
{
    if (!FParent) {
        FPercent = 0;
        return;
    }
    const int client = Vertical() ? FParent->ClientWidth() : FParent->ClientHeight();
    const int at = Vertical() ? GetLeft() : GetTop();
    const int extent = Vertical() ? GetWidth() : GetHeight();
    // The furthest place the clamp allows counts as 100 percent, although the plain ratio would be
    // lower: with a client width of 400 and a bar of 4, position 395 gives 100, while 120 gives
    // 30. The test on the client size also keeps the division from running on zero.
    FPercent = client > 0 && at < client - extent - 1 ? int(Round(double(at) / client * 100)) : 100;
}

int TabcCustomSplitBar::GetPos() const
{
    return std::max(0, Vertical() ? GetLeft() : GetTop());
}

void TabcCustomSplitBar::SetPos(int Value)
{
    if (!CanMove() || Value == GetPos())
        return;
    ApplySplitPosition(Vertical() ? TPoint(Value, GetTop()) : TPoint(GetLeft(), Value));
}

// Goes through SetPos, so Min and Max still apply and the percentage read back can differ from the
// one set. 30 in a client width of 400 asks for position 120.
void TabcCustomSplitBar::SetPercent(int Value)
{
    if (!CanMove())
        return;
    Value = std::clamp(Value, 0, 100);
    const int client = Vertical() ? FParent->ClientWidth() : FParent->ClientHeight();
    SetPos(int(Round(Value / 100.0 * client)));
}

// Zero or less means no upper limit. Any other value is kept at least one thickness above Min:
// with Min 50 and thickness 4, a Max of 20 is stored as 54. A bar beyond the new limit is pulled
// back at once.
void TabcCustomSplitBar::SetMax(int Value)
{
    Value = std::max(0, Value);
    if (Value == 0) {
        FMax = 0;
        return;
    }
    FMax = std::max(Value, FMin + FThickness);
    if (GetPos() > FMax)
        SetPos(FMax);
}

// Max wins over a larger Min: with Max 100 and thickness 4, a Min of 120 is stored as 96. A bar
// below the new limit is pushed up to it.
void TabcCustomSplitBar::SetMin(int Value)
{
    if (FMax != 0 && FMax < Value)
        Value = FMax - FThickness;
    FMin = std::max(0, Value);
    if (GetPos() < FMin)
        SetPos(FMin);
}

void TabcCustomSplitBar::SetThickness(int Value)
{
    Value = std::clamp(Value, 1, 10);
    if (Value == FThickness)
        return;
    FThickness = Value;
    // FThickness keeps the requested value; only the size applied now is held below the parent's
    // extent.
    if (FParent) {
        const int limit = (Vertical() ? FParent->ClientWidth() : FParent->ClientHeight()) - 1;
        Value = std::min(Value, limit);
    }
    if (Vertical())
        SetWidth(Value);
    else
        SetHeight(Value);
}

void TabcCustomSplitBar::SetLayout(TabcBiSplitLayout Value)
{
    if (Value == FLayout)
        return;
    FLayout = Value;
    ArrangeSplitWindows();
}

void TabcCustomSplitBar::SetWindowA(TWinControl* Value)
{
    if (Value == FWindowA)
        return;
    FWindowA = Value;
    // Asks for the opRemove notice on which Notification drops the pointer, so a freed window is
    // not used afterwards.
    if (Value)
        Value->FreeNotification(this);
    ArrangeSplitWindows();
}

void TabcCustomSplitBar::SetWindowB(TWinControl* Value)
{
    if (Value == FWindowB)
        return;
    FWindowB = Value;
    if (Value)
        Value->FreeNotification(this);
    ArrangeSplitWindows();
}

void TabcCustomSplitBar::SetBarCursor(TCursor Value)
{
    FBarCursor = Value;
    UpdateSplitCursor();
}

// Immediate moving is just one of the move styles. Turning it off gives amsMedium, not the style
// that was set before, and leaves any other style untouched.
void TabcCustomSplitBar::SetMoveImmediate(bool Value)
{
    if (Value)
        FSplitMoveStyle = amsImmediate;
    else if (FSplitMoveStyle == amsImmediate)
        FSplitMoveStyle = amsMedium;
}

// The cursor set by the user shows only while the bar cannot move. This has to run again whenever
// something CanMove depends on changes.
void TabcCustomSplitBar::UpdateSplitCursor()
{
    SetCursor(CanMove() ? (Vertical() ? crHSplit : crVSplit) : FBarCursor);
}

// Puts the boundary in the middle, whatever the position was: in an area 400 wide, window A gets
// 200 and the bar starts at 200. A caller that wants to keep the position has to save it first, as
// Loaded does. With a window or the parent absent, the bar is only taken out of the alignment.
void TabcCustomSplitBar::ArrangeSplitWindows()
{
    if (GetComponentState().Contains(csLoading))
        return;
    if (FWindowA && FWindowB && FParent) {
        const TRect a = SplitParentArea();
        const int w = a.Width(), h = a.Height();
        if (Vertical()) {
            FWindowA->SetAlign(alLeft);
            FWindowA->SetBounds(a.left, a.top, w / 2, h);
            SetAlign(alLeft);
            SetBounds(a.left + w / 2, a.top, FThickness, h);
        } else {
            FWindowA->SetAlign(alTop);
            FWindowA->SetBounds(a.left, a.top, w, h / 2);
            SetAlign(alTop);
            SetBounds(a.left, a.top + h / 2, w, FThickness);
        }
        // The client-aligned window takes what the other two leave, so it needs no bounds of its
        // own.
        FWindowB->SetAlign(alClient);
    } else {
        SetAlign(alNone);
    }
    UpdateSplitCursor();
}

void TabcCustomSplitBar::Loaded()
{
    TabcCustomEdgePanel::Loaded();
    // Read before the layout, which centres the bar. The inherited call comes first because the
    // layout does nothing while csLoading is set.
    const int pos = GetPos();
    ArrangeSplitWindows();
    SetPos(pos);
}

void TabcCustomSplitBar::Notification(TComponent* AComponent, TOperation Operation)
{
    TabcCustomEdgePanel::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FWindowA)
        FWindowA = nullptr;
    else if (AComponent == FWindowB)
        FWindowB = nullptr;
    else
        return;
    // Losing one window leaves nothing to split, so the layout releases the bar's alignment;
    // during the bar's own destruction this is skipped.
    if (!GetComponentState().Contains(csDestroying))
        ArrangeSplitWindows();
}

void TabcCustomSplitBar::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_GETDLGCODE) {
        TabcCustomEdgePanel::Dispatch(Message);
        // Without this flag a dialog uses the arrow keys to move the focus and KeyDown does not
        // get them. It is added after the inherited handling so that its result is kept.
        if (CanMove())
            Message.Result |= DLGC_WANTARROWS;
        return;
    }
    if (Message.Msg == CM_ENABLEDCHANGED) {
        TabcCustomEdgePanel::Dispatch(Message);
        UpdateSplitCursor();
        return;
    }
    TabcCustomEdgePanel::Dispatch(Message);
    // Comes after the inherited handling, so the handler finds the size change already processed.
    if (Message.Msg == WM_SIZE && FOnResize && !GetComponentState().Contains(csLoading))
        FOnResize(this);
}

void TabcCustomSplitBar::KeyDown(WORD& Key, TShiftState Shift)
{
    const bool back = Vertical() ? Key == VK_LEFT : Key == VK_UP;
    const bool forward = Vertical() ? Key == VK_RIGHT : Key == VK_DOWN;
    if (back || forward) {
        const bool shift = Shift.Contains(ssShift);
        const int far =
            FParent ? (Vertical() ? FParent->ClientWidth() : FParent->ClientHeight()) : 0;
        // With Shift the bar is sent to an end of the parent; the clamp in ApplySplitPosition
        // brings it back within the limits. From 5, a step of 10 back asks for -5 and ends at 0 if
        // the area starts there.
        if (back)
            SetPos(shift ? 0 : GetPos() - FKeyIncrement);
        else
            SetPos(shift ? far : GetPos() + FKeyIncrement);
        Key = 0;
    }
    TabcCustomEdgePanel::KeyDown(Key, Shift);
}

// Mouse coordinates are relative to the bar, so its current Left and Top are added. This stays
// right in immediate mode, where the bar moves during the drag.
TPoint TabcCustomSplitBar::ToParent(int X, int Y) const
{
    return ClampSplitPosition(TPoint(X + GetLeft(), Y + GetTop()));
}

TRect TabcCustomSplitBar::LineRect(TPoint Point) const
{
    if (Vertical())
        return Bounds(Point.x, GetTop(), FThickness, GetHeight());
    return Bounds(GetLeft(), Point.y, GetWidth(), FThickness);
}

void TabcCustomSplitBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && CanMove() && !FDragging) {
        FDragPos = ToParent(X, Y);
        // Immediate mode has no drag line object at all; the no-line style has one that is not
        // toggled.
        if (FSplitMoveStyle != amsImmediate) {
            FDragLine =
                std::make_unique<TDragFeedback>(FParent, SplitPatternColor(FSplitMoveStyle));
            if (FSplitMoveStyle != amsNoLine)
                FDragLine->Toggle(LineRect(FDragPos));
        }
        FDragging = true;
    }
    TabcCustomEdgePanel::MouseDown(Button, Shift, X, Y);
}

void TabcCustomSplitBar::MouseMove(TShiftState Shift, int X, int Y)
{
    TabcCustomEdgePanel::MouseMove(Shift, X, Y);
    if (!FDragging)
        return;
    const TPoint p = ToParent(X, Y);
    if (FSplitMoveStyle == amsImmediate) {
        ApplySplitPosition(p);
    } else if (FSplitMoveStyle != amsNoLine && FDragLine) {
        // Toggling the old place a second time removes the line there before it appears at the new
        // one, so FDragPos must always hold the place last drawn.
        FDragLine->Toggle(LineRect(FDragPos));
        FDragLine->Toggle(LineRect(p));
    }
    FDragPos = p;
}

void TabcCustomSplitBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (FDragging) {
        FDragging = false;
        // The line goes before the windows are resized beneath it. Outside immediate mode this is
        // the only point of the drag at which they move.
        FDragLine.reset();
        ApplySplitPosition(ToParent(X, Y));
    }
    TabcCustomEdgePanel::MouseUp(Button, Shift, X, Y);
}
