// TCustomDBEditEh: the text area beside the image and the buttons, the image, the flat border.
#include "editors/button_face_paint.h"
#include "editors/db_edit.h"
#include "platform/forms/image_list.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

// The text keeps what the image on the left and the buttons on the right leave: with a client
// width of 120, FButtonsWidth 17 and FImageWidth 20 it runs from 20 to 103.
void TCustomDBEditEh::GetTextRect(TRect& Rect)
{
    Rect = TRect(0, 0, ClientWidth() - FButtonsWidth, ClientHeight());
    if (FEditImage->GetVisible() && FEditImage->GetImages())
        Rect.left += FImageWidth;
}

void TCustomDBEditEh::UpdateEditRect()
{
    if (!HandleAllocated())
        return;
    TRect rect;
    GetTextRect(rect);
    // EM_SETRECTNP sets the formatting rectangle without a repaint, so a caller that needs one
    // asks for it itself.
    Perform(EM_SETRECTNP, 0, LPARAM(&rect));
}

TRect TCustomDBEditEh::GetImageRect()
{
    return TRect(0, 0, FImageWidth, ClientHeight());
}

void TCustomDBEditEh::PaintWindow(HDC DC)
{
    TCustomMaskEdit::PaintWindow(DC);
    // The window's own text area covers only the formatting rectangle; the rest takes the colour.
    TRect client = GetClientRect();
    // ColorToRGB turns a system colour into the plain RGB a GDI brush needs. The brush is made for
    // this one paint and deleted, or each repaint would leak a handle.
    HBRUSH brush = CreateSolidBrush(ColorToRGB(FColor));
    FillRect(DC, &client, brush);
    DeleteObject(brush);
    TCustomImageList* images = FEditImage->GetImages();
    if (!FEditImage->GetVisible() || !images || FEditImage->GetImageIndex() < 0)
        return;
    TRect rect = GetImageRect();
    InflateRect(&rect, -2, -1);
    DrawImageInRect(DC, rect, images, FEditImage->GetImageIndex(), false);
}

void TCustomDBEditEh::UpdateBorderState()
{
    if (GetComponentState().Contains(csLoading))
        return;
    bool shown =
        GetComponentState().Contains(csDesigning) || Focused() || FMouseInside || FAlwaysShowBorder;
    if (shown != FBorderActive) {
        FBorderActive = shown;
        // FBorderActive is kept up to date in any case, but the frame is redone only for a flat
        // single border on an existing window.
        if (FFlat && FCtl3D && FBorderStyle == bsSingle && HandleAllocated())
            FrameChanged();
    }
    UpdateButtonsState();
}

void TCustomDBEditEh::PaintFlatBorder(HDC DC, bool Active)
{
    TRect rect(0, 0, FWidth, FHeight);
    if (Active)
        DrawEdge(DC, &rect, BDR_SUNKENOUTER, BF_RECT);
    else
        FrameRect(DC, &rect, GetSysColorBrush(COLOR_BTNFACE));
    InflateRect(&rect, -1, -1);
    // The inner ring is the same in both states, so the border stays two pixels thick and the
    // contents do not shift. System colour brushes are shared and must not be deleted.
    FrameRect(DC, &rect, GetSysColorBrush(COLOR_BTNFACE));
}
