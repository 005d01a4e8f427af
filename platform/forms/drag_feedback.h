#pragma once
// The line a split bar or divider shows while it is dragged: a rectangle over a window and all of
// its children, painted with an 8 x 8 pattern of black and a colour (or solid black). Showing it
// at the same place twice takes it away again, as an inverting drag line does.
#include "platform/forms/win_control.h"

#include <QPointer>
#include <memory>

class QWidget;

class TDragFeedback {
public:
    // Over Window's client area; Pattern is the second colour of the checkered pattern, or
    // clNone for solid black.
    TDragFeedback(TWinControl* Window, TColor Pattern);
    ~TDragFeedback();
    TDragFeedback(const TDragFeedback&) = delete;
    TDragFeedback& operator=(const TDragFeedback&) = delete;

    // Toggles the line at Rect (client coordinates of the window).
    void Toggle(const TRect& Rect);
    bool Visible() const { return FVisible; }
    TRect Rect() const { return FRect; }

private:
    QPointer<QWidget> FOverlay;
    TRect FRect;
    bool FVisible = false;
};
