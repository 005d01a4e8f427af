/*
 * Keeps untyped pointers in order and reports those that come and go through Notify. Add goes
 * through Insert, Remove through Delete, and SetCount shrinks by deleting from the end, so they
 * share the bounds check and the notification. Null items are stored and counted but not notified.
 * Exchange, Move, Pack and Sort rearrange the storage directly and notify nothing.
 */
#include "platform/rtl/list.h"

#include "platform/rtl/exceptions.h"

#include <algorithm>

LT_DEFINE_CLASS(TList, TObject)

namespace {

[[noreturn]] void ListError(const char* Format, int Data)
{
    throw EListError(QString::fromLatin1(Format).arg(Data));
}

} // namespace

void CheckListIndex(int Index, int Count)
{
    if (Index < 0 || Index >= Count)
        ListError("List index out of bounds (%1)", Index);
}

void TList::Grow()
{
    // Starting empty, the capacity runs 4, 8, 12, 28, 44, 60, 76, then grows by a quarter, to 95.
    const int Delta = FCapacity > 64 ? FCapacity / 4 : (FCapacity > 8 ? 16 : 4);
    SetCapacity(FCapacity + Delta);
}

int TList::Add(void* Item)
{
    const int Index = Count();
    Insert(Index, Item);
    return Index;
}

void TList::Insert(int Index, void* Item)
{
    // One more than Count, because inserting right after the last item is allowed.
    CheckListIndex(Index, Count() + 1);
    if (Count() == FCapacity)
        Grow();
    FItems.insert(FItems.begin() + Index, Item);
    if (Item)
        Notify(Item, lnAdded);
}

void TList::Delete(int Index)
{
    CheckListIndex(Index, Count());
    void* Item = FItems[Index];
    FItems.erase(FItems.begin() + Index);
    if (Item)
        Notify(Item, lnDeleted);
}

int TList::Remove(void* Item)
{
    const int Index = IndexOf(Item);
    if (Index >= 0)
        Delete(Index);
    return Index;
}

void* TList::Extract(void* Item)
{
    const int Index = IndexOf(Item);
    if (Index < 0)
        return nullptr;
    // Bypasses Delete so that Notify gets lnExtracted, not lnDeleted. A null result may mean a
    // missing item or a null one taken out.
    FItems.erase(FItems.begin() + Index);
    if (Item)
        Notify(Item, lnExtracted);
    return Item;
}

int TList::IndexOf(void* Item) const
{
    const auto It = std::find(FItems.begin(), FItems.end(), Item);
    return It == FItems.end() ? -1 : int(It - FItems.begin());
}

void TList::Clear()
{
    // The count goes first: SetCapacity refuses a capacity below it.
    SetCount(0);
    SetCapacity(0);
}

void TList::Pack()
{
    // Backwards, so that an erase shifts only items already checked.
    for (int I = Count() - 1; I >= 0; --I)
        if (!FItems[I])
            FItems.erase(FItems.begin() + I);
}

void TList::Exchange(int Index1, int Index2)
{
    CheckListIndex(Index1, Count());
    CheckListIndex(Index2, Count());
    std::swap(FItems[Index1], FItems[Index2]);
}

void TList::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    CheckListIndex(CurIndex, Count());
    CheckListIndex(NewIndex, Count());
    void* Item = FItems[CurIndex];
    FItems.erase(FItems.begin() + CurIndex);
    // NewIndex counts after the removal: moving 0 to 2 in A, B, C, D gives B, C, A, D.
    FItems.insert(FItems.begin() + NewIndex, Item);
}

void TList::Sort(const TListSortCompare& Compare)
{
    std::stable_sort(FItems.begin(), FItems.end(),
                     [&](void* A, void* B) { return Compare(A, B) < 0; });
}

TList* TList::Expand()
{
    if (Count() == FCapacity)
        Grow();
    return this;
}

void TList::SetCount(int NewCount)
{
    if (NewCount < 0)
        ListError("List count out of bounds (%1)", NewCount);
    if (NewCount > FCapacity)
        SetCapacity(NewCount);
    // One at a time from the end, so that Notify sees a consistent list.
    while (Count() > NewCount)
        Delete(Count() - 1);
    FItems.resize(NewCount, nullptr);
}

void TList::SetCapacity(int NewCapacity)
{
    if (NewCapacity < Count())
        ListError("List capacity out of bounds (%1)", NewCapacity);
    FCapacity = NewCapacity;
    // Shrinking is only a request to the storage; FCapacity holds the number asked for either way.
    if (size_t(NewCapacity) < FItems.capacity())
        FItems.shrink_to_fit();
    else
        FItems.reserve(NewCapacity);
}

void* TList::Items(int Index) const
{
    CheckListIndex(Index, Count());
    return FItems[Index];
}

void TList::SetItems(int Index, void* Item)
{
    CheckListIndex(Index, Count());
    void* Old = FItems[Index];
    if (Item == Old)
        return;
    FItems[Index] = Item;
    if (Old)
        Notify(Old, lnDeleted);
    if (Item)
        Notify(Item, lnAdded);
}
