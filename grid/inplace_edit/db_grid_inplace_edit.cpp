// TDBGridInplaceEdit: the edit style of the cell, the cell's parameters, and the drop-downs: how
// they open under the cell and what closing them hands to the grid.
#include "grid/inplace_edit/db_grid_inplace_edit.h"

#include "editors/calculator.h"
#include "editors/popup_listbox.h"
#include "editors/popup_month_calendar.h"
#include "grid/db_grid.h"
#include "grid/grid_data_link.h"
#include "grid/lookup/popup_data_grid.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/field_kinds.h"
#include "platform/forms/edit_mask.h"
#include "platform/rtl/date_format.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/number_format.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/capture.h"
#include "platform/winapi/message_queue.h"

#include <QScopeGuard>

LT_BEGIN_CLASS(TDBGridInplaceEdit, TInplaceEdit)
LT_END_CLASS

TDBGridInplaceEdit::TDBGridInplaceEdit(TComponent* AOwner) : TInplaceEdit(AOwner)
{
    FListSource = new TDataSource(this);
    // The text area shows the text cursor; around it, over the button strip, the arrow shows.
    FCursor = crDefault;
}

TDBGridInplaceEdit::~TDBGridInplaceEdit()
{
    // The lookup grid belongs to its column and can outlive the editor, so the callbacks that
    // capture this object are cleared and the free notification is withdrawn.
    if (FLookupGrid) {
        FLookupGrid->FOnMouseCloseUp = nullptr;
        FLookupGrid->FOnColumnMoved = nullptr;
        FLookupGrid->RemoveFreeNotification(this);
    }
}

TCustomDBGridEh* TDBGridInplaceEdit::DBGrid() const
{
    return static_cast<TCustomDBGridEh*>(Grid());
}

// Gives nullptr without a grid or when the grid's current data column is outside the column list;
// callers take that as no cell to edit.
TColumnEh* TDBGridInplaceEdit::CurrentColumn() const
{
    TCustomDBGridEh* grid = DBGrid();
    if (!grid)
        return nullptr;
    const int index = grid->CurrentDataColumn();
    TDBGridColumnsEh* columns = grid->GetColumns();
    return index >= 0 && index < columns->Count() ? columns->Items(index) : nullptr;
}

void TDBGridInplaceEdit::Notification(TComponent* AComponent, TOperation Operation)
{
    TInplaceEdit::Notification(AComponent, Operation);
    if (Operation != opRemove || AComponent != FLookupGrid)
        return;
    // FActiveDropDown is compared before FLookupGrid is cleared, or it would keep pointing at the
    // freed grid. FListVisible stays true only if another drop-down, such as the pick list, is the
    // active one.
    if (FActiveDropDown == FLookupGrid)
        FActiveDropDown = nullptr;
    FLookupGrid = nullptr;
    FListVisible = FListVisible && FActiveDropDown;
    FStyle = ebkNone;
}

// ---- the style and the cell's parameters --------------------------------------------------------

// As the column's default button, except that an image list does not hide the pick list here.
TEditButtonKindEh TDBGridInplaceEdit::StyleOfColumn(TColumnEh* Column) const
{
    TField* field = Column->GetField();
    // Lookup fields and read-only columns fall through to the column's default button even when
    // they have a pick list.
    if (Column->GetButtonStyle() == cbsAuto && field && field->GetFieldKind() != fkLookup &&
        Column->HasPickList() && !Column->GetReadOnly())
        return ebkPickList;
    return Column->DefaultEditButtonKind();
}

