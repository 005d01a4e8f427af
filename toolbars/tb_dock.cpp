#include "toolbars/tb_dock.h"

LT_BEGIN_CLASS(TTBDock, TCustomControl)
LT_END_CLASS

TTBDock::TTBDock(TComponent* AOwner) : TCustomControl(AOwner) {}
TTBDock::~TTBDock() = default;
void TTBDock::SetPosition(TTBDockPosition Value)
{
    FPosition = Value;
}
void TTBDock::SetAllowDrag(bool Value)
{
    FAllowDrag = Value;
}
void TTBDock::SetBackgroundOnToolbars(bool Value)
{
    FBackgroundOnToolbars = Value;
}
void TTBDock::SetFixAlign(bool Value)
{
    FFixAlign = Value;
}
void TTBDock::EndUpdate()
{
    --FUpdateCount;
}
void TTBDock::ArrangeBars() {}
void TTBDock::ChangeDockList(bool, TTBCustomDockableWindow*) {}
void TTBDock::ChangeVisibleList(TTBCustomDockableWindow*, bool) {}
int TTBDock::RowSize(int, bool& FullSize) const
{
    FullSize = false;
    return 0;
}
int TTBDock::RowThickness(int, const TTBCustomDockableWindow*) const
{
    return 0;
}
int TTBDock::RowAt(int) const
{
    return 0;
}
int TTBDock::HighestRow(bool) const
{
    return -1;
}
void TTBDock::CommitPositions() {}
void TTBDock::SetParent(TWinControl* AParent)
{
    TCustomControl::SetParent(AParent);
}
void TTBDock::Loaded()
{
    TCustomControl::Loaded();
}
void TTBDock::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
}
void TTBDock::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
}
void TTBDock::Paint() {}
bool TTBDock::IsVisibleInDock(const TTBCustomDockableWindow*) const
{
    return false;
}
void TTBDock::ResizeAcross(int) {}
