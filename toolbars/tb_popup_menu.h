#pragma once
// A popup menu whose entries are an item tree: it pops up in the library's own popup window and
// runs the library's menu loop, with the look of its skin.
#include "platform/forms/menus.h"
#include "toolbars/tb_item.h"

class TTBBaseSkin;

class TTBPopupMenu : public TPopupMenu {
    LT_DECLARE_CLASS(TTBPopupMenu)
public:
    explicit TTBPopupMenu(TComponent* AOwner);
    ~TTBPopupMenu() override;

    // Fires OnPopup (through the root item's popup notice), then runs the menu at the point.
    void Popup(int X, int Y) override;
    // Offers the key to the entries' shortcuts.
    bool IsShortCut(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    void SetChildOrder(TComponent* Child, int Order);

    TTBRootItem* GetItems() const { return FItems; }
    TCustomImageList* GetImages() const { return FItems->GetSubMenuImages(); }
    void SetImages(TCustomImageList* Value) { FItems->SetSubMenuImages(Value); }
    TTBCustomItem* GetLinkSubitems() const { return FItems->GetLinkSubitems(); }
    void SetLinkSubitems(TTBCustomItem* Value) { FItems->SetLinkSubitems(Value); }
    TTBItemOptions GetOptions() const { return FItems->GetOptions(); }
    void SetOptions(TTBItemOptions Value) { FItems->SetOptions(Value); }
    TTBBaseSkin* GetSkin() const { return FSkin; }
    // nullptr means the default skin.
    void SetSkin(TTBBaseSkin* Value);

private:
    void RootClicked(TObject* Sender);

    TTBRootItem* FItems;
    TTBBaseSkin* FSkin = nullptr;
};
