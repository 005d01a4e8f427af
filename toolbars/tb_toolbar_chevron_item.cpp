#include "toolbars/tb_toolbar_chevron_item.h"

#include "platform/forms/graphics.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"
#include "toolbars/tb_consts.h"
#include "toolbars/tb_skin.h"
#include "toolbars/tb_toolbar.h"
#include "toolbars/tb_toolbar_view.h"
#include "toolbars/tb_view.h"

#include <array>

LT_BEGIN_CLASS(TTBChevronItem, TTBCustomItem)
LT_END_CLASS

TTBChevronItem::TTBChevronItem(TTBCustomToolbar* AOwner) : TTBCustomItem(AOwner), FToolbar(AOwner)
{
    // The arrow keys pass over the chevron: it opens only when chosen.
    FItemStyle |= ikHasSubmenu | ikNoAutoOpen;
    SetHint(SChevronItemHint.ToString());
}

TTBView* TTBChevronItem::ChevronOwnerView() const
{
    return FToolbar->View();
}

std::unique_ptr<TTBItemViewer> TTBChevronItem::CreateViewer(TTBView* View)
{
    return std::make_unique<TTBChevronItemViewer>(View, this);
}

namespace {

// Two arrows pointing along the toolbar, one byte a row of an 8 by 8 monochrome pattern.
constexpr std::array<uint8_t, 8> ChevronGlyphAcross = {0xCC, 0x66, 0x33, 0x66, 0xCC, 0, 0, 0};
constexpr std::array<uint8_t, 8> ChevronGlyphDown = {0x88, 0xD8, 0x70, 0x20,
                                                     0x88, 0xD8, 0x70, 0x20};

// Sets the glyph's pixels to Color and leaves the others as they are.
void DrawChevronGlyph(HDC DC, const TRect& Rect, bool Vertical, COLORREF Color)
{
    const auto& rows = Vertical ? ChevronGlyphDown : ChevronGlyphAcross;
    // Monochrome rows are word aligned.
    std::array<uint8_t, 16> bits{};
    for (size_t row = 0; row < rows.size(); ++row)
        bits[row * 2] = rows[row];
    HBITMAP glyph = CreateBitmap(8, 8, 1, 1, bits.data());
    HDC glyphDC = CreateCompatibleDC(DC);
    HGDIOBJ oldGlyph = SelectObject(glyphDC, glyph);
    HBRUSH brush = CreateSolidBrush(Color);
    HGDIOBJ oldBrush = SelectObject(DC, brush);
    // Set bits are white in the pattern: through these colours they become ones in the blit,
    // where the operation takes the brush.
    const COLORREF oldText = SetTextColor(DC, RGB(0, 0, 0));
    const COLORREF oldBack = SetBkColor(DC, RGB(255, 255, 255));
    BitBlt(DC, Rect.left, Rect.top, Rect.Width(), Rect.Height(), glyphDC, 0, 0, 0x00E20746);
    SetBkColor(DC, oldBack);
    SetTextColor(DC, oldText);
    SelectObject(DC, oldBrush);
    DeleteObject(brush);
    SelectObject(glyphDC, oldGlyph);
    DeleteObject(glyph);
    DeleteDC(glyphDC);
}

void FillAndFrame(HDC DC, const TRect& Rect, COLORREF Fill, COLORREF Frame)
{
    HBRUSH fill = CreateSolidBrush(Fill);
    FillRect(DC, &Rect, fill);
    DeleteObject(fill);
    HBRUSH frame = CreateSolidBrush(Frame);
    FrameRect(DC, &Rect, frame);
    DeleteObject(frame);
}

} // namespace

void TTBChevronItemViewer::PaintItem(TCanvas* Canvas, const TRect& ClientAreaRect, bool, bool IsHot,
                                     bool IsSelected)
{
    HDC dc = Canvas->GetHandle();
    // No theme engine draws the native look here, so it is painted as the classic one.
    TTBBaseSkin* skin = PaintSkin();
    if (skin && skin->GetSkinType() == tbsNativeXP)
        skin = nullptr;
    const bool enabled = Item()->GetEnabled();
    TRect rect = ClientAreaRect;
    if (enabled && IsHot) {
        if (skin)
            FillAndFrame(dc, rect, skin->GetColors()->CachedColor(tcFace),
                         skin->GetColors()->CachedColor(tcBorder));
        else
            DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT);
    } else if (enabled && IsSelected && !Item()->GetComponentState().Contains(csDesigning)) {
        if (skin)
            FillAndFrame(dc, rect, skin->GetColors()->CachedColor(tcSelBar),
                         skin->GetColors()->CachedColor(tcSelBarBorder));
        else
            DrawEdge(dc, &rect, BDR_RAISEDINNER, BF_RECT);
    }
    const bool vertical = View()->Orientation() == tbvoVertical;
    TRect glyph = vertical ? TRect(rect.right - 9, rect.top + 2, rect.right - 4, rect.top + 10)
                           : TRect(rect.left + 2, rect.top + 4, rect.left + 10, rect.top + 9);
    if (!skin && IsHot)
        OffsetRect(&glyph, 1, 1);
    if (enabled) {
        DrawChevronGlyph(dc, glyph, vertical, GetSysColor(COLOR_BTNTEXT));
        return;
    }
    TRect lower = glyph;
    OffsetRect(&lower, 0, 1);
    DrawChevronGlyph(dc, lower, vertical, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawChevronGlyph(dc, glyph, vertical, GetSysColor(COLOR_BTNSHADOW));
}
