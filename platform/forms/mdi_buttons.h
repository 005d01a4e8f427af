#pragma once
// TMDIChildButtons: the minimize, restore and close buttons of the MDI frame's maximized child,
// which has no frame of its own to carry them. Placed at the right end of the frame's menu bar,
// the control shows only while the frame's active child is maximized; each button sends its
// window command to that child.
#include "platform/forms/actions.h"
#include "platform/forms/graphic_control.h"

class TMDIChildButtons : public TGraphicControl {
    LT_DECLARE_CLASS(TMDIChildButtons)
public:
    explicit TMDIChildButtons(TComponent* AOwner);

    // The frame's maximized active child, or none.
    TCustomForm* MaximizedChild();

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    // Shown while there is a maximized child, hidden otherwise (at idle time and after a click).
    void Follow();
    // The buttons, left to right: SC_MINIMIZE, SC_RESTORE, SC_CLOSE; 0 for none at the point.
    WPARAM CommandAt(int X, int Y) const;
    TRect ButtonRect(WPARAM Command) const;

    TFormActionClientSlot FFormClient;
    WPARAM FHeld = 0;     // the button the mouse pressed
    bool FPushed = false; // drawn pushed while the mouse stays over it
};
