#pragma once
// TList: the classic list of untyped pointers. It never owns what it points to; a descendant that
// owns its items frees them in Notify(lnDeleted).
#include "platform/rtl/object.h"

#include <functional>
#include <vector>

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// Raises EListError "List index out of bounds (<Index>)" unless 0 <= Index < Count.
void CheckListIndex(int Index, int Count);

// Negative when Item1 sorts before Item2, zero when equal, positive after.
using TListSortCompare = std::function<int(void* Item1, void* Item2)>;

class TList : public TObject {
    LT_DECLARE_CLASS(TList)
public:
    TList() = default;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;
    // Forgets the items without telling Notify: a descendant's Notify cannot run once the
    // descendant is gone, so a list that owns its items calls Clear() in its own destructor.
    ~TList() override = default;

    int Add(void* Item);
    void Insert(int Index, void* Item);
    void Delete(int Index);
    // Deletes the first occurrence; returns its former index, or -1 when absent.
    int Remove(void* Item);
    // Takes the first occurrence out without deleting it (Notify gets lnExtracted); nullptr when
    // absent.
    void* Extract(void* Item);
    int IndexOf(void* Item) const;
    void Clear();
    // Removes the nullptr items.
    void Pack();
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    // Stable: equal items keep their order.
    void Sort(const TListSortCompare& Compare);
    // Grows the capacity when the list is full; returns the list.
    TList* Expand();

    int Count() const { return int(FItems.size()); }
    // Shrinking deletes items from the end; growing appends nullptr items.
    void SetCount(int NewCount);
    int Capacity() const { return FCapacity; }
    void SetCapacity(int NewCapacity);
    void* Items(int Index) const;
    void SetItems(int Index, void* Item);
    void* First() const { return Items(0); }
    void* Last() const { return Items(Count() - 1); }

protected:
    // Told after an item was added, and after it left the list. Never told about nullptr items.
    virtual void Notify(void* Ptr, TListNotification Action)
    {
        (void)Ptr;
        (void)Action;
    }

private:
    void Grow();

    std::vector<void*> FItems;
    int FCapacity = 0;
};

// A TList whose items are T*: the same list, read without casts at every call site.
template <class T> class TTypedList : public TList {
public:
    T* Items(int Index) const { return static_cast<T*>(TList::Items(Index)); }
    T* First() const { return static_cast<T*>(TList::First()); }
    T* Last() const { return static_cast<T*>(TList::Last()); }
    T* Extract(T* Item) { return static_cast<T*>(TList::Extract(Item)); }
};
