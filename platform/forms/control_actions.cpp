// The action side of TControl: the link a control follows its action through, what the control
// takes over from the action, and a click that executes the action.
#include "platform/forms/actions.h"
#include "platform/forms/control.h"
#include "platform/rtl/type_registry.h"

namespace {

// The OnClick a control takes over from its action. It runs whatever the action's OnExecute is at
// the time, and it lets the control tell the action's handler from one of its own.
struct TActionExecuteRelay {
    TControl* Control;

    void operator()(TObject* Sender) const
    {
        if (TBasicAction* action = Control->GetAction(); action && action->FOnExecute)
            action->FOnExecute(Sender);
    }
};

} // namespace

bool TControlActionLink::IsOnExecuteLinked()
{
    if (!TActionLink::IsOnExecuteLinked() || !GetAction())
        return false;
    if (const auto* relay = FClient->FOnClick.target<TActionExecuteRelay>())
        return relay->Control == FClient;
    // A form resource binds both to the same published method.
    using type_registry_detail::BoundMethod;
    const TMethod own = BoundMethod(FClient->FOnClick);
    return own.IsAssigned() && own == BoundMethod(GetAction()->FOnExecute);
}

TBasicAction* TControl::GetAction() const
{
    return FActionLink ? FActionLink->GetAction() : nullptr;
}

void TControl::SetAction(TBasicAction* Value)
{
    TBasicAction* old = GetAction();
    if (Value && Value == old)
        return;
    if (old)
        old->RemoveFreeNotification(this);
    if (!Value) {
        FActionLink.reset();
        FControlStyle.Exclude(csActionClient);
        return;
    }
    FControlStyle.Include(csActionClient);
    if (!FActionLink)
        FActionLink = CreateActionLink();
    FActionLink->SetAction(Value);
    Value->FreeNotification(this);
    ActionChange(Value, Value->GetComponentState().Contains(csLoading));
}

std::unique_ptr<TControlActionLink> TControl::CreateActionLink()
{
    return std::make_unique<TControlActionLink>(this);
}

void TControl::ActionChange(TObject* Sender, bool CheckDefaults)
{
    auto* action = ObjectAs<TCustomAction>(Sender);
    if (!action)
        return;
    const QString caption = GetCaption();
    if (!CheckDefaults || caption.isEmpty() || caption == GetName())
        SetCaption(action->GetCaption());
    if (!CheckDefaults || FEnabled)
        SetEnabled(action->GetEnabled());
    if (!CheckDefaults || FHint.isEmpty())
        SetHint(action->GetHint());
    if (!CheckDefaults || FVisible)
        SetVisible(action->GetVisible());
    if (!CheckDefaults || !FOnClick)
        FOnClick = TActionExecuteRelay{this};
}

void TControl::Loaded()
{
    TComponent::Loaded();
    if (TBasicAction* action = GetAction())
        ActionChange(action, true);
}

void TControl::InitiateAction()
{
    if (FActionLink)
        FActionLink->Update();
}

void TControl::Click()
{
    // An OnClick of the control's own wins; the action's handler runs through the action, which
    // updates first and does nothing while disabled.
    if (FOnClick && GetAction() && !FActionLink->IsOnExecuteLinked())
        FOnClick(this);
    else if (GetAction())
        FActionLink->Execute(this);
    else if (FOnClick)
        FOnClick(this);
}

bool TControl::IsCaptionStored() const
{
    return !FActionLink || !FActionLink->IsCaptionLinked();
}

bool TControl::IsEnabledStored() const
{
    return !FActionLink || !FActionLink->IsEnabledLinked();
}

bool TControl::IsHintStored() const
{
    return !FActionLink || !FActionLink->IsHintLinked();
}

bool TControl::IsVisibleStored() const
{
    return !FActionLink || !FActionLink->IsVisibleLinked();
}

bool TControl::IsOnClickStored() const
{
    return !FActionLink || !FActionLink->IsOnExecuteLinked();
}
