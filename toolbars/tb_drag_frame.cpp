/*
 * Shows a halftone ring on the desktop in a topmost popup window that the mouse passes through.
 * The window covers the desktop area and stays put. Moving the ring only changes the window's
 * region, which is built from the four strips of the new rectangle. To limit repainting, the old
 * and new strips are compared and just the boxes around the differing ones are invalidated. The
 * last rectangle and thickness are kept for that comparison.
 */
#include "toolbars/tb_drag_frame.h"

#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/regions.h"
#include "toolbars/tb_common.h"

LT_BEGIN_CLASS(TTBDragFrame, TWinControl)
LT_END_CLASS

std::array<TRect, 4> FrameStrips(const TRect& Rect, int Thickness)
{
    // The limit keeps the strips inside a small rectangle: at a height of 5 a thickness of 4
    // becomes 3, top and bottom cover it together, and the side strips come out empty.
    const int t = std::min({Thickness, Rect.Width() / 2 + 1, Rect.Height() / 2 + 1});
    return {TRect(Rect.left, Rect.top, Rect.right, Rect.top + t),
            TRect(Rect.left, Rect.bottom - t, Rect.right, Rect.bottom),
            TRect(Rect.left, Rect.top + t, Rect.left + t, Rect.bottom - t),
            TRect(Rect.right - t, Rect.top + t, Rect.right, Rect.bottom - t)};
}

std::array<TRect, 4> ChangedFrameBoxes(const TRect& OldRect, int OldThickness, const TRect& NewRect,
                                       int NewThickness)
{
    const std::array<TRect, 4> before = FrameStrips(OldRect, OldThickness);
    const std::array<TRect, 4> after = FrameStrips(NewRect, NewThickness);
    std::array<TRect, 4> boxes{};
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Strips are compared by position in the array. If just the right edge moves, the left
        // strip is equal and its box stays empty.
        if (EqualRect(&before[i], &after[i]))
            continue;
        if (IsRectEmpty(&before[i]))
            boxes[i] = after[i];
        else if (IsRectEmpty(&after[i]))
            boxes[i] = before[i];
        else
            UnionRect(&boxes[i], &before[i], &after[i]);
    }
    return boxes;
}

TTBDragFrame::TTBDragFrame(TComponent* AOwner) : TWinControl(AOwner)
{
    static constexpr uint16_t halftone[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    // CreateBitmap expects rows aligned to 16 bits, hence the wider element type for rows of 8
    // pixels.
    FPattern = CreateBitmap(8, 8, 1, 1, halftone);
    FBrush = CreatePatternBrush(FPattern);
    SetVisible(false);
}

TTBDragFrame::~TTBDragFrame()
{
    // The window goes first because its erasing uses the brush, and the brush goes before the
    // bitmap it was made from.
    DestroyHandle();
    DeleteObject(FBrush);
    DeleteObject(FPattern);
}

void TTBDragFrame::CreateParams(TCreateParams& Params)
{
    TWinControl::CreateParams(Params);
    Params.Style = (Params.Style | WS_POPUP) & ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_TRANSPARENT;
    Params.WndParent = nullptr;
}

void TTBDragFrame::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCHITTEST:
        Message.Result = HTTRANSPARENT;
        return;
    case WM_ERASEBKGND: {
        const TRect client(0, 0, FWidth, FHeight);
        FillRect(HDC(Message.WParam), &client, FBrush);
        Message.Result = 1;
        return;
    }
    default:
        TWinControl::Dispatch(Message);
    }
}

void TTBDragFrame::MoveFrame(const TRect& Rect, int Thickness)
{
    if (EqualRect(&Rect, &FRect) && Thickness == FThickness)
        return;
    if (IsRectEmpty(&Rect)) {
        // Forgetting the rectangle lets the same one be shown again later, as the comparison at
        // the top then finds a difference.
        FRect = TRect();
        SetVisible(false);
        return;
    }
    const bool shown = GetVisible() && HandleAllocated();
    const std::array<TRect, 4> changed = ChangedFrameBoxes(FRect, FThickness, Rect, Thickness);
    FRect = Rect;
    FThickness = Thickness;
    if (!shown) {
        FScreen = DesktopArea(false);
        SetBoundsRect(FScreen);
        HandleNeeded();
    }
    HRGN ring = CreateRectRgn(0, 0, 0, 0);
    for (TRect strip : FrameStrips(Rect, Thickness)) {
        // Region coordinates count from the window's corner. With a desktop that starts at -1920,
        // a strip at 100 lies at 2020.
        OffsetRect(&strip, -FScreen.left, -FScreen.top);
        HRGN part = CreateRectRgnIndirect(&strip);
        CombineRgn(ring, ring, part, RGN_OR);
        DeleteObject(part);
    }
    // The system owns the region after this call, so ring is not deleted as the parts are. FALSE
    // leaves the repainting to the boxes below.
    SetWindowRgn(Handle(), ring, FALSE);
    if (!shown) {
        SetVisible(true);
        return;
    }
    for (TRect box : changed)
        if (!IsRectEmpty(&box)) {
            OffsetRect(&box, -FScreen.left, -FScreen.top);
            InvalidateRect(Handle(), &box, TRUE);
        }
}
