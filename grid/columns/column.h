#pragma once
// TColumnEh: one column of a data grid, an item of the grid's TDBGridColumnsEh. It binds to a
// dataset field by name and holds every display and editing setting of the column. A value the
// user did not set follows a default from the field, the grid or the grid's ColumnDefValues;
// the AssignedValues flags say which values were set. TDBGridColumnEh is the class that forms
// stream as the items of a grid's Columns.
#include "grid/col_cell_params.h"
#include "grid/columns/column_filter.h"
#include "grid/columns/column_footer.h"
#include "grid/columns/column_title.h"
#include "grid/columns/drop_down_box.h"
#include "platform/forms/check_buttons.h"
#include "platform/forms/grids.h"
#include "platform/rtl/collection.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"

#include <functional>
#include <memory>

class TChangeLink;
class TCustomDBGridEh;
class TCustomImageList;
class TDataSet;
class TEditButtonsEh;
class TField;
class TMRUListEh;
class TPopupDataGridEh;
class TPopupMenu;
class TSpecRowEh;

enum TColumnButtonStyleEh { cbsAuto, cbsEllipsis, cbsNone, cbsUpDown, cbsDropDown };
LT_REGISTER_ENUM(TColumnButtonStyleEh, cbsAuto, cbsEllipsis, cbsNone, cbsUpDown, cbsDropDown);

// The input-method mode of a column; kept and streamed, the system has no input-method editor.
enum TImeMode {
    imDisable,
    imClose,
    imOpen,
    imDontCare,
    imSAlpha,
    imAlpha,
    imHira,
    imSKata,
    imKata,
    imChinese,
    imSHanguel,
    imHanguel
};
LT_REGISTER_ENUM(TImeMode, imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira,
                 imSKata, imKata, imChinese, imSHanguel, imHanguel);

// The values of a column (and of its title) that follow a default until they are set.
enum TColumnEhValue {
    cvColor,
    cvWidth,
    cvFont,
    cvAlignment,
    cvReadOnly,
    cvTitleColor,
    cvTitleCaption,
    cvTitleAlignment,
    cvTitleFont,
    cvTitleButton,
    cvTitleEndEllipsis,
    cvTitleToolTips,
    cvTitleOrientation,
    cvImeMode,
    cvImeName,
    cvWordWrap,
    cvLookupDisplayFields,
    cvCheckboxes,
    cvAlwaysShowEditButton,
    cvEndEllipsis,
    cvAutoDropDown,
    cvDblClickNextVal,
    cvToolTips,
    cvDropDownSizing,
    cvDropDownShowTitles
};
using TColumnEhValues = TSet<TColumnEhValue>;

// How a column shows and steps its values, first match wins (see ColumnKind).
enum TColumnKindEh { ckPlain, ckPickList, ckLookup, ckKeyedPickList, ckKeyedImages, ckCheckBoxes };

// The edit button a column shows by default, numbered as the in-place editor's styles.
enum TEditButtonKindEh {
    ebkNone,
    ebkEllipsis,
    ebkPickList,
    ebkLookup,
    ebkDate,
    ebkUpDown,
    ebkDropDown
};

using TGetColCellParamsEventEh =
    std::function<void(TObject* Sender, bool EditMode, TColCellParamsEh* Params)>;
using TColCellUpdateDataEventEh = std::function<void(TObject* Sender, QString& Text, Variant& Value,
                                                     bool& UseText, bool& Handled)>;
using TColumnButtonClickEventEh = std::function<void(TObject* Sender, bool& Handled)>;
using TColumnButtonDownEventEh =
    std::function<void(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled)>;

class TColumnEh;

// The grid's events that a column's drop-down grid keeps for the column.
using TCheckTitleEhBtnEvent =
    std::function<void(TObject* Sender, int ACol, TColumnEh* Column, bool& Enabled)>;
