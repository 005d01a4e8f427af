/*
 * Draws a percentage bar with its caption. The setters store a changed value and invalidate the
 * control, and Paint then redraws everything from the fields, taking the bar's extent from
 * BarRect.
 */
#include "tools/forms_demo/level_gauge.h"

#include "platform/forms/graphics.h"
#include "platform/rtl/math_utils.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"

#include <algorithm>

LT_BEGIN_CLASS(TLevelGauge, TCustomControl)
    LT_PROPERTY_DEFAULT(Position, GetPosition, SetPosition, 0)
    LT_PROPERTY_DEFAULT(BarColor, GetBarColor, SetBarColor, clNavy)
    LT_TYPE(ColorTypeInfo())
LT_END_CLASS

namespace {
constexpr int FrameWidth = 2; // the sunken edge: two rings
}

TLevelGauge::TLevelGauge(TComponent* AOwner) : TCustomControl(AOwner)
{
    FParentColor = false;
    FColor = clWindow;
    SetBounds(0, 0, 200, 24);
}

void TLevelGauge::SetPosition(int Value)
{
    // Clamping before the comparison means that 150 on a full gauge counts as unchanged and causes
    // no repaint.
    Value = std::clamp(Value, 0, 100);
    if (Value == FPosition)
        return;
    FPosition = Value;
    Invalidate();
}

void TLevelGauge::SetBarColor(TColor Value)
{
    if (Value == FBarColor)
        return;
    FBarColor = Value;
    Invalidate();
}

// At the default 200 by 24 the inside runs from 2 to 198, so position 50 gives a width of 98 and a
// right edge of 100; position 0 gives an empty bar.
TRect TLevelGauge::BarRect() const
{
    TRect inside = GetClientRect();
    InflateRect(&inside, -FrameWidth, -FrameWidth);
    inside.right = inside.left + MulDiv(inside.Width(), FPosition, 100);
    return inside;
}

void TLevelGauge::Paint()
{
    TCanvas& canvas = *Canvas();
    TRect inside = GetClientRect();
    // BF_ADJUST shrinks the rectangle by the edge drawn, which must equal FrameWidth for the
    // background and BarRect to line up.
    DrawEdge(canvas.GetHandle(), &inside, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    canvas.GetBrush()->SetStyle(bsSolid);
    canvas.GetBrush()->SetColor(FColor);
    canvas.FillRect(inside);
    const TRect bar = BarRect();
    canvas.GetBrush()->SetColor(FBarColor);
    canvas.FillRect(bar);

    // The text in the bar's colour over the background and in the background's colour over the
    // bar, as a progress bar shows it.
    const QString text = QStringLiteral("%1 %2 %").arg(GetCaption()).arg(FPosition);
    const TSize size = canvas.TextExtent(text);
    const int x = (inside.left + inside.right - size.cx) / 2;
    const int y = (inside.top + inside.bottom - size.cy) / 2;
    canvas.GetBrush()->SetStyle(bsClear);
    canvas.GetFont()->SetColor(FBarColor);
    canvas.TextRect(inside, x, y, text);
    canvas.GetFont()->SetColor(FColor);
    canvas.TextRect(bar, x, y, text);
}
