/*
 * Measures, places and draws the text of a label and passes its accelerator on to another control.
 * TextFormat supplies the DrawText flags for both measuring in AdjustBounds and drawing in Paint,
 * so the computed size fits what is drawn. Setters that can change the extent of the text go
 * through AdjustBounds, while those that only change its look or place repaint.
 */
#include "platform/forms/std_labels.h"
#include "platform/forms/graphics.h"

#include "platform/forms/win_control.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"

LT_BEGIN_CLASS(TCustomLabel, TGraphicControl)
LT_END_CLASS

LT_BEGIN_CLASS(TLabel, TCustomLabel)
    LT_PROPERTY_DEFAULT(Alignment, GetAlignment, SetAlignment, taLeftJustify)
    LT_PROPERTY_DEFAULT(AutoSize, GetAutoSize, SetAutoSize, true)
    LT_PROPERTY(FocusControl, GetFocusControl, SetFocusControl)
    LT_PROPERTY_DEFAULT(Layout, GetLayout, SetLayout, tlTop)
    LT_PROPERTY_DEFAULT(ShowAccelChar, GetShowAccelChar, SetShowAccelChar, true)
    LT_PROPERTY_DEFAULT(Transparent, GetTransparent, SetTransparent, false)
    LT_PROPERTY_DEFAULT(WordWrap, GetWordWrap, SetWordWrap, false)
LT_END_CLASS

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FControlStyle.Include(csReplicatable);
    SetBounds(0, 0, 65, 17);
}

void TCustomLabel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    Invalidate();
}

void TCustomLabel::SetAutoSize(bool Value)
{
    // Switching it on fits the label at once; switching it off leaves the bounds as they are.
    FAutoSize = Value;
    AdjustBounds();
}

void TCustomLabel::SetLayout(TTextLayout Value)
{
    FLayout = Value;
    Invalidate();
}

void TCustomLabel::SetTransparent(bool Value)
{
    FTransparent = Value;
    Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    AdjustBounds();
}

void TCustomLabel::SetShowAccelChar(bool Value)
{
    FShowAccelChar = Value;
    AdjustBounds();
}

void TCustomLabel::SetFocusControl(TWinControl* Value)
{
    FFocusControl = Value;
    // Asks the control to announce its destruction, so that Notification can clear the pointer
    // before it dangles.
    if (Value)
        Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
}

void TCustomLabel::Loaded()
{
    TGraphicControl::Loaded();
    // AdjustBounds does nothing during loading, so the fit is made here, after the inherited call
    // has ended that state.
    AdjustBounds();
}

UINT TCustomLabel::TextFormat() const
{
    UINT format = FWordWrap ? UINT(DT_WORDBREAK) : 0u;
    if (!FShowAccelChar)
        format |= DT_NOPREFIX;
    if (FAlignment == taRightJustify)
        format |= DT_RIGHT;
    else if (FAlignment == taCenter)
        format |= DT_CENTER;
    return format | DT_EXPANDTABS;
}

// Fits the bounds to the text, keeping the edge the alignment holds in place.
void TCustomLabel::AdjustBounds()
{
    if (!FAutoSize || GetComponentState().Contains(csLoading))
        return;
    // With WordWrap the present width is kept as the limit for the lines and the height follows;
    // otherwise DT_CALCRECT widens the rectangle from 0.
    TRect r(0, 0, FWordWrap ? FWidth : 0, 0);
    // An empty caption is measured as a space, so the label keeps the height of one line.
    QString text = GetCaption().isEmpty() ? QStringLiteral(" ") : GetCaption();
    DrawText(TFontMeasuringDC(GetFont()), text, &r, TextFormat() | DT_CALCRECT);
    int left = FLeft;
    // For a label at 10 with width 65 and text 40 wide, right alignment moves the left edge to 35
    // and keeps the right edge at 75; centring moves it to 22.
    if (FAlignment == taRightJustify)
        left += FWidth - r.Width();
    else if (FAlignment == taCenter)
        left += (FWidth - r.Width()) / 2;
    SetBounds(left, FTop, r.Width(), r.Height());
}

// The label's accelerator character focuses its FocusControl.
bool TCustomLabel::FocusByAccel(WPARAM Char)
{
    // Any failed condition leaves the focus alone and reports the character as not used.
    if (!FFocusControl || !FShowAccelChar || !GetEnabled() || !IsAccel(Char, GetCaption()) ||
        !FFocusControl->CanFocus())
        return false;
    FFocusControl->SetFocus();
    return true;
}

void TCustomLabel::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
        TGraphicControl::Dispatch(Message);
        AdjustBounds();
        Invalidate();
        return;
    case CM_DIALOGCHAR:
        // A result of 1 tells the sender that the character has been used. The message does not go
        // on to the base class.
        Message.Result = FocusByAccel(Message.WParam) ? 1 : 0;
        return;
    default:
        TGraphicControl::Dispatch(Message);
    }
}

void TCustomLabel::Paint()
{
    TCanvas* canvas = Canvas();
    HDC dc = canvas->GetHandle();
    TRect r = GetClientRect();
    if (!FTransparent) {
        canvas->GetBrush()->SetColor(GetColor());
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->FillRect(r);
    }
    UINT format = TextFormat();
    if (FLayout != tlTop) {
        TRect measured = r;
        // The text is measured into a copy, because DT_CALCRECT overwrites the rectangle and r is
        // still needed for drawing.
        DrawText(dc, GetCaption(), &measured, format | DT_CALCRECT);
        int offset = r.Height() - measured.Height();
        // With a height of 40 and text 16 high the offset is 24, so the text starts at 24 for
        // tlBottom and at 12 for tlCenter.
        r.top += FLayout == tlBottom ? offset : offset / 2;
    }
    DrawCaption(canvas, GetCaption(), r, format, GetEnabled());
}
