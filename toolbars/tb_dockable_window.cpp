#include "toolbars/tb_dockable_window.h"

#include "toolbars/tb_dock.h"
#include "toolbars/tb_floating_window_parent.h"
#include "toolbars/tb_skin.h"

TTBDockType DockTypeOf(TTBDock* Dock, bool Floating)
{
    if (Floating)
        return dtFloating;
    if (!Dock)
        return dtNotDocked;
    return Dock->Vertical() ? dtLeftRight : dtTopBottom;
}

LT_BEGIN_CLASS(TTBCustomDockableWindow, TCustomControl)
LT_END_CLASS

TTBCustomDockableWindow::TTBCustomDockableWindow(TComponent* AOwner) : TCustomControl(AOwner)
{
    FSkin = TBSkin();
}

TTBCustomDockableWindow::~TTBCustomDockableWindow() = default;

void TTBCustomDockableWindow::SetAutoResize(bool Value)
{
    FAutoResize = Value;
}
void TTBCustomDockableWindow::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value;
}
void TTBCustomDockableWindow::SetCloseButton(bool Value)
{
    FCloseButton = Value;
}
void TTBCustomDockableWindow::SetCloseButtonWhenDocked(bool Value)
{
    FCloseButtonWhenDocked = Value;
}
void TTBCustomDockableWindow::SetCurrentDock(TTBDock* Value)
{
    FCurrentDock = Value;
}
void TTBCustomDockableWindow::SetDefaultDock(TTBDock* Value)
{
    FDefaultDock = Value;
}
void TTBCustomDockableWindow::SetDockPos(int Value)
{
    FDockPos = Value;
}
void TTBCustomDockableWindow::SetDockRow(int Value)
{
    FDockRow = Value;
}
void TTBCustomDockableWindow::SetDockTextAlign(TAlignment Value)
{
    FDockTextAlign = Value;
}
void TTBCustomDockableWindow::SetDragHandleStyle(TTBDragHandleStyle Value)
{
    FDragHandleStyle = Value;
}
void TTBCustomDockableWindow::SetFloatingMode(TTBFloatingMode Value)
{
    FFloatingMode = Value;
}
void TTBCustomDockableWindow::SetFullSize(bool Value)
{
    FFullSize = Value;
}
void TTBCustomDockableWindow::SetHideWhenInactive(bool Value)
{
    FHideWhenInactive = Value;
}
void TTBCustomDockableWindow::SetLastDock(TTBDock* Value)
{
    FLastDock = Value;
}
void TTBCustomDockableWindow::SetResizable(bool Value)
{
    FResizable = Value;
}
void TTBCustomDockableWindow::SetShowCaption(bool Value)
{
    FShowCaption = Value;
}
void TTBCustomDockableWindow::SetSkin(TTBBaseSkin* Value)
{
    FSkin = Value ? Value : TBSkin();
}
void TTBCustomDockableWindow::SetStretch(bool Value)
{
    FStretch = Value;
}
void TTBCustomDockableWindow::SetUseLastDock(bool Value)
{
    FUseLastDock = Value;
}
void TTBCustomDockableWindow::SetFloating(bool Value)
{
    (void)Value;
}
void TTBCustomDockableWindow::DoubleClick() {}
void TTBCustomDockableWindow::SetFloatingPosition(TPoint Value)
{
    FFloatingPosition = Value;
}
void TTBCustomDockableWindow::MoveOnScreen(bool OnlyWhenOff)
{
    (void)OnlyWhenOff;
}
TCustomForm* TTBCustomDockableWindow::BarParentForm() const
{
    return ParentForm();
}
void TTBCustomDockableWindow::Arrange() {}
void TTBCustomDockableWindow::Close() {}
bool TTBCustomDockableWindow::IsShowingByRules() const
{
    return Showing();
}
void TTBCustomDockableWindow::UpdateVisibility() {}
void TTBCustomDockableWindow::EndSizeLock()
{
    --FSizeLock;
}
TPoint TTBCustomDockableWindow::GetDockedNCArea() const
{
    return {};
}
void TTBCustomDockableWindow::GetMinShrinkSize(int& Size)
{
    (void)Size;
}
void TTBCustomDockableWindow::GetMinMaxSize(int&, int&, int&, int&) {}
bool TTBCustomDockableWindow::ChildAtPoint(TPoint Point)
{
    (void)Point;
    return false;
}
TPoint TTBCustomDockableWindow::GetFloatingBorderSize() const
{
    return {};
}
TRect TTBCustomDockableWindow::GetFloatingNCArea() const
{
    return {};
}
int TTBCustomDockableWindow::DragHandleSize() const
{
    return 0;
}
bool TTBCustomDockableWindow::CanDragInDock() const
{
    return false;
}
void TTBCustomDockableWindow::ReadPositionData(const TTBReadPositionData&) {}
void TTBCustomDockableWindow::WritePositionData(const TTBWritePositionData&) {}
void TTBCustomDockableWindow::ResizeBegin(TTBSizeHandle) {}
void TTBCustomDockableWindow::ResizeTrack(TRect&, const TRect&) {}
void TTBCustomDockableWindow::ResizeTrackAccept() {}
void TTBCustomDockableWindow::ResizeEnd() {}
void TTBCustomDockableWindow::DrawDockedNCArea(bool, HDC, HRGN) {}
void TTBCustomDockableWindow::SetParent(TWinControl* AParent)
{
    TCustomControl::SetParent(AParent);
}
void TTBCustomDockableWindow::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}
void TTBCustomDockableWindow::Loaded()
{
    TCustomControl::Loaded();
}
void TTBCustomDockableWindow::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
}
const std::vector<TTBCustomDockableWindow*>& TTBCustomDockableWindow::FloatingBars()
{
    static std::vector<TTBCustomDockableWindow*> bars;
    return bars;
}
void TTBCustomDockableWindow::SizeChanged(int, int) {}
bool TTBCustomDockableWindow::IsChildSkippedAtPoint(TControl*) const
{
    return false;
}
void TTBCustomDockableWindow::DoDockChangingHidden(bool, TTBDock*) {}
TTBFloatingWindowParent* TTBCustomDockableWindow::CreateFloatingWindowParent()
{
    return nullptr;
}
void TTBCustomDockableWindow::LoadedEnd() {}
void TTBCustomDockableWindow::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
}
void TTBCustomDockableWindow::Dispatch(TMessage& Message)
{
    TCustomControl::Dispatch(Message);
}
void TTBCustomDockableWindow::DefineProperties(TFiler* Filer)
{
    TCustomControl::DefineProperties(Filer);
}
bool TTBCustomDockableWindow::IsSizeStored() const
{
    return true;
}
bool TTBCustomDockableWindow::IsLastDockStored() const
{
    return true;
}
void TTBCustomDockableWindow::SetResizeOptions(bool ByCorners, bool ClipCursor)
{
    FResizeByCorners = ByCorners;
    FClipCursorWhileResizing = ClipCursor;
}
void TTBCustomDockableWindow::RedrawDockedNCArea() {}
void TTBCustomDockableWindow::RecalcNCArea() {}
