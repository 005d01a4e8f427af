#pragma once
// TCustomDBNumberEditEh: the data-aware edit for numbers. Its value is Null or a double. It takes
// only characters that keep the text a number with at most DecimalPlaces decimals, shows the
// display format unfocused and the edit format focused (with thousand separators kept while
// typing), keeps the value within MinValue/MaxValue, steps it by Increment and can drop down the
// calculator.
#include "editors/db_edit.h"

class TPopupCalculatorEh;

class TCustomDBNumberEditEh : public TCustomDBEditEh {
    LT_DECLARE_CLASS(TCustomDBNumberEditEh)
public:
    explicit TCustomDBNumberEditEh(TComponent* AOwner);
    ~TCustomDBNumberEditEh() override;

    int GetDecimalPlaces() const { return FDecimalPlaces; }
    void SetDecimalPlaces(int Value);
    QString GetDisplayFormat() const;
    void SetDisplayFormat(const QString& Value);
    bool GetCurrency() const;
    void SetCurrency(bool Value);
    double GetMinValue() const;
    void SetMinValue(double Value);
    double GetMaxValue() const;
    void SetMaxValue(double Value);
    double GetIncrement() const { return FIncrement; }
    void SetIncrement(double Value) { FIncrement = Value; }
    QString EditFormat() const { return FEditFormat; }
    // What a form keeps: the format, currency and limits given to the edit, and the value of an
    // unbound edit that has one.
    bool DisplayFormatAssigned() const { return FDisplayFormatAssigned; }
    bool CurrencyAssigned() const { return FCurrencyAssigned; }
    bool MinValueAssigned() const { return FMinValueAssigned; }
    bool MaxValueAssigned() const { return FMaxValueAssigned; }
    bool IsValueStored() const { return FDataLink->GetUnbound() && !FNumberValue.IsNull(); }
    bool CalculatorVisible() const { return FCalculatorVisible; }

    virtual QString DisplayValueText();
    virtual TPopupCalculatorEh* PopupCalculator();
    // The value limited by the limits given to the edit.
    double ClampValue(double Value) const;
    void StepValue(bool Up);

    TCloseUpEventEh FOnCloseUp;
    TNotifyEvent FOnDropDown;

    void CloseUp(bool Accept) override;
    void DropDown() override;
    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;

protected:
    std::unique_ptr<TEditButtonEh> NewEditButton() override;
    TAlignment DefaultAlignment() override;
    TAlignment EditingAlignment() override { return GetAlignment(); }
    Variant CurrentValue() override { return FNumberValue; }
    bool IsValidChar(QChar Ch) override;
    void DataChanged() override;
    void InternalSetText(const QString& Text) override;
    void InternalSetValue(const Variant& Value) override;
    void UpdateFieldFromText() override;
    void AssignValue(const Variant& Value) override;
    void UpdateData() override;
    void Change() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;
    QString TextToPaste() const override;
    bool HasSteps() const override { return true; }
    void StepUpDown(bool Up) override { StepValue(Up); }
    virtual void ReformatEditText(const QString& Text);

private:
    void SetTextGuarded(const QString& Text);
    void ParseEditText();
    void PasteNumber(TMessage& Message);
    // Whether the edit format groups the integer digits in threes.
    bool GroupsDigits() const;
    QString FieldDisplayFormat() const;

    bool FDisplayFormatAssigned = false;
    bool FCurrencyAssigned = false;
    bool FMaxValueAssigned = false;
    bool FMinValueAssigned = false;
    bool FCalculatorVisible = false;
    bool FStoredCurrency = false;
    int FDecimalPlaces = 2;
    QString FStoredDisplayFormat;
    TPopupCalculatorEh* FPopupCalculator = nullptr;
    QString FEditFormat;
    double FIncrement = 1.0;
    bool FSettingText = false;
    double FStoredMinValue = 0;
    double FStoredMaxValue = 0;
    Variant FNumberValue = Variant::Null();
};

class TDBNumberEditEh : public TCustomDBNumberEditEh {
    LT_DECLARE_CLASS(TDBNumberEditEh)
public:
    using TCustomDBNumberEditEh::TCustomDBNumberEditEh;
};