using TDrawColumnEhCellEvent = std::function<void(TObject* Sender, const TRect& Rect, int DataCol,
                                                  TColumnEh* Column, TGridDrawState State)>;
using TGetCellEhParamsEvent = std::function<void(TObject* Sender, TColumnEh* Column, TFont* AFont,
                                                 TColor& Background, TGridDrawState State)>;
using TTitleEhClickEvent = std::function<void(TObject* Sender, int ACol, TColumnEh* Column)>;

class TColumnEh : public TCollectionItem, public IDropDownGridOwnerEh {
    LT_DECLARE_CLASS(TColumnEh)
public:
    explicit TColumnEh(TCollection* Collection);
    ~TColumnEh() override;

    void Assign(TPersistent* Source) override;
    QString DisplayName() const override;
    void SetIndex(int Value) override;

    // The grid of the collection when it is a grid's column collection, else nullptr.
    TCustomDBGridEh* GetGrid() const;
    TColumnTitleEh* GetTitle() const { return FTitle.get(); }
    void SetTitle(TColumnTitleEh* Value);
    TColumnFooterEh* GetFooter() const { return FFooter.get(); }
    void SetFooter(TColumnFooterEh* Value);
    TColumnFootersEh* GetFooters() const { return FFooters.get(); }
    void SetFooters(TColumnFootersEh* Value);
    // The column's filter in the grid's filter row.
    TSTColumnFilterEh* GetSTFilter() const { return FSTFilter.get(); }
    void SetSTFilter(TSTColumnFilterEh* Value) { FSTFilter->Assign(Value); }
    // The footer of footer row Row: that item of Footers while there is one, else Footer.
    TColumnFooterEh* FooterOfRow(int Row) const;
    // Every footer re-binds its aggregate to the column's field.
    void RebindFooters();
    TColumnEhValues AssignedValues() const { return FAssignedValues; }
    bool IsAssigned(TColumnEhValue Value) const { return FAssignedValues.Contains(Value); }

    // The bound field, looked up by FieldName in the grid's dataset when needed.
    TField* GetField() const;
    virtual void SetField(TField* Value);
    const QString& GetFieldName() const { return FFieldName; }
    void SetFieldName(const QString& Value);

    TAlignment GetAlignment() const;
    virtual void SetAlignment(TAlignment Value);
    TColor GetColor() const;
    void SetColor(TColor Value);
    TFont* GetFont() const;
    void SetFont(TFont* Value);
    bool GetReadOnly() const;
    virtual void SetReadOnly(bool Value);
    int GetWidth() const;
    virtual void SetWidth(int Value);
    bool GetWordWrap() const;
    virtual void SetWordWrap(bool Value);
    TImeMode GetImeMode() const;
    virtual void SetImeMode(TImeMode Value);
    QString GetImeName() const;
    virtual void SetImeName(const QString& Value);
    QString GetLookupDisplayFields() const;
    virtual void SetLookupDisplayFields(const QString& Value);
    bool GetCheckboxes() const;
    void SetCheckboxes(bool Value);
    bool GetAlwaysShowEditButton() const;
    void SetAlwaysShowEditButton(bool Value);
    bool GetEndEllipsis() const;
    void SetEndEllipsis(bool Value);
    bool GetAutoDropDown() const;
    void SetAutoDropDown(bool Value);
    bool GetDblClickNextVal() const;
    void SetDblClickNextVal(bool Value);
    bool GetToolTips() const;
    void SetToolTips(bool Value);
    bool GetDropDownSizing() const;
    void SetDropDownSizing(bool Value);
    bool GetDropDownShowTitles() const;
    void SetDropDownShowTitles(bool Value);

