/*
 * Gives a lookup grid column its own text, colour and font for the special row, each falling back
 * to the grid's special row until assigned. The fallback is worked out on each read by going from
 * the owner column to its grid and on to the special row. Text and colour are marked as assigned
 * in their setters, the font through its change callback, so edits made directly on the returned
 * font count too.
 */
#include "grid/columns/grid_column_special_cell.h"

#include "editors/lookup_first_row.h"
#include "grid/lookup/db_lookup_grid.h"
#include "grid/lookup/db_lookup_grid_column.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TGridColumnSpecCellEh, TPersistent)
    LT_PROPERTY(Text, GetText, SetText)
    LT_STORED(&TGridColumnSpecCellEh::GetTextAssigned)
    LT_PROPERTY(Color, GetColor, SetColor)
    LT_TYPE(ColorTypeInfo())
    LT_STORED(&TGridColumnSpecCellEh::GetColorAssigned)
    LT_PROPERTY(Font, GetFont, SetFont)
    LT_STORED(&TGridColumnSpecCellEh::GetFontAssigned)
LT_END_CLASS

TGridColumnSpecCellEh::TGridColumnSpecCellEh(TDBLookupGridColumnEh* Owner)
    : FOwner(Owner), FFont(std::make_unique<TFont>())
{
    // Copied before FOnChange is hooked up, so this initial copy does not mark the font as
    // assigned. Outside a lookup grid DefaultFont returns FFont itself, which therefore has to
    // exist by now.
    if (TFont* font = DefaultFont())
        FFont->Assign(font);
    FFont->FOnChange = [this](TObject*) { FontChanged(); };
}

TGridColumnSpecCellEh::~TGridColumnSpecCellEh() = default;

TPersistent* TGridColumnSpecCellEh::GetOwner()
{
    return FOwner;
}

TSpecRowEh* TGridColumnSpecCellEh::GridSpecialRow() const
{
    TDBLookupGridEh* grid = FOwner ? FOwner->LookupGrid() : nullptr;
    return grid ? grid->GetSpecRow() : nullptr;
}

QString TGridColumnSpecCellEh::DefaultText() const
{
    TSpecRowEh* specialRow = GridSpecialRow();
    // FOwner needs no check here: GridSpecialRow returns nullptr when there is no owner.
    return specialRow ? specialRow->GetCellText(FOwner->Index()) : FText;
}

TColor TGridColumnSpecCellEh::DefaultColor() const
{
    TSpecRowEh* specialRow = GridSpecialRow();
    return specialRow ? specialRow->GetColor() : FColor;
}

TFont* TGridColumnSpecCellEh::DefaultFont() const
{
    TSpecRowEh* specialRow = GridSpecialRow();
    return specialRow ? specialRow->GetFont() : FFont.get();
}

QString TGridColumnSpecCellEh::GetText() const
{
    return FTextAssigned ? FText : DefaultText();
}

void TGridColumnSpecCellEh::SetText(const QString& Value)
{
    if (Value == FText)
        return;
    FText = Value;
    FTextAssigned = true;
}

TColor TGridColumnSpecCellEh::GetColor() const
{
    return FColorAssigned ? FColor : DefaultColor();
}

void TGridColumnSpecCellEh::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    FColorAssigned = true;
}

TFont* TGridColumnSpecCellEh::GetFont()
{
    TFont* defaultFont = DefaultFont();
    // Refreshes the own font only while it still follows the special row and the handles differ.
    // Callers get FFont, not the special row's font, so changing the result affects this cell
    // alone. The flag keeps FontChanged from taking the copy for an assignment.
    if (!FFontAssigned && defaultFont != FFont.get() &&
        defaultFont->GetHandle() != FFont->GetHandle()) {
        FCopyingDefaultFont = true;
        FFont->Assign(defaultFont);
        FCopyingDefaultFont = false;
    }
    return FFont.get();
}

void TGridColumnSpecCellEh::SetFont(TFont* Value)
{
    FFont->Assign(Value);
}

void TGridColumnSpecCellEh::FontChanged()
{
    if (!FCopyingDefaultFont)
        FFontAssigned = true;
}

void TGridColumnSpecCellEh::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TGridColumnSpecCellEh>(Source);
    if (!source)
        return TPersistent::Assign(Source);
    SetText(source->GetText());
    SetColor(source->GetColor());
    // A source font that was never assigned is skipped, which leaves this cell's font and its
    // assigned flag as they were.
    if (source->GetFontAssigned())
        SetFont(source->GetFont());
}
