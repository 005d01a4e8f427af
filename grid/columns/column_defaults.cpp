/*
 * Supplies the fallback look and behaviour of grid columns and their titles, and registers their
 * properties for streaming. A title reaches the grid through the column defaults that own it, and
 * the grid may be null, so the pointer is checked before use. Title alignment and colour are
 * either set, where the stored value counts, or unset, where the value is worked out from the grid
 * on each read. Setters that alter what is drawn notify the grid, but skip that when the same
 * value is set again.
 */
#include "grid/columns/column_defaults.h"

#include "grid/db_grid.h"
#include "platform/rtl/type_registry.h"

// ---- TColumnTitleDefValuesEh

LT_BEGIN_CLASS(TColumnTitleDefValuesEh, TPersistent)
    LT_PROPERTY(Alignment, GetAlignment, SetAlignment)
    LT_STORED(&Self::IsAlignmentStored)
    LT_PROPERTY(Color, GetColor, SetColor)
    LT_TYPE(ColorTypeInfo())
    LT_STORED(&Self::IsColorStored)
    LT_PROPERTY_DEFAULT(EndEllipsis, GetEndEllipsis, SetEndEllipsis, false)
    LT_PROPERTY_DEFAULT(Orientation, GetOrientation, SetOrientation, tohHorizontal)
    LT_PROPERTY_DEFAULT(TitleButton, GetTitleButton, SetTitleButton, false)
    LT_PROPERTY_DEFAULT(ToolTips, GetToolTips, SetToolTips, false)
LT_END_CLASS

TColumnTitleDefValuesEh::TColumnTitleDefValuesEh(TColumnDefValuesEh* ColumnDefValues)
    : FColumnDefValues(ColumnDefValues)
{
}

TPersistent* TColumnTitleDefValuesEh::GetOwner()
{
    return FColumnDefValues;
}

TCustomDBGridEh* TColumnTitleDefValuesEh::Grid() const
{
    // FColumnDefValues must not be null, but the result may be, when the column defaults were
    // built without a grid.
    return FColumnDefValues->Grid();
}

TAlignment TColumnTitleDefValuesEh::DefaultAlignment() const
{
    TCustomDBGridEh* grid = Grid();
    // Worked out on each call, so switching the grid to multi-level titles changes an unset
    // alignment without any setter being called.
    return grid && grid->GetUseMultiTitle() ? taCenter : taLeftJustify;
}

TColor TColumnTitleDefValuesEh::DefaultColor() const
{
    TCustomDBGridEh* grid = Grid();
    return grid ? grid->GetFixedColor() : TColor(clBtnFace);
}

TAlignment TColumnTitleDefValuesEh::GetAlignment() const
{
    return FAlignmentAssigned ? FAlignment : DefaultAlignment();
}

void TColumnTitleDefValuesEh::SetAlignment(TAlignment Value)
{
    // The value alone cannot decide this. FAlignment starts as taLeftJustify, so under multi-level
    // titles a first call with taLeftJustify must still set the flag, or reads would go on
    // returning taCenter.
    if (FAlignmentAssigned && FAlignment == Value)
        return;
    FAlignment = Value;
    FAlignmentAssigned = true;
    if (TCustomDBGridEh* grid = Grid())
        grid->LayoutChanged();
}

TColor TColumnTitleDefValuesEh::GetColor() const
{
    return FColorAssigned ? FColor : DefaultColor();
}

void TColumnTitleDefValuesEh::SetColor(TColor Value)
{
    if (FColorAssigned && FColor == Value)
        return;
    FColor = Value;
    FColorAssigned = true;
    if (TCustomDBGridEh* grid = Grid())
        grid->Invalidate();
}

void TColumnTitleDefValuesEh::SetEndEllipsis(bool Value)
{
    if (FEndEllipsis == Value)
        return;
    FEndEllipsis = Value;
    if (TCustomDBGridEh* grid = Grid())
        grid->Invalidate();
}

void TColumnTitleDefValuesEh::SetOrientation(TTextOrientationEh Value)
{
    if (FOrientation == Value)
        return;
    FOrientation = Value;
    if (TCustomDBGridEh* grid = Grid())
        grid->LayoutChanged();
}