    TColumnButtonStyleEh GetButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TColumnButtonStyleEh Value);
    int GetDropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(int Value) { FDropDownRows = Value; }
    int GetDropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(int Value);
    const QString& GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& Value);
    const QString& GetEditMask() const { return FEditMask; }
    void SetEditMask(const QString& Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    int GetMaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int Value);
    int GetMinWidth() const { return FMinWidth; }
    void SetMinWidth(int Value);
    bool GetAutoFitColWidth() const { return FAutoFitColWidth; }
    virtual void SetAutoFitColWidth(bool Value);
    int GetFitBaseWidth() const { return FFitBaseWidth; }
    void SetFitBaseWidth(int Value) { FFitBaseWidth = Value; }
    double GetIncrement() const { return FIncrement; }
    void SetIncrement(double Value) { FIncrement = Value; }
    int GetNotInKeyListIndex() const { return FNotInKeyListIndex; }
    void SetNotInKeyListIndex(int Value);
    int GetTag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    bool GetPersistent() const { return FPersistent; }
    void SetPersistent(bool Value) { FPersistent = Value; }

    // Created empty on first read; nullptr frees the list.
    TStrings* GetPickList() const;
    void SetPickList(TStrings* Value);
    TStrings* GetKeyList() const;
    void SetKeyList(TStrings* Value);
    bool HasPickList() const { return FPickList && FPickList->Count() > 0; }
    bool HasKeyList() const { return FKeyList && FKeyList->Count() > 0; }

    TCustomImageList* GetImageList() const { return FImageList; }
    void SetImageList(TCustomImageList* Value);
    TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);
    TEditButtonsEh* GetEditButtons() const { return FEditButtons.get(); }
    void SetEditButtons(TEditButtonsEh* Value);
    TSpecRowEh* GetDropDownSpecRow() const { return FDropDownSpecRow.get(); }
    void SetDropDownSpecRow(TSpecRowEh* Value);
    TMRUListEh* GetMRUList() const { return FMRUList.get(); }
    void SetMRUList(TMRUListEh* Value);
    TColumnDropDownBoxEh* GetDropDownBox() const { return FDropDownBox.get(); }
    void SetDropDownBox(TColumnDropDownBoxEh* Value);

    // What the drop-down box settings reach through the column. The column's drop-down grid
    // comes with the lookup grid; until then the column keeps the options for it.
    void RequestFreeNotification(TComponent* AComponent) override;
    // The column's drop-down grid, made on first use; the in-place editor borrows it.
    TCustomDBGridEh* GetDropDownGrid() override;
    TDBLookupGridEhOptions GetDropDownGridOptions() override { return FDropDownGridOptions; }
    void SetDropDownGridOptions(TDBLookupGridEhOptions Value) override;
    // The drop-down grid's events; reading them does not make the grid.
    TCheckTitleEhBtnEvent GetOnDropDownBoxCheckButton() const;
    void SetOnDropDownBoxCheckButton(const TCheckTitleEhBtnEvent& Value);
    TDrawColumnEhCellEvent GetOnDropDownBoxDrawColumnCell() const;
    void SetOnDropDownBoxDrawColumnCell(const TDrawColumnEhCellEvent& Value);
    TGetCellEhParamsEvent GetOnDropDownBoxGetCellParams() const;
    void SetOnDropDownBoxGetCellParams(const TGetCellEhParamsEvent& Value);
    TNotifyEvent GetOnDropDownBoxSortMarkingChanged() const;
    void SetOnDropDownBoxSortMarkingChanged(const TNotifyEvent& Value);
    TTitleEhClickEvent GetOnDropDownBoxTitleBtnClick() const;
    void SetOnDropDownBoxTitleBtnClick(const TTitleEhClickEvent& Value);

    const TGetColCellParamsEventEh& GetOnGetCellParams() const { return FOnGetCellParams; }
    void SetOnGetCellParams(TGetColCellParamsEventEh Value);
    TColumnButtonClickEventEh FOnEditButtonClick;
    TColumnButtonDownEventEh FOnEditButtonDown;
    TNotInListEventEh FOnNotInList;
    TColCellUpdateDataEventEh FOnUpdateData;

    // The default values that the getters answer while a value is not set.
    TAlignment DefaultAlignment() const;
    TColor DefaultColor() const;
    TFont* DefaultFont() const;
    bool DefaultReadOnly() const;
    int DefaultWidth() const;
    bool DefaultWordWrap() const;
    QString DefaultLookupDisplayFields() const;
    bool DefaultCheckboxes() const;

    virtual bool IsAutoColumn() const { return !FPersistent; }
    virtual void ResetToDefaults();
    // Copies the default font in while the font is not set explicitly.
    void SyncDefaultFont();
    // Width cut to MaxWidth and raised to MinWidth (the limits count when above 0).
    int ClampWidth(int TryWidth) const;
    virtual void DoGetCellParams(bool EditMode, TColCellParamsEh& Params);

    // Tells the collection that this column (AllColumns: the layout of all columns) changed.
    void Changed(bool AllColumns) override { TCollectionItem::Changed(AllColumns); }
    // The field bound now, without looking it up.
    TField* BoundField() const { return FField; }
    // Forgets the bound field (it is being destroyed); the next read looks it up again.
    void DropFieldBinding() { FField = nullptr; }

    // Cell values and editing (how a field value becomes cell text and back).
    TColumnKindEh ColumnKind() const;
    QString CellDisplayText() const { return CellDisplayText(ColumnKind()); }
    // The same for the column's kind asked already.
    QString CellDisplayText(TColumnKindEh Kind) const;
    static QString FormatDisplayText(TField* Field, const QString& Format);
    static bool LookupValueFound(TField* Field);
    TCheckBoxState CheckboxState() const;
    void SetCheckboxState(TCheckBoxState Value);
    static bool ListContainsName(const QString& List, const QString& Name);
    int KeyImageIndex() const;
    void FillCellParams(TColCellParamsEh& Params) const;
    // FillCellParams in two halves: what stays the same from record to record (position, state,
    // font, colour, alignment, read-only), and what the current record gives (text, image index,
    // and the check-box state of a check-box column; unchecked in other columns).
    void FillColumnCellParams(TColCellParamsEh& Params) const;
    void FillRecordCellParams(TColCellParamsEh& Params) const
    {
        FillRecordCellParams(Params, ColumnKind());
    }
    // The same for the column's kind asked already: an export asks once for all its records.
    void FillRecordCellParams(TColCellParamsEh& Params, TColumnKindEh Kind) const;
    TDataSet* ListDataSet() const;
    bool CanModifyField(bool TryEdit);
    void WriteCellValue(QString Text, Variant Value, bool UseText);
    void StepFieldValue(double Step);
    TEditButtonKindEh DefaultEditButtonKind() const;
    int EditButtonsWidth() const;

    // Which values a form resource stores (set and different from the default).
    bool IsAlignmentStored() const;
    bool IsColorStored() const;
    bool IsFontStored() const;
    bool IsReadOnlyStored() const;
    bool IsWidthStored() const;
    bool IsWordWrapStored() const;
    bool IsImeModeStored() const;
    bool IsImeNameStored() const;
    bool IsLookupDisplayFieldsStored() const;
    bool IsCheckboxesStored() const;
    bool IsAlwaysShowEditButtonStored() const;
    bool IsEndEllipsisStored() const;
    bool IsAutoDropDownStored() const;
    bool IsDblClickNextValStored() const;
    bool IsToolTipsStored() const;
    bool IsDropDownSizingStored() const;
    bool IsDropDownShowTitlesStored() const;
    bool IsPickListStored() const { return HasPickList(); }
    bool IsKeyListStored() const { return HasKeyList(); }

