#pragma once
// TLevelGauge: a windowed control that paints itself: a sunken frame, a bar filled to Position
// percent in BarColor over the control's colour, and the caption with the percentage centred.
#include "platform/forms/custom_control.h"

class TLevelGauge : public TCustomControl {
    LT_DECLARE_CLASS(TLevelGauge)
public:
    explicit TLevelGauge(TComponent* AOwner);

    int GetPosition() const { return FPosition; }
    // Kept within 0..100.
    void SetPosition(int Value);
    TColor GetBarColor() const { return FBarColor; }
    void SetBarColor(TColor Value);

    // The part of the client area the bar covers at the present position.
    TRect BarRect() const;

protected:
    void Paint() override;

private:
    int FPosition = 0;
    TColor FBarColor = clNavy;
};