// Loads the current cell into the editor. The order matters: SetEditStyle sets read-only from the
// column, which ApplyCellParams may then override, and ApplyCellParams works on the font assigned
// just before it and fills the FCellParams.Text that is read below.
void TDBGridInplaceEdit::UpdateContents()
{
    TCustomDBGridEh* grid = DBGrid();
    TColumnEh* column = CurrentColumn();
    if (!grid || !column)
        return TInplaceEdit::UpdateContents();
    FUpdatingContents = true;
    // The guard lowers the flag on every way out, including an exception from a cell-parameter
    // handler.
    auto contentsSet = qScopeGuard([this] { FUpdatingContents = false; });
    SetEditStyle(StyleOfColumn(column));
    GetFont()->Assign(column->GetFont());
    ApplyCellParams(column);
    SetWordWrap(column->GetWordWrap() && grid->WordWrapAllowed());
    const int col = grid->GetCol(), row = grid->GetRow();
    const QString text = grid->FCellParams.Text;
    // The texts put in here are the cell's own: they neither change its key nor offer the
    // recently used texts.
    const Variant key = grid->FLookupKeyValue;
    // The text is emptied before the mask changes, so the previous cell's text is not held against
    // the new cell's mask.
    SetText(QString());
    SetEditMask(grid->GetEditMask(col, row));
    SetText(text);
    grid->FLookupKeyValue = key;
    FTextChangedPending = false;
    SetMaxLength(grid->GetEditLimit());
    FMRUList = column->GetMRUList();
    SelectAll();
}

// Collects the cell's colours, text and read-only state in the grid's shared FCellParams, lets the
// grid and then the column adjust them, and applies the result. The font handed out is the
// editor's own, so a handler that changes it changes the editor directly.
void TDBGridInplaceEdit::ApplyCellParams(TColumnEh* Column)
{
    TCustomDBGridEh* grid = DBGrid();
    TColCellParamsEh& params = grid->FCellParams;
    Column->FillCellParams(params);
    params.Background = Column->GetColor();
    params.Font = GetFont();
    params.State = TGridDrawState{gdFocused};
    params.Text = grid->GetEditText(grid->GetCol(), grid->GetRow());
    const bool readOnly = !Column->CanModifyField(false);
    params.ReadOnly = readOnly;
    grid->GetCellParams(Column, GetFont(), params.Background, params.State);
    Column->DoGetCellParams(true, params);
    SetColor(params.Background);
    // Only a difference made by the handlers overrides the read-only state that SetEditStyle took
    // from the column. If the field cannot be modified and a handler sets ReadOnly to false, the
    // editor becomes writable; if the handlers leave it alone, the column's setting stays.
    FReadOnlyFromParams = params.ReadOnly != readOnly;
    if (FReadOnlyFromParams)
        SetReadOnly(params.ReadOnly);
}

// Selects the button style and the drop-down that belongs to it, without opening anything.
// DropDown() and CloseUp() later work on the FActiveDropDown chosen here.
void TDBGridInplaceEdit::SetEditStyle(TEditButtonKindEh Value)
{
    FStyle = Value;
    TColumnEh* column = CurrentColumn();
    FActiveDropDown = DropDownOfStyle(Value, column);
    if (column)
        SetReadOnly(column->GetReadOnly());
    if (HandleAllocated())
        BoundsChanged();
    Invalidate();
}

// The pick list, calendar and calculator are made on first use and then kept, while a lookup grid
// is borrowed from the column. A nullptr result means that DropDown() has nothing to open, as with
// ebkDropDown on a field that is not numeric.
TWinControl* TDBGridInplaceEdit::DropDownOfStyle(TEditButtonKindEh Value, TColumnEh* Column)
{
    switch (Value) {
    case ebkPickList:
        return EnsurePickListBox();
    case ebkLookup: {
        auto* grid = Column ? static_cast<TPopupDataGridEh*>(Column->GetDropDownGrid()) : nullptr;
        if (grid && grid != FLookupGrid)
            AdoptLookupGrid(grid);
        return grid;
    }
    case ebkDate:
        return EnsureCalendar();
    case ebkDropDown:
        return Column && dynamic_cast<TNumericField*>(Column->GetField()) ? GetCalculator()
                                                                          : nullptr;
    default:
        return nullptr;
    }
}

