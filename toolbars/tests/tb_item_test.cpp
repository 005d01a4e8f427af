/*
 * Pins how toolbar entries behave as a tree: adding, moving and freeing them, notices to
 * listeners, inherited options, checked groups, links, image lists, wrapped controls, actions,
 * form streaming and shortcut dispatch. The tests build their trees from one fixture, whose owner
 * frees what is left at the end. A log registered on an item turns its notices into lines of text,
 * so order and content are compared as string lists. The shortcut tests keep a similar list,
 * filled by the entries' click and popup handlers, to show the path a key takes.
 */
#include "platform/forms/application.h"
#include "platform/forms/image_list.h"
#include "platform/rtl/type_registry.h"
#include "testing/application_errors.h"
#include "testing/forms_fixture.h"
#include "testing/published_properties.h"
#include "testing/qstring_print.h"
#include "toolbars/tb_consts.h"
#include "toolbars/tb_control_item.h"
#include "toolbars/tb_item.h"
#include "toolbars/tb_item_containers.h"
#include "toolbars/tb_skin.h"

#include <gtest/gtest.h>

namespace {

// Writes down every notice an item gives, as "kind child index" lines.
class TNoticeLog {
public:
    // The item must outlive the log, or Leave must be called before the item goes, because the
    // destructor unregisters through the stored pointer.
    explicit TNoticeLog(TTBCustomItem* Item) : FItem(Item)
    {
        Item->RegisterListener(TTBItemChangedProc::Of<&TNoticeLog::Changed>(this));
    }
    ~TNoticeLog() { Leave(); }
    // May be called more than once: the pointer is cleared, so the destructor does nothing after
    // an early Leave.
    void Leave()
    {
        if (FItem)
            FItem->UnregisterListener(TTBItemChangedProc::Of<&TNoticeLog::Changed>(this));
        FItem = nullptr;
    }

    void Changed(TTBCustomItem* Origin, bool Relayed, TTBCustomItem* Child, int Index,
                 TTBChangeKind Kind)
    {
        (void)Origin;
        (void)Relayed;
        // The line starts with the number of the kind. In the tests below 0 is an insertion, 1 a
        // removal, 3 and 4 enclose an update, 5 is a change that keeps the size and 6 one that may
        // alter the layout.
        QString line = QString::number(int(Kind));
        if (Child)
            line += QLatin1Char(' ') + Child->GetName() + QLatin1Char(' ') + QString::number(Index);
        // Where the child stands while it is being removed.
        if (Kind == ckRemoving && Child)
            line += QStringLiteral(" at %1").arg(FItem->IndexOf(Child));
        Lines.append(line);
        // Runs after the line is stored, so a callback can look at Lines to decide when to act. It
        // may throw or make the log leave, and an exception goes on into the item that gave the
        // notice.
        if (OnChanged)
            OnChanged();
    }

    QStringList Lines;
    std::function<void()> OnChanged;

private:
    // Not owned; null once the log has left.
    TTBCustomItem* FItem;
};

struct ItemTreeTest : ::testing::Test {
    // Frees the items still alive when the fixture goes. The logs are locals of the test bodies,
    // so they have unregistered by then.
    TComponent Owner{nullptr};

    TTBCustomItem* NewItem(const QString& Name, TTBCustomItem* Parent = nullptr)
    {
        auto* item = new TTBItem(&Owner);
        // Named before it is added, so that the insertion notice already shows the name.
        item->SetName(Name);
        if (Parent)
            Parent->Add(item);
        return item;
    }
    static QStringList Names(TTBCustomItem* Item)
    {
        QStringList names;
        for (int i = 0; i < Item->Count(); ++i)
            names << Item->Items(i)->GetName();
        return names;
    }
};

// Returns the message of an item error, or an empty string if nothing was raised. Exceptions of
// other types pass through and fail the test.
QString ErrorOf(const std::function<void()>& Code)
{
    try {
        Code();
    } catch (const ETBItemError& E) {
        return E.Message();
    }
    return {};
}

TEST_F(ItemTreeTest, BadIndicesAndDoubleInsertionRaiseAndChangeNothing)
{
    TTBCustomItem* root = NewItem("Root");
    NewItem("A", root);
    NewItem("B", root);
    TTBCustomItem* loose = NewItem("Loose");
    const QString range = SItemIndexOutOfRange.ToString();
    struct Case {
        const char* Label;
        std::function<void()> Code;
        QString Error;
    };
    // Root has two children, so an insertion may go to 0, 1 or 2, while reading, deleting and
    // moving accept 0 and 1. The cases lie just outside these ranges.
    const Case cases[] = {
        {"insert at Count + 1", [&] { root->Insert(3, loose); }, range},
        {"insert below 0", [&] { root->Insert(-1, loose); }, range},
        {"insert a child again", [&] { root->Insert(0, root->Items(1)); },
         SItemAlreadyInserted.ToString()},
        {"item at Count", [&] { root->Items(2); }, range},
        {"delete at Count", [&] { root->Delete(2); }, range},
        {"move to Count", [&] { root->Move(0, 2); }, range},
        {"move from Count", [&] { root->Move(2, 0); }, range},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf(c.Code), c.Error) << c.Label;
        // The cases share one tree, so it is checked after each: a call that changed something
        // before raising would show here and upset the next case.
        EXPECT_EQ(Names(root), QStringList({"A", "B"})) << c.Label;
        EXPECT_EQ(loose->Parent(), nullptr) << c.Label;
    }
    root->Insert(2, loose);
    EXPECT_EQ(Names(root), QStringList({"A", "B", "Loose"}));
}

