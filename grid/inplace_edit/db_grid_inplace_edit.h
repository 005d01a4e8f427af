#pragma once
// TDBGridInplaceEdit: the data grid's cell editor. Per column it takes an edit style (no button,
// ellipsis, pick list, lookup list, calendar, up-down or calculator), opens the matching drop-down
// under the cell without ever giving it the focus, completes typed and pasted text in list
// columns, carries the column's strip of edit buttons at its edge and offers the column's recently
// used texts. It leaves the chosen value in the grid's edit text and edit value, which the grid
// writes when the row is updated; only the calendar writes its date at once.
#include "editors/db_edit.h"
#include "grid/columns/column.h"
#include "platform/forms/inplace_edit.h"

#include <vector>

class TCustomDBGridEh;
class TDataSource;
class TMRUListboxEh;
class TPopupCalculatorEh;
class TPopupDataGridEh;
class TPopupListboxEh;
class TPopupMonthCalendarEh;

class TDBGridInplaceEdit : public TInplaceEdit, public IPopupOwnerEh {
    LT_DECLARE_CLASS(TDBGridInplaceEdit)
public:
    explicit TDBGridInplaceEdit(TComponent* AOwner);
    ~TDBGridInplaceEdit() override;

    TCustomDBGridEh* DBGrid() const;
    // The grid's current column; nullptr without columns or past the last one.
    TColumnEh* CurrentColumn() const;
    TEditButtonKindEh GetEditStyle() const { return FStyle; }
    void SetEditStyle(TEditButtonKindEh Value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // The drop-down of the current style (nullptr for the styles without one).
    TWinControl* ActiveDropDown() const { return FActiveDropDown; }
    bool ListVisible() const { return FListVisible; }
    TPopupListboxEh* PickListBox() const { return FPickListBox; }
    TPopupMonthCalendarEh* Calendar() const { return FCalendar; }
    TPopupDataGridEh* LookupGrid() const { return FLookupGrid; }
    TMRUListboxEh* MRUListBox() const { return FMRUListBox; }
    const TEditButtonControlList& EditButtonControls() const { return FEditButtonControls; }
    int ButtonStripWidth() const { return FButtonStripWidth; }
    bool MRUListVisible() const;

    void UpdateContents() override;
    virtual void DropDown();
    void CloseUp(bool Accept) override;
    virtual TPopupCalculatorEh* GetCalculator();
    virtual void DefaultButtonAction(bool Downward);
    // Steps the cell's value by the column's Increment (the lower half of the up-down steps
    // forward through a list).
    void StepCell(bool Downward);
    // Index of the first line equal to Text, or starting with it when Partial; case ignored.
    static int StringsLocate(TStrings* List, const QString& Text, bool Partial);
    void ShowMRUList();
    void CloseMRUList(bool Accept);
    virtual void TextChanged();
    // The additional button whose item answers ShortCut; nullptr when none does.
    TEditButtonEh* FindEditButtonByShortCut(TShortCut ShortCut);
    // The strip of buttons, in the editor's client coordinates; empty without buttons.
    TRect ButtonStripRect() const;

    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    virtual TEditButtonControlEh* NewButtonControl();
    virtual TMRUListboxEh* NewMRUListBox();
    // Takes the first match of what was typed (Text) in a list column; Text ends empty when the
    // character was used up.
    virtual void CompleteTypedText(QString& Text);
    virtual void EditButtonClick(TObject* Sender);
    virtual void EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled);
    virtual void EditButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    virtual void EditButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                   int Y);
    virtual void FilterMRUItem(const QString& Text, bool& Accept);
    virtual void MRUListResized();

    void BoundsChanged() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool IsMultiLine() const override { return FWordWrap; }

