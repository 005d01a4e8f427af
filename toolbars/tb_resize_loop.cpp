/*
 * Resizes a floating bar's frame while the mouse button is held. Run captures the mouse and feeds
 * each cursor position to HandlePosition, which computes a rectangle and either applies it at once
 * or only moves a drag frame. Finish cleans up and, without smooth dragging, applies the last
 * rectangle if the button was released. The destructor covers exits that never reached Finish.
 */
#include "toolbars/tb_resize_loop.h"

#include "platform/winapi/capture.h"
#include "platform/winapi/handles.h"
#include "toolbars/tb_common.h"
#include "toolbars/tb_drag_frame.h"
#include "toolbars/tb_floating_window_parent.h"
#include "toolbars/tb_mouse_loop.h"

#include <algorithm>

TTBResizeLoop::TTBResizeLoop(TTBCustomDockableWindow* Bar, TTBSizeHandle Edge)
    : FBar(Bar), FEdge(Edge)
{
    TTBFloatingWindowParent* frame = Bar->FFloatingParent;
    int minWidth = 0;
    int minHeight = 0;
    int maxHeight = 0;
    int maxWidth = 0;
    // The maximum height comes before the maximum width in this call.
    Bar->GetMinMaxSize(minWidth, minHeight, maxHeight, maxWidth);
    const TPoint nonClient(frame->GetWidth() - frame->ClientWidth(),
                           frame->GetHeight() - frame->ClientHeight());
    FMinSize = TPoint(minWidth + nonClient.x, minHeight + nonClient.y);
    // A maximum of 0 stays 0 instead of growing by the frame: with a frame of 6, 0 stays 0 while
    // 200 becomes 206.
    FMaxSize = TPoint(maxWidth > 0 ? maxWidth + nonClient.x : 0,
                      maxHeight > 0 ? maxHeight + nonClient.y : 0);
    FStartRect = frame->BoundsRect();
    FRect = FStartRect;
    GetCursorPos(&FPressScreen);
    FLastCursor = FPressScreen;
    FSmooth = Bar->FSmoothDrag;
    // Keeping the cursor on a single screen: the tracked position stays on it.
    if (Bar->FClipCursorWhileResizing && !HasSeveralMonitors())
        FClip = DesktopArea(false);
}

TTBResizeLoop::~TTBResizeLoop()
{
    if (FFinished)
        return;
    if (FCaptureWnd && GetCapture() == FCaptureWnd)
        ReleaseCapture();
    FFrame.reset();
    if (FBegun)
        FBar->ResizeEnd();
}

void TTBResizeLoop::Run()
{
    FBar->ResizeBegin(FEdge);
    // Set only once ResizeBegin has returned, so the destructor never ends a resize that did not
    // begin.
    FBegun = true;
    PumpPaintMessages();
    FCaptureWnd = FBar->FFloatingParent->Handle();
    SetCapture(FCaptureWnd);
    bool released = false;
    try {
        if (!FSmooth) {
            FFrame = std::make_unique<TTBDragFrame>(nullptr);
            FFrame->MoveFrame(FRect, FBar->GetFloatingBorderSize().x);
        }
        released = RunMouseLoop(FCaptureWnd, FLastCursor,
                                {[this](TPoint Cursor) { HandlePosition(Cursor); }, nullptr});
    } catch (...) {
        Finish(false);
        throw;
    }
    Finish(released);
}

void TTBResizeLoop::HandlePosition(TPoint Cursor)
{
    if (!IsRectEmpty(&FClip)) {
        // The right and bottom edges are exclusive: an area from 0 to 1920 allows at most 1919.
        Cursor.x = std::clamp<int>(Cursor.x, FClip.left, FClip.right - 1);
        Cursor.y = std::clamp<int>(Cursor.y, FClip.top, FClip.bottom - 1);
    }
    // Measured from the press, not the last step, so clamped or snapped steps do not add up.
    const TPoint delta(Cursor.x - FPressScreen.x, Cursor.y - FPressScreen.y);
    TRect rect = ResizedFrameRect(FStartRect, FEdge, delta, FMinSize, FMaxSize);
    FBar->ResizeTrack(rect, FRect);
    FRect = rect;
    if (FSmooth)
        Apply();
    else if (FFrame)
        FFrame->MoveFrame(FRect, FBar->GetFloatingBorderSize().x);
}

void TTBResizeLoop::Apply()
{
    TTBFloatingWindowParent* frame = FBar->FFloatingParent;
    FBar->BeginSizeLock();
    try {
        FBar->ResizeTrackAccept();
        frame->SetBoundsRect(FRect);
        FBar->SetBounds(0, 0, frame->ClientWidth(), frame->ClientHeight());
    } catch (...) {
        FBar->EndSizeLock();
        throw;
    }
    // The lock is released on both paths, and before the bar is moved on screen.
    FBar->EndSizeLock();
    FBar->MoveOnScreen(true);
}

void TTBResizeLoop::Finish(bool Released)
{
    // Set first, so that the destructor does not call ResizeEnd again if something below throws.
    FFinished = true;
    if (GetCapture() == FCaptureWnd)
        ReleaseCapture();
    FFrame.reset();
    try {
        if (!FSmooth && Released)
            Apply();
    } catch (...) {
        FBar->ResizeEnd();
        throw;
    }
    FBar->ResizeEnd();
}
