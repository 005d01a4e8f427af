// Painting an entry in toolbar style: the button and its split or drop-down arrow part, their
// fills and frames in each look, the checked fill and the arrow glyph; it leaves the content area
// where the image and the caption go.
#include "toolbars/detail/tb_item_painter.h"
#include "toolbars/tb_item.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_view.h"

#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

namespace tb_detail {

namespace {

// Rect is taken by value because DrawEdge wants a pointer to a rectangle it may change; the
// caller's stays as it was.
void DrawClassicEdge(HDC DC, TRect Rect, UINT Edge)
{
    DrawEdge(DC, &Rect, Edge, BF_RECT);
}

// The classic checkerboard of the face and highlight colours that a checked button shows.
void FillClassicDither(HDC DC, const TRect& Rect)
{
    static const uint8_t checker[] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0,
                                      0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
    // CreateBitmap expects rows padded to 16 bits, so 8 rows of 8 pixels take 16 bytes.
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, checker);
    HBRUSH brush = CreatePatternBrush(pattern);
    // A brush made from a monochrome bitmap takes its two colours from the device context at fill
    // time, so both are set before FillRect and put back afterwards.
    const COLORREF oldText = SetTextColor(DC, GetSysColor(COLOR_BTNFACE));
    const COLORREF oldBack = SetBkColor(DC, GetSysColor(COLOR_BTNHIGHLIGHT));
    FillRect(DC, &Rect, brush);
    SetBkColor(DC, oldBack);
    SetTextColor(DC, oldText);
    DeleteObject(brush);
    DeleteObject(pattern);
}

} // namespace

// Splits FRect into the button and its arrow part. Arrow is written just when FArrowPart is set,
// and PaintButton reads it under the same condition. The arithmetic uses width and height as
// coordinates, so it counts on FRect starting at 0, 0.
void TTBItemPainter::ButtonParts(TRect& Button, TRect& Arrow) const
{
    const int width = FRect.Width();
    const int height = FRect.Height();
    Button = FRect;
    if (FArrowPart && SplitButton()) {
        // The button ends exactly where the arrow begins, so the two parts meet without a gap. A
        // drop-down entry without a split keeps the whole rectangle as its button, with the arrow
        // lying inside it.
        Arrow = TRect(width - TBSplitArrowWidth, 0, width - 2, height);
        Button.right = width - TBSplitArrowWidth;
    } else if (FArrowPart) {
        // The arrow part is as long as a split button's, across the main axis.
        Arrow = FVertical ? TRect(0, height - TBSplitArrowWidth, width, height - 3)
                          : TRect(width - TBSplitArrowWidth, 0, width - 3, height);
    }
}

// Paints from back to front: button frame, split arrow part, checked fill, arrow glyph. It ends by
// setting FContent, which the image box is later cut from.
void TTBItemPainter::PaintButton()
{
    TRect button, arrow;
    ButtonParts(button, arrow);
    // A disabled entry is framed when selected in the Windows XP look, or in the Office XP look
    // when the mouse is not over it, so a keyboard selection remains visible. Checked entries and
    // design mode are framed regardless of the selection.
    const bool framed = (FSelected && (FEnabledLook || FLook == TTBLook::WindowsXP ||
                                       (FLook == TTBLook::OfficeXP && !FMouseOver))) ||
                        Checked() || FDesigning;
    if (framed)
        PaintButtonPart(button);
    if (FArrowPart && SplitButton() && ((FSelected && (FEnabledLook || !FMouseOver)) || FDesigning))
        PaintSplitArrowPart(arrow);
    TRect inner = button;
    InflateRect(&inner, -1, -1);
    // Filled before the arrow glyph, which a drop-down arrow draws inside this area.
    if (Checked() && !(FSelected && FEnabledLook))
        PaintCheckedFill(inner);
    if (FArrowPart)
        PaintDropDownGlyph(arrow);
    PlaceContent(inner);
}

