#pragma once
// The text routine every printed text goes through: cells, footers, titles, the title block and
// the page header and footer. An ampersand is never a prefix: it prints as itself.
#include "platform/forms/std_labels.h"
#include "platform/rtl/alignment.h"
#include "platform/winapi/types.h"

#include <QString>

class TCanvas;

struct TPrintTextParams {
    bool Fill = false; // the rectangle takes the canvas brush first
    bool RightToLeftReading = false;
    bool RightToLeftAlignment = false; // left and right (alignment and text margins) exchanged
    bool CalcOnly = false;
    int LeftTextMargin = 0; // may be negative: the text is laid out wider than the rectangle
    int RightTextMargin = 0;
    bool EndEllipsis = false;
    bool WordWrap = false;
    TTextLayout Layout = tlTop;
    TAlignment Alignment = taLeftJustify;
    int VertMargin = 0; // taken off the rectangle at the top and the bottom
    int HorzMargin = 0; // taken off at the left and the right
};

// Measures (CalcOnly: returns the text height with the font's external leading and both
// vertical margins) or draws Text in Rect (returns 0).
int WriteCellText(TCanvas* Canvas, const TRect& Rect, const TPrintTextParams& Params,
                  const QString& Text);
