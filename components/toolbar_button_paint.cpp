/*
 * Measures, lays out and paints the button. Paint draws the edges and the latched face, shrinks
 * the rectangle to what remains and hands it to DrawContent, which asks LayoutButtonContent for
 * the places and then draws glyph, caption and arrow. The layout rests on MeasureCaption, so the
 * button's font must already be set on the canvas, as Paint does. A combo button's arrow lies
 * outside that layout and is drawn by Paint itself.
 */
#include "components/toolbar_button.h"

#include "platform/forms/button_layout.h"
#include "platform/winapi/gdi.h"

#include <vector>

namespace {

// What a wrapped caption leaves for a margin or spacing that is shared out, or for the margin
// beside no glyph.
constexpr int DefaultWrapGap = 4;
// The rows of the small drop-down arrow.
constexpr int SmallArrowHeight = 3;

// The brush of a latched button's face, shared by all buttons.
std::unique_ptr<TBitmap> CheckeredBitmap;

} // namespace

// Built on first use with the system colours of that moment, so a colour change shows only after
// ReleaseCheckered. The tile stays owned here; callers must not free it.
TBitmap* TabcToolbarButton::Checkered()
{
    if (!CheckeredBitmap) {
        CheckeredBitmap = std::make_unique<TBitmap>();
        CheckeredBitmap->SetSize(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                CheckeredBitmap->GetCanvas()->SetPixels(
                    x, y, (x % 2 == y % 2) ? clBtnHighlight : clBtnFace);
    }
    return CheckeredBitmap.get();
}

void TabcToolbarButton::ReleaseCheckered()
{
    CheckeredBitmap.reset();
}

TSize TabcToolbarButton::MeasureCaption(TCanvas* Canvas, int Width, bool Horizontal,
                                        TSize Glyph) const
{
    if (FDisplayMode == admGlyphOnly)
        return TSize();
    if (!FWordWrap)
        return MeasureButtonCaption(Canvas, GetCaption(), Width, DT_SINGLELINE);
    // A wrapped caption breaks inside the room that glyph, spacing and margins leave.
    const bool hasGlyph = Glyph.cx > 0 && Glyph.cy > 0;
    const int spacing = FSpacing == -1 ? DefaultWrapGap : FSpacing;
    const int margin = !hasGlyph        ? DefaultWrapGap
                       : FMargin != -1  ? FMargin
                       : FSpacing != -1 ? FSpacing
                                        : DefaultWrapGap;
    // 100 pixels with a 16-pixel glyph beside the text, spacing 4 and margin -1 leave 100 - 16 - 4
    // - 2 * 4 = 72; with the glyph above, 92.
    if (Horizontal && hasGlyph)
        Width -= Glyph.cx + spacing;
    Width -= 2 * margin;
    return MeasureButtonCaption(Canvas, GetCaption(), Width, DT_WORDBREAK);
}

TabcButtonContentLayout TabcToolbarButton::LayoutButtonContent(TCanvas* Canvas, const TRect& Rect,
                                                               TPoint Offset)
{
    TButtonContentSizes sizes;
    sizes.Face = TSize(Rect.Width(), Rect.Height());
    sizes.Glyph = FDisplayMode != admTextOnly ? FGlyph->GlyphSize() : TSize();
    const bool hasGlyph = sizes.Glyph.cx > 0 && sizes.Glyph.cy > 0;
    // Must match the condition in DrawContent, or room would be kept for an arrow that isn't
    // drawn.
    const bool arrow = FDropdownArrow && !FDropdownCombo && HasDropdown();
    sizes.ArrowWidth = arrow ? FDropdownArrowWidth : 0;
    // Without a glyph the caption and the arrow stand side by side whatever the layout.
    const bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight || !hasGlyph;
    // The top and bottom layouts come after blGlyphRight in the enum; without a glyph they turn
    // into blGlyphLeft.
    sizes.Layout = horizontal && FLayout > blGlyphRight ? blGlyphLeft : FLayout;
    sizes.Margin = FMargin;
    sizes.Spacing = FSpacing;
    sizes.Caption = MeasureCaption(Canvas, sizes.Face.cx - (horizontal ? sizes.ArrowWidth : 0),
                                   horizontal, sizes.Glyph);
    const TButtonContentPlaces at = LayOutButtonContent(sizes);

    // The arrow stands one pixel clear of what it follows, centred on the glyph or the caption.
    const int arrowHeight = arrow ? SmallArrowHeight : 0;
    // A glyph at y 3 and 16 high puts the three-row arrow at 3 + 13 / 2 = 9.
    const TPoint arrowAt(at.ArrowX + 1, hasGlyph
                                            ? at.Glyph.y + (sizes.Glyph.cy - arrowHeight) / 2
                                            : at.Caption.y + (sizes.Caption.cy - arrowHeight) / 2);
    const TPoint origin(Rect.left + Offset.x, Rect.top + Offset.y);
    TabcButtonContentLayout result;
    result.Glyph = TPoint(origin.x + at.Glyph.x, origin.y + at.Glyph.y);
    result.Arrow = TPoint(origin.x + arrowAt.x, origin.y + arrowAt.y);
    result.Text = Bounds(origin.x + at.Caption.x, origin.y + at.Caption.y, sizes.Caption.cx,
                         sizes.Caption.cy);
    return result;
}

void TabcToolbarButton::DrawSmallArrow(TCanvas* Canvas, int X, int Y)
{
    // With an arrow width of 9 the centre is X + 4 and the triangle spans X + 2 to X + 6,
    // narrowing downwards over three rows.
    const int cx = X + FDropdownArrowWidth / 2;
    auto triangle = [Canvas](TColor color, std::vector<TPoint> points) {
        Canvas->GetPen()->SetColor(color);
        Canvas->GetBrush()->SetColor(color);
        Canvas->GetBrush()->SetStyle(bsSolid);
        Canvas->Polygon(points);
    };
    if (!GetEnabled()) {
        // The highlight copy lies one pixel right and down and goes first, so the shadow triangle
        // covers it where they meet.
        triangle(clBtnHighlight,
                 {TPoint(cx - 1, Y + 1), TPoint(cx + 3, Y + 1), TPoint(cx + 1, Y + 3)});
        triangle(clBtnShadow, {TPoint(cx - 2, Y), TPoint(cx + 2, Y), TPoint(cx, Y + 2)});
    } else {
        triangle(GetFont()->GetColor(), {TPoint(cx - 2, Y), TPoint(cx + 2, Y), TPoint(cx, Y + 2)});
    }
}

void TabcToolbarButton::DrawCaption(TCanvas* Canvas, TRect Rect)
{
    Canvas->GetBrush()->SetStyle(bsClear);
    // GDI heeds DT_VCENTER for single lines only. The rectangle has the caption's measured size,
    // so the alignment shows mainly between wrapped lines of unequal length.
    UINT format = DT_VCENTER | (FWordWrap ? DT_WORDBREAK : DT_SINGLELINE);
    format |= FAlignment == taLeftJustify    ? DT_LEFT
              : FAlignment == taRightJustify ? DT_RIGHT
                                             : DT_CENTER;
    HDC dc = Canvas->GetHandle();
    if (!GetEnabled()) {
        TRect shadow = Rect;
        shadow.left += 1;
        shadow.top += 1;
        shadow.right += 1;
        shadow.bottom += 1;
        Canvas->GetFont()->SetColor(clBtnHighlight);
        // DrawText works on the raw DC, so the canvas must first select the font with its new
        // colour; after the second SetColor this has to be done again.
        Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
        DrawText(dc, GetCaption(), &shadow, format);
        Canvas->GetFont()->SetColor(clBtnShadow);
    }
    Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    DrawText(dc, GetCaption(), &Rect, format);
}

void TabcToolbarButton::DrawContent(TCanvas* Canvas, const TRect& Rect, TPoint Offset)
{
    const TabcButtonContentLayout layout = LayoutButtonContent(Canvas, Rect, Offset);
    if (FDisplayMode != admTextOnly)
        FGlyph->Draw(Canvas, layout.Glyph.x, layout.Glyph.y, FState);
    if (FDisplayMode != admGlyphOnly)
        DrawCaption(Canvas, layout.Text);
    if (FDropdownArrow && !FDropdownCombo && HasDropdown())
        DrawSmallArrow(Canvas, layout.Arrow.x, layout.Arrow.y);
}

void TabcToolbarButton::Paint()
{
    // A flat button that isn't opaque paints straight onto its canvas and keeps what lies behind;
    // the others are composed off screen and copied in one go, which avoids flicker.
    const bool buffered = FOpaque || !FFlat;
    std::unique_ptr<TBitmap> buffer;
    TCanvas* canvas = Canvas();
    if (buffered) {
        buffer = std::make_unique<TBitmap>();
        buffer->SetSize(GetWidth(), GetHeight());
        canvas = buffer->GetCanvas();
        canvas->GetBrush()->SetColor(GetColor());
        canvas->FillRect(TRect(0, 0, GetWidth(), GetHeight()));
    }
    canvas->SetFont(GetFont());
    TRect r(0, 0, GetWidth(), GetHeight());
    const bool pushed = FState == tbsPressed || FState == tbsDown;
    const bool combo = FDropdownCombo && HasDropdown();
    // A menu opened from the arrow sinks the arrow segment alone; the main part keeps its raised
    // look.
    const bool pushedLook = pushed && !(combo && FMenuOpenFromArrow);
    const bool border = GetComponentState().Contains(csDesigning) ||
                        (!FNoBorder && (!FFlat || pushed || (FHot && GetEnabled())));
    auto edge = [this](bool sunken) {
        if (!FFlat)
            return std::pair<UINT, UINT>(sunken ? EDGE_SUNKEN : EDGE_RAISED,
                                         BF_RECT | BF_SOFT | BF_MIDDLE);
        return std::pair<UINT, UINT>(sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    };
    HDC dc = canvas->GetHandle();
    if (combo) {
        if (border) {
            // At width 60 and arrow width 9 the segment's edge runs from 49 to 58 and the main
            // part ends at 49.
            TRect arrow(r.right - 2 - FDropdownArrowWidth, 0, r.right - 2, GetHeight());
            auto [kind, flags] = edge(FMenuOpenFromArrow);
            DrawEdge(dc, &arrow, kind, flags);
        }
        r.right -= FDropdownArrowWidth + 2;
    }
    if (border) {
        TRect frame = r;
        auto [kind, flags] = edge(pushedLook);
        DrawEdge(dc, &frame, kind, flags);
    }
    // Taken off even when no edge is drawn now, so the content doesn't move when a flat button
    // becomes hot.
    if (!FNoBorder) {
        const int inset = FFlat ? 1 : 2;
        r = TRect(r.left + inset, r.top + inset, r.right - inset, r.bottom - inset);
    }
    TPoint offset;
    if (pushedLook) {
        if (FState == tbsDown && FHighlightWhenDown && !(FFlat && FHot)) {
            canvas->GetBrush()->SetBitmap(Checkered());
            canvas->FillRect(r);
            // The tile is shared by all buttons, so the brush lets go of it as soon as the face is
            // filled.
            canvas->GetBrush()->SetBitmap(nullptr);
        }
        offset = TPoint(1, 1);
    }
    DrawContent(canvas, r, offset);
    if (combo)
        DrawSmallArrow(canvas, GetWidth() - FDropdownArrowWidth - 2, GetHeight() / 2 - 1);
    if (buffer)
        Canvas()->Draw(0, 0, buffer.get());
}
