// What an item follows: its action through an action link, and its image lists through change
// links.
#include "platform/rtl/type_registry.h"
#include "toolbars/tb_item.h"

namespace {

// The OnClick an item takes over from its action. It runs whatever the action's OnExecute is at
// the time, and it lets the item tell the action's handler from one of its own.
struct TTBItemExecuteRelay {
    TTBCustomItem* Item;

    void operator()(TObject* Sender) const
    {
        // The action is looked up at each click, not stored, so the relay follows a change of
        // action. Once the item has no action, or the action no handler, a click does nothing
        // here.
        if (TBasicAction* action = Item->GetAction(); action && action->FOnExecute)
            action->FOnExecute(Sender);
    }
};

} // namespace

// ---- TTBCustomItemActionLink

LT_BEGIN_CLASS(TTBCustomItemActionLink, TActionLink)
LT_END_CLASS

bool TTBCustomItemActionLink::IsCaptionLinked()
{
    // The item counts as linked only while its value still equals the action's. With "Open" in
    // both, a new action caption reaches the item; after the item alone was renamed to "Load", the
    // values differ and the item keeps its own. The other value tests work the same way.
    return TActionLink::IsCaptionLinked() && FClient->FCaption == Action()->GetCaption();
}

bool TTBCustomItemActionLink::IsCheckedLinked()
{
    return TActionLink::IsCheckedLinked() && FClient->FChecked == Action()->GetChecked();
}

bool TTBCustomItemActionLink::IsEnabledLinked()
{
    return TActionLink::IsEnabledLinked() && FClient->FEnabled == Action()->GetEnabled();
}

bool TTBCustomItemActionLink::IsHelpContextLinked()
{
    return TActionLink::IsHelpContextLinked() &&
           FClient->FHelpContext == Action()->GetHelpContext();
}

bool TTBCustomItemActionLink::IsHintLinked()
{
    return TActionLink::IsHintLinked() && FClient->FHint == Action()->GetHint();
}

bool TTBCustomItemActionLink::IsImageIndexLinked()
{
    return TActionLink::IsImageIndexLinked() && FClient->FImageIndex == Action()->GetImageIndex();
}

bool TTBCustomItemActionLink::IsOnExecuteLinked()
{
    if (!TActionLink::IsOnExecuteLinked() || !GetAction())
        return false;
    // target() is non-null only when the handler is a relay; comparing its item rejects a relay
    // copied from another item, which would run that item's action.
    if (const auto* relay = FClient->FOnClick.target<TTBItemExecuteRelay>())
        return relay->Item == FClient;
    // A form resource binds both to the same published method.
    using type_registry_detail::BoundMethod;
    const TMethod own = BoundMethod(FClient->FOnClick);
    // IsAssigned keeps two missing handlers from passing as a match.
    return own.IsAssigned() && own == BoundMethod(GetAction()->FOnExecute);
}

bool TTBCustomItemActionLink::IsShortCutLinked()
{
    return TActionLink::IsShortCutLinked() && FClient->FShortCut == Action()->GetShortCut();
}

bool TTBCustomItemActionLink::IsVisibleLinked()
{
    return TActionLink::IsVisibleLinked() && FClient->FVisible == Action()->GetVisible();
}

void TTBCustomItemActionLink::SetCaption(const QString& Value)
{
    // The test compares with the action's current value, so the action must call this before it
    // stores the new one; called afterwards, a real change would look like a value the item had
    // set for itself and be dropped.
    if (IsCaptionLinked())
        FClient->SetCaption(Value);
}

void TTBCustomItemActionLink::SetChecked(bool Value)
{
    if (IsCheckedLinked())
        FClient->SetChecked(Value);
}

void TTBCustomItemActionLink::SetEnabled(bool Value)
{
    if (IsEnabledLinked())
        FClient->SetEnabled(Value);
}

void TTBCustomItemActionLink::SetHelpContext(int Value)
{
    if (IsHelpContextLinked())
        FClient->FHelpContext = Value;
}

void TTBCustomItemActionLink::SetHint(const QString& Value)
{
    if (IsHintLinked())
        FClient->FHint = Value;
}

void TTBCustomItemActionLink::SetImageIndex(int Value)
{
    if (IsImageIndexLinked())
        FClient->SetImageIndex(Value);
}

void TTBCustomItemActionLink::SetShortCut(TShortCut Value)
{
    if (IsShortCutLinked())
        FClient->FShortCut = Value;
}

void TTBCustomItemActionLink::SetVisible(bool Value)
{
    if (IsVisibleLinked())
        FClient->SetVisible(Value);
}

// ---- the item's action

TBasicAction* TTBCustomItem::GetAction() const
{
    return FActionLink ? FActionLink->GetAction() : nullptr;
}

void TTBCustomItem::SetAction(TBasicAction* Value)
{
    if (Value && Value == GetAction())
        return;
    if (!Value) {
        // Only the link goes: the values taken from the action stay on the item, and so does a
        // relay in FOnClick, which then finds no action.
        FActionLink.reset();
        return;
    }
    if (!FActionLink)
        FActionLink = CreateActionLink();
    FActionLink->SetAction(Value);
    // An action still loading may not have its final values yet, so only the item's defaults are
    // filled now; Loaded does this again for the item.
    ActionChange(Value, Value->GetComponentState().Contains(csLoading));
    Value->FreeNotification(this);
}

