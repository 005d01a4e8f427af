// Starting the drag and resize loops of a dockable window.
#include "toolbars/tb_dock.h"
#include "toolbars/tb_dockable_window.h"
#include "toolbars/tb_drag_loop.h"
#include "toolbars/tb_resize_loop.h"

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
