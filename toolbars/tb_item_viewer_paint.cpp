// Painting an entry: the look and the states worked out once, the font and text colour, the
// caption, and the GDI helpers the painting steps share. The steps themselves are in
// tb_item_viewer_paint_toolbar.cpp, tb_item_viewer_paint_menu.cpp and
// tb_item_viewer_paint_image.cpp.
#include "toolbars/detail/tb_item_painter.h"
#include "toolbars/tb_common.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_view.h"

#include "platform/forms/canvas.h"
#include "platform/forms/image_list.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

namespace tb_detail {

// The brush lives for this call only and is deleted at once, so repeated painting does not use up
// GDI handles.
void FillWithColor(HDC DC, const TRect& Rect, COLORREF Color)
{
    HBRUSH brush = CreateSolidBrush(Color);
    FillRect(DC, &Rect, brush);
    DeleteObject(brush);
}

void FrameWithColor(HDC DC, const TRect& Rect, COLORREF Color)
{
    HBRUSH brush = CreateSolidBrush(Color);
    FrameRect(DC, &Rect, brush);
    DeleteObject(brush);
}

// The order matters: the fill covers the whole rectangle, and the one-pixel frame is then drawn
// over its edge.
void FillAndFrame(HDC DC, const TRect& Rect, COLORREF Fill, COLORREF Frame)
{
    FillWithColor(DC, Rect, Fill);
    FrameWithColor(DC, Rect, Frame);
}

namespace {

// Selects a new pen and brush of the colours for Draw, then puts the old ones back and deletes
// the new ones.
template <class TDrawFn>
void WithPenAndBrush(HDC DC, COLORREF PenColor, COLORREF BrushColor, TDrawFn Draw)
{
    HPEN pen = CreatePen(PS_SOLID, 1, PenColor);
    HBRUSH brush = CreateSolidBrush(BrushColor);
    HGDIOBJ oldPen = SelectObject(DC, pen);
    HGDIOBJ oldBrush = SelectObject(DC, brush);
    Draw();
    // Both old objects go back before the new ones are deleted, since a pen or brush must not be
    // deleted while the DC holds it.
    SelectObject(DC, oldBrush);
    SelectObject(DC, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

} // namespace

void RoundRectWithColors(HDC DC, const TRect& Rect, COLORREF Fill, COLORREF Frame)
{
    // The pen draws the frame and the brush the inside, so the two colours are passed in the
    // opposite order to this function's own parameters.
    WithPenAndBrush(DC, Frame, Fill,
                    [&] { RoundRect(DC, Rect.left, Rect.top, Rect.right, Rect.bottom, 6, 6); });
}

void PolygonWithColor(HDC DC, const TPoint* Points, int Count, COLORREF Color)
{
    // GDI outlines a polygon with the pen and fills it with the brush; one colour for both gives a
    // solid shape including its edge.
    WithPenAndBrush(DC, Color, Color, [&] { Polygon(DC, Points, Count); });
}

void PolylineWithColor(HDC DC, const TPoint* Points, int Count, COLORREF Color)
{
    HPEN pen = CreatePen(PS_SOLID, 1, Color);
    HGDIOBJ oldPen = SelectObject(DC, pen);
    // No brush is involved, as the figure stays open. GDI leaves out the last point of a line, so
    // the points must run one pixel past the wanted end.
    Polyline(DC, Points, Count);
    SelectObject(DC, oldPen);
    DeleteObject(pen);
}

// A skin of any other type also counts as classic, so a skin pointer that is set does not by
// itself mean a skinned look.
TTBLook LookOf(const TTBBaseSkin* Skin)
{
    if (!Skin)
        return TTBLook::Classic;
    switch (Skin->GetSkinType()) {
    case tbsOfficeXP:
        return TTBLook::OfficeXP;
    case tbsWindowsXP:
        return TTBLook::WindowsXP;
    default:
        return TTBLook::Classic;
    }
}

namespace {

// The system colours of entries by shape and selection.
int BackColorIndex(bool MenuLine, bool Selected)
{
    if (!MenuLine)
        return COLOR_BTNFACE;
    if (!Selected)
        return COLOR_MENU;
    return FlatMenusOn() ? COLOR_MENUHILIGHT : COLOR_HIGHLIGHT;
}

int TextColorIndex(bool MenuLine, bool Selected)
{
    if (!MenuLine)
        return COLOR_BTNTEXT;
    return Selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
}

} // namespace

// Takes a snapshot of the item's and view's states, so a painter serves a single paint. The look
// is worked out from the FSkin member, which must therefore be declared before FLook.
TTBItemPainter::TTBItemPainter(TTBItemViewer* Viewer, TCanvas* Canvas, const TRect& Rect,
                               bool MenuLine, bool Hot, bool Selected)
    : FViewer(Viewer), FItem(Viewer->Item()), FView(Viewer->View()), FCanvas(Canvas),
      FDC(Canvas->GetHandle()), FRect(Rect), FMenuLine(MenuLine), FHot(Hot), FSelected(Selected),
      FSkin(Viewer->PaintSkin()), FLook(LookOf(FSkin))
{
    // While the view is being customized, disabled items look enabled. A disabled entry is
    // embossed, except for a selected menu line: embossing would not suit its highlighted
    // background.
    FEnabledLook = FItem->GetEnabled() || FView->Customizing();
    FEmbossed = !(FEnabledLook || (FSelected && FMenuLine));
    FOpenHere = FHot && FView->OpenViewer() != nullptr;
    FArrowPart =
        HasSubmenu() && (SplitButton() || FItem->EffectiveOptions().Contains(tboDropdownArrow));
    FMouseOver = FView->MouseOverSelected();
    FButtonHeld = FView->ButtonHeld();
    FDesigning = FItem->GetComponentState().Contains(csDesigning);
    FVertical = FView->Orientation() == tbvoVertical;
    FImageAbove = FItem->EffectiveOptions().Contains(tboImageAboveCaption);
    FImages = Viewer->ImageListFor();
    FImageShown = Viewer->ImageShown();
    // The extra 2 is the gap that MenuImageColumnWidth leaves out. Button painting has no use for
    // the column, so it is set for menu lines only.
    if (FMenuLine)
        FImageColumn = Viewer->MenuImageColumnWidth(FRect.Height()) + 2;
    // These hold system colour indices, not colours: they go through GetSysColor before use.
    FBackColor = BackColorIndex(FMenuLine, FSelected);
    FTextColor = TextColorIndex(FMenuLine, FSelected);
}

// Needs a skin: FSkin is null in the classic look without one, so callers must check the look
// first.
COLORREF TTBItemPainter::Role(TTBColorRole Value) const
{
    return FSkin->GetColors()->CachedColor(Value);
}

bool TTBItemPainter::Checked() const
{
    return FItem->GetChecked();
}

bool TTBItemPainter::HasSubmenu() const
{
    return (FItem->ItemStyle() & ikHasSubmenu) != 0;
}

bool TTBItemPainter::SplitButton() const
{
    return (FItem->ItemStyle() & ikSplitButton) != 0;
}

// Valid only with an image list. FImageShown guarantees one, because an image counts as shown only
// if its list exists and contains it.
int TTBItemPainter::ImageWidth() const
{
    return FImages->GetWidth();
}

int TTBItemPainter::ImageHeight() const
{
    return FImages->GetHeight();
}

void TTBItemPainter::Paint()
{
    // Everything the steps select or set in the DC is undone by the matching RestoreDC, so they
    // need not put back text colour or background mode themselves.
    const int saved = SaveDC(FDC);
    if (FMenuLine) {
        PaintMenuSelection();
        PaintImageColumn();
    } else {
        PaintButton();
    }
    // Comes after the background steps and before any text, since the caption's metrics and colour
    // are taken from the DC as it is left here.
    SelectFontAndColors();
    PaintCaption();
    if (FMenuLine) {
        PaintShortCut();
        PaintSubmenuArrow();
    }
    PaintImageBox();
    RestoreDC(FDC, saved);
    // The DC no longer holds the canvas's objects: the canvas selects them again when next used.
    FCanvas->Refresh();
}

void TTBItemPainter::SelectFontAndColors()
{
    TFont* font = FCanvas->GetFont();
    // The canvas font is set from the view's font each time, so the bold style of a default entry
    // does not carry over to the next one.
    font->Assign(FView->ViewFont());
    if (FItem->EffectiveOptions().Contains(tboDefault))
        font->SetStyle(font->GetStyle() | TFontStyles{fsBold});
    // Whoever painted before may have restored the DC under the canvas: select the font anew.
    FCanvas->Refresh();
    FCanvas->RequiredState({csHandleValid, csFontValid});
    COLORREF text = GetSysColor(FTextColor);
    // This look comes first and skips the grey for disabled entries; a disabled button gets its
    // grey in DrawCaptionText through FEmbossed.
    if (FLook == TTBLook::OfficeXP) {
        text = FSelected && !FOpenHere ? ColorToRGB(FSkin->GetColors()->GetColor(tcMenuText))
                                       : ColorToRGB(font->GetColor());
    } else if (!FEnabledLook) {
        text = GetSysColor(FBackColor == COLOR_BTNSHADOW ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
    } else if (FLook == TTBLook::WindowsXP) {
        const bool lit = FView->IsMenuBar() && (FSelected || FDesigning);
        if (lit || (Checked() && FView->ChevronSourceView()))
            text = ColorToRGB(FSkin->GetColors()->GetColor(tcHighlightText));
    }
    // Transparent mode lets the background show through the text. It also keeps the second pass of
    // an embossed caption from wiping out the light copy beneath.
    SetTextColor(FDC, text);
    SetBkMode(FDC, TRANSPARENT);
}

UINT TTBItemPainter::PrefixFlag() const
{
    // The underlines are hidden only while the view asks for it, its accelerator state is off and
    // the keyboard cues are not shown. DT_HIDEPREFIX still takes the ampersand out of the text.
    const bool hidden = (FView->Options() & tbvoptHideAccelsUntilKey) != 0 &&
                        (FView->State() & tbvsShowAccels) == 0;
    return hidden && !KeyboardCuesShown() ? UINT(DT_HIDEPREFIX) : 0u;
}

TRect TTBItemPainter::ToolbarCaptionArea() const
{
    TRect area = FContent;
    if (!FImageShown)
        return area;
    // The image takes its own size plus one pixel from the top or the left: a 16x16 image beside
    // the caption moves the area's left edge by 17.
    if (FVertical || FImageAbove)
        area.top += ImageHeight() + 1;
    else
        area.left += ImageWidth() + 1;
    return area;
}

TRect TTBItemPainter::MenuCaptionArea() const
{
    TRect area = FRect;
    // Counted from 0, as the entry's rectangle starts there. An image column of 19 + 2 puts the
    // caption at 24, or at 26 with a skin.
    area.left = FImageColumn + 3 + (Skinned() ? 2 : 0);
    TEXTMETRIC metrics;
    GetTextMetrics(FDC, &metrics);
    // True when the line is exactly as high as the classic look needs for its text. With a text
    // height of 13 and no leading that is 17, and the caption is then centred over 16 rows.
    if (area.Height() == metrics.tmHeight + metrics.tmExternalLeading + 4)
        --area.bottom;
    area.top += metrics.tmExternalLeading;
    return area;
}

void TTBItemPainter::PaintCaption()
{
    if (!FViewer->CaptionShown())
        return;
    const QString text = FViewer->CaptionForDisplay();
    if (FMenuLine) {
        FViewer->DrawCaptionText(FCanvas, MenuCaptionArea(), false,
                                 DT_VCENTER | DT_SINGLELINE | PrefixFlag(), MenuTextEmbossed(),
                                 text);
        return;
    }
    // Only matters for embossed text: it asks for the light copy, which a Windows XP menu bar and
    // the Office XP look go without.
    const bool lightPass =
        FLook == TTBLook::Classic || (FLook == TTBLook::WindowsXP && !FView->IsMenuBar());
    FViewer->DrawCaptionText(FCanvas, ToolbarCaptionArea(), lightPass,
                             DT_CENTER | DT_VCENTER | DT_SINGLELINE | PrefixFlag(), FEmbossed,
                             text);
}

} // namespace tb_detail

void TTBItemViewer::PaintItem(TCanvas* Canvas, const TRect& ClientAreaRect, bool IsMenuItem,
                              bool IsHot, bool IsSelected)
{
    tb_detail::TTBItemPainter(this, Canvas, ClientAreaRect, IsMenuItem, IsHot, IsSelected).Paint();
}

void TTBItemViewer::DrawCaptionText(TCanvas* Canvas, TRect ClientAreaRect, bool LightPass,
                                    UINT Format, bool Embossed, const QString& Text)
{
    HDC dc = Canvas->GetHandle();
    // The same condition as in MeasureSize; the two must agree, or turned text would be drawn into
    // a space measured for level text.
    const bool turned = View()->Orientation() == tbvoVertical &&
                        !Item()->EffectiveOptions().Contains(tboImageAboveCaption);
    auto draw = [&](TRect Area) {
        if (turned)
            DrawVerticalCaption(dc, Text, Area, Format);
        else
            DrawText(dc, Text, &Area, Format);
    };
    // Plain text uses whatever text colour the DC already has, so the caller must set it first.
    if (!Embossed) {
        draw(ClientAreaRect);
        return;
    }
    const COLORREF previous = GetTextColor(dc);
    // The light copy goes one pixel right and down and must be drawn first, so that the
    // shadow-coloured text lies on top and the light shows only at its edges.
    if (tb_detail::LookOf(PaintSkin()) == tb_detail::TTBLook::Classic || LightPass) {
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        TRect light = ClientAreaRect;
        OffsetRect(&light, 1, 1);
        draw(light);
    }
    SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    draw(ClientAreaRect);
    // The caller's colour is put back because later text on the same DC may still rely on it.
    SetTextColor(dc, previous);
}