private:
    TEditButtonKindEh StyleOfColumn(TColumnEh* Column) const;
    void ApplyCellParams(TColumnEh* Column);
    TWinControl* DropDownOfStyle(TEditButtonKindEh Value, TColumnEh* Column);
    TPopupListboxEh* EnsurePickListBox();
    TPopupMonthCalendarEh* EnsureCalendar();
    void AdoptLookupGrid(TPopupDataGridEh* Grid);
    // Prepares the drop-down of the style; false when it cannot open.
    bool PrepareLookupGrid(TColumnEh* Column);
    void PrepareCalendar(TColumnEh* Column);
    void PrepareCalculator();
    void PreparePickList(TColumnEh* Column);
    void PlaceActiveDropDown();
    Variant TakeDropDownValue(TColumnEh* Column);
    void HideActiveDropDown();
    void AcceptLookup(TColumnEh* Column, const Variant& Value);
    void AcceptCalendar(TColumnEh* Column);
    void AcceptCalculator(TColumnEh* Column);
    void AcceptPickList(TColumnEh* Column, const Variant& Value);
    void SelectAllIfFocused();
    // Puts in a text of the editor's own making (a completion, a choice, the text before).
    void PutText(const QString& Text);
    void SetDefaultButtonDown(bool Value);

    // ---- typing, pasting and deleting in list columns
    bool IsLookupStyleWithList(TColumnEh* Column) const;
    bool IsKeyedOrPickList(TColumnEh* Column) const;
    // Enters the grid's edit state; true when the link is editing (and then marked modified).
    bool EnterEdit();
    // The editor's text := Text, the part after Prefix selected (or the caret at its end).
    void ShowCompletion(const QString& Text, int PrefixLength);
    void SetGridEditText(const QString& Text);
    void SetGridEditValue(const Variant& Value);
    void MoveLookupGridTo(const Variant& Key);
    bool CompleteInLookup(TColumnEh* Column, const QString& Prefix);
    bool CompleteInPickList(TColumnEh* Column, const QString& Prefix);
    void PasteIntoList(TColumnEh* Column);
    QString TextOfSelectionRemoved();
    void SyncEditKeyValue();
    void FollowTextInDropDown();
    bool DeleteKey(TColumnEh* Column);
    bool BackspaceKey(TColumnEh* Column);
    bool SpecRowShortCut(TColumnEh* Column, WORD Key, TShiftState Shift);
    void PressEditButton(TEditButtonEh* Item);
    // The drop-down keys of the style; true when the message was used up.
    bool RouteDropDownKey(TMessage& Message);
    bool RouteOpenDropDownKey(TMessage& Message, WORD Key);
    bool RouteMRUKey(TMessage& Message);
    void CloseOnFocusLoss(HWND Gaining);
    void CloseOnCancelMode(TControl* Sender);

    // ---- buttons and the MRU list
    void LayoutEditButtons();
    void ActivateEditButtons();
    void ConfigureButton(size_t Index, bool Visible, int Width, int& Height);
    TEditButtonEh* ItemOfControl(TObject* Control) const;
    TEditButtonControlEh* DefaultButton() const;
    int DefaultButtonWidth() const;
    void RunDropdownMenu(TEditButtonControlEh* Control, TPopupMenu* Menu);
    bool TakeQueuedMenuMarker(TEditButtonControlEh* Control);
    TMRUListboxEh* GetMRUListBox();
    void PlaceMRUListBox();
    void ProcessTextChange();

    TWinControl* FActiveDropDown = nullptr;
    int FButtonStripWidth = 0;
    TPopupDataGridEh* FLookupGrid = nullptr;
    bool FDropDownActive = false;
    TEditButtonControlList FEditButtonControls;
    TEditButtonKindEh FStyle = ebkNone;
    bool FLookupColumnsMoved = false;
    bool FListVisible = false;
    TDataSource* FListSource = nullptr;
    TMRUListEh* FMRUList = nullptr;
    TMRUListboxEh* FMRUListBox = nullptr;
    bool FOpenedByButtonPress = false;
    TPopupListboxEh* FPickListBox = nullptr;
    TPopupCalculatorEh* FCalculator = nullptr;
    TPopupMonthCalendarEh* FCalendar = nullptr;
    bool FReadOnlyFromParams = false;
    bool FTextChangedPending = false;
    bool FWordWrap = false;
    int FMessageDepth = 0;
    // Set while the cell's own text and settings are put in.
    bool FUpdatingContents = false;
    bool FPuttingText = false;
    // The text before the drop-down opened, for Esc.
    QString FTextBeforeDropDown;
};
