/*
 * Keeps a list of panes inside a framed container and holds the split point that divides them.
 * Mouse, keyboard and size changes go through SetSplitPoint, which clamps the point and hands each
 * coordinate to its setter; the setter updates the percentage and divider band, rearranges the
 * panes and then fires the move event. Each pane carries a link to its container, which AddPane
 * sets and RemovePane clears, so either side can be destroyed first. Scrolling panes also report
 * their scrolling to the container through that link. While loading, split values are stored
 * unchecked, and Loaded clamps them once the size and frame are known.
 */
#include "components/split_container.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/math_utils.h"
#include "platform/rtl/type_registry.h"

// ---- scroll box ---------------------------------------------------------------------------------

LT_DEFINE_CLASS(TabcCustomScrollBox, TScrollBox)

TabcCustomScrollBox::TabcCustomScrollBox(TComponent* AOwner) : TScrollBox(AOwner)
{
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                  csDoubleClicks};
    SetBounds(0, 0, 185, 41);
}

void TabcCustomScrollBox::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_HSCROLL || Message.Msg == WM_VSCROLL)
        ScrollMessage(Message);
    else
        TScrollBox::Dispatch(Message);
}

// The position goes back into the message after the event, so a change made by the handler reaches
// the inherited scrolling. The scroll code is taken from the message again, so only the position
// can be altered this way. Scrolled runs last, when the box has already handled the message.
void TabcCustomScrollBox::ScrollMessage(TMessage& Message)
{
    const bool horizontal = Message.Msg == WM_HSCROLL;
    const TScrollEvent& event = horizontal ? FOnScrollH : FOnScrollV;
    auto code = TScrollCode(LOWORD(Message.WParam));
    int pos = HIWORD(Message.WParam);
    if (event)
        event(this, code, pos);
    Message.WParam = MAKEWPARAM(LOWORD(Message.WParam), pos);
    TScrollBox::Dispatch(Message);
    Scrolled(horizontal, code, pos);
}

// ---- panes --------------------------------------------------------------------------------------

int TabcPaneLink::GetPaneIndex() const
{
    return FContainer ? int(FContainer->IndexOfPane(FPane)) : -1;
}

// Without a container the value is ignored. With two panes the valid range is 0 to 1, and 2 throws
// before the list is touched.
void TabcPaneLink::SetPaneIndex(int Value)
{
    if (!FContainer)
        return;
    const int last = FContainer->PaneListCount() - 1;
    // A negative index is as wrong as one past the end, and gets the same message.
    if (Value < 0 || Value > last)
        throw EListError(
            QStringLiteral("%1 is an invalid PaneIndex value.  PaneIndex must be between 0 and %2")
                .arg(Value)
                .arg(last));
    FContainer->MovePane(FPane, Value);
}

LT_BEGIN_CLASS(TabcSplitPane, TWinControl)
    LT_PROPERTY_DEFAULT(PaneIndex, GetPaneIndex, SetPaneIndex, -1)
LT_END_CLASS

TabcSplitPane::TabcSplitPane(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks};
}

TabcSplitPane::~TabcSplitPane()
{
    // Takes the pane out of the container's list, which would otherwise keep a pointer to a
    // destroyed control.
    if (FLink.Container())
        FLink.Container()->RemovePane(this, FLink);
}

LT_BEGIN_CLASS(TabcScrollingSplitPane, TabcCustomScrollBox)
    LT_PROPERTY_DEFAULT(PaneIndex, GetPaneIndex, SetPaneIndex, -1)
    LT_EVENT(OnScrollH)
    LT_EVENT(OnScrollV)
LT_END_CLASS

TabcScrollingSplitPane::TabcScrollingSplitPane(TComponent* AOwner) : TabcCustomScrollBox(AOwner)
{
    SetBorderStyle(bsNone);
}

TabcScrollingSplitPane::~TabcScrollingSplitPane()
{
    if (FLink.Container())
        FLink.Container()->RemovePane(this, FLink);
}

