/*
 * Ties an item to the control it wraps. Both sides can go first: a free notification clears the
 * pointer when the control goes, and the destructor frees the control when the item goes.
 */
#include "toolbars/tb_control_item.h"

#include "platform/forms/control.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TTBControlItem, TTBCustomItem)
    LT_PROPERTY(Control, GetControl, SetControl)
LT_END_CLASS

TTBControlItem::TTBControlItem(TComponent* AOwner) : TTBCustomItem(AOwner)
{
    FItemStyle = (FItemStyle & ~ikSelectable) | ikWrapsControl;
}

TTBControlItem::TTBControlItem(TComponent* AOwner, TControl* AControl) : TTBControlItem(AOwner)
{
    FControl = AControl;
    if (AControl)
        AControl->FreeNotification(this);
}

TTBControlItem::~TTBControlItem()
{
    // The pointer is cleared before the control is freed, so a removal notice arriving meanwhile
    // no longer matches it.
    TControl* control = std::exchange(FControl, nullptr);
    if (!control || FDontFreeControl || control->GetComponentState().Contains(csAncestor))
        return;
    control->RemoveFreeNotification(this);
    control->Free();
}

void TTBControlItem::SetControl(TControl* Value)
{
    if (Value == FControl)
        return;
    // Notification also comes through here with null.
    FControl = Value;
    if (Value)
        Value->FreeNotification(this);
    NotifyChanged(true);
}

void TTBControlItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TTBCustomItem::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FControl)
        SetControl(nullptr);
}
