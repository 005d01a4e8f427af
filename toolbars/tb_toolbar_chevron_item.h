#pragma once
// The chevron at a toolbar's end: an entry whose popup shows the entries that did not fit.
#include "toolbars/tb_item.h"
#include "toolbars/tb_item_viewer.h"

class TTBCustomToolbar;

class TTBChevronItem : public TTBCustomItem {
    LT_DECLARE_CLASS(TTBChevronItem)
public:
    // AOwner is the toolbar the chevron belongs to.
    explicit TTBChevronItem(TTBCustomToolbar* AOwner);

    TTBView* ChevronOwnerView() const override;
    std::unique_ptr<TTBItemViewer> CreateViewer(TTBView* View) override;

private:
    TTBCustomToolbar* FToolbar;
};

// Paints the chevron: two small arrows along the toolbar's main axis.
class TTBChevronItemViewer : public TTBItemViewer {
public:
    using TTBItemViewer::TTBItemViewer;
    void PaintItem(TCanvas* Canvas, const TRect& ClientAreaRect, bool IsMenuItem, bool IsHot,
                   bool IsSelected) override;
};
