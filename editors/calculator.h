#pragma once
// TCalculatorEh: a small four-function calculator panel; TPopupCalculatorEh: its drop-down that
// the number edit opens under itself. The panel's display and buttons come from its own form
// resource; every button sends its Tag as a key to the one key routine, CalcKey, which typed keys
// reach too.
#include "editors/drop_down_window.h"
#include "platform/forms/control_look.h"
#include "platform/forms/custom_control.h"

class TLabel;
class TSpeedButtonEh;

class TCalculatorEh : public TCustomControl {
    LT_DECLARE_CLASS(TCalculatorEh)
public:
    explicit TCalculatorEh(TComponent* AOwner);
    ~TCalculatorEh() override;

    virtual void CalcKey(QChar Key);
    void SpeedButtonClick(TObject* Sender);

    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    int GetDesignClientWidth() const { return FDesignClientWidth; }
    void SetDesignClientWidth(int Value);
    int GetDesignClientHeight() const { return FDesignClientHeight; }
    void SetDesignClientHeight(int Value);
    int GetPixelsPerInch() const { return FDesignPixelsPerInch; }
    void SetPixelsPerInch(int Value);
    int GetTextHeight() const { return FDesignTextHeight; }
    void SetTextHeight(int Value) { FDesignTextHeight = Value; }
    bool GetOldCreateOrder() const { return false; }
    void SetOldCreateOrder(bool Value) { (void)Value; }

    // 0: the next digit starts a number; 1: a number is being typed; 2: error.
    int Status() const { return FStatus; }
    QString DisplayText() const;
    QString OkCaption() const;
    double DisplayValue() const;

protected:
    void Paint() override;
    void KeyPress(QChar& Key) override;
    void CreateParams(TCreateParams& Params) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void ClearCalculator();
    void ShowValue(double Value);
    void SetError();
    void UpdateOkCaption();
    // Sizes the window to the designed client area plus its frame.
    virtual void AutoSizeToDesign();
    virtual int FrameThickness() const;

    TLabel* FTextBox = nullptr;
    TSpeedButtonEh* FEqualButton = nullptr;

private:
    void CheckFirstDigit();
    void SetDisplay(const QString& Text);
    void TypeDigit(QChar Digit);
    void Backspace();
    void ApplyOperation(QChar Key);
    void CopyDisplay();
    void PasteDisplay();

    TBorderStyle FBorderStyle = bsNone;
    int FDesignClientHeight = 0;
    int FDesignClientWidth = 0;
    double FOperand = 0;
    QChar FOperation;
    int FDesignPixelsPerInch = 96;
    int FStatus = 0;
    int FDesignTextHeight = 0;
};

class TPopupCalculatorEh : public TCalculatorEh, public IPopupValueEh {
    LT_DECLARE_CLASS(TPopupCalculatorEh)
public:
    explicit TPopupCalculatorEh(TComponent* AOwner);

    void CalcKey(QChar Key) override;
    bool CanFocus() const override { return false; }
    void Dispatch(TMessage& Message) override;

    bool Accepted() override;
    bool GetFlat() override { return FFlat; }
    Variant GetValue() override;
    void SetFlat(bool Value) override;
    void SetValue(const Variant& Value) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    int FrameThickness() const override;

private:
    void AskOwnerToClose(bool Accept);
    void PaintFrame(HDC DC);

    int FBorderWidth = 2;
    bool FFlat = true;
};