TPopupListboxEh* TDBGridInplaceEdit::EnsurePickListBox()
{
    if (FPickListBox)
        return FPickListBox;
    FPickListBox = new TPopupListboxEh(this);
    FPickListBox->SetVisible(false);
    FPickListBox->SetParent(this);
    FPickListBox->SetCtl3D(true);
    FPickListBox->SetItemHeight(FPickListBox->GetTextHeight());
    FPickListBox->FOnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
        // Releasing the left button inside the list accepts the item; releasing it after dragging
        // outside cancels.
        if (Button == mbLeft)
            CloseUp(FPickListBox->GetClientRect().Contains(TPoint(X, Y)));
    };
    return FPickListBox;
}

TPopupMonthCalendarEh* TDBGridInplaceEdit::EnsureCalendar()
{
    if (!FCalendar) {
        FCalendar = new TPopupMonthCalendarEh(this);
        FCalendar->SetVisible(false);
        FCalendar->SetParent(this);
    }
    return FCalendar;
}

TPopupCalculatorEh* TDBGridInplaceEdit::GetCalculator()
{
    if (!FCalculator) {
        FCalculator = new TPopupCalculatorEh(this);
        FCalculator->SetVisible(false);
        FCalculator->SetParent(this);
        if (HandleAllocated())
            FCalculator->HandleNeeded();
    }
    return FCalculator;
}

// The column owns its drop-down grid; the editor borrows it and hears when it goes.
void TDBGridInplaceEdit::AdoptLookupGrid(TPopupDataGridEh* Grid)
{
    // The previous column's grid must stop reporting here, or a mouse release in it would close
    // the drop-down of the cell now being edited.
    if (FLookupGrid) {
        FLookupGrid->FOnMouseCloseUp = nullptr;
        FLookupGrid->RemoveFreeNotification(this);
    }
    FLookupGrid = Grid;
    Grid->SetVisible(false);
    Grid->SetCtl3D(true);
    Grid->SetParentCtl3D(false);
    Grid->SetParent(this);
    Grid->FOnMouseCloseUp = [this](TObject*, bool Accept) { CloseUp(Accept); };
    Grid->FreeNotification(this);
}

void TDBGridInplaceEdit::SetWordWrap(bool Value)
{
    if (Value == FWordWrap)
        return;
    FWordWrap = Value;
    // Windows fixes an edit control's multi-line style when its window is created, so an existing
    // window has to be made anew; without one, the next creation finds the new FWordWrap.
    if (HandleAllocated())
        RecreateWnd();
}

// ---- opening ------------------------------------------------------------------------------------

void TDBGridInplaceEdit::DropDown()
{
    // Opening runs in a fixed order: fill and size the drop-down, remember the text, place it,
    // then raise the flags. An open list, a style without a drop-down or a missing column ends it
    // here.
    TColumnEh* column = CurrentColumn();
    if (FListVisible || !FActiveDropDown || !column)
        return;
    // The calculator keeps its own size: narrower, its keys would be cut.
    if (FActiveDropDown != FCalculator)
        FActiveDropDown->SetWidth(GetWidth());
    if (FActiveDropDown == FLookupGrid) {
        if (!PrepareLookupGrid(column))
            return;
    } else if (FActiveDropDown == FCalendar) {
        PrepareCalendar(column);
    } else if (FActiveDropDown == FCalculator) {
        PrepareCalculator();
    } else if (FActiveDropDown == FPickListBox) {
        PreparePickList(column);
    }
    // CloseUp(false) puts this text back for the lookup grid and the pick list.
    FTextBeforeDropDown = GetText();
    CloseMRUList(false);
    PlaceActiveDropDown();
    const bool sizable = column->GetDropDownSizing();
    if (FActiveDropDown == FLookupGrid) {
        FLookupGrid->SizeGrip()->SetGripVisible(sizable);
        FLookupGrid->SetDisplayRows(FLookupGrid->GetDisplayRows());
        // The resized marks are cleared after the program's own sizing, here and for the pick list
        // below. Otherwise CloseUp would take that sizing for the user's and store it in the
        // column.
        FLookupGrid->SetWasResized(false);
    } else if (FActiveDropDown == FPickListBox) {
        FPickListBox->SizeGrip()->SetGripVisible(sizable);
        FPickListBox->UpdateScrollBar();
        FPickListBox->SetSizeChangedByUser(false);
    }
    FListVisible = true;
    Invalidate();
    if (HandleAllocated() && !Focused() && CanFocus())
        SetFocus();
    SetDefaultButtonDown(true);
    FDropDownActive = true;
}

