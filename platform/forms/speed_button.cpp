/*
 * Turns mouse input into clicks, keeps the Down state of a button group and draws the result. A
 * left press starts a drag, moves switch the pressed look on and off, and the release ends the
 * drag, toggles Down in a group and then clicks. State folds the enabled, pressed and Down flags
 * into the one value that Paint draws from. The action link feeds Checked and GroupIndex of an
 * action into the button as long as the two sides agree.
 */
#include "platform/forms/speed_button.h"

#include "platform/forms/detail/fill_color.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

// ---- action link --------------------------------------------------------------------------------

LT_DEFINE_CLASS(TSpeedButtonActionLink, TControlActionLink)

TSpeedButtonActionLink::TSpeedButtonActionLink(TSpeedButton* AClient) : TControlActionLink(AClient)
{
}

// The constructor accepts a TSpeedButton alone and hands it to the base class, which is what this
// cast relies on.
TSpeedButton* TSpeedButtonActionLink::Button() const
{
    return static_cast<TSpeedButton*>(FClient);
}

// Being linked also needs equal values. Once Down has been set apart from the action's Checked,
// SetChecked leaves the button alone until the two agree again.
bool TSpeedButtonActionLink::IsCheckedLinked()
{
    return TActionLink::IsCheckedLinked() && Button()->GetDown() == CustomAction()->GetChecked();
}

bool TSpeedButtonActionLink::IsGroupIndexLinked()
{
    return TActionLink::IsGroupIndexLinked() &&
           Button()->GetGroupIndex() == CustomAction()->GetGroupIndex();
}

void TSpeedButtonActionLink::SetChecked(bool Value)
{
    if (IsCheckedLinked())
        Button()->SetDown(Value);
}

void TSpeedButtonActionLink::SetGroupIndex(int Value)
{
    if (IsGroupIndexLinked())
        Button()->SetGroupIndex(Value);
}

// ---- TSpeedButton -------------------------------------------------------------------------------

LT_BEGIN_CLASS(TSpeedButton, TGraphicControl)
    LT_PROPERTY_DEFAULT(AllowAllUp, GetAllowAllUp, SetAllowAllUp, false)
    LT_PROPERTY_DEFAULT(Down, GetDown, SetDown, false)
    LT_STORED(&Self::IsDownStored)
    LT_PROPERTY_DEFAULT(Flat, GetFlat, SetFlat, false)
    LT_PROPERTY(Glyph, GetGlyph, SetGlyph)
    LT_PROPERTY_DEFAULT(GroupIndex, GetGroupIndex, SetGroupIndex, 0)
    LT_STORED(&Self::IsGroupIndexStored)
    LT_PROPERTY_DEFAULT(Layout, GetLayout, SetLayout, blGlyphLeft)
    LT_PROPERTY_DEFAULT(Margin, GetMargin, SetMargin, -1)
    LT_PROPERTY_DEFAULT(NumGlyphs, GetNumGlyphs, SetNumGlyphs, 1)
    LT_PROPERTY_DEFAULT(Spacing, GetSpacing, SetSpacing, 4)
    LT_PROPERTY_DEFAULT(Transparent, GetTransparent, SetTransparent, true)
LT_END_CLASS

TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>())
{
    SetBounds(0, 0, 23, 22);
    // Down changes before OnClick; the button clicks itself on a completed press.
    FControlStyle.Exclude(csClickEvents);
    FControlStyle.Exclude(csDoubleClicks);
    // GetGlyph hands out the bitmap itself, so a change made directly to it must also repaint the
    // button.
    FGlyph->FOnChange = [this](TObject*) { Invalidate(); };
}

TSpeedButton::~TSpeedButton() = default;

std::unique_ptr<TControlActionLink> TSpeedButton::CreateActionLink()
{
    return std::make_unique<TSpeedButtonActionLink>(this);
}

void TSpeedButton::ActionChange(TObject* Sender, bool CheckDefaults)
{
    TGraphicControl::ActionChange(Sender, CheckDefaults);
    auto* action = ObjectAs<TCustomAction>(Sender);
    if (!action)
        return;
    // The group first: a button outside any group cannot be down.
    if (!CheckDefaults || FGroupIndex == 0)
        SetGroupIndex(action->GetGroupIndex());
    // With CheckDefaults the action only fills in what is still at its default: a GroupIndex other
    // than 0 and a Down that is already true are kept.
    if (!CheckDefaults || !FDown)
        SetDown(action->GetChecked());
}

bool TSpeedButton::IsDownStored() const
{
    // A value that still follows the action is not stored with the button, because the action
    // supplies it.
    return !FActionLink || !FActionLink->IsCheckedLinked();
}

bool TSpeedButton::IsGroupIndexStored() const
{
    return !FActionLink || !FActionLink->IsGroupIndexLinked();
}

QList<TSpeedButton*> TSpeedButton::GroupMates() const
{
    QList<TSpeedButton*> mates;
    // Group 0 means no group, so such buttons never count as mates of each other.
    if (!FParent || FGroupIndex == 0)
        return mates;
    for (int i = 0; i < FParent->ControlCount(); ++i)
        if (auto* b = ObjectAs<TSpeedButton>(FParent->Controls(i));
            b && b != this && b->FGroupIndex == FGroupIndex)
            mates.append(b);
    return mates;
}

void TSpeedButton::SetDown(bool Value)
{
    // This comes before the comparison, so a request for Down outside a group ends as no change.
    if (FGroupIndex == 0)
        Value = false;
    if (Value == FDown)
        return;
    // The down button of a group stays down unless the group allows all up.
    if (FDown && !FAllowAllUp && !GetComponentState().Contains(csLoading))
        return;
    FDown = Value;
    if (FDown)
        for (TSpeedButton* mate : GroupMates())
            if (mate->FDown) {
                // The field is written directly because SetDown(false) on the mate would be
                // refused while AllowAllUp is off.
                mate->FDown = false;
                mate->Invalidate();
            }
    Invalidate();
}