std::unique_ptr<TTBCustomItemActionLink> TTBCustomItem::CreateActionLink()
{
    return std::make_unique<TTBCustomItemActionLink>(this);
}

void TTBCustomItem::ActionChange(TObject* Sender, bool CheckDefaults)
{
    auto* action = ObjectAs<TCustomAction>(Sender);
    if (!action)
        return;
    TakeActionValues(*this, *action, CheckDefaults);
    // With CheckDefaults a handler the item already has is kept; otherwise it is replaced. The
    // relay is installed even when the action has no OnExecute, since one assigned later is found
    // at click time.
    if (!CheckDefaults || !FOnClick)
        FOnClick = TTBItemExecuteRelay{this};
}

void TTBCustomItem::Loaded()
{
    TComponent::Loaded();
    if (TBasicAction* action = GetAction())
        ActionChange(action, true);
}

bool TTBCustomItem::IsCaptionStored() const
{
    // A linked caption is left out of the form resource because it can be taken from the action
    // again on loading; one that differs has to be written.
    return !FActionLink || !FActionLink->IsCaptionLinked();
}

bool TTBCustomItem::IsCheckedStored() const
{
    return !FActionLink || !FActionLink->IsCheckedLinked();
}

bool TTBCustomItem::IsEnabledStored() const
{
    return !FActionLink || !FActionLink->IsEnabledLinked();
}

bool TTBCustomItem::IsHelpContextStored() const
{
    return !FActionLink || !FActionLink->IsHelpContextLinked();
}

bool TTBCustomItem::IsHintStored() const
{
    return !FActionLink || !FActionLink->IsHintLinked();
}

bool TTBCustomItem::IsImageIndexStored() const
{
    return !FActionLink || !FActionLink->IsImageIndexLinked();
}

bool TTBCustomItem::IsShortCutStored() const
{
    return !FActionLink || !FActionLink->IsShortCutLinked();
}

bool TTBCustomItem::IsVisibleStored() const
{
    return !FActionLink || !FActionLink->IsVisibleLinked();
}

bool TTBCustomItem::IsOnClickStored() const
{
    // A relay to this item's own action counts as linked and is not stored; a handler that differs
    // from the action's is.
    return !FActionLink || !FActionLink->IsOnExecuteLinked();
}

// ---- image lists

void TTBCustomItem::SetImages(TCustomImageList* Value)
{
    if (Value == FImages)
        return;
    const bool sizeChanged = SwapImageList(FImages, Value, FImagesLink);
    if (FImagesLink)
        FImagesLink->FOnChange = [this](TObject* Sender) { ImagesChanged(Sender); };
    NotifyChanged(sizeChanged);
}

void TTBCustomItem::SetSubMenuImages(TCustomImageList* Value)
{
    if (Value == FSubMenuImages)
        return;
    SwapImageList(FSubMenuImages, Value, FSubMenuImagesLink);
    if (FSubMenuImagesLink)
        FSubMenuImagesLink->FOnChange = [this](TObject* Sender) { SubMenuImagesChanged(Sender); };
    // These images are for the children's entries, so the listeners on this item, which show them,
    // are told rather than the parent's.
    NotifyOwnListeners(ckSubmenuImages);
}

bool TTBCustomItem::SwapImageList(TCustomImageList*& Field, TCustomImageList* Value,
                                  std::unique_ptr<TTBImageChangeLink>& Link)
{
    // No list has size -1, so a first list counts as a size change: going from none to 16 by 16
    // returns true, and SetImages then asks for a new layout.
    int oldWidth = -1, oldHeight = -1;
    // The link remembers the old list's size and is let go through its own sender: the old list
    // may be one being freed, no longer one to ask.
    if (Field && Link) {
        oldWidth = Link->FLastWidth;
        oldHeight = Link->FLastHeight;
        if (TCustomImageList* sender = Link->GetSender())
            sender->UnRegisterChanges(Link.get());
    }
    Field = Value;
    if (!Value) {
        Link.reset();
        return true;
    }
    const bool sizeChanged = Value->GetWidth() != oldWidth || Value->GetHeight() != oldHeight;
    if (!Link)
        Link = std::make_unique<TTBImageChangeLink>();
    // Remembered now, so that the next change or swap can compare with this size without asking
    // the old list.
    Link->FLastWidth = Value->GetWidth();
    Link->FLastHeight = Value->GetHeight();
    Value->RegisterChanges(Link.get());
    Value->FreeNotification(this);
    return sizeChanged;
}

void TTBCustomItem::ImagesChanged(TObject* Sender)
{
    (void)Sender;
    // FImages is set here, as SwapImageList unregisters the link from a list before it replaces
    // the field.
    const int width = FImages->GetWidth(), height = FImages->GetHeight();
    if (width == FImagesLink->FLastWidth && height == FImagesLink->FLastHeight) {
        NotifyChanged(false);
        return;
    }
    FImagesLink->FLastWidth = width;
    FImagesLink->FLastHeight = height;
    NotifyChanged(true);
}

void TTBCustomItem::SubMenuImagesChanged(TObject* Sender)
{
    (void)Sender;
    FSubMenuImagesLink->FLastWidth = FSubMenuImages->GetWidth();
    FSubMenuImagesLink->FLastHeight = FSubMenuImages->GetHeight();
    NotifyOwnListeners(ckSubmenuImages);
}
