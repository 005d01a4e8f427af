/*
 * Takes a popup's shadow strip through one fixed course: the bounds are set first because the
 * darkening reads the size from them, then the picture is made, and then the window is shown.
 * FCaptured lets that happen once; the DC and bitmap it guards live until the destructor. Painting
 * does no shadow work of its own: PaintWindow goes through WM_ERASEBKGND, which copies the stored
 * picture.
 */
#include "toolbars/tb_shadow.h"

#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/screen_capture.h"
#include "toolbars/tb_common.h"

LT_BEGIN_CLASS(TShadow, TWinControl)
    LT_PROPERTY_DEFAULT(Corner1, GetCorner1, SetCorner1, false)
    LT_PROPERTY_DEFAULT(Corner2, GetCorner2, SetCorner2, false)
    LT_PROPERTY_DEFAULT(ShadowStyle, GetShadowStyle, SetShadowStyle, sOfficeXP)
    LT_PROPERTY_DEFAULT(ClipStart, GetClipStart, SetClipStart, -1)
    LT_PROPERTY_DEFAULT(ClipFinish, GetClipFinish, SetClipFinish, 0)
LT_END_CLASS

TShadow::TShadow(TComponent* AOwner, int Kind, bool Vertical)
    : TWinControl(AOwner), FKind(Kind), FVertical(Vertical)
{
    FVisible = false;
}

TShadow::~TShadow()
{
    // The DC goes first, because GDI does not delete a bitmap that is still selected into one.
    if (FCaptured) {
        DeleteDC(FPictureDC);
        DeleteObject(FPicture);
    }
}

// A top-level window of its own (the program has no application window to own it), kept above
// the others, without a taskbar entry.
void TShadow::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.Style = (Params.Style | WS_POPUP) & ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WindowClassStyle |= CS_VREDRAW | CS_SAVEBITS;
    Params.WndParent = nullptr;
}

void TShadow::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCPAINT:
        Message.Result = 0;
        return;
    case WM_ERASEBKGND:
        // Before a picture exists nothing is drawn, and the inherited erase is skipped either way.
        if (FPicture)
            BitBlt(HDC(Message.WParam), 0, 0, FWidth, FHeight, FPictureDC, 0, 0, SRCCOPY);
        Message.Result = 0;
        return;
    case WM_NCHITTEST:
        // Windows passes the hit test on to windows beneath that belong to the same thread.
        Message.Result = HTTRANSPARENT;
        return;
    default:
        TWinControl::Dispatch(Message);
    }
}

// The window's whole face is its picture.
void TShadow::PaintWindow(HDC DC)
{
    Perform(WM_ERASEBKGND, WPARAM(DC), 0);
}

TShadowFalloff TShadow::Falloff() const
{
    return {FShadowStyle, FVertical, FCorner1, FCorner2, FClipStart, FClipFinish};
}

void TShadow::CaptureShadow()
{
    if (FCaptured)
        return;
    // What is about to be painted under the strip belongs in its picture.
    PumpPaintMessages();
    TakePicture(GrabScreenRect(BoundsRect()));
}

void TShadow::TakePicture(const QImage& Screen)
{
    if (FCaptured)
        return;
    FPictureDC = CreateCompatibleDC(nullptr);
    FPicture = CreateBitmapFromImage(Screen);
    SelectObject(FPictureDC, FPicture);
    // Corners, style and clip range are read here once; setting them afterwards leaves the picture
    // unchanged.
    DarkenShadow(FPictureDC, FWidth, FHeight, Falloff());
    FCaptured = true;
}

void TShadow::ShowShadow(const TRect& Rect)
{
    SetBoundsRect(Rect);
    CaptureShadow();
    ShowTakenPicture();
}

void TShadow::ShowShadow(const TRect& Rect, const QImage& Screen)
{
    SetBoundsRect(Rect);
    TakePicture(Screen);
    ShowTakenPicture();
}

void TShadow::ShowTakenPicture()
{
    HandleNeeded();
    SetVisible(true);
}

void TShadow::HideShadow()
{
    SetVisible(false);
}
