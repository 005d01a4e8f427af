#pragma once
// TCustomDBEditEh: the data-aware edit every edit of the programs derives from. It shows one field
// of a dataset through a TFieldDataLinkEh, or with neither data source nor field name a value of
// its own, and writes the user's change back when it is left or when the dataset posts. It
// carries a strip of edit buttons at its right, an image at its left, the recently used texts and
// a flat border, and can be shown in place inside a grid. Descendants open their drop-downs
// through StartDropDown / DropDown / CloseUp.
#include "editors/drop_down_window.h"
#include "editors/edit_button.h"
#include "editors/edit_button_control.h"
#include "editors/edit_image.h"
#include "editors/field_data_link.h"
#include "editors/inplace_edit_holder.h"
#include "editors/mru_list.h"
#include "platform/forms/edits.h"

#include <memory>
#include <vector>

class TShape;
class TMRUListboxEh;

// Posted to the edit after a drop-down (menu or window) closed; wParam is the button control. A
// press of that control while it is queued only removes it, so the press that closed a
// drop-down does not reopen it.
constexpr UINT CM_DROPDOWNCLOSEDEH = WM_USER + 102;

using TCloseUpEventEh = std::function<void(TObject* Sender, bool Accept)>;

struct TEditButtonControlLineEh {
    TShape* EditButtonLine = nullptr;
    TEditButtonControlEh* ButtonControl = nullptr;
};
using TEditButtonControlList = std::vector<TEditButtonControlLineEh>;

class TCustomDBEditEh : public TCustomMaskEdit, public IPopupOwnerEh {
    LT_DECLARE_CLASS(TCustomDBEditEh)
public:
    explicit TCustomDBEditEh(TComponent* AOwner);
    ~TCustomDBEditEh() override;

    // Text: writing puts a bound dataset into edit state and writes the field at once.
    QString GetText() const { return TCustomMaskEdit::GetText(); }
    void SetText(const QString& Value);
    // A form keeps the text of an unbound edit only; a bound one shows its field.
    bool IsTextStored() const { return FDataLink->GetUnbound() && !GetText().isEmpty(); }
    Variant GetValue() { return CurrentValue(); }
    void SetValue(const Variant& Value) { AssignValue(Value); }

