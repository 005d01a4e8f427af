/*
 * Borrows a window's DC for a control's canvas on demand and gives it back. CreateHandle keeps the
 * window and DC as a pair, and FreeHandle, also run by SetControl and the destructor, releases
 * that pair. A DC set from outside never enters FDeviceContext, so FreeHandle leaves it alone.
 */
#include "platform/forms/control_canvas.h"

#include "platform/forms/win_control.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/regions.h"
#include "platform/winapi/window_dc.h"

LT_DEFINE_CLASS(TControlCanvas, TCanvas)

TControlCanvas::~TControlCanvas()
{
    FreeHandle();
}

void TControlCanvas::SetControl(TControl* Value)
{
    if (Value == FControl)
        return;
    FreeHandle();
    FControl = Value;
}

void TControlCanvas::FreeHandle()
{
    if (!FDeviceContext)
        return;
    SetHandle(nullptr);
    ReleaseDC(FWindowHandle, FDeviceContext);
    FDeviceContext = nullptr;
    FWindowHandle = nullptr;
}

void TControlCanvas::CreateHandle()
{
    if (!FControl || FDeviceContext)
        return;
    TPoint origin(0, 0);
    TControl* control = FControl;
    // Adds up offsets to the nearest windowed ancestor: a control at (5, 3) in a windowless parent
    // at (10, 20) gets origin (15, 23).
    while (control && !ObjectAs<TWinControl>(control)) {
        origin.x += control->GetLeft();
        origin.y += control->GetTop();
        control = control->GetParent();
    }
    if (!control)
        return;
    FWindowHandle = static_cast<TWinControl*>(control)->Handle();
    FDeviceContext = GetDC(FWindowHandle);
    if (!FDeviceContext)
        return;
    if (control != FControl) {
        SetViewportOrgEx(FDeviceContext, origin.x, origin.y, nullptr);
        // Clips after the origin has moved, so the rectangle is in the control's own coordinates.
        IntersectClipRect(FDeviceContext, 0, 0, FControl->GetWidth(), FControl->GetHeight());
    }
    SetHandle(FDeviceContext);
}
