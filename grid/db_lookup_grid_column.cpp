/*
 * Columns of the lookup grid: each is a TColumnEh that also owns a special cell, made with the
 * column and freed with it.
 */
#include "grid/db_lookup_grid_column.h"

#include "grid/db_lookup_grid.h"
#include "grid/grid_column_spec_cell.h"

LT_DEFINE_CLASS(TDBLookupGridColumnEh, TColumnEh)
LT_DEFINE_CLASS(TDBLookupGridColumnDefValuesEh, TColumnDefValuesEh)

TDBLookupGridColumnEh::TDBLookupGridColumnEh(TCollection* Collection)
    : TColumnEh(Collection), FSpecCell(std::make_unique<TGridColumnSpecCellEh>(this))
{
}

TDBLookupGridColumnEh::~TDBLookupGridColumnEh() = default;

void TDBLookupGridColumnEh::Assign(TPersistent* Source)
{
    TColumnEh::Assign(Source);
}
void TDBLookupGridColumnEh::SetIndex(int Value)
{
    TColumnEh::SetIndex(Value);
}
void TDBLookupGridColumnEh::SetWidth(int Value)
{
    TColumnEh::SetWidth(Value);
}
void TDBLookupGridColumnEh::SetSpecCell(TGridColumnSpecCellEh* Value)
{
    // Copies into the column's own cell; Value stays with the caller.
    FSpecCell->Assign(Value);
}
TDBLookupGridEh* TDBLookupGridColumnEh::LookupGrid() const
{
    // Null when the column has no grid or its grid is not a lookup grid, so callers must test the
    // result.
    return dynamic_cast<TDBLookupGridEh*>(GetGrid());
}
void TDBLookupGridColumnEh::MoveSpecRowText(int, int) {}
void TDBLookupGridColumnEh::MoveAutoColumn(int) {}