// Insets the content by 1 pixel more than Inner, then applies the pressed shift, then takes off
// the room of a drop-down arrow. A split button needs no such cut, as its Button rectangle already
// stops before the arrow.
void TTBItemPainter::PlaceContent(const TRect& Inner)
{
    FContent = Inner;
    InflateRect(&FContent, -1, -1);
    // A classic button pressed in moves its face.
    if (FLook == TTBLook::Classic &&
        (Checked() || (FSelected && FHot && (!SplitButton() || FButtonHeld))))
        OffsetRect(&FContent, 1, 1);
    if (FArrowPart && !SplitButton()) {
        if (FVertical)
            FContent.bottom -= TBDropdownArrowWidth;
        else
            FContent.right -= TBDropdownArrowWidth;
    }
}

void TTBItemPainter::PaintButtonPart(const TRect& Part)
{
    switch (FLook) {
    case TTBLook::OfficeXP:
        PaintOfficeXPButtonPart(Part);
        break;
    case TTBLook::WindowsXP:
        PaintWindowsXPButtonPart(Part);
        break;
    case TTBLook::Classic: {
        // A split button sinks only while the button is held on it or it is checked, since FHot
        // alone may mean that its arrow part is in use. Other entries sink as soon as they are
        // hot.
        const bool sunken = SplitButton() ? (FHot && FButtonHeld) || Checked() : FHot || Checked();
        DrawClassicEdge(FDC, Part, sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER);
        break;
    }
    }
}

// Picks the border shared by the button and the split arrow part. Wider is set in every case, and
// is true just for an open entry that is enabled or under the mouse.
COLORREF TTBItemPainter::OfficeXPFrameColor(bool& Wider) const
{
    Wider = false;
    if (!SplitButton() && !HasSubmenu())
        return Role(tcSelBarBorder);
    if (FOpenHere && (FItem->GetEnabled() || FMouseOver)) {
        // An open entry's frame runs on into its popup's.
        Wider = true;
        return Role(tcBorder);
    }
    return Role(!FOpenHere && FView->ChevronSourceView() ? tcBorder : tcSelBarBorder);
}

COLORREF TTBItemPainter::OfficeXPOpenFill() const
{
    return Role(FItem->GetEnabled() || FMouseOver ? tcImageList : tcSelBar);
}

void TTBItemPainter::PaintOfficeXPButtonPart(const TRect& Part)
{
    COLORREF fill;
    if (FOpenHere && (SplitButton() || HasSubmenu()))
        fill = OfficeXPOpenFill();
    else if (SplitButton())
        fill = Role(FHot || Checked() ? tcSelPushed : tcSelBar);
    else
        fill = Role(FHot ? tcSelPushed : Checked() ? tcCheckedOver : tcSelBar);
    // The fill covers Part, while the frame may reach 1 pixel further right. The fill comes first
    // so that it doesn't cover the border.
    bool wider = false;
    const COLORREF border = OfficeXPFrameColor(wider);
    TRect frame = Part;
    if (wider)
        ++frame.right;
    FillWithColor(FDC, Part, fill);
    FrameWithColor(FDC, frame, border);
}

COLORREF TTBItemPainter::WindowsXPBoxFill() const
{
    return Role(Checked() && !FHot ? tcChecked : tcSelBar);
}

void TTBItemPainter::PaintWindowsXPButtonPart(const TRect& Part)
{
    // On a menu bar the entry is a flat fill with no rounded frame.
    if (FView->IsMenuBar()) {
        const bool pushed = SplitButton() && (FHot || Checked());
        FillWithColor(FDC, Part, Role(pushed ? tcSelPushed : tcSelItem));
        return;
    }
    // PaintButton also comes here for a selected disabled entry; unless that is a split button,
    // nothing is drawn for it.
    if (SplitButton() || FItem->GetEnabled())
        RoundRectWithColors(FDC, Part, WindowsXPBoxFill(), Role(tcSelBarBorder));
}

