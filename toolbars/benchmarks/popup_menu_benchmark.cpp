// Opening a 20-line submenu with shadows in the Office XP look, from the press on its toolbar
// entry to its first complete paint (the shadows shown, each with its picture of the screen),
// against QMenu::popup over the same actions and its first paint. The submenu is closed again
// outside the timing. Also the heap held by an open popup (its window, view, viewers and shadow
// windows with their pictures) against the open QMenu's. Run by hand; the ratios of the medians
// (ours / Qt) follow the table.
#include "platform/forms/application.h"
#include "platform/forms/custom_control.h"
#include "platform/forms/form.h"
#include "platform/forms/shortcuts.h"
#include "testing/benchmark_main.h"
#include "toolbars/tb_item.h"
#include "toolbars/tb_popup_window.h"
#include "toolbars/tb_skin.h"
#include "toolbars/tb_view.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <memory>

namespace {

constexpr int SubmenuLines = 20;

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

QString LineCaption(int I)
{
    return QStringLiteral("&Line %1 of the submenu").arg(I);
}

TShortCut LineShortCut(int I)
{
    return ShortCut(WORD('A' + I % 26), TShiftState{ssCtrl});
}

// A menu bar's view: the submenu opens below its entry, joined to it.
class TBenchmarkBarView : public TTBView {
public:
    using TTBView::TTBView;
    bool IsToolbarView() const override { return true; }
};

class OurSubmenu {
public:
    OurSubmenu()
    {
        Skin->SetSkinType(tbsOfficeXP);
        Skin->SetOptions(TTBOptions{tboShadow});
        Form->SetBounds(20, 20, 400, 300);
        auto* bar = new TCustomControl(Form);
        bar->SetBounds(0, 0, 400, 24);
        bar->SetParent(Form);
        auto* root = new TTBRootItem(Form);
        auto* sub = new TTBSubmenuItem(Form);
        sub->SetCaption(QStringLiteral("&File"));
        root->Add(sub);
        for (int i = 0; i < SubmenuLines; ++i) {
            auto* line = new TTBItem(Form);
            line->SetCaption(LineCaption(i));
            line->SetShortCut(LineShortCut(i));
            sub->Add(line);
        }
        Form->Show();
        Bar = new TBenchmarkBarView(Form, false, false, true, bar, root, nullptr);
        Bar->ValidateLayout();
        Bar->SetSelected(Bar->Viewers(0));
        Application->ProcessMessages();
    }
    ~OurSubmenu() { Form->FreeForm(); }

    void Open()
    {
        Bar->OpenSelectedPopup(false);
        // The paint, then the shadows that the paint asked for.
        Application->ProcessMessages();
    }
    void Close()
    {
        Bar->ClosePopups();
        Application->ProcessMessages();
    }

private:
    std::unique_ptr<TTBSkin> Skin = std::make_unique<TTBSkin>(nullptr);
    TForm* Form = new TForm(nullptr);
    TBenchmarkBarView* Bar = nullptr;
};

class PeerSubmenu {
public:
    PeerSubmenu()
    {
        for (int i = 0; i < SubmenuLines; ++i)
            Menu.addAction(LineCaption(i))->setShortcut(QKeySequence(Qt::CTRL | ('A' + i % 26)));
    }

    void Open()
    {
        Menu.popup(QPoint(20, 44));
        QCoreApplication::processEvents();
    }
    void Close()
    {
        Menu.hide();
        QCoreApplication::processEvents();
    }

private:
    QMenu Menu;
};

template <class TSubmenu> void PressToFirstPaint(benchmark::State& State)
{
    TSubmenu submenu;
    for (auto _ : State) {
        const size_t before = HeapInUse();
        submenu.Open();
        State.PauseTiming();
        State.counters["bytes/popup"] = double(HeapInUse() - before);
        submenu.Close();
        State.ResumeTiming();
    }
}

BENCHMARK_TEMPLATE(PressToFirstPaint, OurSubmenu)
    ->Name("OurSubmenuPressToFirstPaint")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(PressToFirstPaint, PeerSubmenu)
    ->Name("PeerSubmenuPressToFirstPaint")
    ->Unit(benchmark::kMicrosecond);

LT_MEDIAN_RATIO("20-line submenu with shadows: press to first paint", "OurSubmenuPressToFirstPaint",
                "PeerSubmenuPressToFirstPaint");
LT_MEDIAN_RATIO("20-line submenu: heap held while open", "OurSubmenuPressToFirstPaint",
                "PeerSubmenuPressToFirstPaint", "bytes/popup");

} // namespace
