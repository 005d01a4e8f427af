/*
 * Keeps items in an owning list, with a back pointer in each item that must agree with the list.
 * InsertItem and RemoveItem change both together and stay silent; their callers send the
 * notifications. Notify goes out at once even during a batch, while Update is held back until the
 * update count returns to zero.
 */
#include "platform/rtl/collection.h"

#include "platform/rtl/detail/update_scope.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/list.h"

#include <algorithm>

LT_DEFINE_CLASS(TCollectionItem, TPersistent)
LT_DEFINE_CLASS(TCollection, TPersistent)

// --- TCollectionItem

TCollectionItem::TCollectionItem(TCollection* Collection)
{
    if (Collection)
        Collection->InsertItem(this);
}

TCollectionItem::~TCollectionItem()
{
    // RemoveItem and the collection's destructor clear FCollection before an item is freed, so a
    // free made by the collection stops here.
    if (!FCollection)
        return;
    // Freed from outside its collection: leave it without a second free. Its descendant part is
    // gone, so the collection hears only that everything changed.
    TCollection* Old = FCollection;
    (void)Old->RemoveItem(this).release();
    Old->Changed();
}

void TCollectionItem::SetCollection(TCollection* Value)
{
    if (Value == FCollection)
        return;
    // Checked before anything is detached, so a refused move leaves the item in its old
    // collection.
    if (Value && !InheritsFrom(Value->ItemClass()))
        throw EListError(QStringLiteral("Invalid property value"));
    std::unique_ptr<TCollectionItem> Self;
    if (TCollection* Old = FCollection) {
        // Sent while the item is still in the list, so its Index is still valid for the receiver.
        Old->Notify(this, cnExtracting);
        // Self owns the item while the old collection reports the change; if that throws, the item
        // is freed instead of leaking.
        Self = Old->RemoveItem(this);
        Old->Changed();
    }
    TCollectionItem* Item = Self.release(); // owned by Value next, or by the caller
    if (Value) {
        Value->InsertItem(Item);
        Value->Announce(Item);
    }
}

int TCollectionItem::Index() const
{
    if (!FCollection)
        return -1;
    const auto& Items = FCollection->FItems;
    const auto It = std::find_if(Items.begin(), Items.end(),
                                 [this](const auto& Item) { return Item.get() == this; });
    return int(It - Items.begin());
}

void TCollectionItem::SetIndex(int Value)
{
    const int CurIndex = Index();
    if (CurIndex < 0 || CurIndex == Value)
        return;
    // MoveItem checks the new position before touching the list, so a bad Value throws with the
    // order unchanged.
    FCollection->MoveItem(CurIndex, Value);
    Changed(true);
}

void TCollectionItem::SetDisplayName(const QString& Value)
{
    (void)Value;
    Changed(false);
}

TPersistent* TCollectionItem::GetOwner()
{
    return FCollection;
}

QString TCollectionItem::GetNamePath()
{
    if (!FCollection)
        return ClassName();
    // With the collection path "Grid.Columns", the item at position 2 gives "Grid.Columns[2]".
    return QStringLiteral("%1[%2]").arg(FCollection->GetNamePath()).arg(Index());
}

void TCollectionItem::Changed(bool AllItems)
{
    // A change made during a batch is not recorded per item; the outermost EndUpdate reports it as
    // a change of everything.
    if (FCollection && FCollection->UpdateCount() == 0)
        FCollection->Update(AllItems ? nullptr : this);
}

// --- TCollection

TCollection::TCollection(TPersistent* Owner, const TClass* ItemClass,
                         TCollectionItemFactory Factory)
    : FOwner(Owner), FItemClass(ItemClass), FFactory(std::move(Factory))
{
}

TCollection::~TCollection()
{
    // Without this, each item's destructor would call back into a collection that is being
    // destroyed.
    for (const auto& Item : FItems)
        Item->FCollection = nullptr;
}

TCollectionItem* TCollection::Add()
{
    // The item's base constructor has already appended it to FItems by the time the factory
    // returns. That is why a wrong class is undone with RemoveItem, before any notification.
    TCollectionItem* Item = FFactory(this);
    if (!Item->InheritsFrom(FItemClass)) {
        RemoveItem(Item); // frees it
        throw EListError(QStringLiteral("Invalid property value"));
    }
    Announce(Item);
    return Item;
}

