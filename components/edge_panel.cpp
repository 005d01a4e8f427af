/*
 * Paints a panel that can leave out bevel edges. With all four edges chosen the inherited painting
 * does the work; otherwise Paint fills the background, draws the outer bevel, border and inner
 * bevel, and then the caption. Each of these steps shrinks the same rectangle, so their order
 * decides where the next one lands.
 */
#include "components/edge_panel.h"

#include "components/drawing_helpers.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TabcCustomEdgePanel, TCustomPanel)
    LT_PROPERTY_DEFAULT(BevelEdges, GetBevelEdges, SetBevelEdges, 15)
LT_END_CLASS

TabcCustomEdgePanel::TabcCustomEdgePanel(TComponent* AOwner) : TCustomPanel(AOwner)
{
    // The panel does not take its name as its caption.
    FControlStyle.Exclude(csSetCaption);
}

void TabcCustomEdgePanel::SetBevelEdges(int Value)
{
    // Bits beyond the four edges are dropped before the comparison, so 31 counts as 15.
    Value &= abeAll;
    if (Value == FBevelEdges)
        return;
    FBevelEdges = Value;
    Invalidate();
}

void TabcCustomEdgePanel::PaintBevel(TRect& Rect, TPanelBevel Bevel)
{
    if (Bevel == bvNone)
        return;
    const bool lowered = Bevel == bvLowered;
    DrawBevelEdges(Canvas(), Rect, lowered ? clBtnShadow : clBtnHighlight,
                   lowered ? clBtnHighlight : clBtnShadow, FBevelWidth, FBevelEdges);
}

void TabcCustomEdgePanel::Paint()
{
    if (FBevelEdges == abeAll) {
        TCustomPanel::Paint();
        return;
    }
    TCanvas* canvas = Canvas();
    TRect r = GetClientRect();
    canvas->GetBrush()->SetColor(FColor);
    canvas->FillRect(r);
    PaintBevel(r, FBevelOuter);
    // Both colours are the panel's own, so this only insets the rectangle by the border width.
    Frame3D(canvas->GetHandle(), r, FColor, FColor, FBorderWidth);
    PaintBevel(r, FBevelInner);
    const QString caption = GetCaption();
    if (caption.isEmpty())
        return;
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->SetFont(GetFont());
    const int height = canvas->TextHeight(QStringLiteral("W"));
    // One line, centred by height: top 4, an inner height of 30 and a text height of 16 give 4 + 7
    // = 11.
    TRect text(r.left, r.top + (r.Height() - height) / 2, r.right, 0);
    text.bottom = text.top + height;
    const UINT align = FAlignment == taLeftJustify    ? DT_LEFT
                       : FAlignment == taRightJustify ? DT_RIGHT
                                                      : DT_CENTER;
    // DrawText works on the raw handle, so the canvas must first have selected its font there.
    canvas->RequiredState({csHandleValid, csFontValid});
    DrawText(canvas->GetHandle(), caption, &text, DT_EXPANDTABS | DT_VCENTER | align);
}
