#pragma once
// TCustomControl: a windowed control that paints itself. WM_PAINT arrives with a device context
// whose origin is the client's top-left; Paint draws on the Canvas, which holds that context (with
// the control's font and a brush of its colour) only while Paint runs.
#include "platform/forms/canvas.h"
#include "platform/forms/win_control.h"

class TCustomControl : public TWinControl {
    LT_DECLARE_CLASS(TCustomControl)
public:
    explicit TCustomControl(TComponent* AOwner);

    TCanvas* Canvas() const { return FCanvas.get(); }

protected:
    void PaintWindow(HDC DC) override;
    virtual void Paint() {}

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// Gives a control's canvas the paint DC, the control's font and a brush of its colour for the
// time of one paint.
class TPaintScope {
public:
    TPaintScope(TCanvas& Canvas, HDC DC, TControl& Control);
    ~TPaintScope();
    TPaintScope(const TPaintScope&) = delete;
    TPaintScope& operator=(const TPaintScope&) = delete;

private:
    TCanvas& FCanvas;
};
