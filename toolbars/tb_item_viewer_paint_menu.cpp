// Painting an entry as a menu line: the selection, the image column, the shortcut column and the
// submenu arrow.
#include "toolbars/detail/tb_item_painter.h"
#include "toolbars/tb_common.h"
#include "toolbars/tb_item.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_menu_loop_state.h"
#include "toolbars/tb_view.h"

#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

namespace tb_detail {

void TTBItemPainter::PaintMenuSelection()
{
    if (!FSelected)
        return;
    TRect area = FRect;
    switch (FLook) {
    case TTBLook::Classic:
        if (FImageShown || Checked())
            area.left = FImageColumn + 1;
        if (SplitButton() && FItem->GetEnabled())
            area.right -= GetSystemMetrics(SM_CXMENUCHECK);
        FillWithColor(FDC, area, GetSysColor(FBackColor));
        break;
    case TTBLook::OfficeXP:
        PaintOfficeXPSelection();
        break;
    case TTBLook::WindowsXP:
        if (FSkin->GetOptions().Contains(tboGradSelItem))
            FillGradient(FDC, area, Role(tcGradStart), FSkin->GetGradient(), Role(tcGradEnd));
        else
            FillWithColor(FDC, area, Role(tcSelItem));
        FrameWithColor(FDC, area, Role(tcSelItemBorder));
        break;
    }
}

void TTBItemPainter::PaintOfficeXPSelection()
{
    TRect area = FRect;
    InflateRect(&area, -1, 0);
    if (!FEnabledLook) {
        // Under the mouse a disabled entry stays unmarked; reached by the keyboard it shows where
        // the selection is. Painting only reads the flag: a repaint must look the same.
        if (MenuKeyboardUsed() || !FMouseOver)
            FillAndFrame(FDC, area, Role(tcPopup), Role(tcSelBarBorder));
        return;
    }
    if (FSkin->GetOptions().Contains(tboGradSelItem))
        FillGradient(FDC, area, Role(tcGradStart), FSkin->GetGradient(), Role(tcGradEnd));
    else
        FillWithColor(FDC, area, Role(tcSelItem));
    FrameWithColor(FDC, area, Role(tcSelItemBorder));
    if (SplitButton()) {
        const int arrow = GetSystemMetrics(SM_CXMENUCHECK);
        FrameWithColor(FDC, TRect(area.right - 1 - arrow, area.top, area.right, area.bottom),
                       Role(tcSelPushedBorder));
    }
}

void TTBItemPainter::PaintImageColumn()
{
    // With a gradient image background the popup window paints the column.
    if (FLook != TTBLook::OfficeXP || FSkin->GetImgBackStyle() != tbimsDefault)
        return;
    const COLORREF column = Role(tcImageList);
    if (FSelected && FEnabledLook)
        FillWithColor(FDC, TRect(FRect.left, FRect.top, FRect.left + 1, FRect.bottom), column);
    else if (!FSelected || FMouseOver)
        FillWithColor(FDC, TRect(FRect.left, FRect.top, FRect.left + FImageColumn, FRect.bottom),
                      column);
}

bool TTBItemPainter::MenuTextEmbossed() const
{
    return Skinned() ? !FEnabledLook : FEmbossed;
}

void TTBItemPainter::PaintShortCut()
{
    const QString text = FItem->ShortCutText();
    if (text.isEmpty())
        return;
    // The text stops one entry height short of the right edge, where the submenu arrow would be.
    TRect area = FRect;
    area.left = FRect.right - MeasureCaption(FDC, text, false) - FRect.Height();
    FViewer->DrawCaptionText(FCanvas, area, false, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
                             MenuTextEmbossed(), text);
}

void TTBItemPainter::PaintClassicSplitBox(const TRect& Box)
{
    TRect edge = Box;
    if (FSelected && FEnabledLook) {
        DrawEdge(FDC, &edge, BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE);
        return;
    }
    OffsetRect(&edge, -1, 0);
    DrawEdge(FDC, &edge, FSelected ? BDR_SUNKENOUTER : EDGE_ETCHED, BF_LEFT);
}

void TTBItemPainter::DrawMenuArrowMask(int X, int Y, COLORREF Color)
{
    const int width = GetSystemMetrics(SM_CXMENUCHECK);
    const int height = GetSystemMetrics(SM_CYMENUCHECK);
    HDC maskDC = CreateCompatibleDC(FDC);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    HGDIOBJ oldMask = SelectObject(maskDC, mask);
    TRect glyph(0, 0, width, height);
    DrawFrameControl(maskDC, &glyph, DFC_MENU, DFCS_MENUARROW);
    // The glyph is black on white: through these colours it becomes all ones where the arrow is,
    // and there the blit takes the brush; elsewhere it keeps what is underneath.
    HBRUSH brush = CreateSolidBrush(Color);
    HGDIOBJ oldBrush = SelectObject(FDC, brush);
    const COLORREF oldText = SetTextColor(FDC, RGB(255, 255, 255));
    const COLORREF oldBack = SetBkColor(FDC, RGB(0, 0, 0));
    BitBlt(FDC, X, Y, width, height, maskDC, 0, 0, 0x00E20746);
    SetBkColor(FDC, oldBack);
    SetTextColor(FDC, oldText);
    SelectObject(FDC, oldBrush);
    DeleteObject(brush);
    SelectObject(maskDC, oldMask);
    DeleteObject(mask);
    DeleteDC(maskDC);
}

void TTBItemPainter::PaintSubmenuArrow()
{
    if (!HasSubmenu())
        return;
    const int width = GetSystemMetrics(SM_CXMENUCHECK);
    const int height = GetSystemMetrics(SM_CYMENUCHECK);
    if (FLook == TTBLook::Classic && SplitButton())
        PaintClassicSplitBox(TRect(FRect.right - width, FRect.top, FRect.right, FRect.bottom));
    int x = FRect.right - width;
    int y = FRect.top + (FRect.Height() - height) / 2;
    COLORREF color;
    if (!FEnabledLook) {
        if (FEmbossed && FLook != TTBLook::OfficeXP)
            DrawMenuArrowMask(x + 1, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        color = GetSysColor(COLOR_BTNSHADOW);
    } else if (Skinned()) {
        color = GetSysColor(FLook == TTBLook::WindowsXP && FSelected ? COLOR_HIGHLIGHTTEXT
                                                                     : COLOR_BTNTEXT);
    } else {
        color = GetSysColor(FSelected && !SplitButton() ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        if (FSelected && SplitButton()) {
            ++x;
            ++y;
        }
    }
    DrawMenuArrowMask(x, y, color);
}

} // namespace tb_detail
