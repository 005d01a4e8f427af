/*
 * Checks how a collection numbers, orders, announces, copies and frees its items. The recording
 * collection turns each Notify (an item coming or going) and each Update (a change to report) into
 * a line of Heard, and the tests compare those lines, the names and the IDs with the expected
 * ones. Tests that look at a single step clear Heard after their setup.
 */
#include "platform/rtl/collection.h"
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Raised by the item's constructors and lowered by its destructor. It is shared by all the tests,
// so compare it with its value at the start of a test, not with zero.
int LiveItems = 0;

class TNamedItem : public TCollectionItem {
    LT_DECLARE_CLASS(TNamedItem)
public:
    explicit TNamedItem(TCollection* Collection) : TCollectionItem(Collection) { ++LiveItems; }
    ~TNamedItem() override { --LiveItems; }

    QString Name = QStringLiteral("unnamed");

    // A collection's Assign copies item by item, so without this override the copies would keep
    // the name "unnamed".
    void Assign(TPersistent* Source) override
    {
        if (auto* Other = ObjectAs<TNamedItem>(Source))
            Name = Other->Name;
        else
            TCollectionItem::Assign(Source);
    }
    QString DisplayName() const override { return Name; }
    void Rename(const QString& Value)
    {
        Name = Value;
        // Passing false reports a change of this item alone, heard as "update A" rather than
        // "update all".
        Changed(false);
    }
};
LT_DEFINE_CLASS(TNamedItem, TCollectionItem)

// Records what the collection hears, reading each item's name to show it is whole by then.
class TRecordingCollection : public TCollection {
public:
    explicit TRecordingCollection(TPersistent* Owner = nullptr)
        : TCollection(Owner, TNamedItem::StaticClass(), CollectionItemFactory<TNamedItem>())
    {
    }
    // The unchecked cast holds because the collection refuses items of any other class.
    TNamedItem* Item(int Index) const { return static_cast<TNamedItem*>(Items(Index)); }
    TNamedItem* AddNamed(const QString& Name)
    {
        auto* Result = static_cast<TNamedItem*>(Add());
        Result->Name = Name;
        return Result;
    }
    QStringList Names() const
    {
        QStringList Result;
        for (int I = 0; I < Count(); ++I)
            Result << Item(I)->Name;
        return Result;
    }

    QStringList Heard;

protected:
    void Update(TCollectionItem* Item) override
    {
        // A null Item stands for a change of the whole list.
        Heard << (Item ? QStringLiteral("update ") + Item->DisplayName()
                       : QStringLiteral("update all"));
    }
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override
    {
        // Indexed by Action, so the words must stand in the order of the enumerators.
        static const char* const Names[] = {"added", "extracting", "deleting"};
        Heard << QString::fromLatin1(Names[Action]) + ' ' + Item->DisplayName();
    }
};

class TNamedOwner : public TPersistent {
public:
    QString GetNamePath() override { return QStringLiteral("Grid1"); }
};

} // namespace

TEST(Collection, IdsAreUniqueAndNeverReused)
{
    TRecordingCollection Collection;
    for (const char* Name : {"a", "b", "c"})
        Collection.AddNamed(Name);
    EXPECT_EQ(Collection.Item(2)->ID(), 2);
    Collection.Delete(1);
    // The first Delete(1) took b and c moved down to index 1, so this one takes c and leaves a
    // alone.
    Collection.Delete(1);
    TNamedItem* D = Collection.AddNamed("d");
    // IDs 0 to 2 were given out, so d gets 3 although the holder of 2 is gone.
    EXPECT_EQ(D->ID(), 3);
    EXPECT_EQ(D->Index(), 1);
    EXPECT_EQ(Collection.FindItemID(3), D);
    EXPECT_EQ(Collection.FindItemID(1), nullptr);
    EXPECT_EQ(Collection.Names(), QStringList({"a", "d"}));
    EXPECT_EQ(D->Collection(), &Collection);
    EXPECT_EQ(D->GetOwner(), &Collection);
}

TEST(Collection, TellsOfWholeItemsAndBatchesUpdates)
{
    TRecordingCollection Collection;
    Collection.AddNamed("a")->Rename("A");
    Collection.Delete(0);
    // The item is announced inside Add, before AddNamed sets its name, hence "added unnamed"; on
    // deletion it is announced while its name can still be read.
    EXPECT_EQ(Collection.Heard,
              QStringList({"added unnamed", "update all", "update A", "deleting A", "update all"}));

    Collection.Heard.clear();
    Collection.BeginUpdate();
    Collection.AddNamed("x")->Rename("X");
    Collection.BeginUpdate();
    Collection.AddNamed("y");
    Collection.EndUpdate();
    Collection.Clear();
    // Inside a batch Notify still comes at once and only Update is held back, so the rename leaves
    // no line. The inner EndUpdate sends nothing, and Clear goes from the last item to the first.
    EXPECT_EQ(Collection.Heard,
              QStringList({"added unnamed", "added unnamed", "deleting y", "deleting X"}));
    Collection.EndUpdate();
    EXPECT_EQ(Collection.Heard.last(), "update all");
    EXPECT_EQ(Collection.Heard.count("update all"), 1);
}

