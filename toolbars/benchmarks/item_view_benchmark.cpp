// Views of entries against Qt's toolbar and menu holding the same actions: a toolbar of 40 entries
// with images and a popup of 30 lines with images and shortcuts, in the Office XP look. One case
// makes the view over entries that exist, lays it out and paints it into an image (the peer makes
// a QToolBar or QMenu over actions that exist, lays it out and renders it), and gives the heap
// held per entry; the other changes one caption and lays out and paints again. Run by hand; the
// ratios of the medians (ours / Qt) follow the table.
#include "platform/forms/bitmap.h"
#include "platform/forms/canvas.h"
#include "platform/forms/shortcuts.h"
#include "platform/winapi/gdi.h"
#include "testing/benchmark_main.h"
#include "toolbars/tb_image_list.h"
#include "toolbars/tb_item.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_skin.h"
#include "toolbars/tb_view.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <memory>
#include <vector>

namespace {

constexpr int ToolbarEntries = 40;
constexpr int PopupLines = 30;

// Large blocks are mapped apart from the heap's arena: count both.
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Entry I's picture: a frame and a bar in a colour of its own, on the transparent colour.
QImage Glyphs(int Count)
{
    QImage strip(16 * Count, 16, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));
    QPainter p(&strip);
    for (int i = 0; i < Count; ++i) {
        const QColor ink = QColor::fromHsv(i * 360 / Count, 200, 160);
        p.setPen(ink);
        p.drawRect(i * 16 + 2, 2, 11, 11);
        p.fillRect(i * 16 + 5, 5 + i % 6, 6, 2, ink);
    }
    return strip;
}

QString Caption(int I)
{
    return QStringLiteral("&Entry %1").arg(I);
}

TShortCut EntryShortCut(int I)
{
    return ShortCut(WORD('A' + I % 26), I < 26 ? TShiftState{ssCtrl} : TShiftState{ssCtrl, ssAlt});
}

QKeySequence PeerShortCut(int I)
{
    const Qt::KeyboardModifiers modifiers =
        I < 26 ? Qt::ControlModifier : Qt::ControlModifier | Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(Qt::Key_A + I % 26)));
}

// The archive program's look.
void UseOfficeXP()
{
    static TTBSkin* skin = new TTBSkin(nullptr);
    (void)skin;
}

// ---- ours

struct OurEntries {
    TComponent Owner{nullptr};
    TTBCustomImageList* Images = new TTBCustomImageList(&Owner);
    TTBRootItem* Root = new TTBRootItem(&Owner);
    bool Toolbar;

    OurEntries(int Count, bool AToolbar) : Toolbar(AToolbar)
    {
        UseOfficeXP();
        TBitmap strip;
        strip.SetSize(16 * Count, 16);
        strip.Image() = Glyphs(Count);
        Images->AddMasked(&strip, clFuchsia);
        Root->SetSubMenuImages(Images);
        for (int i = 0; i < Count; ++i) {
            auto* item = new TTBItem(&Owner);
            item->SetCaption(Caption(i));
            item->SetImageIndex(i);
            if (!Toolbar)
                item->SetShortCut(EntryShortCut(i));
            Root->Add(item);
        }
    }
    std::unique_ptr<TTBView> MakeView()
    {
        auto view =
            std::make_unique<TTBView>(nullptr, false, false, Toolbar, nullptr, Root, nullptr);
        view->LayOut();
        return view;
    }
    int Count() const { return Root->Count(); }
    void ChangeCaption(const QString& Text) { Root->Items(7)->SetCaption(Text); }
    // The change told the view to lay out again; it does so now, as the window's next paint would.
    static void Relayout(TTBView* View) { View->ValidateLayout(); }
    // Every entry painted onto the background, as the window's paint does it.
    static void Paint(TTBView* View, QImage& Target)
    {
        TRect all;
        for (int i = 0; i < View->ViewerCount(); ++i)
            UnionRect(&all, &all, &View->Viewers(i)->BoundsRect());
        if (Target.width() != all.right || Target.height() != all.bottom)
            Target = QImage(all.right, all.bottom, QImage::Format_RGB32);
        Target.fill(QColor(246, 246, 246));
        HDC dc = CreateImageDC(&Target);
        {
            TCanvas canvas;
            canvas.SetHandle(dc);
            View->PaintAll(&canvas);
            canvas.SetHandle(nullptr);
        }
        DeleteDC(dc);
    }
};

struct OurToolbar : OurEntries {
    OurToolbar() : OurEntries(ToolbarEntries, true) {}
};
struct OurPopup : OurEntries {
    OurPopup() : OurEntries(PopupLines, false) {}
};

// ---- Qt

struct PeerEntries {
    std::vector<std::unique_ptr<QAction>> Actions;

