#pragma once
// Drag and drop between controls. A drag belongs to its source control, which holds the mouse:
// its moves go to the control under the cursor as CM_DRAG notifications (enter, move, leave),
// whose OnDragOver says whether it accepts; the cursor shows the source's DragCursor over an
// accepting target and crNoDrop elsewhere. Releasing the button drops on an accepting target,
// Esc cancels. Only one drag runs at a time.
#include "platform/forms/control.h"

// What the CM_DRAG notification asks of its target (its WParam).
enum TDragMessage { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop };

// The drag a CM_DRAG notification is about (its LParam); Pos in screen coordinates.
struct TDragRec {
    TPoint Pos;
    TDragObject* Source = nullptr;
};

// What is being dragged. OnStartDrag may supply an object of its own; the targets then see it
// as Source, and it stays the handler's to free.
class TDragObject : public TObject {
public:
    // The cursor while over a target that accepts or rejects the drop.
    virtual TCursor GetDragCursor(bool Accepted, int X, int Y);
    // What the targets see as the source of the drag.
    virtual TObject* SourceObject() { return this; }
    TControl* DragTarget() const { return FDragTarget; }

private:
    friend class TDragSession;
    TControl* FDragTarget = nullptr;
    TPoint FDragPos;
};

// The drag of a control that made no drag object of its own: the targets see the control.
class TDragControlObject : public TDragObject {
public:
    explicit TDragControlObject(TControl* AControl) : FControl(AControl) {}
    TCursor GetDragCursor(bool Accepted, int X, int Y) override;
    TObject* SourceObject() override { return FControl; }
    TControl* Control() const { return FControl; }

private:
    TControl* FControl;
};

// The control whose drag is pending or running, or nullptr.
TControl* DragControl();
// Ends any drag without a drop.
void CancelDrag();

// The drag's hold on the input, called by every control before it handles a message: mouse
// moves and the release while dragging, and Esc, belong to the drag. True when it took Message.
bool DragInputHandled(TControl* Receiver, TMessage& Message);
// A control going away is no longer the drag's source or target.
void DragControlDestroyed(TControl* Control);
