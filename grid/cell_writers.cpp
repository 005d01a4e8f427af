#include "grid/cell_writers.h"

#include "grid/grid_routines.h"
#include "grid/work_bitmap.h"
#include "platform/forms/bitmap.h"
#include "platform/forms/canvas.h"
#include "platform/forms/image_list.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/regions.h"

#include <vector>

namespace {

const QString Ellipsis = QStringLiteral("...");

// Whether the device shows the brush colour as it is; otherwise text is written through the work
// bitmap, whose solid fill the device then dithers as a whole.
bool BrushIsSolid(TCanvas* Canvas)
{
    const COLORREF color = ColorToRGB(Canvas->GetBrush()->GetColor());
    return GetNearestColor(Canvas->GetHandle(), color) == color;
}

UINT AlignmentFlags(TAlignment Alignment)
{
    const UINT flags = DT_NOPREFIX | DT_EXPANDTABS;
    switch (Alignment) {
    case taRightJustify:
        return flags | DT_RIGHT;
    case taCenter:
        return flags | DT_CENTER;
    default:
        return flags;
    }
}

// The bitmap canvas takes the target's font and a solid brush of its colour, its background mode
// is transparent, and the area (0, 0, Size) is filled.
void PrepareWorkCanvas(TCanvas* Work, TCanvas* Canvas, const TRect& Area)
{
    Work->SetFont(Canvas->GetFont());
    Work->GetBrush()->SetColor(Canvas->GetBrush()->GetColor());
    Work->GetBrush()->SetStyle(bsSolid);
    Work->FillRect(Area);
    SetBkMode(Work->GetHandle(), TRANSPARENT);
}

int SingleLineX(TCanvas* Canvas, const TRect& Rect, int DX, const QString& Text,
                TAlignment Alignment)
{
    const TFontStyles style = Canvas->GetFont()->GetStyle();
    const bool exact =
        Alignment != taLeftJustify && (style.Contains(fsBold) || style.Contains(fsItalic));
    const int width = exact ? TextWidthExact(Canvas, Text) : Canvas->TextWidth(Text);
    switch (Alignment) {
    case taRightJustify:
        return Rect.right - width - 3;
    case taCenter:
        return Rect.left >= Rect.right ? 0 : Rect.left + Rect.Width() / 2 - width / 2;
    default:
        return Rect.left + DX;
    }
}

void WriteThroughWorkBitmap(TCanvas* Canvas, const TRect& Rect, int DX, int DY, const QString& Text,
                            UINT Flags, TTextLayout Layout, DRAWTEXTPARAMS& Params)
{
    TWorkBitmapUse use(Rect);
    TCanvas* work = use.Bitmap()->GetCanvas();
    const TRect area(0, 0, Rect.Width(), Rect.Height());
    PrepareWorkCanvas(work, Canvas, area);
    TRect textRect = area;
    InflateRect(&textRect, -DX, -DY);
    if (Layout != tlTop) {
        TRect measured = textRect;
        Canvas->RequiredState({csHandleValid, csFontValid});
        DRAWTEXTPARAMS measureParams = Params;
        const int height =
            DrawTextEx(Canvas->GetHandle(), Text, &measured, Flags | DT_CALCRECT, &measureParams);
        if (Layout == tlCenter)
            textRect.top = textRect.top + textRect.Height() / 2 - height / 2;
        else
            textRect.top = textRect.bottom - height;
    }
    if (DX > 0)
        ++textRect.bottom;
    work->RequiredState({csHandleValid, csFontValid});
    DrawTextEx(work->GetHandle(), Text, &textRect, Flags, &Params);
    Canvas->CopyRect(Rect, work, area);
}

} // namespace

