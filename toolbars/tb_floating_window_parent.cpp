#include "toolbars/tb_floating_window_parent.h"

#include "platform/rtl/type_registry.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/message_queue.h"
#include "toolbars/tb_dockable_window.h"

LT_BEGIN_CLASS(TTBFloatingWindowParent, TCustomForm)
LT_END_CLASS

TTBFloatingWindowParent::TTBFloatingWindowParent(TComponent* AOwner) : TCustomForm(AOwner) {}

TTBFloatingWindowParent::~TTBFloatingWindowParent()
{
    // The bar leaves while this is still its frame, so that it stops floating.
    while (ControlCount() > 0)
        Controls(ControlCount() - 1)->SetParent(nullptr);
    if (FParentForm)
        FParentForm->RemoveFreeNotification(this);
}

void TTBFloatingWindowParent::SetParentForm(TCustomForm* Value)
{
    if (Value == FParentForm)
        return;
    if (FParentForm)
        FParentForm->RemoveFreeNotification(this);
    FParentForm = Value;
    if (Value)
        Value->FreeNotification(this);
}

// A form that goes while its bar floats leaves the frame without a form, so the bar's showing
// rules hide it instead of showing it over a form that is no more.
void TTBFloatingWindowParent::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomForm::Notification(AComponent, Operation);
    if (Operation != opRemove || AComponent != FParentForm)
        return;
    FParentForm = nullptr;
    FOwnerWindow = nullptr;
    if (FDockableWindow)
        FDockableWindow->UpdateVisibility();
}

void TTBFloatingWindowParent::CreateParams(TCreateParams& Params)
{
    TCustomForm::CreateParams(Params);
    if (!GetComponentState().Contains(csDesigning)) {
        Params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
        Params.Style = WS_POPUP | WS_BORDER;
        if (FDockableWindow && FDockableWindow->GetResizable())
            Params.Style |= WS_THICKFRAME;
        Params.ExStyle = WS_EX_TOOLWINDOW;
    }
}

void TTBFloatingWindowParent::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CLOSE:
        // The frame never closes itself: closing it means closing the bar's form.
        if (FDockableWindow)
            if (TCustomForm* form = FDockableWindow->BarParentForm();
                form && form->HandleAllocated())
                SendMessage(form->Handle(), WM_CLOSE, 0, 0);
        return;
    case CM_TEXTCHANGED:
        TCustomForm::Dispatch(Message);
        RedrawCaption();
        return;
    default:
        if (!DispatchNonClient(Message))
            TCustomForm::Dispatch(Message);
    }
}

void TTBFloatingWindowParent::ShowForBar(bool Show, TCustomForm* Owner)
{
    if (Show)
        FOwnerWindow = Owner && Owner->HandleAllocated() ? Owner->Handle() : nullptr;
    UpdateTopmost();
    FShow = Show;
    UpdateShowing();
}

// The frame shows when it is visible and its bar wants it, never taking the activation from the
// form it floats over.
void TTBFloatingWindowParent::UpdateShowing()
{
    const bool show = FVisible && FShow;
    if (show)
        HandleNeeded();
    if (!HandleAllocated() || IsWindowVisible(FHandle) == show)
        return;
    const UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, flags | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    Perform(CM_SHOWINGCHANGED, 0, 0);
}

void TTBFloatingWindowParent::UpdateTopmost()
{
    if (!FDockableWindow || !HandleAllocated())
        return;
    const bool topmost = FDockableWindow->GetFloatingMode() == fmOnTopOfAllForms
                             ? GetEnabled()
                             : FParentForm && FParentForm->GetFormStyle() == fsStayOnTop;
    if (topmost == FTopmost)
        return;
    FTopmost = topmost;
    SetWindowPos(FHandle, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TTBFloatingWindowParent::RedrawCaption()
{
    if (HandleAllocated() && IsWindowVisible(FHandle))
        Invalidate();
}

void TTBFloatingWindowParent::RecalcNCArea()
{
    if (HandleAllocated())
        FrameChanged();
}