TEST_F(ItemTreeTest, NoticesComeInOrderAndRemovalFindsTheChildInPlace)
{
    TTBCustomItem* root = NewItem("Root");
    TTBCustomItem* a = NewItem("A", root);
    NewItem("B", root);
    TNoticeLog log(root);

    // B moves from 1 to 2 to make room. The insertion notice stands between the start and the end
    // of an update.
    root->Insert(1, NewItem("C"));
    EXPECT_EQ(log.Lines, QStringList({"3", "0 C 1", "4"}));
    log.Lines.clear();
    root->Move(1, 1);
    EXPECT_TRUE(log.Lines.isEmpty());
    // The order is A, C, B before this. A move is a removal and an insertion inside one update,
    // and the insertion opens an update of its own, hence the two 3s and two 4s. The target index
    // counts after the removal: with C and B left, 2 is the end.
    root->Move(0, 2);
    EXPECT_EQ(log.Lines, QStringList({"3", "1 A 0 at 0", "3", "0 A 2", "4", "4"}));
    EXPECT_EQ(Names(root), QStringList({"C", "B", "A"}));
    log.Lines.clear();
    root->Remove(a);
    // The index still finds A at 2 while the notice is given, so a listener can look up its place.
    // A plain removal is not enclosed in an update.
    EXPECT_EQ(log.Lines, QStringList({"1 A 2 at 2"}));
    root->Remove(a); // not a child any more: nothing
    EXPECT_EQ(log.Lines.size(), 1);
}

TEST_F(ItemTreeTest, EndUpdateFollowsAFailedInsertion)
{
    TTBCustomItem* root = NewItem("Root");
    TNoticeLog log(root);
    // Fails on the insertion notice alone. The closing 4 must come all the same, or views that
    // wait for the end of the update would stay frozen.
    log.OnChanged = [&log] {
        if (log.Lines.last().startsWith(QLatin1String("0 ")))
            throw Exception(QStringLiteral("view failed"));
    };
    EXPECT_THROW(root->Add(NewItem("A")), Exception);
    EXPECT_EQ(log.Lines, QStringList({"3", "0 A 0", "4"}));
}

TEST_F(ItemTreeTest, AListenerMayLeaveWhileItIsTold)
{
    TTBCustomItem* root = NewItem("Root");
    TNoticeLog first(root), second(root), third(root);
    // Leaves at the first notice, the 3 that opens the update, and hears no more. The third
    // listener stands behind it in the list and must still get that 3, so a removal during the
    // walk may not skip anyone.
    second.OnChanged = [&second] { second.Leave(); };
    root->Add(NewItem("A"));
    EXPECT_EQ(first.Lines, QStringList({"3", "0 A 0", "4"}));
    EXPECT_EQ(second.Lines, QStringList({"3"}));
    EXPECT_EQ(third.Lines, QStringList({"3", "0 A 0", "4"}));
}

TEST_F(ItemTreeTest, ARegisteredListenerLeavesAfterAsManyUnregistrations)
{
    TTBCustomItem* root = NewItem("Root");
    TNoticeLog log(root);
    const auto proc = TTBItemChangedProc::Of<&TNoticeLog::Changed>(&log);
    // The log registered itself when it was made, so this is the second registration, and taking
    // one back must leave the other. Adding A then gives three lines: 3, the insertion and 4.
    root->RegisterListener(proc);
    root->UnregisterListener(proc);
    NewItem("A", root);
    EXPECT_EQ(log.Lines.size(), 3); // still registered once, told once
}

TEST_F(ItemTreeTest, FreeingAParentFreesItsChildrenLastFirstWithNotices)
{
    TTBCustomItem* root = NewItem("Root");
    TTBCustomItem* menu = NewItem("Menu", root);
    NewItem("A", menu);
    NewItem("B", menu);
    TNoticeLog rootLog(root), menuLog(menu);
    // The second line is the removal of A, the last child. Leaving at that point keeps the log's
    // destructor from reaching for a menu that is already freed.
    menuLog.OnChanged = [&menuLog] {
        if (menuLog.Lines.size() == 2)
            menuLog.Leave(); // the menu's listeners go with it
    };
    menu->Free();
    EXPECT_EQ(menuLog.Lines, QStringList({"1 B 1 at 1", "1 A 0 at 0"}));
    // The root's listeners hear of the menu's own removal, not of the removals below it.
    EXPECT_EQ(rootLog.Lines, QStringList({"1 Menu 0 at 0"}));
    EXPECT_EQ(root->Count(), 0);
    // The one component left is Root: the menu took A and B with it.
    EXPECT_EQ(Owner.GetComponentCount(), 1);
}

