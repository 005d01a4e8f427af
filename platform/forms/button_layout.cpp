/*
 * Computes where glyph, caption and arrow go on a button face, and measures the caption
 * beforehand. The axis across the layout is centred first; then margin and spacing are settled
 * along the layout's own axis, and the switch places the parts from the glyph's edge inwards.
 */
#include "platform/forms/button_layout.h"

#include "platform/winapi/gdi.h"

namespace {

// The start of Size centred in Room.
int Centred(int Room, int Size, bool OddPixelBefore)
{
    // Without the extra 1 the odd pixel falls after the content: room 10 and size 5 give 2, with
    // it 3.
    return (Room - Size + (OddPixelBefore ? 1 : 0)) / 2;
}

} // namespace

TButtonContentPlaces LayOutButtonContent(const TButtonContentSizes& Sizes)
{
    const TSize face = Sizes.Face, glyph = Sizes.Glyph, caption = Sizes.Caption;
    const int arrow = Sizes.ArrowWidth;
    const bool oddBefore = Sizes.OddPixelBefore;
    const bool horizontal = Sizes.Layout == blGlyphLeft || Sizes.Layout == blGlyphRight;
    TButtonContentPlaces at;
    if (horizontal) {
        at.Glyph.y = Centred(face.cy, glyph.cy, oddBefore);
        at.Caption.y = Centred(face.cy, caption.cy, oddBefore);
    } else {
        // Glyph and arrow are centred as one block, so the arrow starts where the glyph ends.
        at.Glyph.x = Centred(face.cx, glyph.cx + arrow, oddBefore);
        at.Caption.x = Centred(face.cx, caption.cx, oddBefore);
        at.ArrowX = at.Glyph.x + glyph.cx;
    }

    const bool glyphAndCaption = glyph.cx > 0 && glyph.cy > 0 && caption.cx > 0 && caption.cy > 0;
    // With one part absent the spacing is 0, so a spacing of -1 has no effect below.
    int spacing = glyphAndCaption ? Sizes.Spacing : 0;
    int margin = Sizes.Margin;
    const int room = horizontal ? face.cx : face.cy;
    const int content = horizontal ? glyph.cx + caption.cx + arrow : glyph.cy + caption.cy;
    // With room 100 and content 40, margin and spacing both become 20. With spacing 4 the margin
    // is (100 - 44 + 1) / 2 = 28 when the odd pixel goes before.
    if (margin == -1 && spacing == -1)
        margin = spacing = (room - content) / 3;
    else if (margin == -1)
        margin = Centred(room, content + spacing, oddBefore);
    else if (spacing == -1)
        spacing = (room - margin - content) / 2;

    switch (Sizes.Layout) {
    case blGlyphLeft:
        at.Glyph.x = margin;
        at.Caption.x = margin + glyph.cx + spacing;
        at.ArrowX = at.Caption.x + caption.cx;
        break;
    case blGlyphRight:
        // Worked out from the right edge leftwards: arrow, glyph, spacing, caption.
        at.ArrowX = face.cx - margin - arrow;
        at.Glyph.x = at.ArrowX - glyph.cx;
        at.Caption.x = at.Glyph.x - spacing - caption.cx;
        break;
    case blGlyphTop:
        at.Glyph.y = margin;
        at.Caption.y = margin + glyph.cy + spacing;
        break;
    case blGlyphBottom:
        at.Glyph.y = face.cy - margin - glyph.cy;
        at.Caption.y = at.Glyph.y - spacing - caption.cy;
        break;
    }
    return at;
}

TSize MeasureButtonCaption(TCanvas* Canvas, const QString& Caption, int Width, UINT Format)
{
    if (Caption.isEmpty())
        return TSize();
    TRect measured(0, 0, Width, 0);
    // The font must be in the DC before DrawText measures, or the size would belong to another
    // font.
    Canvas->RequiredState({csHandleValid, csFontValid});
    DrawText(Canvas->GetHandle(), Caption, &measured, DT_CALCRECT | Format);
    return TSize(measured.Width(), measured.Height());
}
