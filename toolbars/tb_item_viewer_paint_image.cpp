// Painting an entry's image box: the box of a checked menu line, the image in its hot, blended,
// disabled and checked forms, and the check mark of a checked menu line without an image.
#include "toolbars/detail/tb_item_painter.h"
#include "toolbars/tb_image_list.h"
#include "toolbars/tb_item.h"
#include "toolbars/tb_view.h"

#include "platform/forms/canvas.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

#include <QImage>

namespace tb_detail {

namespace {

// The image's silhouette in one colour: what its mask lets through.
void DrawImageShadow(HDC DC, TCustomImageList* Images, int Index, int X, int Y, COLORREF Color)
{
    // Format_ARGB32 holds one QRgb per pixel with its alpha unmultiplied, which is what lets the
    // loop cast a scan line to QRgb and overwrite pixels in place.
    QImage shadow = Images->TransparentImage(Index).convertToFormat(QImage::Format_ARGB32);
    const QRgb ink = qRgb(GetRValue(Color), GetGValue(Color), GetBValue(Color));
    for (int y = 0; y < shadow.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        // A pixel with alpha 0 stays clear. Anything visible, even partly, becomes the ink at full
        // opacity because qRgb sets alpha to 255, so soft edges turn hard in the silhouette.
        for (int x = 0; x < shadow.width(); ++x)
            line[x] = qAlpha(line[x]) == 0 ? 0 : ink;
    }
    DrawImage(DC, X, Y, shadow);
}

// The check mark's points around its centre: the stroke in the text colour, then the classic
// look's highlight below it.
const TPoint CheckMarkStroke[] = {{-2, -2}, {0, 0}, {4, -4}, {4, -3}, {0, 1}, {-2, -1}, {-2, -2}};
const TPoint CheckMarkHighlight[] = {{-3, -2}, {-3, -1}, {0, 2}, {5, -3}, {5, -5}};

// N is deduced from the array, so the two tables can differ in length while the moved copy still
// fits on the stack.
template <size_t N>
void DrawCheckMarkPart(HDC DC, const TPoint (&Points)[N], TPoint Centre, COLORREF Color)
{
    TPoint moved[N];
    for (size_t i = 0; i < N; ++i)
        moved[i] = TPoint(Centre.x + Points[i].x, Centre.y + Points[i].y);
    PolylineWithColor(DC, moved, int(N), Color);
}

} // namespace

// A menu line gives up its whole image column. A toolbar entry gets a box cut from the start of
// FContent, so the content area must be placed before this is called. The cut is 2 pixels longer
// than the image: a 16 pixel wide image gets an 18 pixel wide box, with 1 pixel to spare on either
// side.
TRect TTBItemPainter::ImageBox() const
{
    if (FMenuLine)
        return TRect(FRect.left, FRect.top, FRect.left + FImageColumn, FRect.bottom);
    TRect box = FContent;
    if (FVertical || FImageAbove)
        box.bottom = box.top + ImageHeight() + 2;
    else
        box.right = box.left + ImageWidth() + 2;
    return box;
}

void TTBItemPainter::PaintImageBox()
{
    // A checked menu line needs its box even without an image, to hold the check mark.
    const bool checkedLine = FMenuLine && Checked();
    if (!FImageShown && !checkedLine)
        return;
    // PaintMenuImageBox takes the box by reference and may shift or shrink it, so it has to run
    // before the image or check mark is centred in the result.
    TRect box = ImageBox();
    if (FMenuLine)
        PaintMenuImageBox(box);
    if (FImageShown)
        PaintImage(box);
    else
        PaintCheckMark(box);
}

void TTBItemPainter::PaintMenuImageBox(TRect& Box)
{
    if (!Skinned()) {
        if (!(FSelected && FEnabledLook) && !Checked())
            return;
        TRect edge = Box;
        DrawEdge(FDC, &edge, Checked() ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
        // The edge is already drawn, so moving the box now shifts just the image or mark, which
        // then looks pressed in.
        if (Checked())
            OffsetRect(&Box, 1, 1);
        return;
    }
    if (!Checked())
        return;
    InflateRect(&Box, FLook == TTBLook::OfficeXP ? -2 : -1, -1);
    if (FSkin->GetOptions().Contains(tboGradSelItem)) {
        const int darker = FSelected ? 20 : 0;
        FillGradient(FDC, Box, Darken(Role(tcGradStart), darker), FSkin->GetGradient(),
                     Darken(Role(tcGradEnd), darker));
    } else {
        FillWithColor(FDC, Box, Role(FSelected ? tcSelPushed : tcSelItem));
    }
    // Outside the Office XP look a check mark without an image keeps the fill but gets no frame.
    if (FLook == TTBLook::OfficeXP || FImageShown)
        FrameWithColor(FDC, Box, Role(FSelected ? tcSelPushedBorder : tcSelItemBorder));
}

void TTBItemPainter::PaintImage(const TRect& Box)
{
    // Centres the image: a box 22 wide with a 16 wide image leaves (22 - 16) / 2 = 3 pixels on the
    // left.
    const int x = Box.left + (Box.Width() - ImageWidth()) / 2;
    const int y = Box.top + (Box.Height() - ImageHeight()) / 2;
    const int index = FItem->GetImageIndex();
    // Null when FImages is a plain image list without per-state lists, hence the test of states
    // before it is used.
    auto* states = ObjectAs<TTBCustomImageList>(FImages);
    if (!Skinned()) {
        if (states)
            states->DrawForState(FCanvas, x, Checked(), FSelected, FEnabledLook, index, y);
        else
            FImages->Draw(FCanvas, x, y, index, FEnabledLook);
        return;
    }
    // Disabled entries leave here, so the checked and hot lists below are chosen for enabled ones
    // alone.
    if (!FEnabledLook) {
        if (states && states->GetDisabledImages())
            states->GetDisabledImages()->Draw(FCanvas, x, y, index);
        else
            DrawWashedGlyph(FCanvas, Bounds(x, y, ImageWidth(), ImageHeight()), FImages, false,
                            index);
        return;
    }
    TCustomImageList* images = FImages;
    if (states && Checked() && states->GetCheckedImages())
        images = states->GetCheckedImages();
    // The hot list wins over the checked list when an entry is both selected and checked. Without
    // a hot list the earlier choice stays.
    if (FSelected) {
        if (states && states->GetHotImages())
            images = states->GetHotImages();
        PaintSelectedImage(images, x, y);
    } else if (FSkin->GetOptions().Contains(tboBlendedImages) && !Checked()) {
        DrawBlendedGlyph(FCanvas, Bounds(x, y, ImageWidth(), ImageHeight()), images,
                         FView->IsToolbar() ? 200 : 210, index);
    } else {
        images->Draw(FCanvas, x, y, index);
    }
}

void TTBItemPainter::PaintSelectedImage(TCustomImageList* Images, int X, int Y)
{
    const int index = FItem->GetImageIndex();
    if (FLook == TTBLook::OfficeXP && !FHot && !Checked()) {
        // Hovered: the image lifts off its shadow.
        DrawImageShadow(FDC, Images, index, X + 1, Y + 1, Role(tcImgListShadow));
        Images->Draw(FCanvas, X - 1, Y - 1, index);
        return;
    }
    // In the Windows XP look the image moves 1 pixel down and right while the button is held on
    // it; otherwise the shift is 0.
    const int shift = FLook == TTBLook::WindowsXP && FHot && FButtonHeld ? 1 : 0;
    Images->Draw(FCanvas, X + shift, Y + shift, index);
}

void TTBItemPainter::PaintCheckMark(const TRect& Box)
{
    TRect box = Box;
    if (Skinned())
        OffsetRect(&box, 1, 1);
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    // The centre is moved left because the stroke reaches 2 pixels left but 4 right of it. In a
    // box from 0 to 20, cx is 10; the Office XP centre is then 7 and the stroke spans 5 to 11.
    const TPoint centre = FLook == TTBLook::OfficeXP ? TPoint(cx - 3, cy) : TPoint(cx - 2, cy + 1);
    const bool light = FLook == TTBLook::WindowsXP && FSelected;
    DrawCheckMarkPart(FDC, CheckMarkStroke, centre,
                      GetSysColor(light ? COLOR_BTNHIGHLIGHT : COLOR_BTNTEXT));
    if (FLook == TTBLook::Classic)
        DrawCheckMarkPart(FDC, CheckMarkHighlight, centre, GetSysColor(COLOR_BTNHIGHLIGHT));
}

} // namespace tb_detail