bool TColumnTitleDefValuesEh::IsAlignmentStored() const
{
    // A set value that equals the current default is not written. With multi-level titles on, a
    // set taCenter is skipped while a set taLeftJustify is stored.
    return FAlignmentAssigned && FAlignment != DefaultAlignment();
}

bool TColumnTitleDefValuesEh::IsColorStored() const
{
    return FColorAssigned && FColor != DefaultColor();
}

void TColumnTitleDefValuesEh::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TColumnTitleDefValuesEh>(Source);
    if (!source)
        return TPersistent::Assign(Source);
    // Goes by the flags rather than the getters, so that a default computed from the source's grid
    // does not become a set value here. Where the source is unset, this object keeps what it has.
    if (source->FAlignmentAssigned)
        SetAlignment(source->FAlignment);
    if (source->FColorAssigned)
        SetColor(source->FColor);
    SetEndEllipsis(source->FEndEllipsis);
    FTitleButton = source->FTitleButton;
    FToolTips = source->FToolTips;
    SetOrientation(source->FOrientation);
}

// ---- TColumnDefValuesEh

LT_DEFINE_CLASS(TColumnDefValuesEh, TPersistent)

TColumnDefValuesEh::TColumnDefValuesEh(TCustomDBGridEh* Grid)
    : FGrid(Grid), FTitle(std::make_unique<TColumnTitleDefValuesEh>(this))
{
}

TColumnDefValuesEh::~TColumnDefValuesEh() = default;

TPersistent* TColumnDefValuesEh::GetOwner()
{
    return FGrid;
}

void TColumnDefValuesEh::SetAlwaysShowEditButton(bool Value)
{
    if (FAlwaysShowEditButton == Value)
        return;
    FAlwaysShowEditButton = Value;
    if (FGrid)
        FGrid->Invalidate();
}

void TColumnDefValuesEh::SetEndEllipsis(bool Value)
{
    if (FEndEllipsis == Value)
        return;
    FEndEllipsis = Value;
    if (FGrid)
        FGrid->Invalidate();
}

void TColumnDefValuesEh::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TColumnDefValuesEh>(Source);
    if (!source)
        return TPersistent::Assign(Source);
    // Copies values into the existing title object, whose owner link therefore stays with this
    // object.
    FTitle->Assign(source->FTitle.get());
    SetAlwaysShowEditButton(source->FAlwaysShowEditButton);
    SetEndEllipsis(source->FEndEllipsis);
    FAutoDropDown = source->FAutoDropDown;
    FDblClickNextVal = source->FDblClickNextVal;
    FToolTips = source->FToolTips;
    FDropDownSizing = source->FDropDownSizing;
    FDropDownShowTitles = source->FDropDownShowTitles;
}

// The base class registers no properties of its own; they are published at this level. The
// defaults given here equal the member initialisers in the header and must change together with
// them.
LT_BEGIN_CLASS(TDBGridEhColumnDefValuesEh, TColumnDefValuesEh)
    LT_PROPERTY_DEFAULT(AlwaysShowEditButton, GetAlwaysShowEditButton, SetAlwaysShowEditButton,
                        false)
    LT_PROPERTY_DEFAULT(AutoDropDown, GetAutoDropDown, SetAutoDropDown, false)
    LT_PROPERTY_DEFAULT(DblClickNextVal, GetDblClickNextVal, SetDblClickNextVal, false)
    LT_PROPERTY_DEFAULT(DropDownShowTitles, GetDropDownShowTitles, SetDropDownShowTitles, false)
    LT_PROPERTY_DEFAULT(DropDownSizing, GetDropDownSizing, SetDropDownSizing, false)
    LT_PROPERTY_DEFAULT(EndEllipsis, GetEndEllipsis, SetEndEllipsis, false)
    LT_PROPERTY(Title, GetTitle, SetTitle)
    LT_PROPERTY_DEFAULT(ToolTips, GetToolTips, SetToolTips, false)
LT_END_CLASS
