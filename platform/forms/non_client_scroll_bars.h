#pragma once
// TNonClientScrollBars: the two scroll bars a window draws in its non-client area, just inside its
// border. The window sets their ranges and positions and decides which show; clicks on the arrows
// and the track become WM_HSCROLL/WM_VSCROLL sent to the window, and the thumb follows the mouse
// from the press to the release.
#include "platform/forms/edits.h"
#include "platform/winapi/messages.h"

#include <functional>

class TWinControl;

// What one bar shows: the range Min..Max of which Page units are in view, from Pos.
struct TScrollBarInfo {
    int Min = 0;
    int Max = 0;
    int Page = 0;
    int Pos = 0;
    // Where the thumb is while the user drags it, Pos otherwise. A scroll message carries only
    // 16 bits of a position; this holds the whole one. The bar keeps it: SetInfo ignores it.
    int TrackPos = 0;
    friend constexpr bool operator==(const TScrollBarInfo&, const TScrollBarInfo&) = default;
};

class TNonClientScrollBars {
public:
    // Border tells the width of the window's border, inside which the bars sit.
    TNonClientScrollBars(TWinControl* Window, std::function<int()> Border);

    // Which bars show (SB_HORZ, SB_VERT). A change takes effect with the window's next
    // WM_NCCALCSIZE: the window calls FrameChanged.
    TScrollStyle Style() const { return FStyle; }
    void SetStyle(TScrollStyle Value) { FStyle = Value; }
    bool Shown(int Bar) const;

    const TScrollBarInfo& Info(int Bar) const { return FInfo[Bar == SB_VERT]; }
    // Repaints the bar when what it shows changed.
    void SetInfo(int Bar, const TScrollBarInfo& Info);
    // The window-relative rectangle of a shown bar, else an empty one.
    TRect BarRect(int Bar) const;

    // The client rectangle of WM_NCCALCSIZE, already inside the border, loses the bars' room.
    void CalcClient(TRect& Client) const;
    void Paint(HDC DC) const;
    // HTHSCROLL, HTVSCROLL, or HTNOWHERE off the bars.
    LRESULT HitTest(TPoint ScreenPos) const;
    // A press on a bar: a line or a page for the arrows and the track, the start of a drag on
    // the thumb.
    void ButtonDown(LRESULT Hit, TPoint ScreenPos);
    // Moves, the release and losing the capture while the thumb is dragged; true when consumed.
    bool DispatchThumbTracking(TMessage& Message);
    // The whole position of a scroll message: the dragged thumb's, or the message's own.
    int ThumbMessagePos(int Bar, int MessagePos) const;

private:
    // The offset of a client point along the bar, from the bar's start.
    int OffsetAlongBar(int Bar, TPoint ClientPos) const;
    void StartThumbTracking(int Bar, int Grab);
    void TrackThumb(TPoint ClientPos);
    void ReleaseThumb();
    void EndThumbTracking();
    void SendThumbMessage(int ScrollCode);
    void Repaint() const;

    TWinControl* FWindow;
    std::function<int()> FBorder;
    TScrollStyle FStyle = ssNone;
    TScrollBarInfo FInfo[2];
    // The bar whose thumb is dragged (-1: none), and the mouse's offset from the thumb's start.
    int FThumbBar = -1;
    int FThumbGrab = 0;
};
