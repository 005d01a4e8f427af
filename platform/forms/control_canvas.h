#pragma once
// TControlCanvas: a canvas on a control. It draws on the DC it is given (a paint's); without one it
// takes the control's own device context when it first draws: the window's client area for a
// windowed control, the parent window's with the origin moved to the control and the drawing
// clipped to it for a windowless one. FreeHandle gives that context back (also on a change of
// control and when the canvas goes).
#include "platform/forms/canvas.h"
#include "platform/winapi/messages.h"

class TControl;

class TControlCanvas : public TCanvas {
    LT_DECLARE_CLASS(TControlCanvas)
public:
    TControlCanvas() = default;
    ~TControlCanvas() override;

    TControl* GetControl() const { return FControl; }
    void SetControl(TControl* Value);
    void FreeHandle();

protected:
    void CreateHandle() override;

private:
    TControl* FControl = nullptr;
    HWND FWindowHandle = nullptr;
    HDC FDeviceContext = nullptr;
};
