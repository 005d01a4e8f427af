/*
 * Follows a mouse press on an edit button from MouseDown through MouseMove to MouseUp and turns it
 * into OnButtonDown calls and a matching face. FPressedPart holds the half that is down; painting
 * and the repeat timer both read it. A press on an up/down button fires once and starts the timer,
 * whose ticks fire again until the release, a drag into the other half, or a handler that clears
 * AutoRepeat. Paint hands the built-in styles to PaintEditButtonEh and leaves glyph buttons to
 * TSpeedButton.
 */
#include "editors/edit_button_control.h"

#include "editors/button_face_paint.h"
#include "platform/forms/timer_component.h"
#include "platform/forms/win_control.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/regions.h"
#include "platform/winapi/system_colors.h"

namespace {

constexpr UINT FirstRepeatDelay = 400;
constexpr UINT RepeatInterval = 100;

} // namespace

int FaceOfStyle(TEditButtonStyleEh Style)
{
    switch (Style) {
    case ebsDropDownEh:
        return FaceDropDown;
    case ebsEllipsisEh:
        return FaceEllipsis;
    case ebsUpDownEh:
        return FaceUpDown;
    case ebsPlusEh:
        return FacePlus;
    case ebsMinusEh:
        return FaceMinus;
    case ebsGlyphEh:
        break;
    }
    // A negative face tells Paint to let the inherited button draw its glyph.
    return -1;
}

LT_BEGIN_CLASS(TEditButtonControlEh, TSpeedButton)
LT_END_CLASS

TEditButtonControlEh::TEditButtonControlEh(TComponent* AOwner) : TSpeedButton(AOwner) {}

TEditButtonControlEh::~TEditButtonControlEh() = default;

void TEditButtonControlEh::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    FActive = Value;
    Invalidate();
}

void TEditButtonControlEh::SetStyle(TEditButtonStyleEh Value)
{
    if (Value == FStyle)
        return;
    FStyle = Value;
    Invalidate();
}

bool TEditButtonControlEh::IsDown() const
{
    // The inherited state can still say down after a drag into the other half, so this flag
    // overrides it.
    if (FReleasedByMove)
        return false;
    TButtonState state = State();
    return state == bsDown || state == bsExclusive;
}

void TEditButtonControlEh::SetAlwaysDown(bool Value)
{
    if (Value == FAlwaysDown)
        return;
    FAlwaysDown = Value;
    if (Value) {
        // The order matters: a speed button can stay down only inside a group, so the group is set
        // before Down. On the way back AllowAllUp comes first, because a grouped button refuses to
        // go up without it.
        SetGroupIndex(1);
        SetDown(true);
        SetAllowAllUp(false);
        FPressedPart = 1;
    } else {
        SetAllowAllUp(true);
        SetDown(false);
        SetGroupIndex(0);
        FPressedPart = 0;
    }
    Invalidate();
}

int TEditButtonControlEh::PartAt(int Y) const
{
    if (FStyle != ebsUpDownEh)
        return 1;
    // The halves leave a neutral gap between them. With a height of 17, half is 8: Y 0 to 7 is the
    // upper part, Y 10 to 16 the lower, and 8 and 9 belong to neither.
    int half = FHeight / 2;
    if (Y < half)
        return 1;
    if (Y > FHeight - half)
        return 2;
    return 0;
}

void TEditButtonControlEh::UpdatePressedPart(int X, int Y)
{
    (void)X;
    int part = IsDown() ? PartAt(Y) : 0;
    if (part == FPressedPart)
        return;
    FPressedPart = part;
    Invalidate();
}

void TEditButtonControlEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    bool autoRepeat = FStyle == ebsUpDownEh;
    // Cleared before the press is evaluated; while it is set IsDown answers false and
    // UpdatePressedPart would find no part.
    FReleasedByMove = false;
    TSpeedButton::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !GetEnabled())
        return;
    FMousePressed = true;
    UpdatePressedPart(X, Y);
    // A press in the gap between the halves gives part 0, so it neither fires nor repeats.
    if (FPressedPart != 1 && FPressedPart != 2)
        return;
    // The handler receives autoRepeat by reference: clearing it keeps the timer off after this
    // first call.
    EditButtonDown(FPressedPart == 1, autoRepeat);
    if (autoRepeat)
        StartRepeat(FirstRepeatDelay);
}

