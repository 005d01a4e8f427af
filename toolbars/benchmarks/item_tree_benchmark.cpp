// The item tree against a tree of Qt menus and actions holding the same entries: 100 submenus of
// 100 entries each, every entry with a caption, a shortcut and a check. One case builds the tree
// with a listener on every submenu, checks every entry (a notice to its submenu's listener) and
// frees it, measuring the time (both sides build the same number of entries, so the ratio is the
// one per entry) and the heap per entry held; the other offers a key that no entry has, which our
// side answers by searching the tree, the peer by scanning the shortcuts of its actions. The tree
// owned by one form is also built with 10 and 30 submenus: its time per entry stays the same
// whatever the number of entries the form owns. Run by hand; the ratios of the medians (ours / Qt)
// follow the table.
#include "platform/forms/shortcuts.h"
#include "platform/winapi/messages.h"
#include "testing/benchmark_main.h"
#include "toolbars/tb_item.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QActionEvent>
#include <QMenu>
#include <chrono>
#include <memory>

namespace {

constexpr int Submenus = 100;
constexpr int EntriesPerSubmenu = 100;

constexpr int EntriesOf(int SubmenuCount)
{
    return SubmenuCount * (EntriesPerSubmenu + 1);
}

// Entry J's shortcut: Ctrl or Ctrl+Shift with a letter; the key offered is none of them.
WORD EntryKey(int J)
{
    return WORD('A' + J % 26);
}
bool EntryShifted(int J)
{
    return J / 26 % 2 != 0;
}
constexpr WORD MissingKey = VK_F12;

QString EntryCaption(int I, int J)
{
    return QStringLiteral("Entry %1.%2").arg(I).arg(J);
}

// Large blocks are mapped apart from the heap's arena: count both.
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// ---- ours

// Counts the notices of the submenus it listens to, as a view would take them.
struct NoticeCounter {
    int Notices = 0;
    void Changed(TTBCustomItem*, bool, TTBCustomItem*, int, TTBChangeKind) { ++Notices; }
};

// The entries belong to the tree (ItemOwner nullptr), as actions belong to their menu, or to one
// component, as the components of a form do.
struct OurTree {
    NoticeCounter Counter;
    std::unique_ptr<TTBRootItem> Root;

    explicit OurTree(int SubmenuCount, TComponent* ItemOwner = nullptr)
        : Root(std::make_unique<TTBRootItem>(ItemOwner))
    {
        const auto listener = TTBItemChangedProc::Of<&NoticeCounter::Changed>(&Counter);
        for (int i = 0; i < SubmenuCount; ++i) {
            auto* submenu = new TTBSubmenuItem(ItemOwner);
            submenu->SetCaption(QStringLiteral("Menu %1").arg(i));
            submenu->RegisterListener(listener);
            Root->Add(submenu);
            for (int j = 0; j < EntriesPerSubmenu; ++j) {
                auto* entry = new TTBItem(ItemOwner);
                entry->SetCaption(EntryCaption(i, j));
                entry->SetShortCut(ShortCut(EntryKey(j), EntryShifted(j)
                                                             ? TShiftState{ssCtrl, ssShift}
                                                             : TShiftState{ssCtrl}));
                submenu->Add(entry);
            }
        }
    }
    void CheckAll()
    {
        for (int i = 0; i < Root->Count(); ++i) {
            TTBCustomItem* submenu = Root->Items(i);
            for (int j = 0; j < submenu->Count(); ++j)
                submenu->Items(j)->SetChecked(true);
        }
    }
    bool OfferMissingKey() { return Root->DispatchShortCut(TMessage{WM_KEYDOWN, MissingKey, 0}); }
};

// Every insertion into a component's owned list and every removal from it is told to all the
// components it owns: with 10,100 entries on one form, that is quadratic.
struct FormHolder {
    std::unique_ptr<TComponent> Form = std::make_unique<TComponent>(nullptr);
};

struct OurFormOwnedTree : FormHolder, OurTree {
    explicit OurFormOwnedTree(int SubmenuCount) : OurTree(SubmenuCount, Form.get()) {}
};

// ---- Qt

// Counts what the menus it watches hear of their actions.
class ActionEventCounter : public QObject {
public:
    int Notices = 0;
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::ActionAdded:
        case QEvent::ActionChanged:
        case QEvent::ActionRemoved:
            ++Notices;
            break;
        default:
            break;
        }
        return QObject::eventFilter(Watched, Event);
    }
};