// Passes the scroll on to the container, after the pane's own event and the box's own scrolling. A
// pane outside a container has nobody to tell.
void TabcScrollingSplitPane::Scrolled(bool Horizontal, TScrollCode Code, int& Pos)
{
    if (TabcCustomSplit* container = FLink.Container()) {
        if (Horizontal)
            container->PaneScrolledH(this, Code, Pos);
        else
            container->PaneScrolledV(this, Code, Pos);
    }
}

// ---- container ----------------------------------------------------------------------------------

LT_BEGIN_CLASS(TabcCustomSplit, TabcCustomEdgePanel)
LT_END_CLASS

namespace {
// The panes are read from form resources by class name.
[[maybe_unused]] const bool PanesRegistered = [] {
    RegisterClasses({TabcSplitPane::StaticClass(), TabcScrollingSplitPane::StaticClass()});
    return true;
}();
} // namespace

TabcCustomSplit::TabcCustomSplit(TComponent* AOwner) : TabcCustomEdgePanel(AOwner)
{
    FControlStyle.Exclude(csAcceptsControls);
    FControlStyle.Exclude(csClickEvents);
    FControlStyle.Exclude(csSetCaption);
    // The fields are set directly, so the frame width is not worked out until the single call at
    // the end. That call comes after SetBounds because the split setters do nothing while the
    // width or height is zero.
    FBevelOuter = bvRaised;
    FBevelWidth = 1;
    SetBounds(0, 0, 100, 100);
    UpdateFrameWidth();
}

TabcCustomSplit::~TabcCustomSplit()
{
    // Has to be set before the panes go: each pane's destructor calls RemovePane, which would
    // otherwise rearrange a container that is being torn down.
    FDestroying = true;
    FreePanes();
}

void TabcCustomSplit::FreePanes()
{
    // Each pane leaves the list before it is deleted, so the RemovePane call from its destructor
    // finds nothing more to remove and the loop always moves on.
    while (!FPanes.isEmpty())
        delete FPanes.takeLast();
}

// Fills up only what is lacking, so panes already in the list count and a repeated call adds none.
// The panes belong to the container's owner but have the container as parent.
void TabcCustomSplit::CreatePanes()
{
    if (!FParent || !FParent->ControlStyle().Contains(csAcceptsControls))
        return;
    for (int i = PaneListCount(); i < PaneCount(); ++i) {
        auto* pane = ObjectAs<TWinControl>(CreateComponent(PaneClass(), GetOwner()));
        if (!pane)
            continue;
        pane->SetParent(this);
        if (auto* plain = ObjectAs<TabcSplitPane>(pane))
            AddPane(pane, plain->Link());
        else if (auto* scrolling = ObjectAs<TabcScrollingSplitPane>(pane))
            AddPane(pane, scrolling->Link());
    }
}

void TabcCustomSplit::AddPane(TWinControl* Pane, TabcPaneLink& Link)
{
    // A pane belongs to one container at a time. The old one has to let go first, because its
    // RemovePane clears the link that is set below.
    if (Link.FContainer && Link.FContainer != this)
        Link.FContainer->RemovePane(Pane, Link);
    FPanes.append(Pane);
    Link.FContainer = this;
    if (Pane->GetParent() != this)
        Pane->SetParent(this);
    if (!GetComponentState().Contains(csLoading))
        Arrange();
}

void TabcCustomSplit::RemovePane(TWinControl* Pane, TabcPaneLink& Link)
{
    Link.FContainer = nullptr;
    FPanes.removeAll(Pane);
    if (!FDestroying)
        Arrange();
}

// The order in the list is the pane index. The index must already be in range; SetPaneIndex checks
// it.
void TabcCustomSplit::MovePane(TWinControl* Pane, int Index)
{
    FPanes.move(FPanes.indexOf(Pane), Index);
    Arrange();
}