TEST_F(ItemTreeTest, ResolvedOptionsFollowTheParentUnlessMaskedOrCut)
{
    TTBCustomItem* root = NewItem("Root");
    TTBCustomItem* menu = NewItem("Menu", root);
    TTBCustomItem* leaf = NewItem("Leaf", menu);
    // The size option counts only together with tboToolbarStyle; set alone it is dropped, and the
    // options stay empty.
    menu->SetOptions({tboToolbarSize});
    EXPECT_EQ(menu->GetOptions(), TTBItemOptions{});

    TNoticeLog log(menu);
    // The children take on the hint and the style but not tboDefault. The log sits on menu, so it
    // hears of Leaf, whose new style calls for a new layout.
    root->SetOptions({tboDefault, tboShowHint, tboToolbarStyle});
    EXPECT_EQ(menu->EffectiveOptions(), TTBItemOptions({tboShowHint, tboToolbarStyle}));
    EXPECT_EQ(leaf->EffectiveOptions(), TTBItemOptions({tboShowHint, tboToolbarStyle}));
    EXPECT_EQ(log.Lines, QStringList({"6 Leaf 0"}));
    log.Lines.clear();

    // A masked option is taken out of what the parent passes down: hint and style less hint leaves
    // the style.
    leaf->SetMaskOptions({tboShowHint});
    EXPECT_EQ(leaf->EffectiveOptions(), TTBItemOptions({tboToolbarStyle}));
    EXPECT_TRUE(log.Lines.isEmpty()); // a hint option alone changes no size
    // Cut off from its parent, the leaf is left with its own options, which are empty. It loses
    // the toolbar style by this, so its layout notice is due.
    leaf->SetInheritOptions(false);
    EXPECT_EQ(leaf->EffectiveOptions(), TTBItemOptions{});
    EXPECT_EQ(log.Lines, QStringList({"6 Leaf 0"}));

    // An item whose options do not change stops the walk: the cut-off leaf keeps its own.
    leaf->SetInheritOptions(true);
    leaf->SetMaskOptions({});
    // The root loses just tboDefault, which was not passed down, so what menu and leaf resolve to
    // is the same as before.
    root->SetOptions({tboShowHint, tboToolbarStyle});
    EXPECT_EQ(leaf->EffectiveOptions(), TTBItemOptions({tboShowHint, tboToolbarStyle}));
    // An item added later takes over the parent's options when it is inserted, without another
    // SetOptions call.
    TTBCustomItem* added = NewItem("Added", menu);
    EXPECT_EQ(added->EffectiveOptions(), TTBItemOptions({tboShowHint, tboToolbarStyle}));
}

TEST_F(ItemTreeTest, OnlyOptionsThatCanChangeASizeRelayout)
{
    TTBCustomItem* root = NewItem("Root");
    TTBCustomItem* item = NewItem("I", root);
    TNoticeLog log(root);
    // From is set before the log is cleared, so just the step from From to To is judged. The
    // toolbar size row starts with the toolbar style, without which the size option would be
    // dropped and nothing would change.
    const struct {
        const char* Label;
        TTBItemOptions From, To;
        bool Relayout;
    } cases[] = {
        {"default", {}, {tboDefault}, true},
        {"dropdown arrow", {}, {tboDropdownArrow}, true},
        {"image above caption", {}, {tboImageAboveCaption}, true},
        {"toolbar style", {}, {tboToolbarStyle}, true},
        {"toolbar size", {tboToolbarStyle}, {tboToolbarStyle, tboToolbarSize}, true},
        {"long hint in menu only", {}, {tboLongHintInMenuOnly}, false},
        {"show hint", {}, {tboShowHint}, false},
    };
    for (const auto& c : cases) {
        item->SetOptions(c.From);
        log.Lines.clear();
        item->SetOptions(c.To);
        EXPECT_EQ(log.Lines, c.Relayout ? QStringList({"6 I 0"}) : QStringList()) << c.Label;
    }
}

TEST_F(ItemTreeTest, SettersRepaintOrRelayoutTheirParentsViews)
{
    TTBCustomItem* root = NewItem("Root");
    TTBCustomItem* item = NewItem("I", root);
    item->SetImageIndex(3);
    TNoticeLog log(root);
    // The cases run on one item, each starting from the values the one before left, so their order
    // matters.
    struct Case {
        const char* Label;
        std::function<void()> Change;
        QString Notice;
    };
    // A negative image index means no image. Going from 3 to 5 or from -2 to -1 keeps the layout
    // and repaints, while crossing between negative and 0 or more, as from 5 to -1, changes the
    // size and lays out anew.
    const Case cases[] = {
        {"image 3 -> 5", [&] { item->SetImageIndex(5); }, "5 I 0"},
        {"image 5 -> -1", [&] { item->SetImageIndex(-1); }, "6 I 0"},
        {"image -1 -> 0", [&] { item->SetImageIndex(0); }, "6 I 0"},
        {"image 0 -> -2", [&] { item->SetImageIndex(-2); }, "6 I 0"},
        {"image -2 -> -1", [&] { item->SetImageIndex(-1); }, "5 I 0"},
        {"image -2 -> 0", [&] { item->SetImageIndex(-2), item->SetImageIndex(0); }, "6 I 0"},
        {"caption", [&] { item->SetCaption("x"); }, "6 I 0"},
        {"checked", [&] { item->SetChecked(true); }, "5 I 0"},
        {"enabled", [&] { item->SetEnabled(false); }, "5 I 0"},
        {"visible", [&] { item->SetVisible(false); }, "6 I 0"},
        {"display mode", [&] { item->SetDisplayMode(nbdmTextOnly); }, "6 I 0"},
    };
    for (const Case& c : cases) {
        log.Lines.clear();
        c.Change();
        ASSERT_FALSE(log.Lines.isEmpty()) << c.Label;
        // Compares the last line, because a case may give several: "image -2 -> 0" first steps
        // from -1 to -2, which gives a 5, and then to 0, which gives the 6.
        EXPECT_EQ(log.Lines.last(), c.Notice) << c.Label;
    }
    log.Lines.clear();
    item->SetCaption("x");
    EXPECT_TRUE(log.Lines.isEmpty()) << "an unchanged value tells nobody";
}

