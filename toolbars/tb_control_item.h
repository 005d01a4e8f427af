#pragma once
#include "toolbars/tb_item.h"

class TControl;

// An entry that wraps a control standing on a toolbar; pressing it neither selects nor clicks it.
class TTBControlItem : public TTBCustomItem {
    LT_DECLARE_CLASS(TTBControlItem)
public:
    explicit TTBControlItem(TComponent* AOwner);
    TTBControlItem(TComponent* AOwner, TControl* AControl);
    // Frees the control too, unless it is kept, gone or inherited from an ancestor form.
    ~TTBControlItem() override;

    TControl* GetControl() const { return FControl; }
    void SetControl(TControl* Value);
    // Set by the toolbar before it frees an item whose control has left it.
    bool FDontFreeControl = false;

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TControl* FControl = nullptr;
};
