#pragma once
// TCustomDBCheckBoxEh: the data-aware check box. It shows a Boolean field, a field whose text is in
// one of two ';'-separated value lists, or a value of its own when unbound, as checked, unchecked
// or grayed (Null), and paints itself, flat if asked, lighting up under the mouse.
#include "editors/field_data_link.h"
#include "platform/forms/check_buttons.h"

class TCustomDBCheckBoxEh : public TButtonControl {
    LT_DECLARE_CLASS(TCustomDBCheckBoxEh)
public:
    explicit TCustomDBCheckBoxEh(TComponent* AOwner);
    ~TCustomDBCheckBoxEh() override;

    QString GetDataField() const { return FDataLink->GetFieldName(); }
    void SetDataField(const QString& Value) { FDataLink->SetFieldName(Value); }
    TDataSource* GetDataSource() const { return FDataLink->GetDataSource(); }
    void SetDataSource(TDataSource* Value);
    TField* GetField() const { return FDataLink->GetField(); }
    TFieldDataLinkEh* DataLink() const { return FDataLink.get(); }
    bool GetReadOnly() const { return FDataLink->GetReadOnly(); }
    void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }

    bool GetChecked() const override { return FState == cbChecked; }
    void SetChecked(bool Value) override { SetState(Value ? cbChecked : cbUnchecked); }
    TCheckBoxState GetState() const { return FState; }
    // Puts a bound dataset into edit state and writes at once (unless inside OnUpdateData).
    void SetState(TCheckBoxState Value);
    // A form keeps the state of an unbound box only; a bound one shows its field.
    bool IsStateStored() const { return FDataLink->GetUnbound() && FState != cbUnchecked; }
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool GetAllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    bool GetAlwaysShowBorder() const { return FAlwaysShowBorder; }
    void SetAlwaysShowBorder(bool Value);
    QString GetValueChecked() const { return FValueChecked; }
    void SetValueChecked(const QString& Value);
    QString GetValueUnchecked() const { return FValueUnchecked; }
    void SetValueUnchecked(const QString& Value);
    bool IsPressedLook() const { return FPressed; }

    TUpdateDataEventEh FOnUpdateData;

    void Dispatch(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    virtual bool IsUnbound() { return FDataLink->GetUnbound(); }
    virtual void SetStateInternal(TCheckBoxState Value);
    virtual void WriteState();
    virtual void Toggle();
    virtual void UpdateData();
    TCheckBoxState GetFieldState();
    void Pressed() override;
    void PaintButton(TCanvas* Canvas) override;
    void KeyPress(QChar& Key) override;
    // Releasing the space bar toggles without a click.
    void KeyUp(WORD& Key, TShiftState Shift) override;

private:
    void DataChange();
    bool ToggleByAccel(WPARAM Char);

    TAlignment FAlignment = taRightJustify;
    bool FAllowGrayed = false;
    bool FAlwaysShowBorder = false;
    std::unique_ptr<TFieldDataLinkEh> FDataLink;
    bool FFlat = false;
    bool FStateChanged = false;
    bool FMouseInside = false;
    TCheckBoxState FState = cbUnchecked;
    QString FValueChecked = QStringLiteral("True");
    QString FValueUnchecked = QStringLiteral("False");
    bool FInUpdateData = false;
};

class TDBCheckBoxEh : public TCustomDBCheckBoxEh {
    LT_DECLARE_CLASS(TDBCheckBoxEh)
public:
    using TCustomDBCheckBoxEh::TCustomDBCheckBoxEh;
};

// Whether an item of a ';' list equals Text ignoring case.
bool ValueInList(const QString& List, const QString& Text);
// The first item of a ';' list: the value written for the list.
QString FirstValueInList(const QString& List);
// The state a field's value shows: unchecked without a field, grayed for Null, a Boolean as it
// is, any other value by its text in the checked or the unchecked ';' list (grayed in neither).
TCheckBoxState FieldCheckState(TField* Field, const QString& CheckedValues,
                               const QString& UncheckedValues);