// Fills the borrowed grid from the column's lookup settings and selects the row of the cell's key.
// It returns false without a list dataset or a field, and DropDown() then stops with nothing
// shown.
bool TDBGridInplaceEdit::PrepareLookupGrid(TColumnEh* Column)
{
    TDataSet* list = Column->ListDataSet();
    TField* field = Column->GetField();
    if (!list || !field)
        return false;
    TPopupDataGridEh* grid = FLookupGrid;
    grid->SetColor(GetColor());
    grid->SetFont(GetFont());
    grid->SetSpecRow(Column->GetDropDownSpecRow());
    const int rows = Column->GetDropDownRows();
    const int count = list->IsSequenced() ? list->GetRecordCount() : 0;
    // A short list shrinks the drop-down: with 7 rows allowed, 3 records show 3 rows and 20 show
    // 7. An empty list, or one whose dataset is not sequenced and so counts as 0 here, keeps all
    // 7.
    grid->SetDisplayRows(count >= 1 && count < rows ? count : rows);
    grid->SetShowTitles(Column->GetDropDownShowTitles());
    FListSource->SetDataSet(list);
    grid->SetKeyField(field->GetLookupKeyFields());
    grid->SetListField(Column->GetLookupDisplayFields());
    grid->SetUseMultiTitle(Column->GetDropDownBox()->GetUseMultiTitle());
    grid->SetListSource(FListSource);
    const int wanted = Column->GetDropDownWidth();
    int width = GetWidth();
    // A wanted width of -1 fits the columns plus the grid's own frame, a positive one is taken as
    // it is, and others fall back to the editor's width. The result is not narrower than the
    // editor: 80 wanted under an editor of 120 gives 120.
    if (wanted == -1)
        width = grid->ColumnsWidth() + grid->GetWidth() - grid->ClientWidth();
    else if (wanted > 0)
        width = wanted;
    grid->SetWidth(std::max(width, GetWidth()));
    grid->SetKeyValue(DBGrid()->FLookupKeyValue);
    // Watching for moved columns starts after the fields and the list are set, so that setup does
    // not count as the user's rearranging.
    FLookupColumnsMoved = false;
    grid->FOnColumnMoved = [this](TObject*, int, int) { FLookupColumnsMoved = true; };
    grid->SetAutoFitColumns(Column->GetDropDownBox()->GetAutoFitColWidths());
    // The rows take their final height with the window: the placement needs that height.
    grid->HandleNeeded();
    grid->SetDisplayRows(grid->GetDisplayRows());
    return true;
}

void TDBGridInplaceEdit::PrepareCalendar(TColumnEh* Column)
{
    FCalendar->SetColor(GetColor());
    FCalendar->SetFont(GetFont());
    TDateTime date = Date();
    // An empty text opens on today and a readable date on that date. An unreadable text falls back
    // to the field's value, and to today when the field is null or holds 0, which is taken as no
    // date.
    if (!GetText().trimmed().isEmpty() && !TryStrToDate(GetText(), date)) {
        TField* field = Column->GetField();
        const TDateTime stored = field && !field->IsNull() ? field->GetAsDateTime() : 0;
        date = stored != 0 ? stored : Date();
    }
    FCalendar->SetDate(date);
    // The minimum size is asked for after the font is set, so that it fits that font.
    const TSize size = FCalendar->MinimumSize();
    FCalendar->SetBounds(FCalendar->GetLeft(), FCalendar->GetTop(), size.cx, size.cy);
}

// A text that is no number (a typing in progress, a thousands separator) opens the calculator on
// the field's value rather than failing to open it.
void TDBGridInplaceEdit::PrepareCalculator()
{
    TPopupCalculatorEh* calculator = GetCalculator();
    double value = 0;
    if (!GetText().isEmpty() && !TryStrToFloat(GetText(), value)) {
        TField* field = CurrentColumn()->GetField();
        value = field && !field->IsNull() ? field->GetAsFloat() : 0;
    }
    calculator->SetValue(Variant(value));
    calculator->SetFlat(DBGrid()->GetFlat());
    SetSelLength(0);
}

