#pragma once
// TStatusLamp: a windowless control (painted and clicked through its parent's window): a round
// lamp in LampColor when lit, dark when not, with the caption to its right.
#include "platform/forms/graphic_control.h"

class TStatusLamp : public TGraphicControl {
    LT_DECLARE_CLASS(TStatusLamp)
public:
    explicit TStatusLamp(TComponent* AOwner);

    bool GetLit() const { return FLit; }
    void SetLit(bool Value);
    TColor GetLampColor() const { return FLampColor; }
    void SetLampColor(TColor Value);

    // The lamp's circle, a square as high as the control at its left.
    TRect LampRect() const;

protected:
    void Paint() override;

private:
    bool FLit = false;
    TColor FLampColor = clLime;
};