TEST_F(ItemTreeTest, CheckingAnItemUnchecksItsGroupOnly)
{
    TTBCustomItem* root = NewItem("Root");
    TTBCustomItem* a = NewItem("A", root);
    TTBCustomItem* b = NewItem("B", root);
    TTBCustomItem* c = NewItem("C", root);
    // With group index 0 items are independent, so the three can be checked side by side.
    for (TTBCustomItem* item : {a, b, c})
        item->SetChecked(true);
    EXPECT_TRUE(a->GetChecked() && b->GetChecked() && c->GetChecked()); // group 0: none
    a->SetGroupIndex(1);
    // A and B are both checked here, and one group can keep one of them: the item that joins wins.
    // C goes into group 2 and is not touched.
    b->SetGroupIndex(1);
    c->SetGroupIndex(2);
    EXPECT_FALSE(a->GetChecked()) << "B joining A's group while checked unchecks A";
    a->SetChecked(true);
    EXPECT_FALSE(b->GetChecked());
    EXPECT_TRUE(c->GetChecked());
    // B was unchecked by A just above. Leaving the group and coming back shows that joining by
    // itself does not uncheck the others; the newcomer has to be checked.
    b->SetGroupIndex(0);
    b->SetGroupIndex(1);
    EXPECT_TRUE(a->GetChecked()) << "an unchecked item joining the group unchecks nobody";

    // A click of an auto-check item toggles it, by the same rule.
    b->SetAutoCheck(true);
    b->Click();
    EXPECT_TRUE(b->GetChecked());
    EXPECT_FALSE(a->GetChecked());
    b->Click();
    EXPECT_FALSE(b->GetChecked());
}

TEST_F(ItemTreeTest, ALinkToItselfIsNoLink)
{
    TTBCustomItem* menu = NewItem("Menu");
    // An entry linked to itself would make a search through its links go round in a circle, so the
    // setter keeps null instead.
    menu->SetLinkSubitems(menu);
    EXPECT_EQ(menu->GetLinkSubitems(), nullptr);
    TTBCustomItem* other = NewItem("Other");
    // Freeing the linked item must clear the link, or the menu would go on pointing at freed
    // memory.
    menu->SetLinkSubitems(other);
    EXPECT_EQ(menu->LinkTarget(), other);
    other->Free();
    EXPECT_EQ(menu->GetLinkSubitems(), nullptr);
}

TEST_F(ItemTreeTest, AnImageListThatChangesSizeRelaysOutItsItems)
{
    TTBCustomItem* root = NewItem("Root");
    TTBCustomItem* item = NewItem("I", root);
    // Lists without an owner: only the removal notice the item asks for tells it one is gone.
    std::unique_ptr<TImageList> first = std::make_unique<TImageList>(nullptr);
    std::unique_ptr<TImageList> second = std::make_unique<TImageList>(nullptr);
    // A plain pointer, because the last case frees this list itself.
    auto* wide = new TImageList(nullptr, 24, 16);
    TNoticeLog log(root);
    struct Case {
        const char* Label;
        std::function<void()> Change;
        QString Notice; // empty: none
    };
    // The cases build on each other. A notice is 5 while the image size stays the same and 6 when
    // it changes: two lists of 16 x 16 swap with a 5, but growing to a height of 20, changing to
    // 24 x 16 or losing the list gives a 6.
    const Case cases[] = {
        {"none -> 16 x 16", [&] { item->SetImages(first.get()); }, "6 I 0"},
        {"the list changes", [&] { first->Clear(); }, "5 I 0"},
        {"-> another 16 x 16", [&] { item->SetImages(second.get()); }, "5 I 0"},
        {"the list left", [&] { first->Clear(); }, ""},
        {"the list grows", [&] { second->SetHeight(20); }, "6 I 0"},
        {"then changes", [&] { second->Clear(); }, "5 I 0"},
        {"-> 24 x 16", [&] { item->SetImages(wide); }, "6 I 0"},
        {"the list goes away", [&] { wide->Free(); }, "6 I 0"},
    };
    for (const Case& c : cases) {
        log.Lines.clear();
        c.Change();
        // Joining the lines makes a second notice fail the case too, and an empty string stands
        // for none at all.
        EXPECT_EQ(log.Lines.join(','), c.Notice) << c.Label;
    }
    EXPECT_EQ(item->GetImages(), nullptr);

    log.Lines.clear();
    TNoticeLog own(item);
    // The item's own listeners get one 9 for setting the list and one for its new width. Clearing
    // second adds none, since the item gave that list up in the table above.
    item->SetSubMenuImages(first.get());
    first->SetWidth(20);
    second->Clear();
    EXPECT_EQ(own.Lines, QStringList({"9", "9"}));
    EXPECT_TRUE(log.Lines.isEmpty()) << "submenu images are the item's own views' concern";
    // The item must drop its reference when the list goes, as it did for its ordinary images.
    first.reset();
    EXPECT_EQ(item->GetSubMenuImages(), nullptr);
}

