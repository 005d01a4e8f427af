#pragma once
// The view of a toolbar's entries: it lays them out for the toolbar's placement, sizes the
// toolbar to them and draws in the toolbar's font unless the system's menu font is asked for.
#include "toolbars/tb_view.h"

class TTBCustomToolbar;

class TTBToolbarView : public TTBView {
    LT_DECLARE_CLASS(TTBToolbarView)
public:
    TTBToolbarView(TTBCustomToolbar* AOwner, bool AUsePriorityList, TTBCustomItem* AParentItem);

    void FitWindowToContent(int AWidth, int AHeight) override;
    void LayOut() override;
    void InvalidateLayout() override;
    TFont* ViewFont() const override;
    TTBCustomItem* ChevronItem() const override;
    bool IsToolbarView() const override { return true; }
    bool IsMenuBar() const override;
    TPoint LayoutStartSize() const override;

    TTBCustomToolbar* Toolbar() const { return FToolbar; }

private:
    TTBCustomToolbar* FToolbar;
};