void TDBGridInplaceEdit::PreparePickList(TColumnEh* Column)
{
    TPopupListboxEh* list = FPickListBox;
    list->SetColor(GetColor());
    list->SetFont(GetFont());
    list->SetItemHeight(list->GetTextHeight());
    TStrings* pickList = Column->GetPickList();
    const bool keyed = Column->HasKeyList();
    // Keys and texts pair up by index, so the surplus of the longer list is left out: 5 texts with
    // 3 keys show 3 items. TakeDropDownValue relies on this when it reads the key at the chosen
    // index.
    const int count =
        keyed ? std::min(Column->GetKeyList()->Count(), pickList->Count()) : pickList->Count();
    TStrings* items = list->GetItems();
    items->BeginUpdate();
    items->Clear();
    for (int i = 0; i < count; ++i)
        items->AddObject(pickList->Strings(i), pickList->Objects(i));
    items->EndUpdate();
    list->SetRowCount(std::min(count, Column->GetDropDownRows()));
    TField* field = Column->GetField();
    // A null field starts with no item chosen, whatever the editor's text is.
    list->SetItemIndex(!field || field->IsNull() ? -1 : items->IndexOf(GetText()));
    int width = list->ClientWidth();
    for (int i = 0; i < count; ++i)
        width = std::max(width, DBGrid()->TextWidthIn(GetFont(), items->Strings(i)));
    // The width is the widest text or the present client width, plus 4 pixels and the list's
    // frame. A client width of 100 in a list 104 wide, with a widest text of 150, gives 150 + 4 +
    // 4 = 158.
    list->SetWidth(width + 4 + list->GetWidth() - list->ClientWidth());
}

void TDBGridInplaceEdit::PlaceActiveDropDown()
{
    TPoint pos;
    PlaceDropDownUnderEditEh(this, FActiveDropDown, 0, pos);
    // The bounds are set while the control is still hidden, so it does not appear at its former
    // place first.
    FActiveDropDown->SetBounds(pos.x, pos.y, FActiveDropDown->GetWidth(),
                               FActiveDropDown->GetHeight());
    FActiveDropDown->SetVisible(true);
    FActiveDropDown->HandleNeeded();
}

void TDBGridInplaceEdit::SetDefaultButtonDown(bool Value)
{
    if (TEditButtonControlEh* button = DefaultButton())
        button->SetAlwaysDown(Value);
}

// ---- closing ------------------------------------------------------------------------------------

void TDBGridInplaceEdit::CloseUp(bool Accept)
{
    // Focus moves back to the editor before the drop-down is hidden, since a hidden control cannot
    // keep it. This happens even when the list is not marked visible.
    if (FActiveDropDown && FActiveDropDown->HandleAllocated() &&
        FActiveDropDown->ContainsControl(FindControl(GetFocus())) && CanFocus())
        SetFocus();
    if (!FListVisible)
        return;
    SetDefaultButtonDown(false);
    // A control may still hold the mouse, for example during a drag in the list; WM_CANCELMODE
    // makes it let go before it is hidden.
    if (GetCapture())
        SendMessage(GetCapture(), WM_CANCELMODE, 0, 0);
    TColumnEh* column = CurrentColumn();
    // The value must be taken before hiding, which detaches the lookup grid from its list. The
    // call also stores a size the user gave the list, and it does so on a cancel too.
    const Variant value = column ? TakeDropDownValue(column) : Variant::Null();
    HideActiveDropDown();
    if (!column)
        return;
    // Posted rather than sent, so the message is handled after this closing has run to its end.
    if (HandleAllocated())
        PostMessage(Handle(), CM_DROPDOWNCLOSEDEH, WPARAM(DefaultButton()), 0);
    const bool list = FActiveDropDown == FLookupGrid || FActiveDropDown == FPickListBox;
    if (!Accept) {
        // The calendar and the calculator do not touch the editor's text while open, so a cancel
        // has nothing to put back for them.
        if (list)
            PutText(FTextBeforeDropDown);
        return;
    }
    if (FActiveDropDown == FLookupGrid)
        AcceptLookup(column, value);
    else if (FActiveDropDown == FCalendar)
        AcceptCalendar(column);
    else if (FActiveDropDown == FCalculator)
        AcceptCalculator(column);
    else if (FActiveDropDown == FPickListBox)
        AcceptPickList(column, value);
}

