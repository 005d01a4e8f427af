/*
 * Draws a resizing handle in one corner of its parent and turns mouse drags on it into new bounds
 * for that parent. The corner number selects the cursor, the window region, the place in the
 * client area, the slant of the painted lines and the parent's edges that move. A press records
 * the pointer and the parent's size, and later moves compute the bounds from that record. Setters
 * may run before the window exists, since CreateWnd applies region and place again.
 */
#include "editors/size_grip.h"

#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "platform/winapi/regions.h"
#include "platform/winapi/system_colors.h"

LT_BEGIN_CLASS(TSizeGripEh, TCustomControl)
LT_END_CLASS

TSizeGripEh::TSizeGripEh(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYVSCROLL));
    FColor = clBtnFace;
    FParentColor = false;
    FControlStyle.Include(csCaptureMouse);
    FControlStyle.Include(csReplicatable);
    SetCursor(crSizeNWSE);
}

// Value must be 0 to 3, since it indexes the tables of ApplyWindowRegion, UpdatePosition and
// FlipCorner.
void TSizeGripEh::SetCorner(int Value)
{
    if (Value == FCorner)
        return;
    FCorner = Value;
    SetCursor(FCorner % 2 == 0 ? crSizeNWSE : crSizeNESW);
    ApplyWindowRegion();
    UpdatePosition();
    Invalidate();
}

void TSizeGripEh::SetTriangleWindow(bool Value)
{
    if (Value == FTriangleWindow)
        return;
    FTriangleWindow = Value;
    ApplyWindowRegion();
    Invalidate();
}

void TSizeGripEh::CreateWnd()
{
    TCustomControl::CreateWnd();
    ApplyWindowRegion();
    UpdatePosition();
}

void TSizeGripEh::ApplyWindowRegion()
{
    if (!HandleAllocated())
        return;
    if (!FTriangleWindow) {
        // The system owns a region once SetWindowRgn has taken it, so it must not be deleted here.
        SetWindowRgn(Handle(), CreateRectRgn(0, 0, FWidth, FHeight), TRUE);
        return;
    }
    const int w = FWidth, h = FHeight;
    // Rows follow the corner numbers; the middle point of each row is the corner itself, the right
    // angle of the triangle.
    const TPoint triangles[4][3] = {
        {{w - 1, 0}, {0, 0}, {0, h - 1}},
        {{w, h - 1}, {w, 0}, {1, 0}},
        {{0, h}, {w, h}, {w, 0}},
        {{w, h}, {0, h}, {0, 0}},
    };
    SetWindowRgn(Handle(), CreatePolygonRgn(triangles[FCorner], 3, WINDING), TRUE);
}

void TSizeGripEh::SetGripVisible(bool Value)
{
    FGripVisible = Value;
    if (HandleAllocated())
        ShowWindow(Handle(), Value && GetVisible() ? SW_SHOW : SW_HIDE);
}

void TSizeGripEh::FlipCorner(int Code)
{
    // Codes 0 and 1 force the left or right side, 2 and 3 the top or bottom, and the other axis
    // stays: code 2 turns corner 2 into 1.
    static const int flips[4][4] = {
        // corner 0, 1, 2, 3 after each code
        {0, 0, 3, 3},
        {1, 1, 2, 2},
        {0, 1, 1, 0},
        {3, 2, 2, 3},
    };
    if (Code >= 0 && Code < 4)
        SetCorner(flips[Code][FCorner]);
}

void TSizeGripEh::UpdatePosition()
{
    if (!FParent)
        return;
    int right = FParent->ClientWidth() - FWidth;
    int bottom = FParent->ClientHeight() - FHeight;
    const TPoint corners[4] = {{0, 0}, {right, 0}, {right, bottom}, {0, bottom}};
    SetBounds(corners[FCorner].x, corners[FCorner].y, FWidth, FHeight);
}