// Leaving for group 0 releases the button. A button that is down when it joins a group stays down
// and releases the mates it finds there.
void TSpeedButton::SetGroupIndex(int Value)
{
    FGroupIndex = Value;
    if (FGroupIndex == 0)
        FDown = false;
    else if (FDown)
        for (TSpeedButton* mate : GroupMates())
            mate->FDown = false;
    Invalidate();
}

void TSpeedButton::SetAllowAllUp(bool Value)
{
    FAllowAllUp = Value;
    // The mates' fields are written directly; calling their setters would make the buttons call
    // each other without end. Nothing is repainted, since the look does not depend on this flag.
    for (TSpeedButton* mate : GroupMates())
        mate->FAllowAllUp = Value;
}

void TSpeedButton::SetFlat(bool Value)
{
    FFlat = Value;
    Invalidate();
}

void TSpeedButton::SetNumGlyphs(int Value)
{
    // Out of range values are pulled in: 0 becomes 1 and 9 becomes 4.
    FNumGlyphs = std::clamp(Value, 1, 4);
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value)
{
    FLayout = Value;
    Invalidate();
}

void TSpeedButton::SetMargin(int Value)
{
    // Anything below -1 is stored as -1, the default.
    FMargin = std::max(-1, Value);
    Invalidate();
}

void TSpeedButton::SetSpacing(int Value)
{
    FSpacing = Value;
    Invalidate();
}

void TSpeedButton::SetTransparent(bool Value)
{
    FTransparent = Value;
    Invalidate();
}

// The order sets the priority: disabled hides the other states, and a press under way shows as
// bsDown even when the button is already down in its group.
TButtonState TSpeedButton::State() const
{
    if (!GetEnabled())
        return bsDisabled;
    if (FPressedLook)
        return bsDown;
    return FDown ? bsExclusive : bsUp;
}

void TSpeedButton::Dispatch(TMessage& Message)
{
    TGraphicControl::Dispatch(Message);
    switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        // Paint uses the mouse position only for the raised edge of a flat button, so other
        // buttons need no repaint here.
        if (FFlat)
            Invalidate();
        break;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
        Invalidate();
        break;
    default:
        break;
    }
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !GetEnabled())
        return;
    // FDragging lasts until the left button is released, while FPressedLook follows the pointer,
    // so moving out and back in shows the button pressed again.
    FDragging = true;
    FPressedLook = true;
    Invalidate();
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FDragging)
        return;
    bool inside = GetClientRect().Contains(TPoint(X, Y));
    if (inside != FPressedLook) {
        FPressedLook = inside;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!FDragging || Button != mbLeft)
        return;
    FDragging = false;
    FPressedLook = false;
    Invalidate();
    // A release outside the button cancels the press, with neither a change of Down nor a click.
    if (!GetClientRect().Contains(TPoint(X, Y)))
        return;
    // When the button is already down and AllowAllUp is off, SetDown refuses to release it, but
    // the click below still happens.
    if (FGroupIndex != 0)
        SetDown(!FDown);
    Click();
}

namespace {

// A button held down in its group shows a checkerboard of the face and highlight colours.
void FillDithered(HDC DC, const TRect& Rect)
{
    const COLORREF face = ColorToRGB(clBtnFace), light = ColorToRGB(clBtnHighlight);
    QImage pattern(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Squares alternate by the parity of x + y: (0,0) is light and (1,0) is face. The
            // colour is then rebuilt channel by channel, because COLORREF keeps red in the low
            // byte and QRgb keeps blue there.
            COLORREF c = (x + y) % 2 ? face : light;
            pattern.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    HBITMAP bitmap = CreateBitmapFromImage(pattern);
    HBRUSH brush = CreatePatternBrush(bitmap);
    FillRect(DC, &Rect, brush);
    // The brush and the bitmap belong to this function and are needed only for the one fill, so
    // both are freed on each call.
    DeleteObject(brush);
    DeleteObject(bitmap);
}

} // namespace

void TSpeedButton::Paint()
{
    TCanvas* canvas = Canvas();
    HDC dc = canvas->GetHandle();
    TRect face(0, 0, FWidth, FHeight);
    TButtonState state = State();
    bool sunken = state == bsDown || state == bsExclusive;
    if (state == bsExclusive) {
        // A transparent flat button that is not sunken matches neither branch and is not filled,
        // so what lies beneath it stays visible.
        FillDithered(dc, face);
    } else if (!FTransparent || !FFlat || sunken) {
        FillWith(dc, face, clBtnFace);
    }
    TRect edge = face;
    if (!FFlat) {
        DrawFrameControl(dc, &edge, DFC_BUTTON,
                         DFCS_BUTTONPUSH | (sunken ? UINT(DFCS_PUSHED) : 0u));
    } else if (sunken) {
        DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
    } else if (FMouseInControl && GetEnabled()) {
        // A flat button at rest has no edge at all; the raised one appears only under the mouse
        // and only when enabled.
        DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
    }
    TRect contents(1, 1, FWidth - 1, FHeight - 1);
    // The contents move one pixel right and down without changing size: at 23 by 22 the rectangle
    // goes from (1,1)-(22,21) to (2,2)-(23,22).
    if (sunken)
        contents = TRect(2, 2, FWidth, FHeight);
    DrawButtonContents(canvas, contents, GetCaption(), FGlyph.get(), FNumGlyphs, FLayout, FMargin,
                       FSpacing, state);
}
