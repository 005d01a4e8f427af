#pragma once
// An item that stands in a menu for the MDI child windows of the main form: one generated entry
// per child window with its title, a check on the active one, and a click that activates it.
// Views show the entries in the item's place.
#include "toolbars/tb_item.h"

class TCustomForm;
class TMenuItem;

class TTBMDIWindowItem : public TTBCustomItem {
    LT_DECLARE_CLASS(TTBMDIWindowItem)
public:
    explicit TTBMDIWindowItem(TComponent* AOwner);
    ~TTBMDIWindowItem() override;

    // The form's window list is kept in a hidden menu of this item.
    void SetForm(TCustomForm* Form);

    // Brings the entries up to date with the main form's child windows, then OnUpdate.
    void UpdateFromAction() override;
    // The entries follow the item's Enabled.
    void EnabledStateChanged() override;
    // The generated entries are not streamed.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TNotifyEvent FOnUpdate;

private:
    QList<TMenuItem*> WindowEntries() const;
    void SyncEntryCount(int Count);
    void EntryClick(TObject* Sender);

    TCustomForm* FForm = nullptr;
    TMenuItem* FWindowMenu;
};