void TabcCustomSplit::Arrange()
{
    const int f = FFrameWidth;
    const TRect client = GetClientRect();
    ArrangePanes(TRect(client.left + f, client.top + f, client.right - f, client.bottom - f));
    if (!GetComponentState().Contains(csLoading))
        Invalidate();
}

void TabcCustomSplit::UpdateFrameWidth()
{
    // A border of 2 with an outer bevel of 1 and no inner bevel gives a frame of 3.
    FFrameWidth = FBorderWidth + (FBevelOuter != bvNone ? FBevelWidth : 0) +
                  (FBevelInner != bvNone ? FBevelWidth : 0);
    if (!GetComponentState().Contains(csLoading)) {
        // The clamp depends on the frame width, so the split is set again to its own value to
        // bring it within the new limits. No move event is fired for this.
        SetSplitXValue(FSplitX, false);
        SetSplitYValue(FSplitY, false);
    }
}

void TabcCustomSplit::SetBevelOuter(TPanelBevel Value)
{
    if (Value == FBevelOuter)
        return;
    TabcCustomEdgePanel::SetBevelOuter(Value);
    UpdateFrameWidth();
}

void TabcCustomSplit::SetBevelWidth(int Value)
{
    if (Value == FBevelWidth)
        return;
    TabcCustomEdgePanel::SetBevelWidth(Value);
    UpdateFrameWidth();
}

// Max and Min come first, then the room inside the frame, which overrides both. For a width of
// 100, a frame of 1, a divider of 3 and no border or limits, e is 3 and then 4, so x stays within
// 3 to 96. A single border lowers the upper end by 2 more. The upper end is applied last and wins
// when the control is too small for both.
TPoint TabcCustomSplit::ClampSplitPoint(TPoint P) const
{
    auto limit = [](LONG v, int extent, int frame, int max, int min) {
        v = std::min<LONG>(v, extent - frame);
        if (max != 0 && v > max)
            v = max;
        else if (v < min)
            v = min;
        return v;
    };
    P.x = limit(P.x, GetWidth(), FFrameWidth, FMaxX, FMinX);
    P.y = limit(P.y, GetHeight(), FFrameWidth, FMaxY, FMinY);
    int e = FDividerWidth / 2 + FFrameWidth + 1;
    P.x = std::max<LONG>(P.x, e);
    P.y = std::max<LONG>(P.y, e);
    e += (FBorderStyle == bsSingle ? 2 : 0) + (FDividerWidth % 2);
    P.x = std::min<LONG>(P.x, GetWidth() - e);
    P.y = std::min<LONG>(P.y, GetHeight() - e);
    return P;
}

void TabcCustomSplit::SetSplitXValue(int Value, bool Fire)
{
    if (GetComponentState().Contains(csLoading)) {
        FSplitX = Value;
        return;
    }
    // The percentage below is a division by the width. The split keeps its value until the control
    // has a size.
    if (GetWidth() == 0)
        return;
    const int x = ClampSplitPoint(TPoint(Value, 0)).x;
    const bool changed = x != FSplitX;
    FSplitX = x;
    FSplitXPercent = int(Round(double(x) / GetWidth() * 100));
    // The band ends lie just outside the divider and leave exactly its width between them: a
    // divider of 4 at 50 gives 47 and 52, one of 3 gives 48 and 52.
    FXBandStart = x - FDividerWidth / 2 - 1;
    FXBandEnd = x + (FDividerWidth + 1) / 2;
    Arrange();
    // Fired after the panes are arranged, so a handler sees the new layout, and only when the
    // clamped value differs from the old one.
    if (Fire && changed && FOnSplitXMove)
        FOnSplitXMove(this);
}