// The chosen value, and a size the user gave the list kept in the column.
Variant TDBGridInplaceEdit::TakeDropDownValue(TColumnEh* Column)
{
    if (FActiveDropDown == FLookupGrid) {
        if (FLookupGrid->WasResized()) {
            Column->SetDropDownRows(FLookupGrid->GetDisplayRows());
            Column->SetDropDownWidth(FLookupGrid->GetWidth());
        }
        // Moved columns would no longer line up with the texts of the special row, so the grid's
        // present cell texts go back to the column.
        if (FLookupColumnsMoved)
            Column->GetDropDownSpecRow()->SetCellsText(FLookupGrid->GetSpecRow()->GetCellsText());
        return FLookupGrid->GetKeyValue();
    }
    if (FActiveDropDown != FPickListBox)
        return Variant::Null();
    if (FPickListBox->SizeChangedByUser()) {
        // The division drops a partly visible row: a client height of 130 with items of 16 gives 8
        // rows.
        Column->SetDropDownRows(FPickListBox->ClientHeight() / FPickListBox->GetItemHeight());
        Column->SetDropDownWidth(FPickListBox->GetWidth());
    }
    const int index = FPickListBox->GetItemIndex();
    if (index < 0)
        return Variant::Null();
    // With a key list the result is the key, not the text shown. AcceptPickList finds the text
    // again by the item index.
    if (Column->HasKeyList())
        return Variant(Column->GetKeyList()->Strings(index));
    return Variant(FPickListBox->GetItems()->Strings(index));
}

void TDBGridInplaceEdit::HideActiveDropDown()
{
    // FActiveDropDown stays set, because CloseUp still needs it to choose the accept step and a
    // later DropDown() opens it again.
    FActiveDropDown->SetVisible(false);
    FDropDownActive = false;
    FListVisible = false;
    if (FActiveDropDown == FLookupGrid) {
        // The handler goes first, so that turning off the column fitting and detaching the list
        // are not noted as column moves.
        FLookupGrid->FOnColumnMoved = nullptr;
        FLookupGrid->SetAutoFitColumns(false);
        FLookupGrid->SetListSource(nullptr);
    }
    FListSource->SetDataSet(nullptr);
    Invalidate();
}

void TDBGridInplaceEdit::AcceptLookup(TColumnEh* Column, const Variant& Value)
{
    TCustomDBGridEh* grid = DBGrid();
    const QString text = FLookupGrid->GetSelectedText();
    try {
        // Both the grid and the column must allow the change; otherwise the editor keeps its text
        // and key.
        if (!grid->CanEditModify() || !Column->CanModifyField(true))
            return;
        if (grid->FDataLink->GetEditing()) {
            grid->FDataLink->MarkModified();
            SetGridEditText(text);
            SetGridEditValue(Value);
        }
    } catch (...) {
        // The cell stays modified: its text differs from the field's.
        PutText(Column->GetField()->GetText() + QLatin1Char(' '));
        throw;
    }
    PutText(text);
    // The key is set after the text, because putting a text into the editor can change the key,
    // which is also why UpdateContents saves and restores it.
    SetGridEditValue(Value);
    SelectAllIfFocused();
}

// The calendar writes its date at once.
void TDBGridInplaceEdit::AcceptCalendar(TColumnEh* Column)
{
    if (!Column->CanModifyField(true) || !DBGrid()->CanEditModify())
        return;
    const TDateTime date = FCalendar->GetDate();
    Column->WriteCellValue(DateToStr(date), Variant(date), false);
}