void TTBItemPainter::PaintSplitArrowPart(const TRect& Part)
{
    TRect box = Part;
    switch (FLook) {
    case TTBLook::OfficeXP: {
        bool wider = false;
        const COLORREF border = OfficeXPFrameColor(wider);
        // The box grows by 1 pixel so that its left border falls on the button's right border, and
        // the two parts share one line instead of showing a double one.
        InflateRect(&box, 1, 0);
        FillAndFrame(FDC, box, FOpenHere ? OfficeXPOpenFill() : Role(tcSelBar), border);
        if (FOpenHere) {
            // While open, the shared line is painted over between the top and bottom borders, so
            // button and arrow read as one area.
            const TPoint join[] = {TPoint(box.left, box.top + 1), TPoint(box.left, box.bottom - 1)};
            PolylineWithColor(FDC, join, 2, Role(tcImageList));
        }
        break;
    }
    case TTBLook::WindowsXP:
        if (FView->IsMenuBar()) {
            FillWithColor(FDC, box, Role(tcSelItem));
        } else {
            // The overlap is 2 pixels here, where the boxes have rounded corners.
            InflateRect(&box, 2, 0);
            RoundRectWithColors(FDC, box, WindowsXPBoxFill(), Role(tcSelBarBorder));
        }
        break;
    case TTBLook::Classic:
        // The arrow sinks when hot without the button held, the opposite of the main part, so the
        // two don't look pressed together.
        DrawClassicEdge(FDC, box, FHot && !FButtonHeld ? BDR_SUNKENOUTER : BDR_RAISEDINNER);
        break;
    }
}

// The Windows XP look draws nothing here; its checked colour comes from WindowsXPBoxFill.
void TTBItemPainter::PaintCheckedFill(const TRect& Inner)
{
    if (FLook == TTBLook::OfficeXP)
        FillWithColor(FDC, Inner, Role(tcChecked));
    else if (FLook == TTBLook::Classic)
        FillClassicDither(FDC, Inner);
}

COLORREF TTBItemPainter::DropDownGlyphColor() const
{
    const bool plain = FItem->GetEnabled() || !FEmbossed;
    switch (FLook) {
    case TTBLook::OfficeXP:
        return GetSysColor(plain ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
    case TTBLook::WindowsXP:
        if (!plain)
            return GetSysColor(COLOR_BTNSHADOW);
        return GetSysColor(FView->IsMenuBar() && (FSelected || FDesigning) ? COLOR_BTNHIGHLIGHT
                                                                           : COLOR_BTNTEXT);
    case TTBLook::Classic:
        // The classic look leaves the switch and is decided by FEmbossed alone, without asking
        // whether the item is enabled.
        break;
    }
    return FEmbossed ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(FTextColor);
}

void TTBItemPainter::PaintDropDownGlyph(const TRect& Part)
{
    int cx = (Part.left + Part.right) / 2;
    int cy = (Part.top + Part.bottom) / 2;
    // The glyph follows the face of a pressed classic button by the same 1 pixel that PlaceContent
    // applies.
    if (FLook == TTBLook::Classic && !SplitButton() && FHot) {
        ++cx;
        ++cy;
    }
    const bool pointsLeft = FVertical && !SplitButton();
    // Builds both triangles around a centre and fills the one that fits. For a centre of 10, 10
    // the downward one has corners 8, 9 and 12, 9 and 10, 11.
    auto draw = [&](int X, int Y, COLORREF Color) {
        const TPoint down[] = {TPoint(X - 2, Y - 1), TPoint(X + 2, Y - 1), TPoint(X, Y + 1)};
        const TPoint left[] = {TPoint(X - 1, Y + 2), TPoint(X - 1, Y - 2), TPoint(X - 3, Y)};
        PolygonWithColor(FDC, pointsLeft ? left : down, 3, Color);
    };
    // The highlight copy goes first, 1 pixel down and right, so that the glyph proper covers most
    // of it and leaves an embossed rim.
    if (FLook == TTBLook::Classic && FEmbossed)
        draw(cx + 1, cy + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    draw(cx, cy, DropDownGlyphColor());
}

} // namespace tb_detail
