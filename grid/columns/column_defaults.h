/*
 * Declares two linked sets of fallback values, where the column set owns the title set and the
 * title set points back to it to find the grid. Most values are plain members with a fixed
 * starting value. Title alignment and colour also carry an assigned flag, because their fallback
 * depends on the grid and is computed when read. Setters written inline only store the value,
 * while those defined in the source file also make the grid lay out or repaint.
 */
#pragma once
// The grid-wide defaults of columns (TColumnDefValuesEh, published by the grid as
// TDBGridEhColumnDefValuesEh through ColumnDefValues) and of their titles
// (TColumnTitleDefValuesEh). A column or title reads them while its own value is not set.
#include "grid/columns/column_title.h"

#include <memory>

class TCustomDBGridEh;
class TColumnDefValuesEh;

class TColumnTitleDefValuesEh : public TPersistent {
    LT_DECLARE_CLASS(TColumnTitleDefValuesEh)
public:
    explicit TColumnTitleDefValuesEh(TColumnDefValuesEh* ColumnDefValues);

    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() override;

    // Centred under multi-level titles, else left, unless set.
    TAlignment GetAlignment() const;
    // Marks the alignment as set even when Value equals the current default; from then on it no
    // longer follows the grid.
    void SetAlignment(TAlignment Value);
    // The grid's FixedColor unless set.
    TColor GetColor() const;
    void SetColor(TColor Value);
    bool GetEndEllipsis() const { return FEndEllipsis; }
    void SetEndEllipsis(bool Value);
    TTextOrientationEh GetOrientation() const { return FOrientation; }
    void SetOrientation(TTextOrientationEh Value);
    bool GetTitleButton() const { return FTitleButton; }
    void SetTitleButton(bool Value) { FTitleButton = Value; }
    bool GetToolTips() const { return FToolTips; }
    void SetToolTips(bool Value) { FToolTips = Value; }

    // The value used while none is set, also compared against when deciding whether a set value
    // needs storing.
    TAlignment DefaultAlignment() const;
    TColor DefaultColor() const;
    bool IsAlignmentStored() const;
    bool IsColorStored() const;

private:
    TCustomDBGridEh* Grid() const;

    TAlignment FAlignment = taLeftJustify;
    // While false, FAlignment is ignored and its initial value is not seen by readers.
    // FColorAssigned does the same for FColor.
    bool FAlignmentAssigned = false;
    bool FColorAssigned = false;
    TColor FColor = clBtnFace;
    // The owner, not owned here. It is dereferenced without a check, so it must outlive this
    // object.
    TColumnDefValuesEh* FColumnDefValues;
    bool FEndEllipsis = false;
    TTextOrientationEh FOrientation = tohHorizontal;
    bool FTitleButton = false;
    bool FToolTips = false;
};

class TColumnDefValuesEh : public TPersistent {
    LT_DECLARE_CLASS(TColumnDefValuesEh)
public:
    explicit TColumnDefValuesEh(TCustomDBGridEh* Grid);
    ~TColumnDefValuesEh() override;

    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() override;
    TCustomDBGridEh* Grid() const { return FGrid; }

    bool GetAlwaysShowEditButton() const { return FAlwaysShowEditButton; }
    void SetAlwaysShowEditButton(bool Value);
    bool GetAutoDropDown() const { return FAutoDropDown; }
    void SetAutoDropDown(bool Value) { FAutoDropDown = Value; }
    bool GetDblClickNextVal() const { return FDblClickNextVal; }
    void SetDblClickNextVal(bool Value) { FDblClickNextVal = Value; }
    bool GetDropDownShowTitles() const { return FDropDownShowTitles; }
    void SetDropDownShowTitles(bool Value) { FDropDownShowTitles = Value; }
    bool GetDropDownSizing() const { return FDropDownSizing; }
    void SetDropDownSizing(bool Value) { FDropDownSizing = Value; }
    bool GetEndEllipsis() const { return FEndEllipsis; }
    void SetEndEllipsis(bool Value);
    TColumnTitleDefValuesEh* GetTitle() const { return FTitle.get(); }
    // Copies the values of Value and does not take ownership of it; the pointer returned by
    // GetTitle stays the same.
    void SetTitle(TColumnTitleDefValuesEh* Value) { FTitle->Assign(Value); }
    bool GetToolTips() const { return FToolTips; }
    void SetToolTips(bool Value) { FToolTips = Value; }

private:
    bool FAlwaysShowEditButton = false;
    bool FAutoDropDown = false;
    bool FDblClickNextVal = false;
    bool FDropDownShowTitles = false;
    bool FDropDownSizing = false;
    bool FEndEllipsis = false;
    // Not owned, and may be null; the setters then store their value and notify nobody.
    TCustomDBGridEh* FGrid;
    // Created in the constructor and not replaced afterwards, so GetTitle does not return null.
    std::unique_ptr<TColumnTitleDefValuesEh> FTitle;
    bool FToolTips = false;
};

// The column defaults as the data grid publishes them.
class TDBGridEhColumnDefValuesEh : public TColumnDefValuesEh {
    LT_DECLARE_CLASS(TDBGridEhColumnDefValuesEh)
public:
    using TColumnDefValuesEh::TColumnDefValuesEh;
};