void TDBGridInplaceEdit::AcceptCalculator(TColumnEh* Column)
{
    if (!Column->CanModifyField(true) || !DBGrid()->CanEditModify())
        return;
    const Variant value = FCalculator->GetValue();
    const int type = value.VarType();
    // Results of other types, such as an empty value or a text, leave the cell as it was.
    if (type != varSmallint && type != varInteger && type != varSingle && type != varDouble &&
        type != varCurrency)
        return;
    PutText(FloatToStr(value.AsDouble()));
    // Unlike the calendar, this changes only the text being edited; nothing is written to the
    // field here.
    SetGridEditText(GetText());
    SelectAllIfFocused();
}

void TDBGridInplaceEdit::AcceptPickList(TColumnEh* Column, const Variant& Value)
{
    // EnterEdit() is asked last, so closing the list without a chosen item does not start an edit.
    if (Value.IsNull() || !DBGrid()->CanEditModify() || !EnterEdit())
        return;
    if (Column->HasKeyList()) {
        const int index = FPickListBox->GetItemIndex();
        if (index < 0)
            return;
        // Value holds the key here, so the text comes from the item: for key "1" shown as "Open",
        // the editor gets "Open".
        PutText(FPickListBox->GetItems()->Strings(index));
    } else {
        PutText(Value.AsString());
    }
    SetGridEditText(GetText());
    SelectAllIfFocused();
}

// A text put in while one of the edit's messages runs is looked at when that message is done. One
// put in outside them (a click in a drop-down list chose it) is the editor's own choice, not the
// user's typing: it offers no recently used texts.
void TDBGridInplaceEdit::PutText(const QString& Text)
{
    FPuttingText = true;
    // The raised depth makes this call count as a running message. Called from outside, the depth
    // goes 0, 1, 0 and the pending text change is dropped; called inside a message, it goes 1, 2,
    // 1 and the change is left for that message to handle.
    ++FMessageDepth;
    auto put = qScopeGuard([this] {
        FPuttingText = false;
        if (--FMessageDepth == 0)
            FTextChangedPending = false;
    });
    SetText(Text);
}

void TDBGridInplaceEdit::SelectAllIfFocused()
{
    if (HandleAllocated() && Focused())
        SelectAll();
}

// Changes the grid's pending text and leaves its lookup key as it was; a caller with a new key
// sets it through SetGridEditValue afterwards.
void TDBGridInplaceEdit::SetGridEditText(const QString& Text)
{
    TCustomDBGridEh* grid = DBGrid();
    const Variant key = grid->FLookupKeyValue;
    grid->FEditText = Text;
    grid->FLookupKeyValue = key;
}

void TDBGridInplaceEdit::SetGridEditValue(const Variant& Value)
{
    DBGrid()->FLookupKeyValue = Value;
}

// ---- stepping -----------------------------------------------------------------------------------

void TDBGridInplaceEdit::DefaultButtonAction(bool Downward)
{
    if (FStyle == ebkUpDown)
        return StepCell(Downward);
    // A press while the drop-down is open does not open it a second time; closing it is left to
    // CloseUp.
    if (FDropDownActive)
        return;
    DropDown();
    FOpenedByButtonPress = true;
}

void TDBGridInplaceEdit::StepCell(bool Downward)
{
    TColumnEh* column = CurrentColumn();
    if (!column || !column->CanModifyField(true))
        return;
    TCustomDBGridEh* grid = DBGrid();
    // A text typed but not yet stored is handed to the grid and written first, so the step starts
    // from what the user sees rather than from the field's older value.
    if (GetText() != grid->FEditText) {
        grid->FEditText = GetText();
        grid->UpdateData();
    }
    const double step = Downward ? -column->GetIncrement() : column->GetIncrement();
    // The sign turns round for columns that are not plain: with an increment of 1, a downward step
    // passes -1 for a plain column and +1 for the other kinds.
    column->StepFieldValue(column->ColumnKind() == ckPlain ? step : -step);
}
