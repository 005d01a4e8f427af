#pragma once
// TColumnDropDownBoxEh: the drop-down settings of a lookup column (and, later, of the lookup combo
// box). The list's rows, width, alignment and special row are kept in the box; the columns, the
// column defaults and the options belong to the owner's drop-down grid, which the box reaches
// through the owner's IDropDownGridOwnerEh.
#include "editors/drop_down_window.h"
#include "editors/lookup_first_row.h"
#include "platform/rtl/persistent.h"
#include "platform/rtl/set.h"

#include <memory>

class TColumnDefValuesEh;
class TCustomDBGridEh;
class TDataSource;
class TDBGridColumnsEh;

// The owner-facing form of a drop-down grid's options.
enum TDBLookupGridEhOption {
    dlgColumnResizeEh,
    dlgColLinesEh,
    dlgRowLinesEh,
    dlgAutoSortMarkingEh,
    dlgMultiSortMarkingEh
};
LT_REGISTER_ENUM(TDBLookupGridEhOption, dlgColumnResizeEh, dlgColLinesEh, dlgRowLinesEh,
                 dlgAutoSortMarkingEh, dlgMultiSortMarkingEh);
using TDBLookupGridEhOptions = TSet<TDBLookupGridEhOption>;

// What an owner of a drop-down grid (a column, a lookup combo box) offers its drop-down settings.
class IDropDownGridOwnerEh {
public:
    // Asks AComponent to tell the owner (its grid) when it is freed; nullptr is ignored.
    virtual void RequestFreeNotification(TComponent* AComponent) = 0;
    // The owner's drop-down grid, nullptr when it has none.
    virtual TCustomDBGridEh* GetDropDownGrid() = 0;
    virtual TDBLookupGridEhOptions GetDropDownGridOptions() = 0;
    virtual void SetDropDownGridOptions(TDBLookupGridEhOptions Value) = 0;

protected:
    ~IDropDownGridOwnerEh() = default;
};

class TColumnDropDownBoxEh : public TPersistent {
    LT_DECLARE_CLASS(TColumnDropDownBoxEh)
public:
    // Owner is a column or a lookup combo box.
    explicit TColumnDropDownBoxEh(TPersistent* Owner);
    ~TColumnDropDownBoxEh() override;

    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() override { return FOwner; }

    TDropDownAlign GetAlign() const { return FAlign; }
    void SetAlign(TDropDownAlign Value) { FAlign = Value; }
    bool GetAutoDrop() const { return FAutoDrop; }
    void SetAutoDrop(bool Value) { FAutoDrop = Value; }
    bool GetAutoFitColWidths() const { return FAutoFitColWidths; }
    void SetAutoFitColWidths(bool Value) { FAutoFitColWidths = Value; }
    TDataSource* GetListSource() const { return FListSource; }
    void SetListSource(TDataSource* Value);
    int GetRows() const { return FRows; }
    void SetRows(int Value) { FRows = Value; }
    bool GetShowTitles() const { return FShowTitles; }
    void SetShowTitles(bool Value) { FShowTitles = Value; }
    bool GetSizable() const { return FSizable; }
    void SetSizable(bool Value) { FSizable = Value; }
    TSpecRowEh* GetSpecRow() const { return FSpecRow.get(); }
    bool GetUseMultiTitle() const { return FUseMultiTitle; }
    void SetUseMultiTitle(bool Value) { FUseMultiTitle = Value; }
    int GetWidth() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }

    // The drop-down grid's columns and column defaults; nullptr while the owner has no grid.
    TDBGridColumnsEh* GetColumns() const;
    void SetColumns(TDBGridColumnsEh* Value);
    TColumnDefValuesEh* GetColumnDefValues() const;
    void SetColumnDefValues(TColumnDefValuesEh* Value);
    // The drop-down grid's options; empty without an owner that has a drop-down grid.
    TDBLookupGridEhOptions GetOptions() const;
    void SetOptions(TDBLookupGridEhOptions Value);

    // A form keeps the columns only when they were customized.
    bool IsColumnsStored() const;

    // The owner's grid passes its removal notifications on: a freed list source is forgotten.
    void Notification(TComponent* AComponent, TOperation Operation);

private:
    IDropDownGridOwnerEh* OwnerInterface() const;
    TCustomDBGridEh* DropDownGrid() const;

    TDropDownAlign FAlign = daLeft;
    bool FAutoDrop = false;
    bool FAutoFitColWidths = true;
    TDataSource* FListSource = nullptr;
    TPersistent* FOwner;
    int FRows = 7;
    bool FShowTitles = false;
    bool FSizable = false;
    std::unique_ptr<TSpecRowEh> FSpecRow;
    bool FUseMultiTitle = false;
    int FWidth = 0;
};