void TSizeGripEh::Paint()
{
    HDC dc = Canvas()->GetHandle();
    TRect client(0, 0, FWidth, FHeight);
    HBRUSH parent = CreateSolidBrush(ColorToRGB(FParent ? FParent->GetColor() : clWindow));
    FillRect(dc, &client, parent);
    DeleteObject(parent);
    const TColor colors[4] = {clBtnHighlight, clBtnShadow, clBtnShadow, clBtnFace};
    bool right = FCorner == 1 || FCorner == 2;
    bool bottom = FCorner == 2 || FCorner == 3;
    // Each group of four lines runs once through the colours. With a width of 17, offset takes 1,
    // 5, 9 and 13, and d covers 1 to 16.
    for (int offset = 1; offset < FWidth; offset += 4)
        for (int line = 0; line < 4 && offset + line < FWidth; ++line) {
            HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(colors[line]));
            HGDIOBJ old = SelectObject(dc, pen);
            int d = offset + line;
            // A line parallel to the hypotenuse, d pixels from the corner's sides.
            int x0 = right ? FWidth - d : d - 1, y0 = bottom ? FHeight - 1 : 0;
            int x1 = right ? FWidth - 1 : 0, y1 = bottom ? FHeight - d : d - 1;
            MoveToEx(dc, x0, y0, nullptr);
            // LineTo leaves out its end point, so the target lies one pixel further along the
            // diagonal.
            LineTo(dc, x1 + (right ? 1 : -1), y1 + (bottom ? -1 : 1));
            SelectObject(dc, old);
            DeleteObject(pen);
        }
}

void TSizeGripEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !FParent)
        return;
    FDragging = true;
    FDownPos = ClientToScreen(TPoint(X, Y));
    FLastPos = FDownPos;
    FStartWidth = FParent->GetWidth();
    FStartHeight = FParent->GetHeight();
    FStartClientWidth = FParent->ClientWidth();
    FStartClientHeight = FParent->ClientHeight();
}

void TSizeGripEh::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (!FDragging || !Shift.Contains(ssLeft)) {
        FDragging = false;
        return;
    }
    TPoint screen = ClientToScreen(TPoint(X, Y));
    // The grip travels with the parent, so client coordinates can change under a still pointer;
    // screen positions tell a real move.
    if (screen.x != FLastPos.x || screen.y != FLastPos.y)
        DragTo(screen);
}

void TSizeGripEh::DragTo(TPoint Screen)
{
    TWinControl* parent = FParent;
    TRect work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    int oldClientWidth = parent->ClientWidth(), oldClientHeight = parent->ClientHeight();
    int left = parent->GetLeft(), top = parent->GetTop();
    int width = parent->GetWidth(), height = parent->GetHeight();
    int frameX = width - oldClientWidth, frameY = height - oldClientHeight;
    if (FCorner == 1 || FCorner == 2) {
        // Counted from the press, not from the last step, so a pointer that returns from beyond
        // the work area meets the grip again. A client width of 200, 30 pixels to the right and a
        // frame of 4 give 234.
        width = FStartClientWidth + (Screen.x - FDownPos.x) + frameX;
        width -= std::max(0, left + width - int(work.right));
    } else {
        int newWidth = FStartWidth + (FDownPos.x - Screen.x);
        // The right edge stays put and left follows from the width: left 100, width 200 and a
        // pointer 30 further left give left 70, or 80 when the work area starts there.
        int right = left + width;
        newWidth = std::min(newWidth, right - int(work.left));
        left = right - newWidth;
        width = newWidth;
    }
    if (FCorner == 2 || FCorner == 3) {
        height = FStartClientHeight + (Screen.y - FDownPos.y) + frameY;
        height -= std::max(0, top + height - int(work.bottom));
    } else {
        int newHeight = FStartHeight + (FDownPos.y - Screen.y);
        int bottom = top + height;
        newHeight = std::min(newHeight, bottom - int(work.top));
        top = bottom - newHeight;
        height = newHeight;
    }
    parent->SetBounds(left, top, width, height);
    FLastPos = Screen;
    if ((parent->ClientWidth() != oldClientWidth || parent->ClientHeight() != oldClientHeight) &&
        OnParentResized)
        OnParentResized(this);
    UpdatePosition();
}
