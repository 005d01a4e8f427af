#pragma once
// Where a button face puts its glyph, its caption and a drop-down arrow: one placement for every
// button that shows a glyph beside a caption, with what differs between them as parameters.
#include "platform/forms/canvas.h"
#include "platform/rtl/type_info.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
LT_REGISTER_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom);

struct TButtonContentSizes {
    // The area inside the border; the places are relative to its top left corner.
    TSize Face;
    // One picture of the glyph strip, and the measured caption; empty when not shown.
    TSize Glyph;
    TSize Caption;
    // A drop-down arrow that follows the content (0: none): at the far end of a horizontal
    // layout, beside the glyph in a vertical one.
    int ArrowWidth = 0;
    TButtonLayout Layout = blGlyphLeft;
    // From the face's edge to the glyph; -1 centres the content.
    int Margin = -1;
    // Between glyph and caption (none unless both are there). -1 shares the free room: with a
    // margin of -1, margin and spacing take a third each; with a margin, the spacing takes half.
    int Spacing = 4;
    // Where centring leaves an odd pixel over: before the content, or after it.
    bool OddPixelBefore = true;
};

struct TButtonContentPlaces {
    TPoint Glyph;
    TPoint Caption;
    // Where the drop-down arrow's width begins.
    int ArrowX = 0;
};

TButtonContentPlaces LayOutButtonContent(const TButtonContentSizes& Sizes);

// The size of a caption drawn with the canvas's font in Format, broken (with DT_WORDBREAK) at
// Width.
TSize MeasureButtonCaption(TCanvas* Canvas, const QString& Caption, int Width, UINT Format);