TEST(Collection, SetIndexAndInsertMoveItems)
{
    TRecordingCollection Collection;
    for (const char* Name : {"a", "b", "c"})
        Collection.AddNamed(Name);
    Collection.Heard.clear();

    Collection.Item(0)->SetIndex(2);
    EXPECT_EQ(Collection.Names(), QStringList({"b", "c", "a"}));
    // A move within the list is one update, with no item reported as extracted or added.
    EXPECT_EQ(Collection.Heard, QStringList({"update all"}));

    // Three items have indexes 0 to 2, so 3 is out of range for a move. Neither refusal may
    // disturb the order.
    EXPECT_THROW(Collection.Item(0)->SetIndex(3), EListError);
    EXPECT_THROW(Collection.Insert(4), EListError);
    EXPECT_EQ(Collection.Names(), QStringList({"b", "c", "a"}));

    static_cast<TNamedItem*>(Collection.Insert(1))->Name = "new";
    EXPECT_EQ(Collection.Names(), QStringList({"b", "new", "c", "a"}));
    // The ID counts creations, not positions: the fourth item made gets 3 while standing at index
    // 1.
    EXPECT_EQ(Collection.Item(1)->ID(), 3);
}

TEST(Collection, AssignCopiesItemByItem)
{
    TRecordingCollection Source, Target;
    Source.AddNamed("one");
    Source.AddNamed("two");
    Target.AddNamed("stale");
    Target.Heard.clear();

    Target.Assign(&Source);
    EXPECT_EQ(Target.Names(), QStringList({"one", "two"}));
    EXPECT_EQ(Target.Heard.count("update all"), 1);
    EXPECT_EQ(Target.Item(0)->ID(), 1); // new items, new IDs

    // Clearing the target before reading the source would lose everything here, as both are the
    // same object.
    Target.Assign(&Target);
    EXPECT_EQ(Target.Names(), QStringList({"one", "two"}));

    TPersistent Other;
    // The source is refused before the old items are cleared.
    EXPECT_THROW(Target.Assign(&Other), EConvertError);
    EXPECT_EQ(Target.Names(), QStringList({"one", "two"}));
}

TEST(Collection, ItemMovesBetweenCollections)
{
    TRecordingCollection From, To;
    To.AddNamed("first");
    TNamedItem* Item = From.AddNamed("moving");
    From.Heard.clear();
    To.Heard.clear();

    Item->SetCollection(&To);
    EXPECT_EQ(From.Count(), 0);
    EXPECT_EQ(To.Names(), QStringList({"first", "moving"}));
    // It had ID 0 in From, but To already gave 0 to "first", so the move assigns the next free ID
    // there.
    EXPECT_EQ(Item->ID(), 1);
    EXPECT_EQ(Item->Collection(), &To);
    // The old collection hears "extracting", not "deleting", as the item lives on.
    EXPECT_EQ(From.Heard, QStringList({"extracting moving", "update all"}));
    EXPECT_EQ(To.Heard, QStringList({"added moving", "update all"}));
}

TEST(Collection, ItemsAreFreedWithTheCollectionOrAlone)
{
    const int LiveBefore = LiveItems;
    {
        TRecordingCollection Collection;
        for (const char* Name : {"a", "b", "c"})
            Collection.AddNamed(Name);
        Collection.Heard.clear();

        std::unique_ptr<TCollectionItem> Freed(Collection.Items(0));
        Freed.reset(); // freed while still in the collection
        EXPECT_EQ(Collection.Names(), QStringList({"b", "c"}));
        // An item freed directly leaves without a "deleting" line; only the list update is heard.
        EXPECT_EQ(Collection.Heard, QStringList({"update all"}));

        std::unique_ptr<TCollectionItem> Taken(Collection.Items(0));
        Taken->SetCollection(nullptr); // out of every collection: the caller owns it
        EXPECT_EQ(Collection.Names(), QStringList({"c"}));
        EXPECT_EQ(Taken->Index(), -1);
        EXPECT_EQ(Taken->GetNamePath(), "TNamedItem");
        // Taken and the remaining c are alive. At the end of the scope the smart pointer frees the
        // one and the collection the other.
        EXPECT_EQ(LiveItems, LiveBefore + 2);
    }
    EXPECT_EQ(LiveItems, LiveBefore);
}

TEST(Collection, RefusesItemsOfAnotherClass)
{
    TCollection Plain(nullptr, TCollectionItem::StaticClass(),
                      CollectionItemFactory<TCollectionItem>());
    TCollectionItem* Stranger = Plain.Add();
    TRecordingCollection Named;
    EXPECT_THROW(Stranger->SetCollection(&Named), EListError);
    EXPECT_EQ(Stranger->Collection(), &Plain);

    // The declared item class and the factory's product disagree, so Add must throw and keep
    // nothing.
    TCollection Wrong(nullptr, TNamedItem::StaticClass(), CollectionItemFactory<TCollectionItem>());
    EXPECT_THROW(Wrong.Add(), EListError);
    EXPECT_EQ(Wrong.Count(), 0);
}

TEST(Collection, NamePathsFollowOwnerAndProperty)
{
    TNamedOwner Owner;
    TRecordingCollection Columns(&Owner);
    Columns.AddNamed("a");
    Columns.AddNamed("b");
    EXPECT_EQ(Columns.GetNamePath(), "TCollection"); // no property name yet
    Columns.SetPropName("Columns");
    EXPECT_EQ(Columns.Owner(), &Owner);
    EXPECT_EQ(Columns.GetNamePath(), "Grid1.Columns");
    // The path is built up as the owner's path, a dot, the property name and the item's index in
    // brackets.
    EXPECT_EQ(Columns.Items(1)->GetNamePath(), "Grid1.Columns[1]");

    TRecordingCollection Orphan;
    Orphan.SetPropName("Columns");
    // A property name without an owner is not enough for a path, so the class name is given
    // instead.
    EXPECT_EQ(Orphan.GetNamePath(), "TCollection");
}
