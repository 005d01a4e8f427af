#pragma once
// TMDIChildFrame: the frame of an MDI child window, which the window system does not draw for a
// window inside another: a border, a caption with the window's title (in the active or inactive
// colours) and its minimize, maximize or restore, and close buttons. Dragging the caption moves
// the window within the frame's client area, dragging the border of a sizeable one resizes it,
// and the buttons and a double click on the caption send the window system commands. A
// maximized child has no frame; a minimized one is its caption alone.
#include "platform/winapi/messages.h"

class TCustomForm;

class TMDIChildFrame {
public:
    explicit TMDIChildFrame(TCustomForm* Form) : FForm(Form) {}

    // Whether the form shows a frame now: an MDI child, not maximized, with a border.
    bool Shown() const;
    // Where a minimized child lies in the frame's client Area: its caption alone, at the bottom
    // left.
    TRect MinimizedBounds(const TRect& Area) const;
    // The client rectangle of WM_NCCALCSIZE loses the border and the caption.
    void CalcClient(TRect& Client) const;
    void Paint(HDC DC) const;
    // The caption, its buttons and the sizing edges; HTNOWHERE elsewhere.
    LRESULT HitTest(TPoint ScreenPos) const;
    // A press on the caption or an edge starts moving or sizing; on a button it pushes it.
    void ButtonDown(LRESULT Hit, TPoint ScreenPos);
    void DoubleClick(LRESULT Hit);
    // Moves and the release while moving, sizing or holding a button; true when consumed.
    bool DispatchTracking(TMessage& Message);

private:
    // The border's and the caption's sizes, from the form's creation style.
    TRect Insets() const;
    TRect CaptionRect() const;
    // The buttons in the caption, right to left: close, maximize (or restore), minimize (or
    // restore); an empty rectangle for one the form does not show.
    TRect ButtonRect(LRESULT Hit) const;
    LRESULT SizingEdge(TPoint WindowPos) const;
    TPoint WindowPos(TPoint ScreenPos) const;
    void Track(TPoint ScreenPos);
    void EndTracking();
    void SystemCommand(LRESULT Button) const;
    void Repaint() const;

    TCustomForm* FForm;
    // What the mouse holds (HTCAPTION, an edge, a button; HTNOWHERE: nothing), where it was
    // pressed (screen) and the window's bounds then.
    LRESULT FTracking = HTNOWHERE;
    TPoint FPressPos;
    TRect FPressBounds;
    // A held button is drawn pushed while the mouse is over it.
    bool FButtonPushed = false;
};
