/*
 * Draws one cell's text into a rectangle, or only measures the height it needs. WriteCellText
 * turns the parameters into DrawTextEx flags and margins, mirroring them first for right-to-left
 * cells. A measuring call returns the height and draws nothing; a drawing call returns 0.
 */
#include "grid/print/print_text.h"

#include "platform/forms/canvas.h"
#include "platform/winapi/gdi.h"

#include <utility>

namespace {

UINT PrintAlignmentFlags(TAlignment Alignment)
{
    switch (Alignment) {
    case taRightJustify:
        return DT_RIGHT;
    case taCenter:
        return DT_CENTER;
    default:
        return DT_LEFT;
    }
}

TAlignment MirroredAlignment(TAlignment Alignment)
{
    if (Alignment == taLeftJustify)
        return taRightJustify;
    return Alignment == taRightJustify ? taLeftJustify : Alignment;
}

} // namespace

int WriteCellText(TCanvas* Canvas, const TRect& Rect, const TPrintTextParams& Params,
                  const QString& Text)
{
    TAlignment alignment = Params.Alignment;
    DRAWTEXTPARAMS margins;
    margins.iLeftMargin = Params.LeftTextMargin;
    margins.iRightMargin = Params.RightTextMargin;
    // The side margins change places together with the alignment: left 5 and right 2 become left 2
    // and right 5. Centred text stays centred.
    if (Params.RightToLeftAlignment) {
        alignment = MirroredAlignment(alignment);
        std::swap(margins.iLeftMargin, margins.iRightMargin);
    }
    Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    HDC dc = Canvas->GetHandle();
    TRect textRect(Rect.left + Params.HorzMargin, Rect.top + Params.VertMargin,
                   Rect.right - Params.HorzMargin, Rect.bottom - Params.VertMargin);
    UINT flags = DT_NOPREFIX | DT_EXPANDTABS;
    if (Params.WordWrap)
        flags |= DT_WORDBREAK;
    if (Params.RightToLeftReading)
        flags |= DT_RTLREADING;
    // DT_CALCRECT fits textRect to the text without drawing. A text height of 30 with external
    // leading 1 and VertMargin 2 gives 30 + 1 + 4 = 35.
    if (Params.CalcOnly) {
        TEXTMETRIC metrics;
        GetTextMetrics(dc, &metrics);
        DrawTextEx(dc, Text, &textRect, flags | DT_CALCRECT, nullptr);
        return textRect.Height() + metrics.tmExternalLeading + 2 * Params.VertMargin;
    }
    if (Params.Fill)
        Canvas->FillRect(Rect);
    flags |= PrintAlignmentFlags(alignment);
    if (Params.EndEllipsis)
        flags |= DT_END_ELLIPSIS;
    // DT_VCENTER and DT_BOTTOM work only for single lines, so the text is measured and the top
    // moved instead. For a rectangle from 10 to 50 and a height of 20, centred text starts at 10 +
    // 20 - 10 = 20 and bottom text at 30.
    if (Params.Layout != tlTop) {
        TRect measured = textRect;
        const int height = DrawTextEx(dc, Text, &measured, flags | DT_CALCRECT, &margins);
        textRect.top = Params.Layout == tlCenter
                           ? textRect.top + (textRect.bottom - textRect.top) / 2 - height / 2
                           : textRect.bottom - height;
    }
    if (Params.HorzMargin > 0)
        textRect.bottom += 1;
    DrawTextEx(dc, Text, &textRect, flags, &margins);
    return 0;
}
