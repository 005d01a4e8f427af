/*
 * Holds the text, colour and font of one cell that belongs to a lookup grid column. The column is
 * named as the persistent owner through a plain pointer that this object doesn't delete, while the
 * font belongs to the cell and lives as long as it does.
 */
#include "grid/grid_column_spec_cell.h"

#include "grid/db_lookup_grid_column.h"

LT_DEFINE_CLASS(TGridColumnSpecCellEh, TPersistent)

TGridColumnSpecCellEh::TGridColumnSpecCellEh(TDBLookupGridColumnEh* Owner)
    : FOwner(Owner), FFont(std::make_unique<TFont>())
{
}
TGridColumnSpecCellEh::~TGridColumnSpecCellEh() = default;
void TGridColumnSpecCellEh::Assign(TPersistent* Source)
{
    TPersistent::Assign(Source);
}
TPersistent* TGridColumnSpecCellEh::GetOwner()
{
    return FOwner;
}
QString TGridColumnSpecCellEh::GetText() const
{
    return FText;
}
void TGridColumnSpecCellEh::SetText(const QString& Value)
{
    FText = Value;
}
TColor TGridColumnSpecCellEh::GetColor() const
{
    return FColor;
}
void TGridColumnSpecCellEh::SetColor(TColor Value)
{
    FColor = Value;
}
// The pointer stays the cell's own: callers may change the font through it but must not free it.
TFont* TGridColumnSpecCellEh::GetFont()
{
    return FFont.get();
}
// Copies the settings of Value into the cell's font, so the caller keeps its object and pointers
// from GetFont stay good.
void TGridColumnSpecCellEh::SetFont(TFont* Value)
{
    FFont->Assign(Value);
}
QString TGridColumnSpecCellEh::DefaultText() const
{
    return FText;
}
TColor TGridColumnSpecCellEh::DefaultColor() const
{
    return FColor;
}
TFont* TGridColumnSpecCellEh::DefaultFont() const
{
    return FFont.get();
}
TSpecRowEh* TGridColumnSpecCellEh::GridSpecRow() const
{
    return nullptr;
}
void TGridColumnSpecCellEh::FontChanged() {}