TCollectionItem* TCollection::Insert(int Index)
{
    // Count() + 1 admits the position just past the end, so with 3 items, 3 appends. Checking
    // first means a bad index creates no item.
    CheckListIndex(Index, Count() + 1);
    TCollectionItem* Item = Add();
    Item->SetIndex(Index);
    return Item;
}

void TCollection::Delete(int Index)
{
    TCollectionItem* Item = Items(Index);
    // Sent before removal, while the item is whole and still has its position.
    Notify(Item, cnDeleting);
    RemoveItem(Item); // frees it
    Changed();
}

void TCollection::Clear()
{
    if (FItems.empty())
        return;
    TUpdateScope<TCollection> Update(*this);
    // Removing from the end shifts no other items. Each one still gets its own cnDeleting.
    while (!FItems.empty())
        Delete(Count() - 1);
}

void TCollection::Assign(TPersistent* Source)
{
    TCollection* Other = ObjectAs<TCollection>(Source);
    if (!Other) {
        TPersistent::Assign(Source);
        return;
    }
    if (Other == this)
        return; // clearing first would lose the very items to be copied
    // Covers Clear and all the additions, so Clear's inner scope does not report an emptied list
    // halfway. The copies get new IDs from this collection.
    TUpdateScope<TCollection> Update(*this);
    Clear();
    for (int I = 0; I < Other->Count(); ++I)
        Add()->Assign(Other->Items(I));
}

void TCollection::BeginUpdate()
{
    ++FUpdateCount;
}

void TCollection::EndUpdate()
{
    // After two BeginUpdate calls the first EndUpdate is silent and the second reports, even if
    // nothing changed.
    if (--FUpdateCount == 0)
        Changed();
}

TCollectionItem* TCollection::Items(int Index) const
{
    CheckListIndex(Index, Count());
    return FItems[Index].get();
}

TCollectionItem* TCollection::FindItemID(int ID) const
{
    const auto It = std::find_if(FItems.begin(), FItems.end(),
                                 [ID](const auto& Item) { return Item->FID == ID; });
    return It == FItems.end() ? nullptr : It->get();
}

QString TCollection::GetNamePath()
{
    TPersistent* Owner = GetOwner();
    const QString OwnerPath = Owner ? Owner->GetNamePath() : QString();
    if (OwnerPath.isEmpty() || FPropName.isEmpty())
        return ClassName();
    return OwnerPath + QLatin1Char('.') + FPropName;
}

void TCollection::Changed()
{
    if (FUpdateCount == 0)
        Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item)
{
    // The counter never goes back: after IDs 0, 1 and 2, deleting 1 makes the next item 3.
    Item->FID = FNextID++;
    Item->FCollection = this;
    FItems.emplace_back(Item);
}

std::unique_ptr<TCollectionItem> TCollection::RemoveItem(TCollectionItem* Item)
{
    // Item must be in this list, because the search result is used without a test for the end.
    const auto It = std::find_if(FItems.begin(), FItems.end(),
                                 [Item](const auto& Owned) { return Owned.get() == Item; });
    // Ownership is moved out first, so erase drops an empty slot and the caller decides whether
    // the item is freed.
    std::unique_ptr<TCollectionItem> Owned = std::move(*It);
    FItems.erase(It);
    Item->FCollection = nullptr;
    return Owned;
}

void TCollection::Announce(TCollectionItem* Item)
{
    Notify(Item, cnAdded);
    Changed();
}

void TCollection::MoveItem(int CurIndex, int NewIndex)
{
    CheckListIndex(NewIndex, Count());
    std::unique_ptr<TCollectionItem> Item = std::move(FItems[CurIndex]);
    FItems.erase(FItems.begin() + CurIndex);
    // NewIndex is the final position, counted after the removal: moving 0 to 2 in A, B, C, D gives
    // B, C, A, D.
    FItems.insert(FItems.begin() + NewIndex, std::move(Item));
}