void TabcCustomSplit::SetSplitYValue(int Value, bool Fire)
{
    if (GetComponentState().Contains(csLoading)) {
        FSplitY = Value;
        return;
    }
    if (GetHeight() == 0)
        return;
    const int y = ClampSplitPoint(TPoint(0, Value)).y;
    const bool changed = y != FSplitY;
    FSplitY = y;
    FSplitYPercent = int(Round(double(y) / GetHeight() * 100));
    FYBandStart = y - FDividerWidth / 2 - 1;
    FYBandEnd = y + (FDividerWidth + 1) / 2;
    Arrange();
    if (Fire && changed && FOnSplitYMove)
        FOnSplitYMove(this);
}

// X is finished, event included, before Y is set, so an OnSplitXMove handler still reads the old
// Y.
void TabcCustomSplit::SetSplitPoint(TPoint Point)
{
    Point = ClampSplitPoint(Point);
    SetSplitXValue(Point.x, true);
    SetSplitYValue(Point.y, true);
}

void TabcCustomSplit::BoundsChanged()
{
    TabcCustomEdgePanel::BoundsChanged();
    if (GetComponentState().Contains(csLoading) || FPanes.isEmpty())
        return;
    // With the percentage kept, 25 percent of a new width of 200 puts the split at 50. Otherwise
    // the pixel value stays and is only clamped, so a split pushed in by a smaller size does not
    // return when the control grows again.
    const int x = FKeepXPercent ? int(Round(GetWidth() / 100.0 * FSplitXPercent)) : FSplitX;
    const int y = FKeepYPercent ? int(Round(GetHeight() / 100.0 * FSplitYPercent)) : FSplitY;
    SetSplitPoint(TPoint(x, y));
    // Needed for a width or height of zero, where the setter returns without arranging.
    Arrange();
}

void TabcCustomSplit::Loaded()
{
    TabcCustomEdgePanel::Loaded();
    // The inherited call must come first, since the split values are only reapplied once csLoading
    // is gone.
    UpdateFrameWidth();
    Arrange();
}

// A locked direction drops out of the cursor: over the crossing, a locked X leaves only the up and
// down cursor. The result also decides whether a drag can start, because MouseDown refuses
// crDefault.
TCursor TabcCustomSplit::CursorForDivider(TCursor Code) const
{
    switch (Code) {
    case crSplitCross:
        if (FLockX && FLockY)
            return crDefault;
        return FLockX ? crVSplit : FLockY ? crHSplit : crSplitCross;
    case crVSplit:
        return FLockY ? crDefault : crVSplit;
    case crHSplit:
        return FLockX ? crDefault : crHSplit;
    default:
        return crDefault;
    }
}

void TabcCustomSplit::MoveDragFeedback(TPoint Point)
{
    // Keeps MouseMove from coming in again while the line is being drawn.
    FUpdating = true;
    Point = ClampSplitPoint(Point);
    // Relies on the order of the enum: the styles that draw a line stand before amsNoLine, and
    // immediate after it.
    if (FSplitMoveStyle < amsNoLine) {
        const int inset = FFrameWidth + (FBorderStyle == bsSingle ? 1 : 0);
        const TPoint origin = ClientToScreen(TPoint(0, 0));
        const TRect window(origin.x + inset, origin.y + inset, origin.x + GetWidth() - inset,
                           origin.y + GetHeight() - inset);
        auto draw = [&](TPoint p) {
            const TPoint at(std::clamp<LONG>(origin.x + p.x, window.left, window.right),
                            std::clamp<LONG>(origin.y + p.y, window.top, window.bottom));
            DrawDragFeedback(window, at, FFrameWidth);
        };
        // The previous line is drawn over only once a drag is running. On the first call, from
        // MouseDown, there is none yet, so FDragging must still be false then.
        if (FDragging)
            draw(FDragPos);
        draw(Point);
    }
    FDragPos = Point;
    FUpdating = false;
}

