#pragma once
// Entries painted off-screen for the painting tests: the eight dataset actions of a table window
// with their pictures, views of entries laid out without a window, and renderings of every entry
// in a chosen state on the background its toolbar or popup gives it.
#include "platform/dataset_actions/dataset_actions.h"
#include "platform/forms/bitmap.h"
#include "platform/forms/canvas.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/regions.h"
#include "platform/winapi/system_colors.h"
#include "toolbars/tb_image_list.h"
#include "toolbars/tb_item.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_skin.h"
#include "toolbars/tb_view.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The pictures of First, Prior, Next, Last, Insert, Delete, Post and Cancel, 16 by 16, on the
// list's transparent colour.
inline void DrawDataSetActionGlyphs(QImage& Strip)
{
    QPainter p(&Strip);
    p.fillRect(Strip.rect(), QColor(255, 0, 255));
    const QColor navy(0, 0, 128), green(0, 128, 0), red(192, 0, 0);
    auto triangle = [&](int Left, bool PointsLeft) {
        const QPoint tip(PointsLeft ? Left : Left + 5, 8);
        const int base = PointsLeft ? Left + 5 : Left;
        const QPoint points[] = {tip, QPoint(base, 3), QPoint(base, 13)};
        p.setPen(navy);
        p.setBrush(navy);
        p.drawPolygon(points, 3);
    };
    triangle(0 * 16 + 6, true);
    p.fillRect(0 * 16 + 3, 3, 2, 11, navy);
    triangle(1 * 16 + 5, true);
    triangle(2 * 16 + 5, false);
    triangle(3 * 16 + 4, false);
    p.fillRect(3 * 16 + 11, 3, 2, 11, navy);
    p.fillRect(4 * 16 + 3, 7, 10, 2, green);
    p.fillRect(4 * 16 + 7, 3, 2, 10, green);
    p.fillRect(5 * 16 + 3, 7, 10, 2, red);
    p.setPen(QPen(green, 2));
    p.drawPolyline(
        QPolygon({QPoint(6 * 16 + 3, 8), QPoint(6 * 16 + 6, 11), QPoint(6 * 16 + 12, 4)}));
    p.setPen(QPen(red, 2));
    p.drawLine(7 * 16 + 4, 4, 7 * 16 + 11, 11);
    p.drawLine(7 * 16 + 11, 4, 7 * 16 + 4, 11);
}

// How one entry is painted: the states PaintItem takes.
struct TBEntryState {
    bool Hot = false;
    bool Selected = false;
};

// The entries, their pictures and the look; a fixture holds one.
class TBPaintKit {
public:
    TBPaintKit()
    {
        Images = new TTBCustomImageList(&Owner);
        TBitmap strip;
        strip.SetSize(16 * 8, 16);
        DrawDataSetActionGlyphs(strip.Image());
        Images->AddMasked(&strip, clFuchsia);
        Root = new TTBRootItem(&Owner);
        Root->SetSubMenuImages(Images);
    }

    // Office XP from here on, as the archive program's skin gives it.
    void UseOfficeXP()
    {
        Skin = std::make_unique<TTBSkin>(nullptr);
        // A new default skin does not bring its image and popup backgrounds to the global skin,
        // which other tests may have changed.
        TBSkin()->SetImgBackStyle(tbimsDefault);
        TBSkin()->SetPopupStyle(tbpsDefault);
    }
    void UseWindowsXP()
    {
        UseOfficeXP();
        Skin->SetSkinType(tbsWindowsXP);
    }
    bool OfficeXP() const { return Skin != nullptr; }

    template <class TAction> TTBItem* AddActionItem(const QString& Caption, int ImageIndex)
    {
        auto* action = new TAction(&Owner);
        action->SetCaption(Caption);
        action->SetImageIndex(ImageIndex);
        Actions.push_back(action);
        auto* item = new TTBItem(&Owner);
        item->SetAction(action);
        Root->Add(item);
        return item;
    }
    // The toolbar of a table window: First, Prior, Next, Last, Insert, Delete, Post, Cancel.
    void AddDataSetActions()
    {
        AddActionItem<TDataSetFirst>(QStringLiteral("&First"), 0);
        AddActionItem<TDataSetPrior>(QStringLiteral("&Prior"), 1);
        AddActionItem<TDataSetNext>(QStringLiteral("&Next"), 2);
        AddActionItem<TDataSetLast>(QStringLiteral("&Last"), 3);
        AddActionItem<TDataSetInsert>(QStringLiteral("&Insert"), 4);
        AddActionItem<TDataSetDelete>(QStringLiteral("Удалить запись"), 5);
        AddActionItem<TDataSetPost>(QStringLiteral("Сохранить изменения"), 6);
        AddActionItem<TDataSetCancel>(QStringLiteral("&Cancel"), 7);
    }
    template <class TItem = TTBItem>
    TItem* AddItem(const QString& Caption, int ImageIndex = -1, TTBCustomItem* Parent = nullptr)
    {
        auto* item = new TItem(&Owner);
        item->SetCaption(Caption);
        item->SetImageIndex(ImageIndex);
        (Parent ? Parent : Root)->Add(item);
        return item;
    }