QString ShortenWithEllipsis(const QString& Text, TCanvas* Canvas, int MaxWidth)
{
    if (Text.isEmpty() || Canvas->TextWidth(Text) <= MaxWidth)
        return Text;
    // The places where the text may be cut, shortest first: every length up to Length - 2 that
    // does not end between the halves of a surrogate pair. Widths grow with the length, so the
    // longest one that fits is found by halving.
    std::vector<int> cuts;
    for (int length = 0; length <= Text.size() - 2; ++length)
        if (length == 0 || !Text.at(length - 1).isHighSurrogate())
            cuts.push_back(length);
    auto fits = [&](int length) {
        return Canvas->TextWidth(Text.left(length) + Ellipsis) <= MaxWidth;
    };
    int low = 0;                     // the longest cut known to fit, or 0
    int high = int(cuts.size()) - 1; // the longest cut not yet ruled out
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (fits(cuts[size_t(middle)]))
            low = middle;
        else
            high = middle - 1;
    }
    return Text.left(cuts.empty() ? 0 : cuts[size_t(low)]) + Ellipsis;
}

void WriteCellText(TCanvas* Canvas, const TRect& Rect, int DX, int DY, const QString& Text,
                   TAlignment Alignment, TTextLayout Layout, bool WordWrap, bool EndEllipsis,
                   int LeftMargin, int RightMargin, bool RightToLeft)
{
    if (!WordWrap && BrushIsSolid(Canvas)) {
        const QString shown =
            EndEllipsis ? ShortenWithEllipsis(Text, Canvas, Rect.Width() - DX) : Text;
        Canvas->TextRect(Rect, SingleLineX(Canvas, Rect, DX, shown, Alignment), Rect.top + DY,
                         shown);
        return;
    }
    UINT flags = AlignmentFlags(Alignment);
    if (WordWrap)
        flags |= DT_WORDBREAK;
    if (EndEllipsis)
        flags |= DT_END_ELLIPSIS;
    if (RightToLeft)
        flags |= DT_RTLREADING;
    DRAWTEXTPARAMS params;
    params.iLeftMargin = LeftMargin;
    params.iRightMargin = RightMargin;
    WriteThroughWorkBitmap(Canvas, Rect, DX, DY, Text, flags, Layout, params);
}

HFONT MakeVerticalFont(TFont* Font)
{
    LOGFONT font;
    font.lfHeight = Font->GetHeight();
    font.lfWidth = 0;
    font.lfEscapement = 900;
    font.lfOrientation = 900;
    const TFontStyles style = Font->GetStyle();
    font.lfWeight = style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = style.Contains(fsItalic);
    font.lfUnderline = style.Contains(fsUnderline);
    font.lfStrikeOut = style.Contains(fsStrikeOut);
    font.lfCharSet = BYTE(Font->GetCharset());
    font.lfFaceName = Font->GetName().compare(QStringLiteral("Default"), Qt::CaseInsensitive) == 0
                          ? QStringLiteral("MS Sans Serif")
                          : Font->GetName();
    font.lfQuality = DEFAULT_QUALITY;
    font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    switch (Font->GetPitch()) {
    case fpVariable:
        font.lfPitchAndFamily = VARIABLE_PITCH;
        break;
    case fpFixed:
        font.lfPitchAndFamily = FIXED_PITCH;
        break;
    default:
        font.lfPitchAndFamily = DEFAULT_PITCH;
    }
    return CreateFontIndirect(&font);
}

