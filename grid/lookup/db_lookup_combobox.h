#pragma once
// TDBLookupComboboxEh: an edit that shows one value chosen from a list dataset and keeps that
// value's key. The list side is ListSource with its key fields (KeyField) and shown fields
// (ListField); the data side, when bound, is DataSource with the fields (DataField) that store the
// key. The button opens a drop-down data grid of the list to pick from; typing searches the list
// (csDropDownListEh) or completes free text (csDropDownEh). Without a data side the control is an
// unbound picker: the key stays in the control and the list dataset stands on the chosen record.
//
// TDataSourceLinkEh is the data-side link (a ';' list of fields), TListSourceLinkEh the list-side
// one; TLookupComboboxDropDownBoxEh holds the drop-down's settings.
#include "editors/db_edit.h"
#include "grid/columns/drop_down_box.h"
#include "grid/db_grid.h"
#include "platform/db/data_link.h"

#include <QList>

class TCustomDBLookupComboboxEh;
class TPopupDataGridEh;

enum TDBLookupComboboxEhStyle { csDropDownEh, csDropDownListEh };
LT_REGISTER_ENUM(TDBLookupComboboxEhStyle, csDropDownEh, csDropDownListEh);

class TDataSourceLinkEh : public TFieldDataLinkEh {
    LT_DECLARE_CLASS(TDataSourceLinkEh)
public:
    TDataSourceLinkEh() { SetFieldListAllowed(true); }
    TCustomDBLookupComboboxEh* OwnerCombo = nullptr;

protected:
    void LayoutChanged() override;
};

class TListSourceLinkEh : public TDataLink {
    LT_DECLARE_CLASS(TListSourceLinkEh)
public:
    TListSourceLinkEh() { SetVisualControl(true); }
    TCustomDBLookupComboboxEh* OwnerCombo = nullptr;

protected:
    void ActiveChanged() override;
    void LayoutChanged() override;
    void DataSetChanged() override;
};

class TLookupComboboxDropDownBoxEh : public TColumnDropDownBoxEh {
    LT_DECLARE_CLASS(TLookupComboboxDropDownBoxEh)
public:
    using TColumnDropDownBoxEh::TColumnDropDownBoxEh;
    void SetSpecRow(TSpecRowEh* Value) { GetSpecRow()->Assign(Value); }
};

class TCustomDBLookupComboboxEh : public TCustomDBEditEh, public IDropDownGridOwnerEh {
    LT_DECLARE_CLASS(TCustomDBLookupComboboxEh)
public:
    explicit TCustomDBLookupComboboxEh(TComponent* AOwner);
    ~TCustomDBLookupComboboxEh() override;

    // ---- published
    QString GetDataField() const { return FDataField; }
    void SetDataField(const QString& Value) override;
    // Empty in lookup-field mode.
    QString GetKeyField() const { return FLookupFieldMode ? QString() : FKeyField; }
    void SetKeyField(const QString& Value);
    QString GetListField() const { return FListField; }
    void SetListField(const QString& Value);
    int GetListFieldIndex() const { return FListFieldIndex; }
    void SetListFieldIndex(int Value);
    // None in lookup-field mode.
    TDataSource* GetListSource() const { return FLookupFieldMode ? nullptr : FListSource; }
    void SetListSource(TDataSource* Value);
    TDBLookupComboboxEhStyle GetStyle() const { return FStyle; }
    void SetStyle(TDBLookupComboboxEhStyle Value);
    TLookupComboboxDropDownBoxEh* GetDropDownBox() const { return FDropDownBox.get(); }
    void SetDropDownBox(TLookupComboboxDropDownBoxEh* Value) { FDropDownBox->Assign(Value); }
    TButtonClickEventEh GetOnButtonClick() const { return FOnButtonClick; }
    void SetOnButtonClick(const TButtonClickEventEh& Value);
    TButtonDownEventEh GetOnButtonDown() const { return FOnButtonDown; }
    void SetOnButtonDown(const TButtonDownEventEh& Value);
    // The drop-down grid's own events, kept by the grid.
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

    TCloseUpEventEh FOnCloseUp;
    TNotifyEvent FOnDropDown;
    TNotifyEvent FOnKeyValueChanged;
    TNotInListEventEh FOnNotInList;

    // ---- state
    // Null, one value for one key field, or a variant array with one element per key field.
    Variant GetKeyValue() const { return FKeyValue; }
    bool ListActive() const { return FListActive; }
    bool LookupFieldMode() const { return FLookupFieldMode; }
    bool DroppedDown() const { return FDroppedDown; }
    TPopupDataGridEh* PopupGrid() const { return FPopupGrid; }
    // Equal keys: not both arrays, or arrays of one shape with equal elements; never raises.
    static bool KeyValuesEqual(const Variant& A, const Variant& B);