void TEditButtonControlEh::MouseMove(TShiftState Shift, int X, int Y)
{
    TSpeedButton::MouseMove(Shift, X, Y);
    if (!FMousePressed || FStyle != ebsUpDownEh || FReleasedByMove)
        return;
    int half = FHeight / 2;
    // Entering the gap does not count as crossing. With a height of 17, a press on the upper half
    // is let up only from Y 10 on.
    bool crossed = (FPressedPart == 2 && Y < half) || (FPressedPart == 1 && Y > FHeight - half);
    if (!crossed)
        return;
    // Moving back does not press the button again, since the check above returns early until the
    // release.
    FReleasedByMove = true;
    FPressedPart = 0;
    StopRepeat();
    Invalidate();
}

void TEditButtonControlEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    bool suppress = FStyle == ebsUpDownEh && FReleasedByMove;
    // Set only around the inherited MouseUp, so that the click it raises is swallowed in Click
    // when the press was dragged away.
    FNoClick = suppress;
    TSpeedButton::MouseUp(Button, Shift, X, Y);
    FNoClick = false;
    if (Button == mbLeft)
        FMousePressed = false;
    FReleasedByMove = false;
    // Runs after the inherited call has updated the state, so a normal button drops to part 0
    // while one that is held down keeps a part.
    UpdatePressedPart(X, Y);
    StopRepeat();
}

void TEditButtonControlEh::Click()
{
    if (!FNoClick)
        TSpeedButton::Click();
}

void TEditButtonControlEh::EditButtonDown(bool TopButton, bool& AutoRepeat)
{
    bool handled = false;
    if (OnButtonDown)
        OnButtonDown(this, TopButton, AutoRepeat, handled);
}

void TEditButtonControlEh::StartRepeat(UINT Interval)
{
    if (!FRepeatTimer) {
        // Created on the first repeat and owned by this button, which frees it.
        FRepeatTimer = new TTimer(this);
        FRepeatTimer->SetOnTimer([this](TObject*) { RepeatTick(); });
    }
    if (FRepeatTimer->GetInterval() != Interval)
        FRepeatTimer->SetInterval(Interval);
    FRepeatTimer->SetEnabled(true);
}

void TEditButtonControlEh::StopRepeat()
{
    if (FRepeatTimer)
        FRepeatTimer->SetEnabled(false);
}

void TEditButtonControlEh::RepeatTick()
{
    if (!IsDown() || !FMousePressed)
        return StopRepeat();
    // The first tick comes after the long delay and shortens the interval for the rest: calls at
    // about 400, 500 and 600 ms.
    if (FRepeatTimer->GetInterval() != RepeatInterval)
        FRepeatTimer->SetInterval(RepeatInterval);
    bool autoRepeat = FStyle == ebsUpDownEh;
    EditButtonDown(FPressedPart == 1, autoRepeat);
    if (!autoRepeat)
        StopRepeat();
}

void TEditButtonControlEh::Paint()
{
    HDC dc = Canvas()->GetHandle();
    TColor parentColor = FParent ? FParent->GetColor() : clBtnFace;
    TRect client(0, 0, FWidth, FHeight);
    int face = FaceOfStyle(FStyle);
    if (face >= 0) {
        PaintEditButtonEh(dc, client, parentColor, face, IsDown() ? FPressedPart : 0, GetFlat(),
                          FActive, GetEnabled(), 0);
        return;
    }
    if (!GetFlat())
        return TSpeedButton::Paint();
    int saved = SaveDC(dc);
    // Keeps the inherited painting off the one-pixel border, which is drawn below: an edge when
    // active, otherwise a frame in the parent's colour that blends in.
    IntersectClipRect(dc, 1, 1, FWidth - 1, FHeight - 1);
    TSpeedButton::Paint();
    RestoreDC(dc, saved);
    if (FActive)
        DrawEdge(dc, &client, IsDown() ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    else
        FrameWithColor(dc, client, parentColor);
}

LT_BEGIN_CLASS(TSpeedButtonEh, TEditButtonControlEh)
    LT_PROPERTY_DEFAULT(Style, GetStyle, SetStyle, ebsDropDownEh)
    LT_PROPERTY_DEFAULT(Active, GetActive, SetActive, false)
LT_END_CLASS
