/*
 * Gives controls a common look: font and palette for Qt widgets, borders, and captions.
 * BorderMessage answers the two non-client messages; both need the same Style and Ctl3D, or the
 * reserved frame and the painted one differ. TControlPaintCanvas puts a control's font on a
 * caller's DC, and DrawCaption draws with the font its canvas holds.
 */
#include "platform/forms/control_look.h"

#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

#include <QPalette>
#include <QWidget>

TFont* ControlFont(const TControl* Control)
{
    return Control->GetFont();
}

bool IsAccel(WPARAM Key, const QString& Caption)
{
    // Stepping by 2 skips a doubled ampersand: in "A&&B&C" the search stops at 1, resumes at 3 and
    // finds 4, so C is the key. Only the first single ampersand counts, and a trailing one matches
    // nothing.
    for (qsizetype i = Caption.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < Caption.size();
         i = Caption.indexOf(QLatin1Char('&'), i + 2))
        if (Caption[i + 1] != QLatin1Char('&'))
            return Caption[i + 1].toUpper() == QChar(char16_t(Key)).toUpper();
    return false;
}

QColor QtColor(TColor Color)
{
    COLORREF rgb = ColorToRGB(Color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

void ApplyWidgetLook(QWidget* Widget, const TControl* Control)
{
    TFont* font = ControlFont(Control);
    Widget->setFont(FontOf(font->GetHandle()));
    QPalette palette = Widget->palette();
    auto toQt = QtColor;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, toQt(Control->GetColor()));
        palette.setColor(group, QPalette::Text, toQt(font->GetColor()));
        palette.setColor(group, QPalette::Highlight, toQt(clHighlight));
        palette.setColor(group, QPalette::HighlightedText, toQt(clHighlightText));
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, toQt(clBtnFace));
    palette.setColor(QPalette::Disabled, QPalette::Text, toQt(clGrayText));
    Widget->setPalette(palette);
}

int BorderWidth(TBorderStyle Style, bool Ctl3D)
{
    if (Style == bsNone)
        return 0;
    // Must match what PaintBorder draws: the sunken edge is two pixels thick, the flat frame one.
    return Ctl3D ? 2 : 1;
}

void CalcBorder(TMessage& Message, TBorderStyle Style, bool Ctl3D)
{
    auto* params = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam);
    int width = BorderWidth(Style, Ctl3D);
    TRect& r = params->rgrc[0];
    // Turns the proposed window rectangle into the client one: with width 2, (0, 0, 100, 50)
    // becomes (2, 2, 98, 48).
    r = TRect(r.left + width, r.top + width, r.right - width, r.bottom - width);
    Message.Result = 0;
}

void PaintBorder(HDC DC, int Width, int Height, TBorderStyle Style, bool Ctl3D)
{
    TRect r(0, 0, Width, Height);
    if (Style == bsNone)
        return;
    if (Ctl3D) {
        DrawEdge(DC, &r, EDGE_SUNKEN, BF_RECT);
        return;
    }
    HBRUSH brush = CreateSolidBrush(ColorToRGB(clWindowFrame));
    FrameRect(DC, &r, brush);
    DeleteObject(brush);
}

bool BorderMessage(TMessage& Message, int Width, int Height, TBorderStyle Style, bool Ctl3D)
{
    switch (Message.Msg) {
    case WM_NCCALCSIZE:
        CalcBorder(Message, Style, Ctl3D);
        return true;
    case WM_NCPAINT:
        // WParam must carry the DC to paint on here, where Win32 itself passes an update region.
        PaintBorder(HDC(Message.WParam), Width, Height, Style, Ctl3D);
        return true;
    default:
        return false;
    }
}

TControlPaintCanvas::TControlPaintCanvas(HDC DC, const TControl* Control)
{
    SetHandle(DC);
    GetFont()->Assign(ControlFont(Control));
}

TControlPaintCanvas::~TControlPaintCanvas()
{
    // The DC stays the caller's, so it is detached before the base canvas is destroyed.
    SetHandle(nullptr);
}

void DrawCaption(TCanvas* Canvas, const QString& Caption, TRect Rect, UINT Format, bool Enabled)
{
    HDC dc = Canvas->GetHandle();
    Canvas->GetBrush()->SetStyle(bsClear);
    // The text calls below go straight to the DC, so the canvas font has to be selected into it
    // first.
    Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    SetBkMode(dc, TRANSPARENT);
    if (Enabled) {
        DrawText(dc, Caption, &Rect, Format);
        return;
    }
    // Disabled text looks engraved: the highlight copy, one pixel down and right, goes first so
    // that the shadow copy lies on top.
    TRect shifted(Rect.left + 1, Rect.top + 1, Rect.right + 1, Rect.bottom + 1);
    SetTextColor(dc, ColorToRGB(clBtnHighlight));
    DrawText(dc, Caption, &shifted, Format);
    SetTextColor(dc, ColorToRGB(clBtnShadow));
    DrawText(dc, Caption, &Rect, Format);
}
