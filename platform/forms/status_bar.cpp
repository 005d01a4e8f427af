/*
 * Draws a status bar as one simple text or as a row of panels. A panel's setter stores the value
 * and calls Changed, the collection's Update invalidates the bar, and the next Paint lays the
 * panels out afresh from left to right. No positions are kept between paints, so a change needs
 * nothing more than a repaint.
 */
#include "platform/forms/status_bar.h"

#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

LT_BEGIN_CLASS(TStatusPanel, TCollectionItem)
    LT_PROPERTY_DEFAULT(Alignment, GetAlignment, SetAlignment, taLeftJustify)
    LT_PROPERTY_DEFAULT(Bevel, GetBevel, SetBevel, pbLowered)
    LT_PROPERTY_DEFAULT(Style, GetStyle, SetStyle, psText)
    LT_PROPERTY(Text, GetText, SetText)
    LT_PROPERTY(Width, GetWidth, SetWidth)
LT_END_CLASS

TStatusPanel::TStatusPanel(TCollection* Collection) : TCollectionItem(Collection) {}

void TStatusPanel::SetText(const QString& Value)
{
    FText = Value;
    Changed(false);
}

void TStatusPanel::SetWidth(int Value)
{
    FWidth = Value;
    // A new width moves the panels that follow, so the change is reported for all items; the other
    // setters report just this one.
    Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value)
{
    FBevel = Value;
    Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle Value)
{
    FStyle = Value;
    Changed(false);
}

LT_BEGIN_CLASS(TStatusPanels, TCollection)
LT_END_CLASS

TStatusPanels::TStatusPanels(TControl* StatusBar)
    : TCollection(StatusBar, TStatusPanel::StaticClass(), CollectionItemFactory<TStatusPanel>()),
      FStatusBar(StatusBar)
{
}

void TStatusPanels::Update(TCollectionItem* Item)
{
    (void)Item;
    // The whole bar is repainted whichever item changed.
    FStatusBar->Invalidate();
}

LT_BEGIN_CLASS(TStatusBar, TCustomControl)
    LT_PROPERTY(Panels, GetPanels, SetPanels)
    LT_PROPERTY_DEFAULT(SimplePanel, GetSimplePanel, SetSimplePanel, false)
    LT_PROPERTY(SimpleText, GetSimpleText, SetSimpleText)
    LT_PROPERTY_DEFAULT(SizeGrip, GetSizeGrip, SetSizeGrip, true)
LT_END_CLASS

TStatusBar::TStatusBar(TComponent* AOwner)
    : TCustomControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this))
{
    // The bar keeps its own face colour instead of taking over its parent's.
    FParentColor = false;
    FColor = clBtnFace;
    SetBounds(0, 0, 200, 19);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimplePanel(bool Value)
{
    FSimplePanel = Value;
    Invalidate();
}

void TStatusBar::SetSimpleText(const QString& Value)
{
    FSimpleText = Value;
    Invalidate();
}

void TStatusBar::SetSizeGrip(bool Value)
{
    FSizeGrip = Value;
    Invalidate();
}

void TStatusBar::PaintPanel(const TRect& Rect, const QString& Text, TAlignment Alignment,
                            TStatusPanelBevel Bevel)
{
    HDC dc = Canvas()->GetHandle();
    TRect r = Rect;
    // BF_ADJUST shrinks r to the inside of the edge. In a bevelled panel that starts at 0 the text
    // area therefore begins at 3, one pixel of edge and two of padding; without a bevel it begins
    // at 2.
    if (Bevel != pbNone)
        DrawEdge(dc, &r, Bevel == pbLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER,
                 BF_RECT | BF_ADJUST);
    r = TRect(r.left + 2, r.top, r.right - 2, r.bottom);
    UINT align = Alignment == taRightJustify ? DT_RIGHT
                 : Alignment == taCenter     ? DT_CENTER
                                             : DT_LEFT;
    DrawCaption(Canvas(), Text, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | align, true);
}

void TStatusBar::Paint()
{
    TCanvas* canvas = Canvas();
    TRect client = GetClientRect();
    canvas->GetBrush()->SetColor(FColor);
    canvas->FillRect(client);
    // The top two pixels stay in the background colour and set the panels off from what is above.
    TRect bar(client.left, client.top + 2, client.right, client.bottom);
    // A bar without panels shows the simple text even when SimplePanel is off.
    if (FSimplePanel || FPanels->Count() == 0) {
        PaintPanel(bar, FSimpleText, taLeftJustify, pbNone);
    } else {
        int left = 0;
        for (int i = 0; i < FPanels->Count(); ++i) {
            TStatusPanel* panel = FPanels->Items(i);
            bool last = i == FPanels->Count() - 1;
            // The last panel runs to the end of the bar whatever its Width. In a bar 200 wide,
            // panels of 50, 80 and any width cover 0-50, 52-132 and 134-200, with gaps of two
            // pixels.
            int right = last ? bar.right : left + panel->GetWidth();
            PaintPanel(TRect(left, bar.top, right, bar.bottom), panel->GetText(),
                       panel->GetAlignment(), panel->GetBevel());
            left = right + 2;
        }
    }
    // The grip is drawn last because it lies over the right end of the panels.
    if (FSizeGrip) {
        TRect grip(client.right - 14, client.bottom - 14, client.right, client.bottom);
        DrawFrameControl(canvas->GetHandle(), &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    }
}
