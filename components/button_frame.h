#pragma once
// The 19 frame styles of the picture button, drawn from the outside in as rings of 3-D edges and
// one-pixel frames.
#include "platform/rtl/type_info.h"
#include "platform/winapi/types.h"

enum TabcButtonStyle {
    absAutoDetect,
    absNew,
    absWin31,
    absThin,
    absThinBlack,
    absThinGray,
    absThinHighlight,
    absMidHighlight,
    absThickHighlight,
    absFramed,
    absFramedBlack,
    absFramedRaised,
    absFramedHighlight,
    absFramedBlackHighlight,
    absRecessed,
    absRecessedBlack,
    absRecessedRaised,
    absRecessedHighlight,
    absRecessedBlackHighlight
};
LT_REGISTER_ENUM(TabcButtonStyle, absAutoDetect, absNew, absWin31, absThin, absThinBlack,
                 absThinGray, absThinHighlight, absMidHighlight, absThickHighlight, absFramed,
                 absFramedBlack, absFramedRaised, absFramedHighlight, absFramedBlackHighlight,
                 absRecessed, absRecessedBlack, absRecessedRaised, absRecessedHighlight,
                 absRecessedBlackHighlight);
constexpr int ButtonStyleCount = 19;

// The light grey of the one-pixel frames.
constexpr TColor clFrameGrey = 0xDEDEDE;

// Whether the style's look changes while the mouse is over the button.
bool StyleHasHotLook(TabcButtonStyle Style);

struct TButtonFrameState {
    bool Fill = true; // fill the face with the face colour first
    bool Emphasised = false;
    bool Pressed = false;
    bool Hot = false;
    bool Popup = false;
};

// Fills (unless told not to) and draws the frame of Style on Rect.
void DrawButtonFrame(HDC DC, const TRect& Rect, TabcButtonStyle Style, TColor Face,
                     const TButtonFrameState& State);
