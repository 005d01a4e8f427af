#pragma once
// TCollection owns a list of TCollectionItem of one item class (the columns of a grid, the
// buttons of an edit...). Items are made by the collection's factory and freed with it.
//
// An item is announced (Notify(cnAdded), Update) only once it is whole: Add and Insert announce
// what the factory made, and moving an item into another collection announces it there. The item
// constructor only registers it, because a half-built item must not reach an Update override.
#include "platform/rtl/persistent.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TCollection;

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollectionItem : public TPersistent {
    LT_DECLARE_CLASS(TCollectionItem)
public:
    // Registers the item in Collection (when given), which then owns it.
    explicit TCollectionItem(TCollection* Collection);
    TCollectionItem(const TCollectionItem&) = delete;
    TCollectionItem& operator=(const TCollectionItem&) = delete;
    // Leaves its collection.
    ~TCollectionItem() override;

    TCollection* Collection() const { return FCollection; }
    // Moves the item into Value (nullptr: out of any collection; the caller then owns it). The
    // item gets a new ID there.
    void SetCollection(TCollection* Value);
    // Unique within the collection, never reused.
    int ID() const { return FID; }
    // The position in the collection, -1 outside one.
    int Index() const;
    // Moves the item to Value and tells the collection that all items changed.
    virtual void SetIndex(int Value);
    // The class name unless a descendant has something better.
    virtual QString DisplayName() const { return ClassName(); }
    virtual void SetDisplayName(const QString& Value);

    TPersistent* GetOwner() override;
    // "<collection path>[<Index>]", or the class name outside a collection.
    QString GetNamePath() override;

protected:
    // Tells the collection that this item (AllItems: every item) changed, unless it is updating.
    virtual void Changed(bool AllItems);

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
    int FID = 0;
};

using TCollectionItemFactory = std::function<TCollectionItem*(TCollection* Collection)>;

// A factory for a TCollectionItem descendant whose constructor takes the collection.
template <class TItem> TCollectionItemFactory CollectionItemFactory()
{
    return [](TCollection* Collection) -> TCollectionItem* { return new TItem(Collection); };
}

class TCollection : public TPersistent {
    LT_DECLARE_CLASS(TCollection)
public:
    // Factory must make an item of ItemClass (or a descendant) registered in the collection it
    // is given.
    TCollection(TPersistent* Owner, const TClass* ItemClass, TCollectionItemFactory Factory);
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;
    // Frees the items without notifications: descendants are gone by then.
    ~TCollection() override;

    TCollectionItem* Add();
    // Adds an item and moves it to Index.
    TCollectionItem* Insert(int Index);
    void Delete(int Index);
    void Clear();
    // Replaces the items by copies of Source's, item by item through the items' Assign.
    void Assign(TPersistent* Source) override;

    // Batches changes: one Update(nullptr) at the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    int Count() const { return int(FItems.size()); }
    TCollectionItem* Items(int Index) const;
    TCollectionItem* FindItemID(int ID) const;
    const TClass* ItemClass() const { return FItemClass; }
    TPersistent* Owner() { return GetOwner(); }
    TPersistent* GetOwner() override { return FOwner; }

    // The name of the owner's property that holds this collection, for GetNamePath.
    const QString& PropName() const { return FPropName; }
    void SetPropName(const QString& Value) { FPropName = Value; }
    // "<owner path>.<PropName>", or the class name without an owner, an owner path or a name.
    QString GetNamePath() override;

protected:
    // Item changed, or nullptr for "everything".
    virtual void Update(TCollectionItem* Item) { (void)Item; }
    // Update(nullptr) unless updating.
    void Changed();
    virtual void Notify(TCollectionItem* Item, TCollectionNotification Action)
    {
        (void)Item;
        (void)Action;
    }

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* Item);
    std::unique_ptr<TCollectionItem> RemoveItem(TCollectionItem* Item);
    void Announce(TCollectionItem* Item);
    void MoveItem(int CurIndex, int NewIndex);

    TPersistent* FOwner;
    const TClass* FItemClass;
    TCollectionItemFactory FFactory;
    std::vector<std::unique_ptr<TCollectionItem>> FItems;
    int FNextID = 0;
    int FUpdateCount = 0;
    QString FPropName;
};
