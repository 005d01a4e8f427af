#pragma once
// TTBDragFrame: the outline that shows where a dragged or resized bar would go when the bar does
// not follow the mouse itself. The desktop cannot be drawn on here, so the outline is a top-level
// window over the whole screen that the mouse passes through, shaped to the frame's ring and
// filled with the halftone pattern; a move redraws only the strips that changed.
#include "platform/forms/win_control.h"

#include <array>

// The four strips (top, bottom, left, right) of a frame of Thickness around Rect.
std::array<TRect, 4> FrameStrips(const TRect& Rect, int Thickness);
// For each side, the box that holds what differs between the old and the new strip of that side.
std::array<TRect, 4> ChangedFrameBoxes(const TRect& OldRect, int OldThickness, const TRect& NewRect,
                                       int NewThickness);

class TTBDragFrame : public TWinControl {
    LT_DECLARE_CLASS(TTBDragFrame)
public:
    explicit TTBDragFrame(TComponent* AOwner);
    ~TTBDragFrame() override;

    // Shows the frame around Rect (screen coordinates); an empty Rect hides it.
    void MoveFrame(const TRect& Rect, int Thickness);
    TRect FrameRect() const { return FRect; }
    int FrameThickness() const { return FThickness; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void Dispatch(TMessage& Message) override;

private:
    TRect FRect;
    int FThickness = 0;
    TRect FScreen;
    HBRUSH FBrush = nullptr;
    HBITMAP FPattern = nullptr;
};