    QString GetDataField() const { return FDataLink->GetFieldName(); }
    virtual void SetDataField(const QString& Value);
    TDataSource* GetDataSource() const { return FDataLink->GetDataSource(); }
    virtual void SetDataSource(TDataSource* Value);
    TField* GetField() const { return FDataLink->GetField(); }
    TFieldDataLinkEh* DataLink() const { return FDataLink.get(); }

    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    TAlignment GetAlignment() const;
    bool AlignmentAssigned() const { return FAlignmentAssigned; }
    void SetAlignment(TAlignment Value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    bool GetAlwaysShowBorder() const { return FAlwaysShowBorder; }
    void SetAlwaysShowBorder(bool Value);
    bool GetWantTabs() const { return FWantTabs; }
    void SetWantTabs(bool Value) { FWantTabs = Value; }
    bool GetWantReturns() const { return FWantReturns; }
    void SetWantReturns(bool Value) { FWantReturns = Value; }
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // The assigned mask wins over the field's EditMask; it is stored only while assigned.
    void SetEditMask(const QString& Value);
    bool EditMaskAssigned() const { return FEditMaskAssigned; }
    bool GetAutoSize() const { return FAutoSize; }
    virtual void SetAutoSize(bool Value);

    TEditButtonEh* GetEditButton() const { return FEditButton.get(); }
    void SetEditButton(TEditButtonEh* Value) { FEditButton->Assign(Value); }
    TEditButtonsEh* GetEditButtons() const { return FEditButtons.get(); }
    void SetEditButtons(TEditButtonsEh* Value) { FEditButtons->Assign(Value); }
    TEditImageEh* GetEditImage() const { return FEditImage.get(); }
    TMRUListEh* GetMRUList() const { return FMRUList.get(); }
    void SetMRUList(TMRUListEh* Value) { FMRUList->Assign(Value); }
    TMRUListboxEh* GetMRUListbox() const { return FMRUListbox; }
    const TEditButtonControlList& ButtonControls() const { return FButtonControls; }
    int ButtonsWidth() const { return FButtonsWidth; }
    bool DropDownOpen() const { return FDropDownOpen; }
    // The half of an up/down built-in button held down: 0 none, 1 upper, 2 lower.
    int PressedHalf() const { return FPressedHalf; }
    bool EditFocused() const { return FEditFocused; }
    bool BorderActive() const { return FBorderActive; }
    bool InUpdateData() const { return FInUpdateData; }

    TButtonClickEventEh FOnButtonClick;
    TButtonDownEventEh FOnButtonDown;
    TUpdateDataEventEh FOnUpdateData;

    // The text of the character being typed; valid only while WM_CHAR is handled.
    QString GetTypedCharText() const { return FTypedCharText; }
    void SetEditReadOnly(bool Value);
    void UpdateButtonsState();
    TRect GetEditButtonsRect();
    TRect GetImageRect();
    // The button answering ShortCut: the built-in one first, then the others in order. Only
    // visible, enabled buttons answer.
    TEditButtonControlEh* FindButtonByShortCut(TShortCut ShortCut);
    void CloseUp(bool Accept) override;
    virtual void DropDown();

    // In-place mode inside a holder grid.
    void SetInplaceEditHolder(TWinControl* Grid);
    bool InPlace() const { return FHolder != nullptr; }
    // Shows the edit over Rect (in place: inside the holder, closing open drop-downs).
    void ShowInRect(const TRect& Rect);
    void MoveInPlace(const TRect& Rect, bool Redraw);
    void HideInPlace();

    void SetFocus() override;
    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    virtual bool ButtonEnabled();
    virtual std::unique_ptr<TFieldDataLinkEh> NewDataLink();
    virtual std::unique_ptr<TEditButtonEh> NewEditButton();
    virtual TEditButtonControlEh* NewButtonControl();
    virtual std::unique_ptr<TEditButtonsEh> NewEditButtons();
    virtual TMRUListboxEh* NewMRUListbox();
    virtual bool IsUnbound() { return FDataLink->GetUnbound(); }
    virtual TAlignment DefaultAlignment();
    virtual Variant CurrentValue() { return Variant(GetText()); }
    virtual bool IsValidChar(QChar Ch);
    virtual void ActiveChanged();
    virtual void FitHeightToFont();
    virtual void StartDropDown(bool LowerHalf);
    virtual void GetTextRect(TRect& Rect);
    virtual void DataChanged();
    virtual void ButtonClick(TObject* Sender);
    virtual void ButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled);
    virtual void ButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    virtual void ButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                               int Y);
    virtual void EditingChanged();
    virtual void MRUItemMatches(const QString& Text, bool& Accept);
    virtual void InternalSetText(const QString& Text);
    virtual void InternalSetValue(const Variant& Value);
    virtual void UpdateFieldFromText();
    virtual void KeepMRUListSize();
    virtual void ResetMaxLength();
    virtual void SetFocused(bool Value);
    virtual void AssignValue(const Variant& Value);
    virtual void UpdateReadOnlyState();
    virtual void UpdateFixedHeight();
    virtual void RefreshMRUDropDown();
    virtual void UpdateData();
    // How the window aligns the text while it is edited (the shown text follows Alignment).
    virtual TAlignment EditingAlignment();

    void Change() override;
    // Esc on a changed masked edit shows the field's value again.
    void Reset() override { FDataLink->Reset(); }
    void CreateWnd() override;
    void PaintWindow(HDC DC) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;
    // A descendant with its own kind of built-in button or data link makes it again from its
    // constructor.
    void RecreateEditButton();
    void RecreateDataLink();
    bool EditCanModify();
    // Descendants whose value steps (by an up/down built-in button and the wheel) answer true
    // and step in StepUpDown; the edit itself has nothing to step.
    virtual bool HasSteps() const { return false; }
    virtual void StepUpDown(bool Up) { (void)Up; }
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    bool DoUpdateData();
    void ButtonsChanged();
    void LayoutButtons();
    void UpdateEditRect();
    void UpdateBorderState();
    void UpdateTextAlignment();
    void DataChangeCallback();
    bool MRUDroppedDown() const;
    // An open drop-down takes the wheel first: true when it used the turn.
    static bool WheelToDropDown(TMessage& Message, TWinControl* DropDown);
    // For an open drop-down: the focus lost to another window, or a cancel-mode notice from a
    // control outside the edit and the drop-down, closes it. True when the message was handled.
    bool CloseDropDownOutside(TMessage& Message, TWinControl* DropDown);
    TEditButtonControlEh* EditButtonControl() const;

    std::unique_ptr<TFieldDataLinkEh> FDataLink;
    std::unique_ptr<TEditButtonEh> FEditButton;
    std::unique_ptr<TEditButtonsEh> FEditButtons;
    std::unique_ptr<TEditImageEh> FEditImage;
    std::unique_ptr<TMRUListEh> FMRUList;
    TMRUListboxEh* FMRUListbox = nullptr;
    TEditButtonControlList FButtonControls;
    bool FAlwaysShowBorder = false;
    bool FAlignmentAssigned = false;
    bool FEditMaskAssigned = false;
    TAlignment FStoredAlignment = taLeftJustify;
    QString FTypedCharText;
    bool FFlat = false;
    bool FReadOnly = false;
    bool FWantTabs = false;
    bool FWantReturns = false;
    bool FWordWrap = false;
    bool FBorderActive = false;
    int FButtonsWidth = 0;
    bool FInUpdateData = false;
    bool FDropDownOpen = false;
    bool FEditFocused = false;
    int FImageWidth = 0;
    bool FMouseInside = false;
    bool FPressOpenedDropDown = false;
    int FPressedHalf = 0;
    bool FTextChangePending = false;
    TWinControl* FInplaceEditHolder = nullptr;
    IInplaceEditHolderEh* FHolder = nullptr;