// ---- control items

TEST_F(ItemTreeTest, AControlItemIsNeverSelectedAndFollowsItsControl)
{
    // The controls have an owner apart from the items, so its component count tells whether a
    // control was freed.
    TComponent controls(nullptr);
    auto* item = new TTBControlItem(&Owner, new TRecordingControl(&controls));
    // One comparison tests two bits: ikWrapsControl must be set and ikSelectable must not.
    EXPECT_EQ(item->ItemStyle() & (ikSelectable | ikWrapsControl), ikWrapsControl);
    EXPECT_TRUE(item->ItemStyle() & ikRepaintOnSelect);
    TTBCustomItem* root = NewItem("Root");
    item->SetName("C");
    root->Add(item);
    TNoticeLog log(root);
    // The control can go before its item: the item then forgets it and asks its parent's views for
    // a new layout, as it does when a new control is set below.
    item->GetControl()->Free();
    EXPECT_EQ(item->GetControl(), nullptr);
    EXPECT_EQ(log.Lines, QStringList({"6 C 0"}));
    item->SetControl(new TRecordingControl(&controls));
    EXPECT_EQ(log.Lines, QStringList({"6 C 0", "6 C 0"}));
    // Frees the wrapped control as well, which leaves the controls' owner empty.
    item->Free();
    EXPECT_EQ(controls.GetComponentCount(), 0);
}

TEST_F(ItemTreeTest, AControlItemFreesItsControlUnlessKeptOrInherited)
{
    // Kept sets the flag on the item and Inherited puts csAncestor on the control; either one is
    // enough to spare the control when the item is freed.
    struct Case {
        const char* Label;
        bool Kept, Inherited, Freed;
    };
    const Case cases[] = {
        {"its own", false, false, true},
        {"kept", true, false, false},
        {"inherited from an ancestor form", false, true, false},
    };
    for (const Case& c : cases) {
        TComponent controls(nullptr);
        auto* control = new TRecordingControl(&controls);
        if (c.Inherited)
            control->IncludeState(csAncestor);
        auto* item = new TTBControlItem(&Owner, control);
        item->FDontFreeControl = c.Kept;
        item->Free();
        // A control that was spared still belongs to controls, which frees it at the end of the
        // round.
        EXPECT_EQ(controls.GetComponentCount(), c.Freed ? 0 : 1) << c.Label;
    }
}

// ---- actions and streaming

struct ItemActionTest : ItemTreeTest {
    TAction* Action = new TAction(&Owner);

    // Gives the action values that a new item does not have, so that a test can see them arrive on
    // the item.
    ItemActionTest()
    {
        Action->SetCaption("Open");
        Action->SetEnabled(false);
        Action->SetHint("Open a file");
        Action->SetImageIndex(4);
        Action->SetShortCut(ShortCut(VK_F5, {}));
        Action->FOnExecute = [this](TObject*) { ++Executed; };
    }
    int Executed = 0;
};

TEST_F(ItemActionTest, AnItemTakesTheActionsValuesAndRunsIt)
{
    TTBCustomItem* item = NewItem("I");
    item->SetCaption("Own");
    // The action's values replace those set earlier: the caption "Own" gives way to "Open".
    item->SetAction(Action);
    EXPECT_EQ(item->GetCaption(), "Open");
    EXPECT_FALSE(item->GetEnabled());
    EXPECT_EQ(item->GetImageIndex(), 4);
    EXPECT_EQ(item->GetShortCut(), ShortCut(VK_F5, {}));
    // Later changes of the action reach the item too, not just the values it had when it was
    // assigned.
    Action->SetEnabled(true);
    EXPECT_TRUE(item->GetEnabled());
    item->Click();
    EXPECT_EQ(Executed, 1);

    int own = 0;
    // Executed stays at 1 from the click before, while own goes to 1: the action is not run next
    // to the item's own handler.
    item->FOnClick = [&own](TObject*) { ++own; };
    item->Click();
    EXPECT_EQ(own, 1) << "an OnClick of the item's own wins over the action";
    EXPECT_EQ(Executed, 1);
    // Setting a value on the item cuts the link for that property, so the action's next hint does
    // not overwrite it.
    item->SetHint("Mine");
    Action->SetHint("Changed");
    EXPECT_EQ(item->GetHint(), "Mine") << "a value set on the item is no longer linked";
    // The item must let go of the action when it is freed, or its next click would reach for a
    // component that is gone.
    Action->Free();
    EXPECT_EQ(item->GetAction(), nullptr);
}

// Counts the notices an entry hears of other components.
class TCountingItem : public TTBItem {
public:
    using TTBItem::TTBItem;
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        // Counted before the inherited method runs, so a notice is seen even if the base class
        // ignores it.
        ++Notices;
        TTBItem::Notification(AComponent, Operation);
    }
    // Shared by the instances, so the test must set it to 0 before it starts counting.
    static inline int Notices = 0;
};

