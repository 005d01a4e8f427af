#pragma once
// The writers of cell contents: horizontal text (one line with an end ellipsis, or word-wrapped,
// aligned both ways), text turned by 90 degrees for vertical titles, and an image aligned in a
// cell and clipped to it.
#include "platform/forms/std_labels.h"
#include "platform/rtl/alignment.h"
#include "platform/winapi/types.h"

#include <QString>

class TCanvas;
class TCustomImageList;
class TFont;
class TGraphic;

// The longest beginning of Text, at most Length - 2 characters, that fits MaxWidth with "..."
// after it; Text itself when it fits; "..." when nothing does (it may still be wider than
// MaxWidth). A surrogate pair is never cut.
QString ShortenWithEllipsis(const QString& Text, TCanvas* Canvas, int MaxWidth);

// Writes Text into Rect on the canvas in its font, filling Rect with its brush. DX and DY are the
// margins from the left and top; a right-aligned line ends 3 pixels before the right edge.
void WriteCellText(TCanvas* Canvas, const TRect& Rect, int DX, int DY, const QString& Text,
                   TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis,
                   int LeftMargin, int RightMargin, bool RightToLeft);

// A font like Font turned by 90 degrees (reading bottom to top); the caller deletes it.
HFONT MakeVerticalFont(TFont* Font);

// Writes Text turned by 90 degrees into Rect and returns its length in pixels; with MeasureOnly
// it only returns the length. HorzAlignment places it across the cell (left is the text's top
// side); VertAlignment along it: tlTop ends it at the top, tlBottom starts it DY above the bottom.
int WriteVerticalText(TCanvas* Canvas, const TRect& Rect, bool UseWorkBitmap, int DX, int DY,
                      const QString& Text, TAlignment HorzAlignment, TTextLayout VertAlignment,
                      bool MeasureOnly);

// Draws image ImageIndex of ImageList (or Graphic when there is no list) in Rect, aligned
// horizontally, centred vertically, clipped to Rect when it does not fit.
void DrawCellImage(TCustomImageList* ImageList, TGraphic* Graphic, TCanvas* Canvas,
                   TAlignment Alignment, int DX, int ImageIndex, const TRect& Rect);
