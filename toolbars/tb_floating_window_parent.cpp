#include "toolbars/tb_floating_window_parent.h"

#include "toolbars/tb_dockable_window.h"

LT_BEGIN_CLASS(TTBFloatingWindowParent, TCustomForm)
LT_END_CLASS

TTBFloatingWindowParent::TTBFloatingWindowParent(TComponent* AOwner) : TCustomForm(AOwner) {}
TTBFloatingWindowParent::~TTBFloatingWindowParent() = default;
void TTBFloatingWindowParent::SetParentForm(TCustomForm* Value)
{
    FParentForm = Value;
}
void TTBFloatingWindowParent::RedrawCaption() {}
void TTBFloatingWindowParent::RecalcNCArea() {}
void TTBFloatingWindowParent::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomForm::Notification(AComponent, Operation);
}
void TTBFloatingWindowParent::CreateParams(TCreateParams& Params)
{
    TCustomForm::CreateParams(Params);
}
void TTBFloatingWindowParent::Dispatch(TMessage& Message)
{
    TCustomForm::Dispatch(Message);
}
