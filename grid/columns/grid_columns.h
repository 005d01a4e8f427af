#pragma once
// TDBGridColumnsEh: the Columns of a data grid. Its state tells whether the columns are
// customized (designed or added by code) or built by the grid from the dataset's fields; a
// change of one column or of all columns becomes the grid's repaint, width and layout work.
// TColumnsEhList: a plain list of columns that the grid keeps in some order (the visible
// columns, the sort-marked columns).
#include "grid/columns/column.h"

#include <algorithm>
#include <vector>

class TCustomDBGridEh;

enum TDBGridColumnsState { csDefault, csCustomized };

class TDBGridColumnsEh : public TCollection {
    LT_DECLARE_CLASS(TDBGridColumnsEh)
public:
    TDBGridColumnsEh(TCustomDBGridEh* Grid, const TClass* ItemClass,
                     TCollectionItemFactory Factory);

    TCustomDBGridEh* Grid() const { return FGrid; }
    TColumnEh* Add() { return static_cast<TColumnEh*>(TCollection::Add()); }
    // A column the grid makes from a field itself (not Persistent).
    TColumnEh* AddAutoColumn();
    TColumnEh* Items(int Index) const { return static_cast<TColumnEh*>(TCollection::Items(Index)); }
    TDBGridColumnsState State() const;
    TPersistent* GetOwner() override;

protected:
    void Update(TCollectionItem* Item) override;

private:
    void ColumnChanged(TColumnEh* Column);
    // Keeps the shares of the auto-fitted widths when the user resized one column.
    void RescaleFitBaseWidth(TColumnEh* Column, int GridWidth);

    TCustomDBGridEh* FGrid;
};

class TColumnsEhList {
public:
    int Count() const { return int(FItems.size()); }
    TColumnEh* Items(int Index) const { return FItems.at(Index); }
    int IndexOf(const TColumnEh* Column) const;
    void Add(TColumnEh* Column) { FItems.push_back(Column); }
    void Insert(int Index, TColumnEh* Column) { FItems.insert(FItems.begin() + Index, Column); }
    template <typename Less> void Sort(Less LessThan)
    {
        std::stable_sort(FItems.begin(), FItems.end(), LessThan);
    }
    void Remove(const TColumnEh* Column);
    void Exchange(int Index1, int Index2);
    void Clear() { FItems.clear(); }
    // Grows with nullptr entries up to Count and puts Column at Index.
    void Put(int Index, TColumnEh* Column);

private:
    std::vector<TColumnEh*> FItems;
};
