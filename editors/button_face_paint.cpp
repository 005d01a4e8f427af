/*
 * Renders edit button faces with GDI into bitmaps and copies them to the target device context.
 * PaintEditButtonEh turns its arguments into a TButtonFaceKey and lays out the halves and the
 * outer frame; CopyFace adds the size and asks the shared cache, which on a miss calls
 * PaintButtonFace or PaintCheckBoxFace. The key holds no colours, so the cache must be cleared
 * when the system colours change, or old faces keep being copied. The remaining functions measure
 * the system check box and the flat button width, place check boxes and draw centred images.
 */
#include "editors/button_face_paint.h"

#include "platform/forms/image_list.h"
#include "platform/rtl/math_utils.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/regions.h"
#include "platform/winapi/system_colors.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

void FillWithColor(HDC DC, const TRect& Rect, TColor Color)
{
    HBRUSH brush = CreateSolidBrush(ColorToRGB(Color));
    FillRect(DC, &Rect, brush);
    DeleteObject(brush);
}

// Centres the longer side on the shorter one; the extra pixel of an odd difference goes right or
// down.
TRect MakeSquare(TRect Rect)
{
    int w = Rect.Width();
    int h = Rect.Height();
    if (w > h) {
        // A 20 by 13 rectangle has 7 extra pixels: left moves in by 3 and 4 stay free on the
        // right.
        int extra = w - h;
        Rect.left += extra / 2;
        Rect.right = Rect.left + h;
    } else if (h > w) {
        int extra = h - w;
        Rect.top += extra / 2;
        Rect.bottom = Rect.top + w;
    }
    return Rect;
}

UINT FrameFlags(bool Pressed, bool Flat, bool Enabled)
{
    return (Pressed ? UINT(DFCS_PUSHED) : 0u) | (Flat ? UINT(DFCS_FLAT) : 0u) |
           (Enabled ? 0u : UINT(DFCS_INACTIVE));
}