namespace {

// Selects the turned font into the canvas's DC for the life of the object and puts the canvas's
// own font back afterwards, also on failure.
class TVerticalFontScope {
public:
    explicit TVerticalFontScope(TCanvas* Canvas)
        : FDc(Canvas->GetHandle()), FFont(MakeVerticalFont(Canvas->GetFont()))
    {
        Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
        FOld = SelectObject(FDc, FFont);
    }
    ~TVerticalFontScope()
    {
        SelectObject(FDc, FOld);
        DeleteObject(FFont);
    }
    TVerticalFontScope(const TVerticalFontScope&) = delete;
    TVerticalFontScope& operator=(const TVerticalFontScope&) = delete;

private:
    HDC FDc;
    HFONT FFont;
    HGDIOBJ FOld = nullptr;
};

// The turned text through the work bitmap, for a background the device cannot show solid.
void WriteVerticalThroughWorkBitmap(TCanvas* Canvas, const TRect& Rect, int DX, int DY,
                                    const QString& Text, TAlignment HorzAlignment)
{
    TWorkBitmapUse use(Rect);
    TCanvas* work = use.Bitmap()->GetCanvas();
    const TRect area(0, 0, Rect.Width(), Rect.Height());
    PrepareWorkCanvas(work, Canvas, area);
    const UINT flags = AlignmentFlags(HorzAlignment) | DT_WORDBREAK;
    {
        TVerticalFontScope turned(work);
        TRect textRect(DX, Rect.Height() - 1, Rect.Width() - 1, DY);
        DrawText(work->GetHandle(), Text, &textRect, flags);
    }
    Canvas->CopyRect(Rect, work, area);
}

// Narrows the DC's clipping to a rectangle for the life of the object; the clipping of before (or
// none) comes back afterwards, also on failure.
class TClipScope {
public:
    TClipScope(HDC Dc, const TRect& Rect) : FDc(Dc), FSaved(CreateRectRgn(0, 0, 0, 0))
    {
        FHadClip = GetClipRgn(FDc, FSaved) == 1;
        IntersectClipRect(FDc, Rect.left, Rect.top, Rect.right, Rect.bottom);
    }
    ~TClipScope()
    {
        SelectClipRgn(FDc, FHadClip ? FSaved : nullptr);
        DeleteObject(FSaved);
    }
    TClipScope(const TClipScope&) = delete;
    TClipScope& operator=(const TClipScope&) = delete;

private:
    HDC FDc;
    HRGN FSaved;
    bool FHadClip = false;
};

} // namespace

int WriteVerticalText(TCanvas* Canvas, const TRect& Rect, bool UseWorkBitmap, int DX, int DY,
                      const QString& Text, TAlignment HorzAlignment, TTextLayout VertAlignment,
                      bool MeasureOnly)
{
    // The extent along the text is the unturned width. Fonts here report no overhang, and the
    // platform has no outline metrics to correct italic fonts by their slant.
    const TSize extent = Canvas->TextExtent(Text);
    TEXTMETRIC metrics;
    GetTextMetrics(Canvas->GetHandle(), &metrics);
    const int length = metrics.tmOverhang + extent.cx;
    if (MeasureOnly)
        return length;
    if (UseWorkBitmap && !BrushIsSolid(Canvas)) {
        WriteVerticalThroughWorkBitmap(Canvas, Rect, DX, DY, Text, HorzAlignment);
        return length;
    }
    int x = Rect.left + DX;
    if (HorzAlignment == taRightJustify)
        x = Rect.right - extent.cy;
    else if (HorzAlignment == taCenter)
        x = Rect.left + Rect.Width() / 2 - (extent.cy + metrics.tmOverhang) / 2;
    // The text runs upward from its start point.
    int y = Rect.bottom - DY;
    if (VertAlignment == tlTop)
        y = Rect.top + length;
    else if (VertAlignment == tlCenter)
        y = Rect.top + Rect.Height() / 2 + length / 2;
    TVerticalFontScope turned(Canvas);
    UINT options = ETO_CLIPPED;
    if (Canvas->GetBrush()->GetStyle() != bsClear)
        options |= ETO_OPAQUE;
    ExtTextOut(Canvas->GetHandle(), x, y, options, &Rect, Text);
    return length;
}

void DrawCellImage(TCustomImageList* ImageList, TGraphic* Graphic, TCanvas* Canvas,
                   TAlignment Alignment, int DX, int ImageIndex, const TRect& Rect)
{
    const int width = ImageList ? ImageList->GetWidth() : Graphic->GetWidth();
    const int height = ImageList ? ImageList->GetHeight() : Graphic->GetHeight();
    int x = DX + Rect.left;
    if (Alignment == taRightJustify)
        x = DX + Rect.right - width;
    else if (Alignment == taCenter)
        x = DX + (Rect.left + Rect.right - width) / 2;
    const int y = (Rect.top + Rect.bottom - height) / 2;
    auto draw = [&]() {
        if (ImageList)
            ImageList->Draw(Canvas, x, y, ImageIndex, true);
        else
            Canvas->Draw(x, y, Graphic);
    };
    const TRect image = Bounds(x, y, width, height);
    TRect inside;
    IntersectRect(&inside, &image, &Rect);
    if (inside == image) {
        draw();
        return;
    }
    TClipScope clip(Canvas->GetHandle(), Rect);
    draw();
}