    explicit PeerEntries(int Count, bool Shortcuts)
    {
        const QImage strip = Glyphs(Count);
        for (int i = 0; i < Count; ++i) {
            QImage glyph = strip.copy(i * 16, 0, 16, 16).convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    if (glyph.pixel(x, y) == qRgb(255, 0, 255))
                        glyph.setPixel(x, y, 0);
            auto action = std::make_unique<QAction>(QIcon(QPixmap::fromImage(glyph)), Caption(i));
            if (Shortcuts)
                action->setShortcut(PeerShortCut(i));
            Actions.push_back(std::move(action));
        }
    }
    template <class TWidget> std::unique_ptr<TWidget> Fill(std::unique_ptr<TWidget> Widget)
    {
        for (const auto& action : Actions)
            Widget->addAction(action.get());
        Relayout(Widget.get());
        return Widget;
    }
    int Count() const { return int(Actions.size()); }
    void ChangeCaption(const QString& Text) { Actions[7]->setText(Text); }
    // Its whole size: adjusting would keep it within the screen, and a toolbar would put the
    // entries beyond into its extension menu unpainted.
    static void Relayout(QWidget* Widget) { Widget->resize(Widget->sizeHint()); }
    static void Paint(QWidget* Widget, QImage& Target)
    {
        if (Target.size() != Widget->size())
            Target = QImage(Widget->size(), QImage::Format_RGB32);
        Widget->render(&Target);
    }
};

struct PeerToolbar : PeerEntries {
    PeerToolbar() : PeerEntries(ToolbarEntries, false) {}
    std::unique_ptr<QToolBar> MakeView()
    {
        auto bar = std::make_unique<QToolBar>();
        bar->setIconSize(QSize(16, 16));
        return Fill(std::move(bar));
    }
};
struct PeerPopup : PeerEntries {
    PeerPopup() : PeerEntries(PopupLines, true) {}
    std::unique_ptr<QMenu> MakeView() { return Fill(std::make_unique<QMenu>()); }
};

// ---- the cases

template <class TEntries> void FirstLayOutAndPaint(benchmark::State& State)
{
    TEntries entries;
    QImage target;
    for (auto _ : State) {
        const size_t before = HeapInUse();
        auto view = entries.MakeView();
        State.counters["bytes/entry"] = double(HeapInUse() - before) / entries.Count();
        TEntries::Paint(view.get(), target);
    }
}

// One caption grows and shrinks again in turn, so that every iteration changes it.
template <class TEntries> void CaptionChange(benchmark::State& State)
{
    TEntries entries;
    auto view = entries.MakeView();
    QImage target;
    bool longer = false;
    for (auto _ : State) {
        longer = !longer;
        entries.ChangeCaption(longer ? QStringLiteral("&Entry 7, a longer caption") : Caption(7));
        TEntries::Relayout(view.get());
        TEntries::Paint(view.get(), target);
    }
}

BENCHMARK_TEMPLATE(FirstLayOutAndPaint, OurToolbar)
    ->Name("OurToolbarFirstLayOutAndPaint")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(FirstLayOutAndPaint, PeerToolbar)
    ->Name("PeerToolbarFirstLayOutAndPaint")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(FirstLayOutAndPaint, OurPopup)
    ->Name("OurPopupFirstLayOutAndPaint")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(FirstLayOutAndPaint, PeerPopup)
    ->Name("PeerPopupFirstLayOutAndPaint")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(CaptionChange, OurToolbar)
    ->Name("OurToolbarCaptionChange")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(CaptionChange, PeerToolbar)
    ->Name("PeerToolbarCaptionChange")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(CaptionChange, OurPopup)
    ->Name("OurPopupCaptionChange")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(CaptionChange, PeerPopup)
    ->Name("PeerPopupCaptionChange")
    ->Unit(benchmark::kMicrosecond);

LT_MEDIAN_RATIO("40-entry toolbar: first layout and paint", "OurToolbarFirstLayOutAndPaint",
                "PeerToolbarFirstLayOutAndPaint");
LT_MEDIAN_RATIO("30-line popup: first layout and paint", "OurPopupFirstLayOutAndPaint",
                "PeerPopupFirstLayOutAndPaint");
LT_MEDIAN_RATIO("40-entry toolbar: one caption changed, layout and paint",
                "OurToolbarCaptionChange", "PeerToolbarCaptionChange");
LT_MEDIAN_RATIO("30-line popup: one caption changed, layout and paint", "OurPopupCaptionChange",
                "PeerPopupCaptionChange");
LT_MEDIAN_RATIO("40-entry toolbar: heap per entry (viewer)", "OurToolbarFirstLayOutAndPaint",
                "PeerToolbarFirstLayOutAndPaint", "bytes/entry");
LT_MEDIAN_RATIO("30-line popup: heap per entry (viewer)", "OurPopupFirstLayOutAndPaint",
                "PeerPopupFirstLayOutAndPaint", "bytes/entry");

} // namespace
