#include "toolbars/tb_toolbar_view.h"

#include "platform/rtl/type_registry.h"
#include "toolbars/tb_dock.h"
#include "toolbars/tb_toolbar.h"
#include "toolbars/tb_toolbar_chevron_item.h"

LT_BEGIN_CLASS(TTBToolbarView, TTBView)
LT_END_CLASS

TTBToolbarView::TTBToolbarView(TTBCustomToolbar* AOwner, bool AUsePriorityList,
                               TTBCustomItem* AParentItem)
    : TTBView(AOwner, AUsePriorityList, false, true, AOwner, AParentItem, nullptr), FToolbar(AOwner)
{
    SetSkin(AOwner->GetSkin());
    // The chevron is this class's answer, which the base constructor could not ask for.
    RecreateViewers();
}

void TTBToolbarView::FitWindowToContent(int AWidth, int AHeight)
{
    FToolbar->ViewContentFitted(BaseSize(), AWidth, AHeight);
}

void TTBToolbarView::LayOut()
{
    FToolbar->SetRowLength(0);
    TTBView::LayOut();
}

void TTBToolbarView::InvalidateLayout()
{
    FToolbar->SetRowLength(0);
    TTBView::InvalidateLayout();
}

TFont* TTBToolbarView::ViewFont() const
{
    return FToolbar->GetSystemFont() ? TTBView::ViewFont() : FToolbar->GetFont();
}

TTBCustomItem* TTBToolbarView::ChevronItem() const
{
    return FToolbar->ChevronItem();
}

bool TTBToolbarView::IsMenuBar() const
{
    return FToolbar->GetMenuBar();
}

// A docked toolbar is as thick as the thickest bar of its row; a full-size one is as long as
// the row allows.
TPoint TTBToolbarView::LayoutStartSize() const
{
    TPoint size(0, 0);
    if (TTBDock* dock = FToolbar->Docked() ? FToolbar->GetCurrentDock() : nullptr) {
        const int thickness = dock->RowThickness(FToolbar->GetEffectiveDockRow(), FToolbar);
        (dock->Vertical() ? size.x : size.y) = thickness;
    }
    if (FToolbar->GetFullSize())
        (Orientation() == tbvoVertical ? size.y : size.x) = GetWrapLength();
    return size;
}
