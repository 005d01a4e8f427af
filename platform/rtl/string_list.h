#pragma once
// TStringList: the TStrings that keeps its strings (and the objects beside them, not owned) in
// memory, optionally sorted, with change events.
#include "platform/rtl/events.h"
#include "platform/rtl/strings.h"

#include <functional>
#include <vector>

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
// Negative when the string at Index1 sorts before the one at Index2.
using TStringListSortCompare = std::function<int(TStringList* List, int Index1, int Index2)>;

class TStringList : public TStrings {
    LT_DECLARE_CLASS(TStringList)
public:
    TStringList() = default;

    // In a sorted list the string goes to its place; a duplicate follows Duplicates (dupIgnore
    // returns the index of the one already there, dupError raises EListError "String list does
    // not allow duplicates").
    int AddObject(const QString& S, TObject* AObject) override;
    void Clear() override;
    void Delete(int Index) override;
    // Exchange, Insert, Move and Put are not allowed on a sorted list: EListError "Operation not
    // allowed on sorted list".
    void Exchange(int Index1, int Index2) override;
    void Insert(int Index, const QString& S) override;
    void InsertObject(int Index, const QString& S, TObject* AObject) override;
    void Move(int CurIndex, int NewIndex) override;
    // Binary search in a sorted list: true when S is there, Index its first occurrence; else
    // false and Index the place where S would go.
    virtual bool Find(const QString& S, int& Index) const;
    int IndexOf(const QString& S) const override;
    // Stable sorts; they do nothing on a sorted list, which is in order already.
    virtual void Sort();
    virtual void CustomSort(const TStringListSortCompare& Compare);

    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    // A sorted list is sorted again under the new comparison.
    void SetCaseSensitive(bool Value);

    // OnChanging before and OnChange after every change, or once around a BeginUpdate/EndUpdate
    // batch.
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
    const TNotifyEvent& OnChanging() const { return FOnChanging; }
    void SetOnChanging(TNotifyEvent Value) { FOnChanging = std::move(Value); }

protected:
    virtual void Changed();
    virtual void Changing();
    QString Get(int Index) const override;
    int GetCount() const override { return int(FItems.size()); }
    TObject* GetObject(int Index) const override;
    void Put(int Index, const QString& S) override;
    void PutObject(int Index, TObject* AObject) override;
    void SetUpdateState(bool Updating) override;
    // AnsiCompareStr or AnsiCompareText by CaseSensitive.
    int CompareStrings(const QString& S1, const QString& S2) const override;
    virtual void InsertItem(int Index, const QString& S, TObject* AObject);

private:
    struct TStringItem {
        QString String;
        TObject* Object = nullptr;
    };

    void CheckUnsorted() const;
    void SortItems(const TStringListSortCompare& Compare);

    std::vector<TStringItem> FItems;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
    TNotifyEvent FOnChange;
    TNotifyEvent FOnChanging;
};
