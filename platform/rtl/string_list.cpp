/*
 * Keeps strings and their objects together in one vector and announces edits through a pair of
 * events. An edit checks the sorted flag and the index where they matter, then calls Changing,
 * alters the vector and calls Changed, so a rejected call fires no event. Binary search relies on
 * the vector being ordered by the current CompareStrings, which is why edits that place or replace
 * a string by index are refused while FSorted is set. The update count from TStrings silences the
 * events inside a batch.
 */
#include "platform/rtl/string_list.h"

#include "platform/rtl/collation.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/list.h"

#include <algorithm>
#include <numeric>

LT_DEFINE_CLASS(TStringList, TStrings)

void TStringList::CheckUnsorted() const
{
    if (FSorted)
        throw EListError(QStringLiteral("Operation not allowed on sorted list"));
}

int TStringList::AddObject(const QString& S, TObject* AObject)
{
    // Find overwrites Index with the place for S, even on a miss; an unsorted list skips the
    // search and appends. An accepted duplicate lands before its equals, since Find gives the
    // first of them.
    int Index = Count();
    if (FSorted && Find(S, Index)) {
        if (FDuplicates == dupIgnore)
            return Index;
        if (FDuplicates == dupError)
            throw EListError(QStringLiteral("String list does not allow duplicates"));
    }
    InsertItem(Index, S, AObject);
    return Index;
}

void TStringList::Clear()
{
    if (FItems.empty())
        return;
    Changing();
    FItems.clear();
    Changed();
}

void TStringList::Delete(int Index)
{
    CheckListIndex(Index, Count());
    Changing();
    FItems.erase(FItems.begin() + Index);
    Changed();
}

void TStringList::Exchange(int Index1, int Index2)
{
    CheckUnsorted();
    CheckListIndex(Index1, Count());
    CheckListIndex(Index2, Count());
    Changing();
    std::swap(FItems[Index1], FItems[Index2]);
    Changed();
}

void TStringList::Insert(int Index, const QString& S)
{
    InsertObject(Index, S, nullptr);
}

void TStringList::InsertObject(int Index, const QString& S, TObject* AObject)
{
    CheckUnsorted();
    // The extra 1 admits Index equal to Count(), which appends.
    CheckListIndex(Index, Count() + 1);
    InsertItem(Index, S, AObject);
}

void TStringList::Move(int CurIndex, int NewIndex)
{
    CheckUnsorted();
    TStrings::Move(CurIndex, NewIndex);
}

bool TStringList::Find(const QString& S, int& Index) const
{
    // In the sorted list b, d, d a search for d gives index 1 and true, c gives 1 and false, and e
    // gives 3 and false.
    const auto It = std::lower_bound(FItems.begin(), FItems.end(), S,
                                     [this](const TStringItem& Item, const QString& Key) {
                                         return CompareStrings(Item.String, Key) < 0;
                                     });
    Index = int(It - FItems.begin());
    return It != FItems.end() && CompareStrings(It->String, S) == 0;
}

int TStringList::IndexOf(const QString& S) const
{
    if (!FSorted)
        return TStrings::IndexOf(S);
    int Index = -1;
    return Find(S, Index) ? Index : -1;
}

void TStringList::Sort()
{
    CustomSort([](TStringList* List, int Index1, int Index2) {
        return List->CompareStrings(List->FItems[Index1].String, List->FItems[Index2].String);
    });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare)
{
    if (FSorted || Count() < 2)
        return;
    Changing();
    SortItems(Compare);
    Changed();
}

void TStringList::SortItems(const TStringListSortCompare& Compare)
{
    // Sort positions, so that Compare reads the list as it stands, then rebuild in that order.
    std::vector<int> Order(FItems.size());
    std::iota(Order.begin(), Order.end(), 0);
    // For c, a, b the positions become 1, 2, 0. Stability keeps items that compare equal in their
    // earlier order.
    std::stable_sort(Order.begin(), Order.end(),
                     [&](int A, int B) { return Compare(this, A, B) < 0; });
    std::vector<TStringItem> Sorted;
    Sorted.reserve(FItems.size());
    // Moving strings out empties the old items, so it has to wait until the last comparison is
    // done.
    for (const int I : Order)
        Sorted.push_back(std::move(FItems[I]));
    FItems = std::move(Sorted);
}

void TStringList::SetSorted(bool Value)
{
    if (Value == FSorted)
        return;
    // Sorting comes before the flag is set, because CustomSort returns at once on a sorted list.
    // Clearing the flag leaves the order as it is.
    if (Value)
        Sort();
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value)
{
    if (Value == FCaseSensitive)
        return;
    FCaseSensitive = Value;
    if (FSorted) {
        // The flag is lowered so that Sort does its work; change handlers called meanwhile see the
        // list as unsorted.
        FSorted = false;
        Sort();
        FSorted = true;
    }
}

void TStringList::Changed()
{
    if (UpdateCount() == 0 && FOnChange)
        FOnChange(this);
}

void TStringList::Changing()
{
    if (UpdateCount() == 0 && FOnChanging)
        FOnChanging(this);
}

QString TStringList::Get(int Index) const
{
    CheckListIndex(Index, Count());
    return FItems[Index].String;
}

TObject* TStringList::GetObject(int Index) const
{
    CheckListIndex(Index, Count());
    return FItems[Index].Object;
}

void TStringList::Put(int Index, const QString& S)
{
    CheckUnsorted();
    CheckListIndex(Index, Count());
    Changing();
    FItems[Index].String = S;
    Changed();
}

void TStringList::PutObject(int Index, TObject* AObject)
{
    // Allowed on a sorted list too, since objects take no part in the order.
    CheckListIndex(Index, Count());
    Changing();
    FItems[Index].Object = AObject;
    Changed();
}

void TStringList::SetUpdateState(bool Updating)
{
    // BeginUpdate calls this before raising the count and EndUpdate after it has dropped to 0, so
    // both events pass the UpdateCount() test.
    if (Updating)
        Changing();
    else
        Changed();
}

int TStringList::CompareStrings(const QString& S1, const QString& S2) const
{
    return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

void TStringList::InsertItem(int Index, const QString& S, TObject* AObject)
{
    // Does no index check of its own: AddObject takes Index from Find or Count(), and InsertObject
    // checks it beforehand.
    Changing();
    FItems.insert(FItems.begin() + Index, TStringItem{S, AObject});
    Changed();
}
