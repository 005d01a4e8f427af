#pragma once
// TTBResizeLoop: one resize of a floating bar's frame by an edge or a corner, from the press to
// the release. The dragged edges follow the cursor within the bar's limits; the bar's hooks may
// change each step (a toolbar snaps to the widths at which its layout changes). Whatever ends the
// loop, the capture is released, the frame goes and the end hook runs.
#include "toolbars/tb_dockable_window.h"
#include "toolbars/tb_drag_geometry.h"

#include <memory>

class TTBDragFrame;

class TTBResizeLoop {
public:
    TTBResizeLoop(TTBCustomDockableWindow* Bar, TTBSizeHandle Edge);
    ~TTBResizeLoop();
    TTBResizeLoop(const TTBResizeLoop&) = delete;
    TTBResizeLoop& operator=(const TTBResizeLoop&) = delete;

    void Run();
    // One cursor position (screen coordinates): the new frame rectangle, shown or applied.
    void HandlePosition(TPoint Cursor);
    TRect SizingRect() const { return FRect; }

private:
    void Apply();
    void Finish(bool Released);

    TTBCustomDockableWindow* FBar;
    TTBSizeHandle FEdge;
    TRect FStartRect;
    TRect FRect;
    TPoint FPressScreen;
    TPoint FLastCursor;
    TPoint FMinSize;
    TPoint FMaxSize;
    bool FSmooth = true;
    TRect FClip;
    std::unique_ptr<TTBDragFrame> FFrame;
    HWND FCaptureWnd = nullptr;
    bool FBegun = false;
    bool FFinished = false;
};