protected:
    virtual std::unique_ptr<TColumnTitleEh> NewTitle();
    virtual std::unique_ptr<TColumnFooterEh> NewFooter();
    virtual std::unique_ptr<TColumnFootersEh> NewFooters();
    virtual std::unique_ptr<TEditButtonsEh> NewEditButtons();

private:
    friend class TColumnTitleEh;
    void Assigned(TColumnEhValue Value) { FAssignedValues.Include(Value); }
    void Unassigned(TColumnEhValue Value) { FAssignedValues.Exclude(Value); }
    // Stores Value under the usual rule: nothing when set and equal, else store and set.
    template <class T> bool StoreAssigned(T& Field, const T& Value, TColumnEhValue Flag);
    void FontChanged(TObject* Sender);
    void SpecRowChanged(TObject* Sender);
    void ImageListChanged(TObject* Sender);
    // Repaints the grid when there is one.
    void InvalidateGrid() const;
    bool GridLinkActive() const;
    // The field's DisplayWidth for a pixel width, measured in the column font.
    int DisplayWidthOf(int PixelWidth) const;

    TAlignment FAlignment = taLeftJustify;
    TColumnEhValues FAssignedValues;
    TColumnButtonStyleEh FButtonStyle = cbsAuto;
    bool FCheckboxes = false;
    TColor FColor = clWindow;
    bool FDblClickNextVal = false;
    QString FDisplayFormat;
    std::unique_ptr<TColumnDropDownBoxEh> FDropDownBox;
    std::unique_ptr<TPopupDataGridEh> FDropDownGrid;
    TDBLookupGridEhOptions FDropDownGridOptions{dlgColLinesEh};
    int FDropDownRows = 7;
    bool FDropDownShowTitles = false;
    bool FDropDownSizing = false;
    std::unique_ptr<TSpecRowEh> FDropDownSpecRow;
    std::unique_ptr<TEditButtonsEh> FEditButtons;
    QString FEditMask;
    mutable TField* FField = nullptr;
    mutable QString FFieldName;
    std::unique_ptr<TFont> FFont;
    TCustomImageList* FImageList = nullptr;
    std::unique_ptr<TChangeLink> FImageChangeLink;
    TImeMode FImeMode = imDontCare;
    QString FImeName;
    double FIncrement = 1.0;
    mutable std::unique_ptr<TStringList> FKeyList;
    int FMaxWidth = 0;
    int FMinWidth = 0;
    std::unique_ptr<TMRUListEh> FMRUList;
    int FNotInKeyListIndex = -1;
    TGetColCellParamsEventEh FOnGetCellParams;
    mutable std::unique_ptr<TStringList> FPickList;
    TPopupMenu* FPopupMenu = nullptr;
    bool FReadOnly = false;
    bool FPersistent = true;
    int FTag = 0;
    std::unique_ptr<TColumnTitleEh> FTitle;
    std::unique_ptr<TColumnFooterEh> FFooter;
    std::unique_ptr<TColumnFootersEh> FFooters;
    std::unique_ptr<TSTColumnFilterEh> FSTFilter = std::make_unique<TSTColumnFilterEh>(this);
    bool FToolTips = false;
    bool FVisible = true;
    int FWidth = 0;
    bool FAlwaysShowEditButton = false;
    bool FAutoDropDown = false;
    bool FAutoFitColWidth = true;
    int FDropDownWidth = 0;
    bool FEndEllipsis = false;
    int FFitBaseWidth = 0;
    QString FLookupDisplayFields;
    bool FWordWrap = false;
};

template <class T> bool TColumnEh::StoreAssigned(T& Field, const T& Value, TColumnEhValue Flag)
{
    if (IsAssigned(Flag) && Field == Value)
        return false;
    Field = Value;
    Assigned(Flag);
    return true;
}

// The published column that forms stream as an item of a grid's Columns.
class TDBGridColumnEh : public TColumnEh {
    LT_DECLARE_CLASS(TDBGridColumnEh)
public:
    explicit TDBGridColumnEh(TCollection* Collection) : TColumnEh(Collection) {}
};