    void ClearEntries()
    {
        while (Root->Count() > 0)
            delete Root->Items(Root->Count() - 1);
    }

    // A view of the root's entries, laid out. Its entries take their actions' state, and dataset
    // actions without a dataset disable themselves: here they are all enabled.
    TTBView* MakeView(bool IsToolbar, TTBViewOrientation Orientation = tbvoHorizontal,
                      TWinControl* Window = nullptr)
    {
        auto* view = new TTBView(&Owner, false, false, IsToolbar, Window, Root, nullptr);
        view->SetOrientation(Orientation);
        view->LayOut();
        for (TCustomAction* action : Actions)
            action->SetEnabled(true);
        return view;
    }

    // The background the toolbar or popup window gives its entries.
    COLORREF Background(const TTBView* View) const
    {
        if (OfficeXP())
            return TBSkin()->GetColors()->CachedColor(View->IsToolbar() ? tcToolbar : tcPopup);
        return GetSysColor(View->IsToolbar() ? COLOR_BTNFACE : COLOR_MENU);
    }
    COLORREF RoleColor(TTBColorRole Role) const { return TBSkin()->GetColors()->CachedColor(Role); }

    // Every shown entry of the view painted in its state, Margin pixels of background around.
    QImage Render(TTBView* View, const std::function<TBEntryState(int)>& StateOf, int Margin = 2)
    {
        TRect all;
        for (int i = 0; i < View->ViewerCount(); ++i)
            if (View->Viewers(i)->Shown())
                UnionRect(&all, &all, &View->Viewers(i)->BoundsRect());
        QImage image(all.right + 2 * Margin, all.bottom + 2 * Margin, QImage::Format_RGB32);
        const COLORREF back = Background(View);
        image.fill(qRgb(GetRValue(back), GetGValue(back), GetBValue(back)));
        HDC dc = CreateImageDC(&image);
        {
            TCanvas canvas;
            canvas.SetHandle(dc);
            for (int i = 0; i < View->ViewerCount(); ++i) {
                TTBItemViewer* viewer = View->Viewers(i);
                if (!viewer->Shown())
                    continue;
                const TRect b = viewer->BoundsRect();
                const int saved = SaveDC(dc);
                OffsetViewportOrgEx(dc, b.left + Margin, b.top + Margin, nullptr);
                IntersectClipRect(dc, 0, 0, b.Width(), b.Height());
                SetBrushOrgEx(dc, (b.left + Margin) % 2, (b.top + Margin) % 2, nullptr);
                const TBEntryState state = StateOf(i);
                viewer->PaintItem(&canvas, TRect(0, 0, b.Width(), b.Height()),
                                  !viewer->ToolbarStyle(), state.Hot, state.Selected);
                RestoreDC(dc, saved);
            }
            canvas.SetHandle(nullptr);
        }
        DeleteDC(dc);
        return image;
    }
    QImage Render(TTBView* View, TBEntryState State = {})
    {
        return Render(View, [State](int) { return State; });
    }

    TComponent Owner{nullptr};
    TTBCustomImageList* Images;
    TTBRootItem* Root;
    std::vector<TCustomAction*> Actions;
    std::unique_ptr<TTBSkin> Skin;
};

class TBPaintTest : public ::testing::Test, protected TBPaintKit {};

// Pictures stacked top to bottom, Gap pixels of Fill between them, as wide as the widest.
inline QImage StackImages(const std::vector<QImage>& Parts, QColor Fill, int Gap = 4)
{
    int width = 0, height = 0;
    for (const QImage& part : Parts) {
        width = std::max(width, part.width());
        height += part.height() + Gap;
    }
    QImage stacked(width, std::max(height - Gap, 1), QImage::Format_RGB32);
    stacked.fill(Fill);
    QPainter p(&stacked);
    int y = 0;
    for (const QImage& part : Parts) {
        p.drawImage(0, y, part);
        y += part.height() + Gap;
    }
    return stacked;
}
