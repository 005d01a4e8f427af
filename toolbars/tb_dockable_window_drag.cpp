// Starting the drag and resize loops of a dockable window, and the further forms whose docks a
// drag offers.
#include "toolbars/tb_dock.h"
#include "toolbars/tb_dockable_window.h"
#include "toolbars/tb_drag_loop.h"
#include "toolbars/tb_resize_loop.h"

#include <algorithm>

// A docked bar needs a dock that allows dragging, while a floating bar can start a drag without
// asking any dock.
bool TTBCustomDockableWindow::CanStartDrag() const
{
    return CanDragInDock() || FFloating;
}

void TTBCustomDockableWindow::BeginMoving(int InitX, int InitY)
{
    TTBDragLoop loop(this, TPoint(InitX, InitY));
    loop.Run();
}

void TTBCustomDockableWindow::BeginSizing(TTBSizeHandle SizeHandle)
{
    if (!FFloating || !FResizable)
        return;
    TTBResizeLoop loop(this, SizeHandle);
    loop.Run();
}

void TTBCustomDockableWindow::AddDockForm(TCustomForm* Form)
{
    // A null or already listed form is ignored, so a form appears at most once and the single
    // erase in RemoveDockForm takes it out completely.
    if (!Form || std::find(FDockForms.begin(), FDockForms.end(), Form) != FDockForms.end())
        return;
    FDockForms.push_back(Form);
    Form->FreeNotification(this);
}

void TTBCustomDockableWindow::RemoveDockForm(TCustomForm* Form)
{
    const auto found = std::find(FDockForms.begin(), FDockForms.end(), Form);
    // A form that was not listed leaves here, so the notification is withdrawn only where
    // AddDockForm asked for it.
    if (found == FDockForms.end())
        return;
    FDockForms.erase(found);
    Form->RemoveFreeNotification(this);
}
