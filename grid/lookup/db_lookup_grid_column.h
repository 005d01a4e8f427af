#pragma once
// TDBLookupGridColumnEh: a column of the lookup grid. Besides a grid column's settings it has a
// cell of the special row (SpecCell), and when the user drags a column the grid made itself to
// another place it keeps the grid's ListField, ListFieldIndex and the special row's cell texts in
// step. TDBLookupGridColumnDefValuesEh: the lookup grid's column defaults.
#include "grid/columns/column.h"
#include "grid/columns/column_defaults.h"

#include <memory>

class TDBLookupGridEh;
class TGridColumnSpecCellEh;

class TDBLookupGridColumnEh : public TColumnEh {
    LT_DECLARE_CLASS(TDBLookupGridColumnEh)
public:
    explicit TDBLookupGridColumnEh(TCollection* Collection);
    ~TDBLookupGridColumnEh() override;

    void SetIndex(int Value) override;
    // A column the grid made keeps its width itself instead of the field's DisplayWidth.
    void SetWidth(int Value) override;

    TGridColumnSpecCellEh* GetSpecCell() const { return FSpecCell.get(); }
    void SetSpecCell(TGridColumnSpecCellEh* Value);
    // The lookup grid of the collection, nullptr in another grid.
    TDBLookupGridEh* LookupGrid() const;

private:
    // The special row's cell texts with the text of column From moved to To.
    void MoveSpecRowText(int From, int To);
    void MoveAutoColumn(int Value);

    std::unique_ptr<TGridColumnSpecCellEh> FSpecCell;
};

class TDBLookupGridColumnDefValuesEh : public TColumnDefValuesEh {
    LT_DECLARE_CLASS(TDBLookupGridColumnDefValuesEh)
public:
    using TColumnDefValuesEh::TColumnDefValuesEh;
};