    // ---- operations
    virtual bool CanEditValue(bool TryEdit);
    virtual bool KeyValueMatchesKeyFields(const TFieldsArrEh& Fields, const Variant& Value);
    // The drop-down width that shows every list field at its display width.
    virtual int DefaultListWidth();
    // Moves the list to the record whose shown field equals Text (starts with it when Partial),
    // ignoring case, and takes its key; never raises.
    virtual bool FindListText(const QString& Text, bool Partial);
    virtual void AfterKeyValueChange();
    virtual void ListContentChanged() {}
    virtual void IncrementalSearch(const QString& Typed);
    // Takes Value as the key and writes it to the data side.
    virtual void StoreKeyValue(const Variant& Value);
    virtual void SpecialRowChanged();
    virtual void BindDataFields();
    virtual void BindListFields();
    virtual void ChooseListSource();
    // Moves the list to the record of KeyValue; never raises.
    virtual bool FindKeyInList();
    virtual void SelectWholeText();
    void AssignKeyValue(const Variant& Value);
    // One record back (Up) or forward, the first one when the key is not in the list.
    void StepListValue(bool Up);

    void DropDown() override;
    void CloseUp(bool Accept) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    void Click() override;

    // IDropDownGridOwnerEh
    void RequestFreeNotification(TComponent* AComponent) override;
    TCustomDBGridEh* GetDropDownGrid() override;
    TDBLookupGridEhOptions GetDropDownGridOptions() override;
    void SetDropDownGridOptions(TDBLookupGridEhOptions Value) override;

protected:
    bool ButtonEnabled() override;
    std::unique_ptr<TFieldDataLinkEh> NewDataLink() override;
    std::unique_ptr<TEditButtonEh> NewEditButton() override;
    TAlignment DefaultAlignment() override;
    Variant CurrentValue() override { return FKeyValue; }
    bool IsValidChar(QChar Ch) override;
    void ActiveChanged() override;
    void DataChanged() override;
    void ButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) override;
    void InternalSetText(const QString& Text) override;
    void InternalSetValue(const Variant& Value) override { AssignKeyValue(Value); }
    void SetFocused(bool Value) override;
    void UpdateData() override;
    void UpdateReadOnlyState() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;
    bool HasSteps() const override { return FListActive; }
    void StepUpDown(bool Up) override { StepListValue(Up); }

private:
    void CheckNotLookupBound();
    void CheckListNotCircular();
    void SetLookupFieldMode(bool Value);
    TDataSource* ActualListSource();
    void RefreshPlainEditMode();
    TDataSet* ListDataSet() const;
    QString KeyFieldNames() const { return FKeyField; }
    // The key of the list's current record.
    Variant ListRecordKey() const;
    TSpecRowEh* SpecRow() const { return FDropDownBox->GetSpecRow(); }
    // The special row stands for KeyValue: it matches, or it shows for keys not in the list.
    bool SpecRowShown();
    // Puts a text into the window without searching or writing it.
    void ShowText(const QString& Text);
    void ShowKeyText();
    // The caret at the end, the last Length characters selected.
    void SelectTail(int Length);
    void SearchWholeText();
    void PasteForSearch(TMessage& Message);
    bool RouteDropDownKey(WORD Key, TShiftState Shift);
    bool WithheldMouse(const TMessage& Message);
    void PrepareDropDownGrid();
    int DropDownRows();
    void SizeDropDownGrid();
    void ForwardCapturedMouse(TControl* From, int X, int Y);

    TFieldsArrEh FDataFieldList;
    QString FDataField;
    bool FBindingDataFields = false;
    TPopupDataGridEh* FPopupGrid = nullptr;
    std::unique_ptr<TLookupComboboxDropDownBoxEh> FDropDownBox;
    TFieldsArrEh FListKeyFields;
    QString FKeyField;
    bool FPlainEditMode = true;
    Variant FKeyValue = Variant::Null();
    bool FListActive = false;
    bool FDropDownColumnsMoved = false;
    TField* FShownListField = nullptr;
    int FListFieldIndex = 0;
    QString FListField;
    QList<TField*> FListFieldList;
    std::unique_ptr<TListSourceLinkEh> FListLink;
    TDataSource* FListSource = nullptr;
    bool FDroppedDown = false;
    bool FLookupFieldMode = false;
    TDataSource* FInnerListSource = nullptr;
    TFieldsArrEh FDataKeyFields;
    QString FDataKeyNames;
    TDBLookupComboboxEhStyle FStyle = csDropDownListEh;
    bool FTextChangedDuringFind = false;
};

class TDBLookupComboboxEh : public TCustomDBLookupComboboxEh {
    LT_DECLARE_CLASS(TDBLookupComboboxEh)
public:
    using TCustomDBLookupComboboxEh::TCustomDBLookupComboboxEh;
};
