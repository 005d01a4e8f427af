/*
 * Combines a data-aware edit with a drop-down list by overriding the hooks that TCustomDBEditEh
 * calls. Texts and values come in through DataChanged, InternalSetText and InternalSetValue, and
 * go out through UpdateData and UpdateFieldFromText. Beside the text, the control holds the
 * current choice as an item index and a key value. The list's settings sit in an object of their
 * own, which the control owns.
 */
#pragma once
// TCustomDBComboBoxEh: a data-aware edit with a drop-down list of fixed texts. Without KeyItems
// the texts are suggestions that complete what is typed, and the field stores the text. With
// KeyItems each of the first SearchCount Items stands for the key at the same position: the field
// stores the key, the edit shows the item, and typing only searches the items.
#include "editors/db_edit.h"

#include <memory>

class TPopupListboxEh;
class TCustomImageList;

// The settings of a combo box's list.
class TDropDownBoxEh : public TPersistent {
    LT_DECLARE_CLASS(TDropDownBoxEh)
public:
    void Assign(TPersistent* Source) override;

    TDropDownAlign GetAlign() const { return FAlign; }
    // Like the other setters here, it only stores the value and notifies nobody, so nothing
    // already on screen is redone.
    void SetAlign(TDropDownAlign Value) { FAlign = Value; }
    bool GetAutoDrop() const { return FAutoDrop; }
    void SetAutoDrop(bool Value) { FAutoDrop = Value; }
    int GetRows() const { return FRows; }
    void SetRows(int Value) { FRows = Value; }
    bool GetSizable() const { return FSizable; }
    void SetSizable(bool Value) { FSizable = Value; }
    // -1: as wide as the widest item; below 1: as wide as the combo box.
    int GetWidth() const { return FWidth; }
    void SetWidth(int Value) { FWidth = Value; }

private:
    TDropDownAlign FAlign = daLeft;
    bool FAutoDrop = false;
    int FRows = 7;
    bool FSizable = false;
    // 0 falls under the "below 1" rule, so by default the list is as wide as the combo box.
    int FWidth = 0;
};

class TCustomDBComboBoxEh : public TCustomDBEditEh {
    LT_DECLARE_CLASS(TCustomDBComboBoxEh)
public:
    explicit TCustomDBComboBoxEh(TComponent* AOwner);
    ~TCustomDBComboBoxEh() override;

    TStrings* GetItems() const { return FItems.get(); }
    // Copies the strings into the list owned here; Value stays the caller's, and pointers obtained
    // from GetItems remain good.
    void SetItems(TStrings* Value) { FItems->Assign(Value); }
    TStrings* GetKeyItems() const { return FKeyItems.get(); }
    void SetKeyItems(TStrings* Value) { FKeyItems->Assign(Value); }
    TDropDownBoxEh* GetDropDownBox() const { return FDropDownBox.get(); }
    void SetDropDownBox(TDropDownBoxEh* Value) { FDropDownBox->Assign(Value); }
    TCustomImageList* GetImages() const { return FEditImage->GetImages(); }
    void SetImages(TCustomImageList* Value);
    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Index);
    bool KeyMode() const { return FKeyMode; }
    int SearchCount() const { return FSearchCount; }
    Variant KeyValue() const { return FKeyValue; }
    bool ListVisible() const { return FListVisible; }
    // Starts out null, so callers have to test it.
    TPopupListboxEh* PopupList() const { return FPopupList; }
    void Clear();

    TNotInListEventEh FOnNotInList;
    TCloseUpEventEh FOnCloseUp;
    TNotifyEvent FOnDropDown;

    // The base class passes true when Enter closes the list, and false for Esc, a press outside or
    // a loss of focus.
    void CloseUp(bool Accept) override;
    void DropDown() override;
    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

    virtual bool LocateText(const QString& Text, bool Partial);
    virtual bool CompleteText(const QString& Typed);

protected:
    // The base constructor calls this while only the base part exists, so C++ picks the base
    // version there. This override takes effect once RecreateEditButton runs again after the base
    // constructor.
    std::unique_ptr<TEditButtonEh> NewEditButton() override;
    TAlignment DefaultAlignment() override;
    Variant CurrentValue() override;
    bool IsValidChar(QChar Ch) override;
    void DataChanged() override;
    void InternalSetText(const QString& Text) override;
    void InternalSetValue(const Variant& Value) override;
    void UpdateFieldFromText() override;
    void ResetMaxLength() override;
    void UpdateReadOnlyState() override;
    void UpdateData() override;
    void Change() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;
    // Returning true opens the base's StepByWheel to this control: a wheel turn without Shift,
    // Ctrl or Alt ends in StepUpDown, after the data link has agreed to edit.
    bool HasSteps() const override { return true; }
    void StepUpDown(bool Up) override { StepItem(Up); }
    void ButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) override;

private:
    void UpdateKeyMode();
    void ItemsChanged();
    void KeyItemsChanged();
    void ItemIndexFromText();
    void FollowItemIndex();
    int FindItemIndex(const QString& Text, bool Partial) const;
    void SelectTail(int Length);
    void StepItem(bool Up);
    int WidestItemWidth();
    void CompleteTypedText(QChar Typed);
    bool RouteListKey(TMessage& Message);
    void HandDragToList(TControl* From, int X, int Y);

    std::unique_ptr<TDropDownBoxEh> FDropDownBox;
    int FItemIndex = -1;
    std::unique_ptr<TStringList> FItems;
    std::unique_ptr<TStringList> FKeyItems;
    bool FListVisible = false;
    TPopupListboxEh* FPopupList = nullptr;
    int FSearchCount = 0;
    bool FKeyMode = false;
    Variant FKeyValue = Variant::Null();
};

// Adds no behaviour of its own; even the constructors are inherited.
class TDBComboBoxEh : public TCustomDBComboBoxEh {
    LT_DECLARE_CLASS(TDBComboBoxEh)
public:
    using TCustomDBComboBoxEh::TCustomDBComboBoxEh;
};
