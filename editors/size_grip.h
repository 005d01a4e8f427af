#pragma once
// TSizeGripEh: the triangle in a corner of a drop-down window that resizes it, within the work
// area. The corner flips to stay away from the edit the window dropped from.
#include "platform/forms/custom_control.h"

class TSizeGripEh : public TCustomControl {
    LT_DECLARE_CLASS(TSizeGripEh)
public:
    explicit TSizeGripEh(TComponent* AOwner);

    // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
    int GetCorner() const { return FCorner; }
    void SetCorner(int Value);
    void SetTriangleWindow(bool Value);
    // Shows or hides the grip without changing Visible.
    void SetGripVisible(bool Value);
    bool GripVisible() const { return FGripVisible; }
    // Moves the grip into its corner of the parent's client area.
    void UpdatePosition();
    // The placement code of the parent drop-down (see CM_DROPDOWNPLACEMENTEH).
    void FlipCorner(int Code);

    TNotifyEvent OnParentResized;

protected:
    void CreateWnd() override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;

private:
    // The window becomes the triangle of its corner (or the whole rectangle without
    // TriangleWindow), so clicks beside the triangle reach the list under it.
    void ApplyWindowRegion();
    void DragTo(TPoint Screen);

    TPoint FDownPos;
    TPoint FLastPos;
    int FStartClientWidth = 0;
    int FStartClientHeight = 0;
    int FStartWidth = 0;
    int FStartHeight = 0;
    int FCorner = 2;
    bool FTriangleWindow = true;
    bool FGripVisible = true;
    bool FDragging = false;
};