// A form may own thousands of entries: adding or freeing one must not cost a notice to each of
// the others, in whatever order they go.
TEST_F(ItemTreeTest, EntriesOfOneOwnerHearNothingOfEachOthersComingAndGoing)
{
    constexpr int Entries = 200;
    TCountingItem::Notices = 0;
    // Both orders are tried, because an owner that handles the last component cheaply could still
    // notify the others when the first one goes.
    for (bool lastFirst : {true, false}) {
        SCOPED_TRACE(lastFirst ? "freed last first" : "freed first first");
        QList<TTBCustomItem*> entries;
        for (int i = 0; i < Entries; ++i)
            entries.append(new TCountingItem(&Owner));
        while (!entries.isEmpty())
            (lastFirst ? entries.takeLast() : entries.takeFirst())->Free();
        EXPECT_EQ(TCountingItem::Notices, 0);
        EXPECT_EQ(Owner.GetComponentCount(), 0);
    }
}

// What an entry refers to on its own form, freed: the entry lets go of it.
TEST_F(ItemTreeTest, AnEntryForgetsWhatItReferredToOnItsFormWhenThatIsFreed)
{
    // Refer makes a component on the form and ties the entry to it; Refers tells whether the entry
    // still holds on to it.
    struct Reference {
        const char* Name;
        std::function<TComponent*(TTBCustomItem*)> Refer;
        std::function<bool(TTBCustomItem*)> Refers;
    };
    const Reference references[] = {
        {"images",
         [this](TTBCustomItem* Item) {
             auto* images = new TImageList(&Owner);
             Item->SetImages(images);
             return images;
         },
         [](TTBCustomItem* Item) { return Item->GetImages() != nullptr; }},
        {"submenu images",
         [this](TTBCustomItem* Item) {
             auto* images = new TImageList(&Owner);
             Item->SetSubMenuImages(images);
             return images;
         },
         [](TTBCustomItem* Item) { return Item->GetSubMenuImages() != nullptr; }},
        {"skin",
         [this](TTBCustomItem* Item) {
             auto* skin = new TTBSkin(&Owner);
             Item->SetSkin(skin);
             return skin;
         },
         [](TTBCustomItem* Item) { return Item->GetSkin() != nullptr; }},
        {"linked entries",
         [this](TTBCustomItem* Item) {
             TTBCustomItem* linked = NewItem(QStringLiteral("Linked"));
             Item->SetLinkSubitems(linked);
             return linked;
         },
         [](TTBCustomItem* Item) { return Item->GetLinkSubitems() != nullptr; }},
    };
    for (const Reference& reference : references) {
        SCOPED_TRACE(reference.Name);
        TTBCustomItem* item = NewItem(QStringLiteral("Entry"));
        TComponent* referred = reference.Refer(item);
        // Makes sure the reference was there at first; without this the check after Free would
        // prove nothing.
        ASSERT_TRUE(reference.Refers(item));
        referred->Free();
        EXPECT_FALSE(reference.Refers(item));
        // The next round makes a new entry of the same name under the same owner.
        item->Free();
    }
}

// A component that holds items read from a form resource, as a toolbar does.
class TTestItemHost : public TComponent {
    LT_DECLARE_CLASS(TTestItemHost)
public:
    explicit TTestItemHost(TComponent* AOwner) : TComponent(AOwner), Root(new TTBRootItem(this))
    {
        // Lets the root item stand for the host: entries at the top level then give the host as
        // their parent component, as the streaming test checks.
        Root->SetOwnerComponent(this);
    }
    // The form writer asks a component for its children in this way. Passing the call to the root
    // item gets the entries written inside the host.
    void GetChildren(const TGetChildProc& Proc, TComponent* ARoot) override
    {
        Root->GetChildren(Proc, ARoot);
    }
    // Called by the form reader for an entry found inside a host. The cast holds because this
    // function is registered for TTestItemHost.
    static void AddItem(TComponent* Host, TTBCustomItem* Item)
    {
        static_cast<TTestItemHost*>(Host)->Root->Add(Item);
    }
    TTBRootItem* Root;
};

LT_BEGIN_CLASS(TTestItemHost, TComponent)
LT_END_CLASS