private:
    // The button whose drop-down menu is running: the window system hands the press that closes
    // the menu on to the window under it while the menu still runs, and on this button that
    // press is spent.
    TEditButtonControlEh* FMenuButton = nullptr;

    void ConfigureButton(int Index, TEditButtonEh* Item, int& Height);
    void ButtonKeyPress(TEditButtonControlEh* Control);
    void RunDropdownMenu(TEditButtonControlEh* Control, TPopupMenu* Menu);
    bool CloseDropDownByKey(QChar& Key);
    void TypedChar(TMessage& Message);
    LRESULT DialogCode();
    bool WantsSpecialKey(WORD Key);
    void CloseMRUOnCancelMode(TControl* Sender);
    bool TakeQueuedClose(TEditButtonControlEh* Control);
    TEditButtonEh* ItemOfControl(TObject* Control) const;
    void MRUDropDown();
    void MRUCloseUp(bool Accept);
    void PaintFlatBorder(HDC DC, bool Active);
    bool RouteMRUKey(TMessage& Message);
    void HandleExit();
    void ShowAndWrite(const std::function<void()>& Show);
    // A plain wheel turn steps when not read-only and the link enters editing.
    bool StepByWheel(bool Up, TShiftState Shift);
    void SetMaxLengthFromField();
};

// The published properties and events that every data-aware edit of a form shares, for their
// class descriptions.
#define LT_DB_EDIT_PUBLISHED                                                                       \
    LT_PROPERTY(Alignment, GetAlignment, SetAlignment)                                             \
    LT_STORED(&TCustomDBEditEh::AlignmentAssigned)                                                 \
    LT_PROPERTY_DEFAULT(AlwaysShowBorder, GetAlwaysShowBorder, SetAlwaysShowBorder, false)         \
    LT_PROPERTY_DEFAULT(AutoSelect, GetAutoSelect, SetAutoSelect, true)                            \
    LT_PROPERTY_DEFAULT(AutoSize, GetAutoSize, SetAutoSize, true)                                  \
    LT_PROPERTY_DEFAULT(BorderStyle, GetBorderStyle, SetBorderStyle, bsSingle)                     \
    LT_PROPERTY_DEFAULT(Ctl3D, GetCtl3D, SetCtl3D, true)                                           \
    LT_PROPERTY(DataField, GetDataField, SetDataField)                                             \
    LT_PROPERTY(DataSource, GetDataSource, SetDataSource)                                          \
    LT_PROPERTY(EditButtons, GetEditButtons, SetEditButtons)                                       \
    LT_PROPERTY_DEFAULT(Flat, GetFlat, SetFlat, false)                                             \
    LT_PROPERTY(MRUList, GetMRUList, SetMRUList)                                                   \
    LT_PROPERTY_DEFAULT(ReadOnly, GetReadOnly, SetReadOnly, false)                                 \
    LT_EVENT(OnChange)                                                                             \
    LT_EVENT(OnUpdateData)

// What the edits that keep a text publish besides (the number edit keeps a value instead).
#define LT_DB_TEXT_EDIT_PUBLISHED                                                                  \
    LT_PROPERTY_DEFAULT(CharCase, GetCharCase, SetCharCase, ecNormal)                              \
    LT_PROPERTY(EditMask, GetEditMask, SetEditMask)                                                \
    LT_STORED(&TCustomDBEditEh::EditMaskAssigned)                                                  \
    LT_PROPERTY_DEFAULT(MaxLength, GetMaxLength, SetMaxLength, 0)                                  \
    LT_PROPERTY(Text, GetText, SetText)                                                            \
    LT_STORED(&TCustomDBEditEh::IsTextStored)                                                      \
    LT_PROPERTY_DEFAULT(WordWrap, GetWordWrap, SetWordWrap, false)

class TDBEditEh : public TCustomDBEditEh {
    LT_DECLARE_CLASS(TDBEditEh)
public:
    using TCustomDBEditEh::TCustomDBEditEh;
};