// The background of ellipsis, plus and minus; returns the inner area for the marks.
TRect PaintMarkBackground(HDC DC, TRect Rect, bool Pressed, bool Flat)
{
    if (Flat) {
        FillWithColor(DC, Rect, clBtnFace);
        InflateRect(&Rect, -1, -1);
        return Rect;
    }
    TRect edge = Rect;
    DrawEdge(DC, &edge, Pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
    InflateRect(&Rect, -2, -2);
    FillWithColor(DC, Rect, clBtnFace);
    return Rect;
}

// Draws the marks in the text colour, or embossed when disabled.
template <class DrawMarks> void PaintMarks(bool Enabled, DrawMarks&& Draw)
{
    if (Enabled)
        return Draw(0, clBtnText);
    // The highlight goes first, one pixel right and down, and the shadow then covers any overlap.
    // In reverse order the highlight could hide part of the marks.
    Draw(1, clBtnHighlight);
    Draw(0, clBtnShadow);
}

void PaintEllipsisMarks(HDC DC, TRect Inner, bool Pressed, bool Enabled)
{
    int w = Inner.Width();
    // An inner width of 13 gives dots of 2 and gaps of 2, a row of 10 that starts 1 pixel in; a
    // width of 7 gives dots and gaps of 1, a row of 5, also 1 pixel in.
    int dot = w > 7 ? 2 : 1;
    int gap = w < 12 ? 1 : 2;
    int rowWidth = dot * 3 + gap * 2;
    int x = Inner.left + (w - rowWidth) / 2 + (Pressed ? 1 : 0);
    int y = Inner.top + (Inner.Height() - dot) / 2 + (Pressed ? 1 : 0);
    PaintMarks(Enabled, [&](int shift, TColor color) {
        for (int i = 0; i < 3; ++i)
            FillWithColor(DC, Bounds(x + shift + i * (dot + gap), y + shift, dot, dot), color);
    });
}

void PaintPlusMinusMarks(HDC DC, TRect Inner, bool Plus, bool Pressed, bool Flat, bool Enabled)
{
    int side = std::min(Inner.Width(), Inner.Height());
    // For a raised plus in a 13 by 13 area, len is 52 / 7 = 7 and thick is 2.
    int len = std::max(1, side * 4 / 7);
    int thick = std::max(1, len / 3);
    if (Flat)
        --len;
    if (len % 2 != side % 2)
        ++len;
    // The bars of a plus cross evenly only when len and thick have the same parity, so this
    // overrides the match with side made above: 7 becomes 6.
    if (Plus && len % 2 != thick % 2)
        len += side < 12 ? 1 : -1;
    int shift = Pressed ? 1 : 0;
    int left = Inner.left + (Inner.Width() - len) / 2 + shift;
    int top = Inner.top + (Inner.Height() - thick) / 2 + shift;
    // The distance between the corners of the two bars on both axes: 6 / 2 - 2 / 2 = 2, so each
    // bar sticks out 2 pixels on either side of the other.
    int offset = len / 2 - thick / 2;
    PaintMarks(Enabled, [&](int emboss, TColor color) {
        FillWithColor(DC, Bounds(left + emboss, top + emboss, len, thick), color);
        if (Plus)
            FillWithColor(DC, Bounds(left + offset + emboss, top - offset + emboss, thick, len),
                          color);
    });
}

void PaintButtonFace(HDC DC, const TButtonFaceKey& Key, TRect Rect)
{
    bool flat = Key.Flat;
    bool pressed = Key.Pressed;
    bool hotFlat = flat && Key.Active;
    int saved = 0;
    if (hotFlat) {
        saved = SaveDC(DC);
        IntersectClipRect(DC, Rect.left + 1, Rect.top + 1, Rect.right - 1, Rect.bottom - 1);
    }
    // Flat faces lose the two outer pixels of the control's own border. Inactive, the face grows
    // by 2 and the bitmap's bounds cut it off; active, it grows by 1 and the clip region cuts one
    // pixel further in.
    int grow = flat ? (hotFlat ? 1 : 2) : 0;
    TRect face = Rect;
    InflateRect(&face, grow, grow);
    switch (Key.FaceKind) {
    case FaceDropDown:
        DrawFrameControl(DC, &face, DFC_SCROLL,
                         DFCS_SCROLLCOMBOBOX | FrameFlags(pressed, flat, Key.Enabled));
        break;
    case FaceUpDown:
        DrawFrameControl(DC, &face, DFC_SCROLL,
                         (Key.LowerHalf ? DFCS_SCROLLDOWN : DFCS_SCROLLUP) |
                             FrameFlags(pressed, flat, Key.Enabled));
        break;
    case FaceEllipsis:
        PaintEllipsisMarks(DC, PaintMarkBackground(DC, face, pressed, flat), pressed, Key.Enabled);
        break;
    default:
        PaintPlusMinusMarks(DC, PaintMarkBackground(DC, face, pressed, flat),
                            Key.FaceKind == FacePlus, pressed, flat, Key.Enabled);
        break;
    }
    // The clip must be lifted before DrawEdge, or the edge in the outermost pixel would be cut
    // away.
    if (hotFlat) {
        RestoreDC(DC, saved);
        DrawEdge(DC, &Rect, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
}

void PaintCheckBoxFace(HDC DC, const TButtonFaceKey& Key, TRect Rect)
{
    Rect = MakeSquare(Rect);
    UINT state = DFCS_BUTTONCHECK;
    if (Key.CheckState == 1)
        state |= DFCS_CHECKED;
    else if (Key.CheckState == 2)
        state |= DFCS_CHECKED | DFCS_BUTTON3STATE;
    if (!Key.Enabled)
        state |= DFCS_INACTIVE;
    if (Key.Pressed)
        state |= DFCS_PUSHED;
    if (!Key.Flat) {
        DrawFrameControl(DC, &Rect, DFC_BUTTON, state);
        return;
    }
    // The border is removed as for an active flat button: grown by 1, clipped 1 inside. The freed
    // pixel takes a plain frame, in the face colour when active because PaintEditButtonEh then
    // adds a sunken edge around it.
    int saved = SaveDC(DC);
    IntersectClipRect(DC, Rect.left + 1, Rect.top + 1, Rect.right - 1, Rect.bottom - 1);
    TRect larger = Rect;
    InflateRect(&larger, 1, 1);
    DrawFrameControl(DC, &larger, DFC_BUTTON, state);
    RestoreDC(DC, saved);
    FrameWithColor(DC, Rect, Key.Active ? clBtnFace : clBtnShadow);
}

void CopyFace(HDC DC, const TRect& Rect, TButtonFaceKey Key)
{
    // Key is a copy, so the caller's size fields stay untouched. The bitmap is made in this very
    // size, so the blit is one to one; it stays owned by the cache and must not be freed here.
    Key.Width = Rect.Width();
    Key.Height = Rect.Height();
    TBitmap* face = ButtonsBitmapCache().BitmapForFace(Key);
    StretchBlt(DC, Rect.left, Rect.top, Rect.Width(), Rect.Height(), face->GetCanvas()->GetHandle(),
               0, 0, face->GetWidth(), face->GetHeight(), SRCCOPY);
}

struct TSystemCheckBoxSize {
    int Width = 13;
    int Height = 13;
};

TSystemCheckBoxSize MeasureCheckBoxes()
{
    TSystemCheckBoxSize size;
    HBITMAP boxes = LoadBitmap(nullptr, OBM_CHECKBOXES);
    BITMAP info;
    if (boxes && GetObject(boxes, sizeof(info), &info)) {
        // The stock bitmap holds four boxes across and three down, so 52 by 39 gives 13 by 13. If
        // it can't be loaded, the defaults stand.
        size.Width = info.bmWidth / 4;
        size.Height = info.bmHeight / 3;
    }
    if (boxes)
        DeleteObject(boxes);
    return size;
}

const TSystemCheckBoxSize& CheckBoxSize()
{
    static const TSystemCheckBoxSize size = MeasureCheckBoxes();
    return size;
}

} // namespace

// ---- TButtonsBitmapCache ------------------------------------------------------------------------

TButtonsBitmapCache::TButtonsBitmapCache() = default;
TButtonsBitmapCache::~TButtonsBitmapCache() = default;

// Searches linearly over the raw key bytes, so a field that differs gives a separate bitmap even
// if the painting ignores it. The result belongs to the cache and stays valid until Clear: a
// growing FEntries moves the unique_ptr, not the bitmap.
TBitmap* TButtonsBitmapCache::BitmapForFace(TButtonFaceKey Key)
{
    // Normalised before the bytes are taken, so negative sizes share the empty face and Reserved
    // cannot split equal faces.
    Key.Width = std::max(0, Key.Width);
    Key.Height = std::max(0, Key.Height);
    Key.Reserved = 0;
    QByteArray bytes(reinterpret_cast<const char*>(&Key), sizeof(Key));
    for (const Entry& entry : FEntries)
        if (entry.Key == bytes)
            return entry.Bitmap.get();
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(Key.Width, Key.Height);
    if (Key.Width > 0 && Key.Height > 0) {
        HDC dc = bitmap->GetCanvas()->GetHandle();
        TRect rect(0, 0, Key.Width, Key.Height);
        if (Key.FaceKind == FaceCheckBox)
            PaintCheckBoxFace(dc, Key, rect);
        else if (Key.FaceKind <= FaceMinus)
            PaintButtonFace(dc, Key, rect);
    }
    FEntries.push_back({bytes, std::move(bitmap)});
    return FEntries.back().Bitmap.get();
}

// Deletes the bitmaps, so pointers from BitmapForFace must not be kept across this call.
void TButtonsBitmapCache::Clear()
{
    FEntries.clear();
}

TButtonsBitmapCache& ButtonsBitmapCache()
{
    // The comma expression below puts the registration into a static initialiser, so it runs once,
    // on the first call.
    static TButtonsBitmapCache cache;
    // The faces are freed with the application, while the GDI objects still exist.
    static const bool cleared = (qAddPostRoutine(ClearButtonsBitmapCache), true);
    (void)cleared;
    return cache;
}

void ClearButtonsBitmapCache()
{
    ButtonsBitmapCache().Clear();
}

// ---- PaintEditButtonEh --------------------------------------------------------------------------

void PaintEditButtonEh(HDC DC, TRect Rect, TColor ParentColor, int FaceKind, int PressedPart,
                       bool Flat, bool Active, bool Enabled, int CheckState)
{
    TButtonFaceKey key;
    key.FaceKind = uint8_t(FaceKind);
    key.Flat = Flat;
    key.Active = Active;
    key.Enabled = Enabled;
    if (FaceKind == FaceCheckBox) {
        // A flat box leaves its outer pixel free for the sunken edge drawn below when active.
        Rect = MakeSquare(Rect);
        if (Flat)
            InflateRect(&Rect, -1, -1);
        key.Pressed = PressedPart > 0;
        key.CheckState = uint8_t(CheckState);
        CopyFace(DC, Rect, key);
        if (Flat) {
            InflateRect(&Rect, 1, 1);
            if (Active)
                DrawEdge(DC, &Rect, BDR_SUNKENOUTER, BF_RECT);
        }
        return;
    }
    // An inactive flat button gives up its outer pixel, which is painted in ParentColor at the
    // end.
    bool flatFrame = Flat && !Active;
    if (flatFrame)
        InflateRect(&Rect, -1, -1);
    if (FaceKind == FaceUpDown) {
        // Both halves get the rounded-down height, the lower one measured from the bottom. A
        // height of 17 gives 8 and 8 with one row between them, filled below with ParentColor.
        int half = Rect.Height() / 2;
        TRect upper(Rect.left, Rect.top, Rect.right, Rect.top + half);
        TRect lower(Rect.left, Rect.bottom - half, Rect.right, Rect.bottom);
        if (flatFrame) {
            InflateRect(&upper, -1, -1);
            InflateRect(&lower, -1, -1);
        }
        key.Pressed = PressedPart == 1;
        CopyFace(DC, upper, key);
        key.Pressed = PressedPart == 2;
        // Set after the upper half is copied; the flag is part of the key, so the halves have
        // separate bitmaps.
        key.LowerHalf = 1;
        CopyFace(DC, lower, key);
        if (Rect.Height() % 2 != 0 || flatFrame)
            FillWithColor(DC, TRect(Rect.left, upper.bottom, Rect.right, lower.top), ParentColor);
    } else {
        key.Pressed = PressedPart > 0;
        CopyFace(DC, Rect, key);
    }
    if (flatFrame) {
        InflateRect(&Rect, 1, 1);
        FrameWithColor(DC, Rect, ParentColor);
    }
}

// ---- shared measures ----------------------------------------------------------------------------

int CheckBoxWidth()
{
    return CheckBoxSize().Width;
}

int CheckBoxHeight()
{
    return CheckBoxSize().Height;
}

TRect CheckBoxRect(TRect Rect, int Alignment, int Layout)
{
    int w = std::min(CheckBoxWidth(), Rect.Width());
    int h = std::min(CheckBoxHeight(), Rect.Height());
    int left = Rect.left;
    if (w < Rect.Width()) {
        // Centred in a width of 20, a box of 13 starts at 10 - 6 = 4. A box cut down to the full
        // width stays at the left.
        if (Alignment == 1)
            left = Rect.right - w;
        else if (Alignment == 2)
            left = Rect.left + Rect.Width() / 2 - w / 2;
    }
    int top = Rect.top;
    if (h < Rect.Height()) {
        if (Layout == 1)
            top = Rect.top + Rect.Height() / 2 - h / 2;
        else if (Layout == 2)
            top = Rect.bottom - h;
    }
    return Bounds(left, top, w, h);
}

void DrawImageInRect(HDC DC, TRect Rect, TCustomImageList* Images, int ImageIndex, bool Selected)
{
    if (!Images || ImageIndex < 0 || ImageIndex >= Images->GetCount())
        return;
    int x = (Rect.left + Rect.right) / 2 - Images->GetWidth() / 2;
    int y = (Rect.top + Rect.bottom) / 2 - Images->GetHeight() / 2;
    TRect image = Bounds(x, y, Images->GetWidth(), Images->GetHeight());
    bool inside = image.left >= Rect.left && image.top >= Rect.top && image.right <= Rect.right &&
                  image.bottom <= Rect.bottom;
    // clNone and clDefault are markers rather than colours, so they map to the image list
    // constants instead of going through ColorToRGB.
    auto toColorRef = [](TColor Color) -> COLORREF {
        if (Color == clNone)
            return CLR_NONE;
        if (Color == clDefault)
            return CLR_DEFAULT;
        return ColorToRGB(Color);
    };
    COLORREF fg = Selected ? ColorToRGB(clHighlight) : toColorRef(Images->GetBlendColor());
    UINT style = ILD_NORMAL | (Selected ? UINT(ILD_SELECTED) : 0u);
    int saved = 0;
    // The clip region is part of the DC state, so it is saved here and put back after drawing; an
    // image that fits needs neither.
    if (!inside) {
        saved = SaveDC(DC);
        IntersectClipRect(DC, Rect.left, Rect.top, Rect.right, Rect.bottom);
    }
    Images->DrawEx(DC, ImageIndex, x, y, 0, 0, toColorRef(Images->GetBkColor()), fg, style);
    if (!inside)
        RestoreDC(DC, saved);
}

int FlatButtonWidthForTextHeight(int TextHeight)
{
    // Height 15 gives 10, lowered to the odd 9; 16 gives 10.67, rounded to 11 and kept. The cap by
    // the scroll bar width comes last, so the result can still be even.
    int width = int(Round(TextHeight * 2.0 / 3.0));
    if (width % 2 == 0)
        --width;
    return std::min(width, GetSystemMetrics(SM_CXVSCROLL));
}

int TextHeightOfFont(TFont* Font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // The selected font still belongs to Font; deleting the device context does not delete it.
    if (Font)
        SelectObject(dc, Font->GetHandle());
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    DeleteDC(dc);
    return metrics.tmHeight;
}

// A screen device context starts with the system font.
int ComputeFlatButtonWidth()
{
    return FlatButtonWidthForTextHeight(TextHeightOfFont(nullptr));
}

int FlatButtonWidth()
{
    static const int width = ComputeFlatButtonWidth();
    return width;
}

void FrameWithColor(HDC DC, const TRect& Rect, TColor Color)
{
    HBRUSH brush = CreateSolidBrush(ColorToRGB(Color));
    FrameRect(DC, &Rect, brush);
    DeleteObject(brush);
}