TEST_F(ItemActionTest, PublishedPropertiesComeBackAndLinkedValuesStayOut)
{
    // The reader creates components from the class names in the text, so each class named there
    // has to be known to it first.
    RegisterClasses({TTBItem::StaticClass(), TTBSubmenuItem::StaticClass(),
                     TTestItemHost::StaticClass(), TAction::StaticClass(),
                     TActionList::StaticClass(), TImageList::StaticClass()});
    // The registration is global and outlives the form, so the test takes it back at its end.
    RegisterItemContainer(TTestItemHost::StaticClass(), &TTestItemHost::AddItem);
    // LinkSubitems names Plain, which comes later in the text, so the reference can be resolved
    // only after Plain was read. Linked sets an image index of its own and leaves caption and hint
    // to its action. The shortcut 116 is VK_F5.
    const QString text =
        QStringLiteral("object Form: TForm\n"
                       "  object Images: TImageList\n"
                       "  end\n"
                       "  object Actions: TActionList\n"
                       "    object Open: TAction\n"
                       "      Caption = 'Open'\n"
                       "      Hint = 'Open a file'\n"
                       "    end\n"
                       "  end\n"
                       "  object Host: TTestItemHost\n"
                       "    object Sub: TTBSubmenuItem\n"
                       "      Caption = '&Window'\n"
                       "      DropdownCombo = True\n"
                       "      LinkSubitems = Plain\n"
                       "      SubMenuImages = Images\n"
                       "      object Linked: TTBItem\n"
                       "        Action = Open\n"
                       "        ImageIndex = 7\n"
                       "      end\n"
                       "    end\n"
                       "    object Plain: TTBItem\n"
                       "      AutoCheck = True\n"
                       "      Caption = 'Plain'\n"
                       "      Checked = True\n"
                       "      DisplayMode = nbdmImageAndText\n"
                       "      Enabled = False\n"
                       "      GroupIndex = 3\n"
                       "      HelpContext = 12\n"
                       "      Hint = 'Short|Long'\n"
                       "      ImageIndex = 2\n"
                       "      Images = Images\n"
                       "      InheritOptions = False\n"
                       "      MaskOptions = [tboShowHint]\n"
                       "      Options = [tboDropdownArrow, tboToolbarStyle, tboToolbarSize]\n"
                       "      ShortCut = 116\n"
                       "      Visible = False\n"
                       "    end\n"
                       "  end\n"
                       "end\n");
    FormPtr form(new TForm(nullptr));
    // Reads the text into the form, writes it out again and reports what got lost; an empty string
    // means that nothing did.
    EXPECT_EQ(LostPublishedProperties(text, form.get()), "");
    auto* host = static_cast<TTestItemHost*>(form->FindComponent("Host"));
    ASSERT_EQ(Names(host->Root), QStringList({"Sub", "Plain"}));
    auto* linked = static_cast<TTBCustomItem*>(form->FindComponent("Linked"));
    EXPECT_EQ(linked->GetCaption(), "Open");
    EXPECT_EQ(linked->GetParentComponent(), form->FindComponent("Sub"));
    EXPECT_EQ(host->Root->Items(0)->GetParentComponent(), host);
    const QString written = published_properties_detail::WrittenText(form.get());
    // Laid out as in the text above, the entry takes 78 characters up to its end line, so 80 cover
    // it and stop before the Caption of Plain.
    const QString linkedPart = written.mid(written.indexOf("object Linked"), 80);
    EXPECT_FALSE(linkedPart.contains("Caption")) << linkedPart.toStdString();
    EXPECT_FALSE(linkedPart.contains("Hint")) << linkedPart.toStdString();
    UnregisterItemContainer(TTestItemHost::StaticClass());
}

// ---- shortcuts

struct ShortCutTest : ItemTreeTest {
    // Collects the messages of exceptions that end up with the application instead of the caller.
    TApplicationErrors Errors;
    QStringList Log;

    // Makes an item that writes its clicks and popups to Log. Key 0 leaves it without a shortcut.
    // A test that needs other handlers replaces them afterwards.
    TTBCustomItem* Entry(const QString& Name, TTBCustomItem* Parent, WORD Key = 0)
    {
        TTBCustomItem* item = NewItem(Name, Parent);
        item->SetShortCut(Key);
        item->FOnClick = [this, item](TObject*) { Log << "click " + item->GetName(); };
        // Sender is not always the item whose handler runs: a popup through a link names the item
        // that holds the link and adds " link".
        item->FOnPopup = [this](TTBCustomItem* Sender, bool FromLink) {
            Log << QStringLiteral("popup %1%2").arg(Sender->GetName(), FromLink ? " link" : "");
        };
        return item;
    }
    // Hands the key straight to the dispatch without a window or a message queue. The result tells
    // whether an entry took it.
    bool Press(TTBCustomItem* Root, WORD Key)
    {
        return Root->DispatchShortCut(TMessage{WM_KEYDOWN, Key, 0});
    }
};

TEST_F(ShortCutTest, TheFirstBranchWinsAndItsSubmenusOpenFirst)
{
    TTBCustomItem* root = NewItem("Root");
    TTBCustomItem* file = Entry("File", root);
    // The inner call runs first, so Sub is already in File when Deep is added to it.
    Entry("Deep", Entry("Sub", file), VK_F5);
    Entry("Later", root, VK_F5);
    TTBCustomItem* top = nullptr;
    // Besides the entry found, the search gives the child of the root it lies under: for Deep that
    // is File, not Sub.
    EXPECT_EQ(root->FindByShortCut(VK_F5, top)->GetName(), "Deep");
    EXPECT_EQ(top, file);
    EXPECT_EQ(root->FindByShortCut(VK_F6, top), nullptr);

    EXPECT_TRUE(Press(root, VK_F5));
    // The path is opened from the outside in, each submenu with its popup and then its click, and
    // the target is clicked last. Later has the same key but is not reached.
    EXPECT_EQ(Log,
              QStringList({"popup File", "click File", "popup Sub", "click Sub", "click Deep"}));
}

