#pragma once
// Buttons with a check mark: TCheckBox, TRadioButton and the TRadioGroup built of radio buttons.
#include "platform/forms/buttons.h"
#include "platform/rtl/string_list.h"

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
LT_REGISTER_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed);

class TCustomCheckBox : public TButtonControl {
    LT_DECLARE_CLASS(TCustomCheckBox)
public:
    explicit TCustomCheckBox(TComponent* AOwner);

    bool GetChecked() const override { return FState == cbChecked; }
    void SetChecked(bool Value) override { SetState(Value ? cbChecked : cbUnchecked); }
    TCheckBoxState GetState() const { return FState; }
    void SetState(TCheckBoxState Value);
    bool GetAllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
    // taRightJustify (the default) puts the caption right of the box.
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

protected:
    // Unchecked -> checked -> grayed (when allowed) -> unchecked.
    virtual void Toggle();
    void Pressed() override;
    void PaintButton(TCanvas* Canvas) override;

    TCheckBoxState FState = cbUnchecked;
    bool FAllowGrayed = false;
    TAlignment FAlignment = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
    LT_DECLARE_CLASS(TCheckBox)
public:
    using TCustomCheckBox::TCustomCheckBox;
};

// Checking a radio button unchecks the other radio buttons of its parent.
class TRadioButton : public TButtonControl {
    LT_DECLARE_CLASS(TRadioButton)
public:
    explicit TRadioButton(TComponent* AOwner);

    bool GetChecked() const override { return FChecked; }
    void SetChecked(bool Value) override;
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

    void Dispatch(TMessage& Message) override;

protected:
    void Pressed() override;
    void PaintButton(TCanvas* Canvas) override;

private:
    bool FChecked = false;
    TAlignment FAlignment = taRightJustify;
};

// A group box of radio buttons made from Items, laid out in Columns; ItemIndex is the checked one
// (-1: none). Clicking a button sets ItemIndex and fires OnClick.
class TCustomRadioGroup : public TCustomGroupBox {
    LT_DECLARE_CLASS(TCustomRadioGroup)
public:
    explicit TCustomRadioGroup(TComponent* AOwner);
    ~TCustomRadioGroup() override;

    TStrings* GetItems() const { return FItems.get(); }
    void SetItems(TStrings* Value) { FItems->Assign(Value); }
    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    int GetColumns() const { return FColumns; }
    void SetColumns(int Value);
    // The button of item Index (for tests and for code that enables single items).
    TRadioButton* Buttons(int Index) const { return FButtons.value(Index); }

    void Dispatch(TMessage& Message) override;
    void Loaded() override;

private:
    void ItemsChanged();
    void ArrangeButtons();
    void ButtonClicked(int Index);

    std::unique_ptr<TStringList> FItems;
    QList<TRadioButton*> FButtons;
    int FItemIndex = -1;
    int FColumns = 1;
    bool FUpdating = false;
};

class TRadioGroup : public TCustomRadioGroup {
    LT_DECLARE_CLASS(TRadioGroup)
public:
    using TCustomRadioGroup::TCustomRadioGroup;
};