struct PeerTree {
    ActionEventCounter Counter;
    std::unique_ptr<QMenu> Root = std::make_unique<QMenu>();

    explicit PeerTree(int SubmenuCount)
    {
        for (int i = 0; i < SubmenuCount; ++i) {
            auto* submenu = new QMenu(QStringLiteral("Menu %1").arg(i), Root.get());
            submenu->installEventFilter(&Counter);
            Root->addMenu(submenu);
            for (int j = 0; j < EntriesPerSubmenu; ++j) {
                auto* entry = new QAction(EntryCaption(i, j), submenu);
                entry->setShortcut(QKeyCombination(
                    EntryShifted(j) ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier,
                    Qt::Key(Qt::Key_A + EntryKey(j) - 'A')));
                entry->setCheckable(true);
                submenu->addAction(entry);
            }
        }
    }
    void CheckAll()
    {
        for (QAction* submenu : Root->actions())
            for (QAction* entry : submenu->menu()->actions())
                entry->setChecked(true);
    }
    bool OfferMissingKey() { return Find(Root.get(), QKeySequence(Qt::Key_F12)) != nullptr; }

    static QAction* Find(QMenu* Menu, const QKeySequence& Key)
    {
        for (QAction* action : Menu->actions()) {
            if (action->shortcut() == Key)
                return action;
            if (QMenu* submenu = action->menu())
                if (QAction* found = Find(submenu, Key))
                    return found;
        }
        return nullptr;
    }
};

// ---- the cases

// The argument: the number of submenus.
template <class Tree> void BuildNotifyFree(benchmark::State& State)
{
    const int submenus = int(State.range(0));
    const int entries = EntriesOf(submenus);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : State) {
        const size_t before = HeapInUse();
        auto tree = std::make_unique<Tree>(submenus);
        tree->CheckAll();
        const size_t held = HeapInUse() - before;
        if (tree->Counter.Notices < entries)
            State.SkipWithError("the listeners missed notices");
        tree.reset();
        State.counters["bytes/entry"] = double(held) / entries;
    }
    const std::chrono::duration<double, std::micro> elapsed =
        std::chrono::steady_clock::now() - start;
    State.counters["us/entry"] = elapsed.count() / double(State.iterations()) / entries;
}

template <class Tree> void OfferMissingShortCut(benchmark::State& State)
{
    Tree tree(Submenus);
    for (auto _ : State)
        if (tree.OfferMissingKey())
            State.SkipWithError("a key no entry has was found");
}

BENCHMARK_TEMPLATE(BuildNotifyFree, OurTree)
    ->Name("OurBuildNotifyFree")
    ->ArgsProduct({BenchmarkSizes({10, 30, Submenus})})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildNotifyFree, PeerTree)
    ->Name("PeerBuildNotifyFree")
    ->ArgsProduct({BenchmarkSizes({10, 30, Submenus})})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BuildNotifyFree, OurFormOwnedTree)
    ->Name("OurFormOwnedBuildNotifyFree")
    ->ArgsProduct({BenchmarkSizes({10, 30, Submenus})})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(OfferMissingShortCut, OurTree)
    ->Name("OurOfferMissingShortCut")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(OfferMissingShortCut, PeerTree)
    ->Name("PeerOfferMissingShortCut")
    ->Unit(benchmark::kMicrosecond);

LT_MEDIAN_RATIO("build, check and free 100 x 100 entries", "OurBuildNotifyFree/100",
                "PeerBuildNotifyFree/100");
LT_MEDIAN_RATIO("the same, every entry owned by one form", "OurFormOwnedBuildNotifyFree/100",
                "PeerBuildNotifyFree/100");
LT_MEDIAN_RATIO("the same, 10 x 100 entries owned by one form", "OurFormOwnedBuildNotifyFree/10",
                "PeerBuildNotifyFree/10");
LT_MEDIAN_RATIO("the same, 30 x 100 entries owned by one form", "OurFormOwnedBuildNotifyFree/30",
                "PeerBuildNotifyFree/30");
LT_MEDIAN_RATIO("form-owned time per entry, 10,100 entries / 1,010",
                "OurFormOwnedBuildNotifyFree/100", "OurFormOwnedBuildNotifyFree/10", "us/entry");
LT_MEDIAN_RATIO("heap per entry while held", "OurBuildNotifyFree/100", "PeerBuildNotifyFree/100",
                "bytes/entry");
LT_MEDIAN_RATIO("offer a key no entry of 100 x 100 has", "OurOfferMissingShortCut",
                "PeerOfferMissingShortCut");

} // namespace
