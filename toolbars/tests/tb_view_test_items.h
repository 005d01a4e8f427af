#pragma once
// Items and views for the tests of views: entries of a fixed size (a fake measurer), an inline
// group, a view with a chevron, and the viewers' places as text.
#include "platform/forms/custom_control.h"
#include "platform/winapi/handles.h"
#include "testing/forms_fixture.h"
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

// A window that opens a view of its item's children as the item's popup, and says when it is
// freed.
class TPopupTestWindow : public TCustomControl {
public:
    explicit TPopupTestWindow(bool* AFreed) : TCustomControl(nullptr), Freed(AFreed) {}
    ~TPopupTestWindow() override
    {
        if (Freed)
            *Freed = true;
    }
    bool* Freed;
};

// A submenu entry whose popup is a plain window with a view of the entry's children.
class TPopupTestItem : public TTBCustomItem {
public:
    explicit TPopupTestItem(TComponent* AOwner) : TTBCustomItem(AOwner)
    {
        FItemStyle |= ikHasSubmenu;
    }
    TTBView* CreatePopup(TTBView* ParentView, TTBItemViewer*, bool, bool, bool, const TPoint*,
                         int) override
    {
        if (WindowFreed)
            *WindowFreed = false;
        auto* window = new TPopupTestWindow(WindowFreed);
        auto* view = new TTBView(window, false, false, false, window, this, ParentView);
        view->ValidateLayout();
        return view;
    }
    // Outside the item: the window may outlive it.
    bool* WindowFreed = nullptr;
};

// A shown window of type W on a form, and a view in it of a root's entries.
template <class W> class ViewWindowTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        Window = new W(Form.get());
        Window->SetBounds(10, 10, 200, 40);
        Window->SetParent(Form.get());
        Root = new TTBRootItem(&Owner);
    }
    void TearDown() override
    {
        View.reset();
        ShownFormTest::TearDown();
    }

    // A 20x22 entry.
    TSizedTestItem* Add(const QString& Name,
                        uint16_t Style = ikSelectable | ikRepaintOnSelect | ikRepaintOnHeldMouse)
    {
        auto* item = new TSizedTestItem(&Owner, 20, 22);
        item->SetName(Name);
        item->SetItemStyle(Style);
        Root->Add(item);
        return item;
    }
    template <class V = TTBView> void MakeView(bool Toolbar = true)
    {
        View.reset(new V(nullptr, false, false, Toolbar, Window, Root, nullptr));
        View->ValidateLayout();
        Pump();
    }
    // What the window has to paint, in client coordinates; empty when nothing.
    TRect Invalid() const
    {
        TRect rect;
        GetUpdateRect(Window->Handle(), &rect, FALSE);
        return rect;
    }

    TComponent Owner{nullptr};
    W* Window = nullptr;
    TTBRootItem* Root = nullptr;
    TViewPtr<> View;
};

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
