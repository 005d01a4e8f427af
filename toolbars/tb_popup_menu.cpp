/*
 * Gives a popup menu a root item of its own that holds the entries; child streaming, child order,
 * shortcuts and popping up are all passed on to it. The constructor registers how items are added
 * to this class, and the destructor undoes that after freeing the root. The skin is a separate
 * component, watched through free notifications.
 */
#include "toolbars/tb_popup_menu.h"

#include "platform/rtl/type_registry.h"
#include "toolbars/tb_item_containers.h"
#include "toolbars/tb_skin.h"

LT_BEGIN_CLASS(TTBPopupMenu, TPopupMenu)
    LT_PROPERTY(Images, GetImages, SetImages)
    LT_PROPERTY_READONLY(Items, GetItems)
    LT_PROPERTY(LinkSubitems, GetLinkSubitems, SetLinkSubitems)
    LT_PROPERTY_DEFAULT(Options, GetOptions, SetOptions, TTBItemOptions{})
    LT_PROPERTY(Skin, GetSkin, SetSkin)
LT_END_CLASS

namespace {

void AddToPopupMenu(TComponent* Container, TTBCustomItem* Item)
{
    static_cast<TTBPopupMenu*>(Container)->GetItems()->Add(Item);
}

} // namespace

TTBPopupMenu::TTBPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner), FItems(new TTBRootItem(this))
{
    RegisterItemContainer(StaticClass(), AddToPopupMenu);
    SetSkin(TBSkin());
    FItems->SetOwnerComponent(this);
    FItems->FOnClick = [this](TObject* Sender) { RootClicked(Sender); };
}

TTBPopupMenu::~TTBPopupMenu()
{
    FSkin->RemoveFreeNotification(this);
    FItems->Free();
    UnregisterItemContainer(StaticClass());
}

void TTBPopupMenu::RootClicked(TObject* Sender)
{
    // A click of the root itself is reported with the menu as sender; other senders pass
    // unchanged.
    DoPopup(Sender == FItems ? static_cast<TObject*>(this) : Sender);
}

void TTBPopupMenu::SetSkin(TTBBaseSkin* Value)
{
    // Null selects the default skin, so the menu does not store a null passed in by the caller.
    TTBBaseSkin* skin = Value ? Value : TBSkin();
    if (skin == FSkin)
        return;
    if (FSkin)
        FSkin->RemoveFreeNotification(this);
    FSkin = skin;
    FSkin->FreeNotification(this);
    FItems->SetSkin(FSkin);
}

void TTBPopupMenu::Notification(TComponent* AComponent, TOperation Operation)
{
    TPopupMenu::Notification(AComponent, Operation);
    // A skin on another form may go first: the menu falls back to the default one.
    if (Operation == opRemove && AComponent == FSkin) {
        // Cleared first, so that SetSkin does not call RemoveFreeNotification on the skin that is
        // being destroyed.
        FSkin = nullptr;
        SetSkin(TBSkin());
    }
}

void TTBPopupMenu::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    FItems->GetChildren(Proc, Root);
}

void TTBPopupMenu::SetChildOrder(TComponent* Child, int Order)
{
    FItems->SetChildOrder(Child, Order);
}

void TTBPopupMenu::Popup(int X, int Y)
{
    FItems->PopupAt(X, Y, int(GetAlignment()), GetTrackButton() == tbRightButton);
}

bool TTBPopupMenu::IsShortCut(TMessage& Message)
{
    return FItems->DispatchShortCut(Message);
}
