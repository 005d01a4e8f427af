/*
 * Keeps the lamp's two properties and draws it from them. A setter that changes a value calls
 * Invalidate, and Paint later reads the state anew, so the setters draw nothing themselves.
 */
#include "tools/forms_demo/status_lamp.h"

#include "platform/forms/graphics.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TStatusLamp, TGraphicControl)
    LT_PROPERTY_DEFAULT(Lit, GetLit, SetLit, false)
    LT_PROPERTY_DEFAULT(LampColor, GetLampColor, SetLampColor, clLime)
    LT_TYPE(ColorTypeInfo())
LT_END_CLASS

namespace {
constexpr TColor DarkLamp = clGray;
constexpr int CaptionGap = 6;
} // namespace

TStatusLamp::TStatusLamp(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 100, 20);
}

void TStatusLamp::SetLit(bool Value)
{
    // Setting the same value again costs no repaint.
    if (Value == FLit)
        return;
    FLit = Value;
    Invalidate();
}

void TStatusLamp::SetLampColor(TColor Value)
{
    if (Value == FLampColor)
        return;
    FLampColor = Value;
    Invalidate();
}

TRect TStatusLamp::LampRect() const
{
    return TRect(0, 0, FHeight, FHeight);
}

void TStatusLamp::Paint()
{
    TCanvas& canvas = *Canvas();
    canvas.GetPen()->SetColor(clBlack);
    canvas.GetBrush()->SetStyle(bsSolid);
    canvas.GetBrush()->SetColor(FLit ? FLampColor : DarkLamp);
    canvas.Ellipse(LampRect());

    // The brush would otherwise fill the caption's background with the lamp's colour.
    canvas.GetBrush()->SetStyle(bsClear);
    const int y = (FHeight - canvas.TextHeight(GetCaption())) / 2;
    canvas.TextOut(FHeight + CaptionGap, y, GetCaption());
}
