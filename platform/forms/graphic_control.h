#pragma once
// TGraphicControl: a control without a window. Its parent routes the mouse to it and paints it
// after itself (WM_PAINT with the parent's device context, the origin moved to the control's
// top-left and clipped to its bounds); it is invalidated as a part of its parent.
#include "platform/forms/canvas.h"
#include "platform/forms/control.h"

class TGraphicControl : public TControl {
    LT_DECLARE_CLASS(TGraphicControl)
public:
    explicit TGraphicControl(TComponent* AOwner);

    TCanvas* Canvas() const { return FCanvas.get(); }
    void Dispatch(TMessage& Message) override;

protected:
    virtual void Paint() {}

private:
    std::unique_ptr<TCanvas> FCanvas;
};
