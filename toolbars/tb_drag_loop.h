#pragma once
// TTBDragLoop: one drag of a dockable window, from the press to the release. It finds the docks
// the bar may go to, works out for each cursor position where the bar would go (a row of a dock,
// or floating), shows it by moving the bar itself (SmoothDrag) or by a drag frame, and applies
// it on the release. Whatever ends the drag, the capture is released, the frame goes and the
// docks forget the bar.
#include "toolbars/tb_dockable_window.h"
#include "toolbars/tb_drag_geometry.h"

#include <memory>
#include <vector>

class TTBDragFrame;

// Where a drag may take the bar: a dock (nullptr: floating), its screen rectangle, the bar's
// outer size there and, for a dock, its rows (RowEntry).
struct TTBDragTarget {
    TTBDock* Dock = nullptr;
    TRect ScreenRect;
    TPoint BarSize;
    std::vector<uint32_t> Rows;
};

class TTBDragLoop {
public:
    // Prepares the drag of Bar pressed at (X, Y) in its client area; the loop runs in Run.
    TTBDragLoop(TTBCustomDockableWindow* Bar, TPoint ClientPress);
    ~TTBDragLoop();
    TTBDragLoop(const TTBDragLoop&) = delete;
    TTBDragLoop& operator=(const TTBDragLoop&) = delete;

    // Reads the thread's messages until the drag ends.
    void Run();
    // Works out and shows where the bar goes with the cursor at Cursor (screen coordinates).
    void HandlePosition(TPoint Cursor);
    // Ctrl went down (docking disabled) or up: the last position is worked out again.
    void CtrlChanged(bool Down);
    // Ends the drag: releases the capture, removes the frame, applies the last place when the
    // left button was released there, and lets the docks forget the bar.
    void Finish(bool Released);

    // What the last position gave: the target (nullptr: floating) and the bar's rectangle there
    // (empty when it can go nowhere).
    TTBDock* Target() const { return FTarget ? FTarget->Dock : nullptr; }
    TRect DragRect() const { return FDragRect; }
    TCursor Cursor() const { return FCursor; }
    const std::vector<TTBDragTarget>& Targets() const { return FTargets; }

private:
    void Start();
    void FindCandidateDocks(TWinControl* Parent);
    void FindDocksOnDockForms(const TCustomForm* ParentForm);
    void AddTarget(TTBDock* Dock);
    const TTBDragTarget* FindTarget(TPoint Cursor) const;
    void Apply(bool Commit);
    void ApplyToDock(bool Commit);
    void ApplyFloating();
    void ShowCursor();

    TTBCustomDockableWindow* FBar;
    TTBDock* FStartDock = nullptr;
    int FStartRow = 0;
    bool FStartVertical = false;
    bool FInStartState = false;
    bool FSmooth = true;
    bool FCanFloat = true;
    bool FCtrl = false;
    bool FFirstPosition = true;
    bool FStartedFloating = false;
    TTBDragGrab FGrab;
    TPoint FPressScreen;
    TPoint FLastCursor;
    TCursor FStartCursor = crDefault;
    TCursor FCursor = crDefault;
    std::vector<TTBDragTarget> FTargets;
    const TTBDragTarget* FTarget = nullptr;
    TRect FDragRect;
    std::unique_ptr<TTBDragFrame> FFrame;
    HWND FCaptureWnd = nullptr;
    bool FFinished = false;
};
