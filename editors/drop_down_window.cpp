/*
 * Places a drop-down window against a screen rectangle and supplies the frame, wheel and owner
 * helpers that go with it. The placement settles the vertical side first, then the width, then the
 * horizontal position, reporting each side to the window by message and handing the top-left point
 * back to the caller, who does the moving.
 */
#include "editors/drop_down_window.h"

#include "platform/forms/win_control.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/system_colors.h"

namespace {

TRect WorkAreaNear(const TRect& Rect)
{
    MONITORINFO info;
    if (GetMonitorInfo(MonitorFromRect(&Rect, MONITOR_DEFAULTTONEAREST), &info))
        return info.rcWork;
    TRect area;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

} // namespace

void PlaceDropDownEh(const TRect& ScreenRect, TWinControl* DropDown, int Align, TPoint& Pos)
{
    TRect work = WorkAreaNear(ScreenRect);
    int height = DropDown->GetHeight();
    bool fitsBelow = ScreenRect.bottom + height <= work.bottom;
    bool fitsAbove = ScreenRect.top - height >= work.top;
    // Below is preferred. When neither side has room, the larger one is taken and the window is
    // shortened to it. With a work area of 0 to 1000, an edit from 900 to 920 and a height of 200,
    // it opens above at 700.
    bool above =
        !fitsBelow && (fitsAbove || ScreenRect.top - work.top > work.bottom - ScreenRect.bottom);
    int top;
    if (above) {
        if (!fitsAbove)
            DropDown->SetHeight(ScreenRect.top - work.top);
        top = ScreenRect.top - DropDown->GetHeight();
        DropDown->Perform(CM_DROPDOWNPLACEMENTEH, 2, 0);
    } else {
        if (!fitsBelow)
            DropDown->SetHeight(work.bottom - ScreenRect.bottom);
        top = ScreenRect.bottom;
        DropDown->Perform(CM_DROPDOWNPLACEMENTEH, 3, 0);
    }
    if (DropDown->GetWidth() > work.Width())
        DropDown->SetWidth(work.Width());
    // Read again after the narrowing, as all the horizontal sums depend on it.
    int width = DropDown->GetWidth();
    int left = ScreenRect.left;
    if (Align == 1)
        left = ScreenRect.right - width;
    else if (Align == 2)
        left = ScreenRect.left - (width - ScreenRect.Width()) / 2;
    WPARAM direction;
    if (left + width > work.right) {
        // The width is at most that of the work area, so this shift cannot push the left edge out.
        left = work.right - width;
        direction = 0;
    } else if (left < work.left) {
        left = work.left;
        direction = 1;
    } else {
        direction = Align == 1 ? 0 : 1;
    }
    DropDown->Perform(CM_DROPDOWNPLACEMENTEH, direction, 0);
    Pos = TPoint(left, top);
}

void PlaceDropDownUnderEditEh(TControl* Edit, TWinControl* DropDown, int Align, TPoint& Pos)
{
    TPoint origin = Edit->GetParent()
                        ? Edit->GetParent()->ClientToScreen(TPoint(Edit->GetLeft(), Edit->GetTop()))
                        : TPoint(Edit->GetLeft(), Edit->GetTop());
    PlaceDropDownEh(Bounds(origin.x, origin.y, Edit->GetWidth(), Edit->GetHeight()), DropDown,
                    Align, Pos);
}

void ShrinkClientByBorder(TMessage& Message, int BorderWidth)
{
    // On entry the first rectangle is the proposed window; on return it is read as the client
    // area.
    TRect& rect = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam)->rgrc[0];
    InflateRect(&rect, -BorderWidth, -BorderWidth);
    Message.Result = 0;
}

void PaintDropDownFrame(HDC DC, int Width, int Height)
{
    TRect rect(0, 0, Width, Height);
    DrawEdge(DC, &rect, BDR_RAISEDOUTER, BF_RECT);
    // DrawEdge leaves the rectangle as it was without BF_ADJUST, so it is shrunk by hand for the
    // inner edge.
    InflateRect(&rect, -1, -1);
    DrawEdge(DC, &rect, BDR_RAISEDINNER, BF_RECT);
}

bool WheelToDropDownEh(TMessage& Message, TWinControl* DropDown)
{
    if (Message.Msg != CM_MOUSEWHEEL ||
        !DropDown->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam))
        return false;
    Message.Result = 1;
    return true;
}

IPopupOwnerEh* PopupOwnerOf(TWinControl* DropDown)
{
    return dynamic_cast<IPopupOwnerEh*>(DropDown->GetOwner());
}
