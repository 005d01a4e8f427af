#pragma once
// Items and views for the tests of views: entries of a fixed size (a fake measurer), an inline
// group, a view with a chevron, and the viewers' places as text.
#include "toolbars/tb_item.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_view.h"

#include <QStringList>
#include <memory>

// An entry that measures as the size it is given, whatever its caption and font.
class TSizedTestItem : public TTBCustomItem {
public:
    TSizedTestItem(TComponent* AOwner, int AWidth, int AHeight)
        : TTBCustomItem(AOwner), Width(AWidth), Height(AHeight)
    {
    }
    std::unique_ptr<TTBItemViewer> CreateViewer(TTBView* View) override;
    // Takes the item style bits that only constructors set.
    void SetItemStyle(uint16_t Style) { FItemStyle = Style; }

    int Width;
    int Height;
    // Where the viewer writes "name" (or "name selected", "name hot") at each paint.
    QStringList* PaintLog = nullptr;
};

class TSizedTestViewer : public TTBItemViewer {
public:
    using TTBItemViewer::TTBItemViewer;
    void MeasureSize(TCanvas*, int& AWidth, int& AHeight) override
    {
        AWidth = static_cast<TSizedTestItem*>(Item())->Width;
        AHeight = static_cast<TSizedTestItem*>(Item())->Height;
    }
    void PaintItem(TCanvas*, const TRect&, bool, bool IsHot, bool IsSelected) override
    {
        if (QStringList* log = static_cast<TSizedTestItem*>(Item())->PaintLog)
            *log << Item()->GetName() + (IsSelected ? QStringLiteral(" selected") : QString()) +
                        (IsHot ? QStringLiteral(" hot") : QString());
    }
};

inline std::unique_ptr<TTBItemViewer> TSizedTestItem::CreateViewer(TTBView* View)
{
    return std::make_unique<TSizedTestViewer>(View, this);
}

// An item whose children its parent's views show in its place.
class TInlineGroupTestItem : public TTBCustomItem {
public:
    explicit TInlineGroupTestItem(TComponent* AOwner) : TTBCustomItem(AOwner)
    {
        FItemStyle |= ikInlineGroup;
    }
};

// A view with a chevron, as a toolbar's view has. The base constructor cannot see the chevron (a
// derived class is not yet built there), so the viewers are made again once it can.
class TChevronTestView : public TTBView {
public:
    TChevronTestView(TTBCustomItem* Root, TTBCustomItem* AChevron, bool UsePriorityList,
                     TWinControl* AWindow = nullptr)
        : TTBView(nullptr, UsePriorityList, false, true, AWindow, Root, nullptr), Chevron(AChevron)
    {
        RecreateViewers();
    }
    TTBCustomItem* ChevronItem() const override { return Chevron; }

    TTBCustomItem* Chevron;
};

// Counts the layouts a view runs.
class TCountingTestView : public TTBView {
public:
    using TTBView::TTBView;
    void LayOut() override
    {
        ++Layouts;
        TTBView::LayOut();
    }
    int Layouts = 0;
};

struct TViewFreer {
    void operator()(TTBView* View) const { View->Free(); }
};
template <class V = TTBView> using TViewPtr = std::unique_ptr<V, TViewFreer>;

// The committed places, "left,top,width,height" per viewer, "-" for one not shown.
inline QString ViewerPlaces(const TTBView& View)
{
    QStringList places;
    for (int i = 0; i < View.ViewerCount(); ++i) {
        const TTBItemViewer* viewer = View.Viewers(i);
        const TRect& r = viewer->BoundsRect();
        places << (viewer->Shown() ? QStringLiteral("%1,%2,%3,%4")
                                         .arg(r.left)
                                         .arg(r.top)
                                         .arg(r.Width())
                                         .arg(r.Height())
                                   : QStringLiteral("-"));
    }
    return places.join(QLatin1Char(' '));
}

// The names of the items of the viewers, in array order.
inline QString ViewerNames(const TTBView& View)
{
    QStringList names;
    for (int i = 0; i < View.ViewerCount(); ++i)
        names << View.Viewers(i)->Item()->GetName();
    return names.join(QLatin1Char(' '));
}