void TabcCustomSplit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // FCurrentCursor comes from the last mouse move, so a press starts a drag only when the
    // pointer was last seen over a divider that is free to move.
    if (Button == mbLeft && !(FLockX && FLockY) && FCurrentCursor != crDefault) {
        FDragLine = std::make_unique<TDragFeedback>(FParent, SplitPatternColor(FSplitMoveStyle));
        FDragPos = MapMousePoint(X, Y);
        if (FSplitMoveStyle != amsImmediate)
            MoveDragFeedback(FDragPos);
        FDragging = true;
    }
    TabcCustomEdgePanel::MouseDown(Button, Shift, X, Y);
}

void TabcCustomSplit::MouseMove(TShiftState Shift, int X, int Y)
{
    TabcCustomEdgePanel::MouseMove(Shift, X, Y);
    if (FUpdating)
        return;
    if (!FDragging) {
        FCurrentCursor = CursorForDivider(DividerAt(X, Y));
        SetCursor(FCurrentCursor);
        return;
    }
    const TPoint p = MapMousePoint(X, Y);
    if (FSplitMoveStyle == amsImmediate) {
        // The panes are rearranged only when the pointer maps to a point other than the current
        // split.
        if (p != TPoint(FSplitX, FSplitY))
            SetSplitPoint(p);
    } else {
        MoveDragFeedback(p);
    }
}

void TabcCustomSplit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (FDragging) {
        FDragging = false;
        FDragLine.reset();
        SetSplitPoint(MapMousePoint(X, Y));
        // The next drag needs a fresh mouse move over a divider before it can start.
        FCurrentCursor = crDefault;
        SetCursor(crDefault);
    }
    TabcCustomEdgePanel::MouseUp(Button, Shift, X, Y);
}

void TabcCustomSplit::KeyDown(WORD& Key, TShiftState Shift)
{
    const bool shift = Shift.Contains(ssShift);
    TPoint p(FSplitX, FSplitY);
    switch (Key) {
    case VK_LEFT:
        p.x = shift ? 0 : p.x - FKeyIncrement;
        break;
    case VK_UP:
        p.y = shift ? 0 : p.y - FKeyIncrement;
        break;
    case VK_RIGHT:
        // Deliberately past the end; SetSplitPoint clamps it to the furthest place allowed. The
        // same goes for 0 at the other end.
        p.x = shift ? GetWidth() : p.x + FKeyIncrement;
        break;
    case VK_DOWN:
        p.y = shift ? GetHeight() : p.y + FKeyIncrement;
        break;
    default:
        TabcCustomEdgePanel::KeyDown(Key, Shift);
        return;
    }
    SetSplitPoint(p);
    // Marks the key as used. Keys other than the arrows went to the inherited handler above with
    // their value intact.
    Key = 0;
}

void TabcCustomSplit::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_GETDLGCODE) {
        TabcCustomEdgePanel::Dispatch(Message);
        Message.Result |= DLGC_WANTARROWS;
        return;
    }
    TabcCustomEdgePanel::Dispatch(Message);
}

void TabcCustomSplit::Paint()
{
    TCanvas* c = Canvas();
    c->GetPen()->SetWidth(1);
    c->GetPen()->SetColor(clBlack);
    TabcCustomEdgePanel::Paint();
    // Without a divider bevel both edges take the control's own colour and so do not stand out.
    // Style 1 puts the shadow at the top left and looks sunken; style 2 swaps the colours and
    // looks raised.
    TColor topLeft = GetColor(), bottomRight = GetColor();
    if (FDividerBevel == 1) {
        topLeft = clBtnShadow;
        bottomRight = clBtnHighlight;
    } else if (FDividerBevel == 2) {
        topLeft = clBtnHighlight;
        bottomRight = clBtnShadow;
    }
    const TRect client = GetClientRect();
    const int f = FFrameWidth;
    // The same inner rectangle that Arrange gives the panes, so dividers and panes agree. It is
    // painted after the inherited frame.
    PaintDividers(c, TRect(client.left + f, client.top + f, client.right - f, client.bottom - f),
                  topLeft, bottomRight);
}