TEST_F(ShortCutTest, AnUpdateThatMovesTheShortCutRestartsTheSearch)
{
    // Opening "Menu" updates its entries: the action of its entry hands its shortcut to the
    // action of the entry under "Other", or drops it.
    for (bool drop : {false, true}) {
        Log.clear();
        // The items of the first round still live under Owner during the second, so the suffix
        // keeps their names apart.
        const QString suffix = drop ? "Dropped" : "Moved";
        TTBCustomItem* root = NewItem({});
        auto* oldAction = new TAction(&Owner);
        auto* newAction = new TAction(&Owner);
        oldAction->SetShortCut(VK_F5);
        oldAction->FOnExecute = [this](TObject*) { Log << "run old"; };
        newAction->FOnExecute = [this](TObject*) { Log << "run new"; };
        // Captures copies, since the action outlives this round of the loop and a reference to its
        // locals would dangle.
        oldAction->FOnUpdate = [=](TObject*) {
            oldAction->SetShortCut(0);
            if (!drop)
                newAction->SetShortCut(VK_F5);
        };
        NewItem({}, Entry("Menu" + suffix, root))->SetAction(oldAction);
        NewItem({}, Entry("Other" + suffix, root))->SetAction(newAction);

        // In both rounds Menu has been opened before the shortcut turns out to be gone. If it
        // moved, the new search finds the entry under Other and runs it; if it was dropped,
        // nothing matches and the key counts as not handled.
        EXPECT_EQ(Press(root, VK_F5), !drop) << "dropped: " << drop;
        QStringList expected{"popup Menu" + suffix, "click Menu" + suffix};
        if (!drop)
            expected << "popup Other" + suffix << "click Other" + suffix << "run new";
        EXPECT_EQ(Log, expected) << "dropped: " << drop;
    }
}

TEST_F(ShortCutTest, ADisabledSubmenuOnThePathStopsTheDispatch)
{
    TTBCustomItem* root = NewItem("Root");
    TTBCustomItem* table = Entry("Table", root);
    Entry("Sum", table, VK_F5);
    table->SetEnabled(false);
    EXPECT_FALSE(Press(root, VK_F5));
    EXPECT_FALSE(Log.contains("click Sum"));
    // Now the other way round: the submenu can open, but the entry at the end of the path is
    // disabled, and the key is refused as well.
    table->SetEnabled(true);
    table->Items(0)->SetEnabled(false);
    EXPECT_FALSE(Press(root, VK_F5));
    EXPECT_FALSE(Log.contains("click Sum"));
    // Neither visibility nor Enabled hide an entry from the search itself.
    TTBCustomItem* top = nullptr;
    EXPECT_NE(root->FindByShortCut(VK_F5, top), nullptr);
    table->Items(0)->SetEnabled(true);
    // Unlike Enabled, visibility does not matter for the dispatch: hidden on both levels, the
    // entry still runs.
    table->SetVisible(false);
    table->Items(0)->SetVisible(false);
    EXPECT_TRUE(Press(root, VK_F5));
    EXPECT_TRUE(Log.contains("click Sum"));
}

TEST_F(ShortCutTest, ALinkedSubmenuHearsOfItsOpeningBeforeTheItem)
{
    TTBCustomItem* root = NewItem("Root");
    TTBCustomItem* shared = Entry("Shared", nullptr);
    Entry("Target", shared, VK_F5);
    // Window has no entries of its own and shows those of Shared, so the search gets to Target
    // through the link.
    Entry("Window", root)->SetLinkSubitems(shared);
    EXPECT_TRUE(Press(root, VK_F5));
    // The first pair comes from the handlers of Shared, told that Window opens it through a link;
    // the second pair is Window's own.
    EXPECT_EQ(Log, QStringList({"popup Window link", "click Shared", "popup Window", "click Window",
                                "click Target"}));
}

TEST_F(ShortCutTest, ARaisingPopupHandlerDoesNotStopTheDispatch)
{
    TTBCustomItem* root = NewItem("Root");
    TTBCustomItem* menu = Entry("Menu", root);
    TTBCustomItem* target = Entry("Target", menu, VK_F5);
    // Both handlers raise. Each error goes to the application, so the failed popup does not keep
    // the target from its click, and the failed click does not change the result.
    menu->FOnPopup = [](TTBCustomItem*, bool) { throw Exception("popup failed"); };
    target->FOnClick = [](TObject*) { throw Exception("click failed"); };
    EXPECT_TRUE(Press(root, VK_F5));
    EXPECT_EQ(Errors.Messages, QStringList({"popup failed", "click failed"}));
}

TEST_F(ShortCutTest, ASplitButtonDoesNotClickWhenItsSubmenuOpens)
{
    auto* split = new TTBSubmenuItem(&Owner);
    int clicks = 0;
    split->FOnClick = [&clicks](TObject*) { ++clicks; };
    // Opening a plain submenu counts as a click. With DropdownCombo set, the button has a click
    // apart from its arrow, so the second call must leave the count at 1.
    split->NotifyPopup(split, false);
    split->SetDropdownCombo(true);
    split->NotifyPopup(split, false);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ShortCutTest, LinksAreFollowedTwentyFiveDeep)
{
    // The limit and one above it: through 25 links the entry is found, through 26 it is not. A
    // bound like this also ends a search through links that lead back to each other.
    for (int depth : {25, 26}) {
        // A chain of submenus, each showing the entries of the next through a link.
        TTBCustomItem* root = NewItem(QStringLiteral("Root%1").arg(depth));
        TTBCustomItem* level = root;
        for (int i = 0; i < depth; ++i) {
            TTBCustomItem* linked = NewItem({});
            // Each round puts one link between level and a new item without a parent, then goes on
            // from a child of that item. After the loop, depth links lie between the root and the
            // entry with the shortcut.
            level->SetLinkSubitems(linked);
            level = NewItem({}, linked);
        }
        NewItem({}, level)->SetShortCut(VK_F5);
        TTBCustomItem* top = nullptr;
        EXPECT_EQ(root->FindByShortCut(VK_F5, top) != nullptr, depth == 25) << depth;
    }
}

} // namespace
