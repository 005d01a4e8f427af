/*
 * Ties a list dataset to one key value and keeps the current row, selected text and scroll bar in
 * step with it. Binding resolves field names into FKeyFields, FListFields and FTextField, then
 * ApplyKeyValue locates the key's record. A click or typed character works the other way: the list
 * moves first, then ChooseKeyValue stores the key or writes it to the data side, whose change
 * notification returns through DataRecordChanged. Scrolling and hit testing compute from
 * FBufferActiveRecord and FBufferRecordCount, a snapshot that RefreshListBuffer must retake after
 * the list's buffer changes.
 */
#include "grid/lookup/db_lookup_grid.h"

#include "editors/key_values.h"
#include "editors/lookup_first_row.h"
#include "grid/grid_data_link.h"
#include "grid/grid_scroll_bar.h"
#include "grid/lookup/db_lookup_grid_column.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/type_registry.h"

LT_DEFINE_CLASS(TLookupGridDataLinkEh, TDataLink)

LT_BEGIN_CLASS(TDBLookupGridEh, TCustomDBGridEh)
    LT_PROPERTY_DEFAULT(AutoFitColumns, GetAutoFitColumns, SetAutoFitColumns, false)
    LT_PROPERTY(ColumnDefValues, GetColumnDefValues, SetColumnDefValues)
    LT_PROPERTY(Columns, GetColumns, SetColumns)
    LT_PROPERTY(DataSource, GetDataSource, SetDataSource)
    LT_PROPERTY_DEFAULT(KeyField, GetKeyField, SetKeyField, QString())
    LT_PROPERTY_DEFAULT(ListField, GetListField, SetListField, QString())
    LT_PROPERTY_DEFAULT(ListFieldIndex, GetListFieldIndex, SetListFieldIndex, 0)
    LT_PROPERTY(ListSource, GetListSource, SetListSource)
    LT_PROPERTY_DEFAULT(LookupOptions, GetLookupOptions, SetLookupOptions,
                        TDBLookupGridEhOptions{dlgColLinesEh})
    LT_PROPERTY_DEFAULT(ReadOnly, GetReadOnly, SetReadOnly, false)
    LT_PROPERTY_DEFAULT(ShowTitles, GetShowTitles, SetShowTitles, false)
    LT_PROPERTY(SpecRow, GetSpecRow, SetSpecRow)
    LT_PROPERTY_DEFAULT(UseMultiTitle, GetUseMultiTitle, SetUseMultiTitle, false)
LT_END_CLASS

// ---- the data-side link

void TLookupGridDataLinkEh::ActiveChanged()
{
    if (FGrid)
        FGrid->BindDataFields();
}

void TLookupGridDataLinkEh::LayoutChanged()
{
    if (FGrid)
        FGrid->BindDataFields();
}

void TLookupGridDataLinkEh::RecordChanged(TField* Field)
{
    if (FGrid)
        FGrid->DataRecordChanged(Field);
}

void TLookupGridDataLinkEh::FocusControl(TField*& Field)
{
    // Field is a reference, so clearing it also clears the caller's variable. A grid that cannot
    // take the focus leaves the request untouched.
    if (FGrid && Field && Field == FGrid->FirstDataField() && FGrid->CanFocus()) {
        Field = nullptr;
        FGrid->SetFocus();
    }
}

// ---- construction

TDBLookupGridEh::TDBLookupGridEh(TComponent* AOwner) : TCustomDBGridEh(AOwner)
{
    SetControlStyle(ControlStyle() | TControlStyle{csReplicatable});
    SetParentColor(false);
    // Owned by the grid as a component, so the destructor does not delete it. It feeds the list
    // side while the grid is in lookup mode.
    FLookupSource = new TDataSource(this);
    FDataLink = std::make_unique<TLookupGridDataLinkEh>(this);
    // ApplyKeyValue dereferences FSpecRow without a test, so the row must exist before anything
    // binds the list.
    FSpecRow = std::make_unique<TSpecRowEh>(this);
    FSpecRow->OnChanged = [this](TObject*) { SpecRowChanged(); };
    RecreateColumns();
    // This replaces the whole option set, whereas the next line adds to the extended options
    // already there.
    SetOptions(TDBGridOptions{dgColLines, dgRowSelect});
    SetOptionsEh(GetOptionsEh() | TDBGridEhOptions{dghTraceColSizing});
    GetHorzScrollBar()->SetTracking(true);
    GetVertScrollBar()->SetTracking(true);
    SetFlat(true);
    SetDrawMemoText(true);
    SetTabStop(false);
    SetVTitleMargin(5);
}

TDBLookupGridEh::~TDBLookupGridEh()
{
    // Resetting the link in the body frees it while the other members still exist. Left to member
    // destruction, it would go after FSpecRow and the other members declared below it.
    FDataLink->ClearGrid();
    FDataLink.reset();
}

// ---- key, list and data properties

bool TDBLookupGridEh::ListActive() const
{
    return DataLink()->GetActive() && DataLink()->GetDataSet();
}

TDataSet* TDBLookupGridEh::ListDataSet() const
{
    return DataLink()->GetDataSet();
}

void TDBLookupGridEh::SetKeyValue(const Variant& Value)
{
    // An equal key returns before ApplyKeyValue, so setting the same key again does not relocate
    // the record. Code that changes the list must call ApplyKeyValue itself, as FinishBinding
    // does.
    if (VariantsEqualEh(FKeyValue, Value))
        return;
    FKeyValue = Value;
    ApplyKeyValue();
}

QString TDBLookupGridEh::GetKeyField() const
{
    return FViaLookupField ? QString() : FKeyField;
}

void TDBLookupGridEh::SetKeyField(const QString& Value)
{
    // The check precedes the comparison, so in lookup mode even assigning the current value is an
    // error. SetListField has no such check: the shown fields may be chosen in lookup mode too.
    CheckListSourceAllowed();
    if (FKeyField == Value)
        return;
    FKeyField = Value;
    BindListFields();
    UpdateColumnFit();
}

void TDBLookupGridEh::SetListField(const QString& Value)
{
    if (FListField == Value)
        return;
    FListField = Value;
    BindListFields();
    UpdateColumnFit();
}

void TDBLookupGridEh::SetListSource(TDataSource* Value)
{
    CheckListSourceAllowed();
    TCustomDBGridEh::SetDataSource(Value);
}

TDataSource* TDBLookupGridEh::GetDataSource() const
{
    return FDataLink->GetDataSource();
}

void TDBLookupGridEh::SetDataSource(TDataSource* Value)
{
    // While the grid is loading, a fixed data source stays in place and the loaded one is not
    // assigned.
    if (!(FDataLink->GetDataSourceFixed() && GetComponentState().Contains(csLoading)))
        FDataLink->SetDataSource(Value);
    // Asks Value to announce its destruction, which Notification answers by clearing the data
    // source.
    if (Value)
        Value->FreeNotification(this);
}

bool TDBLookupGridEh::GetReadOnly() const
{
    return FDataLink->GetReadOnly();
}

void TDBLookupGridEh::SetReadOnly(bool Value)
{
    FDataLink->SetReadOnly(Value);
}

void TDBLookupGridEh::SetSpecRow(TSpecRowEh* Value)
{
    FSpecRow->Assign(Value);
}

void TDBLookupGridEh::CheckListSourceAllowed()
{
    if (FViaLookupField)
        DatabaseError(QStringLiteral("Property already defined by lookup field"));
    if (FDataLink->GetDataSourceFixed())
        DatabaseError(QStringLiteral("Operation not allowed in a DBCtrlGrid"));
}

void TDBLookupGridEh::CheckNotCircular()
{
    // Choosing a key writes to the data side. If the list dataset depended on that same source,
    // the write could move the list under the choice being made.
    if (ListActive() && ListDataSet()->IsLinkedTo(GetDataSource()))
        DatabaseError(QString::fromLatin1(SCircularDataLink));
}

void TDBLookupGridEh::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomDBGridEh::Notification(AComponent, Operation);
    // FDataLink is null until the constructor creates it and again after the destructor resets it.
    // GetDataSource dereferences it, so the null test has to come first.
    if (Operation == opRemove && FDataLink && AComponent == GetDataSource())
        SetDataSource(nullptr);
}

// ---- binding the list side

void TDBLookupGridEh::BindListFields()
{
    // The old binding is dropped before anything can fail, so a wrong field name leaves the list
    // unbound instead of half bound to stale fields.
    FListBound = false;
    FTextField = nullptr;
    FListFields.clear();
    try {
        ResolveListFields();
        ResolveKeyAndTextFields();
    } catch (...) {
        // Finishing before the rethrow brings the buffer counts and the scroll bar into line with
        // whatever state the failed binding left.
        FinishBinding();
        throw;
    }
    FinishBinding();
}

void TDBLookupGridEh::FinishBinding()
{
    // The unbound branch still refreshes, because that is what zeroes the buffer counts.
    if (FListBound)
        ApplyKeyValue();
    else
        RefreshListBuffer();
}

void TDBLookupGridEh::ResolveListFields()
{
    if (!ListActive() || FKeyField.isEmpty())
        return;
    CheckNotCircular();
    TDataSet* dataSet = ListDataSet();
    FieldsToArrayEh(dataSet, this, FKeyField, FKeyFields);
    try {
        FListFields = dataSet->GetFieldList(FListField);
    } catch (const Exception&) {
        // Whatever the dataset reported, the error raised names the complete ListField string.
        DatabaseErrorFmt(SFieldNotFound, {FListField});
    }
    if (FViaLookupField) {
        FTextField = LookupResultField();
        // The lookup result must be among the shown fields. With ListField "Code" and result field
        // "Name", the list becomes Name, Code.
        if (!FListFields.contains(FTextField))
            FListFields.insert(0, FTextField);
    } else {
        // Without list fields the key fields serve as the columns, so a bound list has something
        // to show.
        if (FListFields.isEmpty())
            for (TField* field : FKeyFields)
                FListFields.append(field);
        FTextField = ListFieldAtIndex();
    }
    FListBound = true;
}

void TDBLookupGridEh::ResolveKeyAndTextFields()
{
    // Lookup mode takes the key names from the lookup field again, so the key fields resolved in
    // the first pass are resolved once more below.
    if (FViaLookupField)
        FKeyField = FirstDataField()->GetLookupKeyFields();
    if (!ListActive() || FKeyField.isEmpty())
        return;
    FieldsToArrayEh(ListDataSet(), this, FKeyField, FKeyFields);
    FTextField = FViaLookupField ? LookupResultField() : ListFieldAtIndex();
}

TField* TDBLookupGridEh::ListFieldAtIndex() const
{
    if (FListFields.isEmpty())
        return nullptr;
    // An index out of range falls back to the first field. With fields Code and Name, index 1
    // gives Name, while 2 or -1 gives Code.
    if (FListFieldIndex >= 0 && FListFieldIndex < FListFields.count())
        return FListFields.at(FListFieldIndex);
    return FListFields.first();
}

TField* TDBLookupGridEh::LookupResultField() const
{
    const QString name = FirstDataField()->GetLookupResultField();
    TField* field = ListDataSet()->FindField(name);
    if (!field)
        DatabaseErrorFmt(SFieldNotFound, {name}, ListDataSet());
    return field;
}

// ---- binding the data side

TField* TDBLookupGridEh::FirstDataField() const
{
    return FDataFields.empty() ? nullptr : FDataFields.front();
}

void TDBLookupGridEh::BindDataFields()
{
    FDataKeyFieldNames.clear();
    FDataFields.clear();
    FDataKeyFields.clear();
    if (FDataLink->GetActive() && !FDataField.isEmpty()) {
        CheckNotCircular();
        TDataSet* dataSet = FDataLink->GetDataSet();
        FieldsToArrayEh(dataSet, this, FDataField, FDataFields);
        // A single lookup field stores nothing itself: the key lives in the fields of the same
        // dataset that it is looked up by. Otherwise the data fields are the key.
        if (IsSingleLookupField())
            FieldsToArrayEh(dataSet, this, FDataFields.front()->GetKeyFields(), FDataKeyFields);
        else
            FDataKeyFields = FDataFields;
        QStringList names;
        for (TField* field : FDataKeyFields)
            names.append(field->GetFieldName());
        FDataKeyFieldNames = names.join(QLatin1Char(';'));
    }
    // The list side is switched before the key is read, so the key is looked up in the right list.
    // The nullptr then passes DataRecordChanged's field filter and forces the read.
    SetViaLookupField(IsSingleLookupField());
    DataRecordChanged(nullptr);
}

bool TDBLookupGridEh::IsSingleLookupField() const
{
    return FDataFields.size() == 1 && FDataFields.front()->GetFieldKind() == fkLookup;
}

void TDBLookupGridEh::SetViaLookupField(bool Value)
{
    if (Value == FViaLookupField)
        return;
    if (Value) {
        TField* field = FDataFields.front();
        FieldsToArrayEh(field->GetDataSet(), this, field->GetKeyFields(), FDataKeyFields);
        FLookupSource->SetDataSet(field->GetLookupDataSet());
        // FKeyField and the flag are set before the source is attached, since BindListFields reads
        // both when the link reports its new state.
        FKeyField = field->GetLookupKeyFields();
        FViaLookupField = true;
        DataLink()->SetDataSource(FLookupSource);
    } else {
        DataLink()->SetDataSource(nullptr);
        FViaLookupField = false;
        FKeyField.clear();
        FLookupSource->SetDataSet(nullptr);
        FDataKeyFields = FDataFields;
    }
}

void TDBLookupGridEh::DataRecordChanged(TField* Field)
{
    const bool isKeyField =
        std::find(FDataKeyFields.begin(), FDataKeyFields.end(), Field) != FDataKeyFields.end();
    // A null Field stands for the whole record. A change to a field outside the key cannot alter
    // the key value and is ignored.
    if (Field && !isKeyField)
        return;
    if (FDataKeyFields.empty())
        SetKeyValue(Variant::Null());
    else
        SetKeyValue(FDataLink->GetDataSet()->GetFieldValues(FDataKeyFieldNames));
}

// ---- the key value

void TDBLookupGridEh::ApplyKeyValue()
{
    if (FSpecRow->GetVisible()) {
        FSpecRow->SetSelected(VariantsEqualEh(FKeyValue, FSpecRow->GetValue()));
        // The special row can stand in for a key missing from the list. For key 7 without a
        // record, the search fails and the row is selected, so the later block refreshes the
        // buffer instead of moving to the first record.
        if (!FUserChoosing && !FSpecRow->GetSelected() && FSpecRow->GetShowIfNotInKeyList()) {
            if (FindKeyRecord())
                RefreshListBuffer();
            else
                FSpecRow->SetSelected(true);
        }
    } else {
        FSpecRow->SetSelected(false);
    }
    // During a user's choice the list already stands on the chosen record, so locating it again is
    // skipped.
    if (FListBound && !FUserChoosing) {
        if (FindKeyRecord() || FSpecRow->GetSelected())
            RefreshListBuffer();
        else
            ListDataSet()->First();
    }
    // Read last, because the display text comes from the record the list has just moved to.
    if (!FTextField)
        FSelectedText.clear();
    else if (FSpecRow->GetVisible() && FSpecRow->GetSelected())
        FSelectedText = FSpecRow->GetCellText(FListFieldIndex);
    else
        FSelectedText = FTextField->GetDisplayText();
}

bool TDBLookupGridEh::FindKeyRecord()
{
    bool found = false;
    try {
        // A Null key, an inactive list or a key with the wrong number of parts counts as not
        // found, without moving the list.
        if (FKeyValue.IsNull() || !ListActive() || !KeyValueFitsKeyFields(FKeyFields, FKeyValue))
            return false;
        const Variant keyValue = FKeyValue;
        if (ListDataSet()->Locate(FKeyField, keyValue, TLocateOptions())) {
            found = true;
            // Moving the list may have chosen another key through the data link.
            FKeyValue = keyValue;
        }
    } catch (const Exception&) {
        // A key the list cannot compare counts as not found.
    }
    return found;
}

bool TDBLookupGridEh::KeyValueFitsKeyFields(const TFieldsArrEh& Fields, const Variant& Value) const
{
    if (Fields.size() == 1)
        return !Value.IsArray();
    // A compound key must be an array with one element per field: bounds 0 and 1 give 1 - 0 + 1 =
    // 2, which fits two key fields. With no key fields nothing fits.
    return Fields.size() > 1 && Value.IsArray() &&
           VarArrayHighBound(Value) - VarArrayLowBound(Value) + 1 == int(Fields.size());
}

bool TDBLookupGridEh::CanChangeKey()
{
    if (!FListBound || GetReadOnly())
        return false;
    // Without a data source the key belongs to the grid alone and may change. With one, there must
    // be key fields, and each must be modifiable.
    if (!FDataLink->GetDataSource())
        return true;
    if (FDataKeyFields.empty())
        return false;
    for (TField* field : FDataKeyFields)
        if (!field->GetCanModify())
            return false;
    return true;
}

void TDBLookupGridEh::RefreshListBuffer()
{
    if (FListBound) {
        FBufferActiveRecord = DataLink()->GetActiveRecord();
        FBufferRecordCount = DataLink()->GetRecordCount();
    } else {
        FBufferActiveRecord = 0;
        FBufferRecordCount = 0;
    }
    // Before the window exists only the counts are kept, as there is no scroll bar or layout to
    // update.
    if (HandleAllocated()) {
        UpdateScrollBar();
        LayoutChanged();
    }
}

int TDBLookupGridEh::KeyRowIndex()
{
    if (FKeyValue.IsNull())
        return -1;
    // The loop moves the link's active record to read each buffered row, so the record active on
    // entry is handed to the scope first.
    TActiveRecordScope scope(DataLink(), DataLink()->GetActiveRecord());
    for (int r = 0; r < FBufferRecordCount; ++r) {
        DataLink()->SetActiveRecord(r);
        if (VariantsEqualEh(ListDataSet()->GetFieldValues(FKeyField), FKeyValue))
            return r;
    }
    return -1;
}

// ---- choosing

void TDBLookupGridEh::ChooseKeyValue(const Variant& Value)
{
    // With data key fields the key is not stored here: writing the fields raises a record change
    // that sets it. If Edit refuses, nothing is written, but the repaint and the click still
    // follow.
    if (FDataKeyFields.empty())
        SetKeyValue(Value);
    else if (FDataLink->Edit())
        FDataLink->GetDataSet()->SetFieldValues(FDataKeyFieldNames, Value);
    UpdateActive();
    Repaint();
    Click();
}

void TDBLookupGridEh::ChooseCurrentRecord()
{
    // The flag keeps ApplyKeyValue from relocating. TFlagGuard clears it on exit instead of
    // restoring an earlier value, so one choice must not be nested in another.
    TFlagGuard choosing(FUserChoosing);
    const Variant value = ListDataSet()->GetFieldValues(FKeyField);
    if (!VariantsEqualEh(value, FKeyValue))
        ChooseKeyValue(value);
}

void TDBLookupGridEh::ChooseSpecRow()
{
    TFlagGuard choosing(FUserChoosing);
    if (!VariantsEqualEh(FSpecRow->GetValue(), FKeyValue))
        ChooseKeyValue(FSpecRow->GetValue());
    // Needed when the key already equalled the row's value, since ApplyKeyValue did not run then.
    FSpecRow->SetSelected(true);
}

void TDBLookupGridEh::ChooseAtPoint(int X, int Y)
{
    const int titleHeight = ShownTitleHeight();
    // With a title of 20 pixels and a special row of 18, Y from 21 to 38 chooses the special row.
    if (FSpecRow->GetVisible() && titleHeight < Y && Y <= titleHeight + FCurrentSpecRowHeight)
        return ChooseSpecRow();
    if (Y < titleHeight + FCurrentSpecRowHeight || !FListBound)
        return;
    // A point below the client area counts as its last pixel line, so it can still hit the bottom
    // row.
    Y = std::min(Y, ClientHeight() - 1);
    const TGridCoord cell = MouseCoord(X, Y);
    if (!DataAreaGridRect().Contains(cell.X, cell.Y))
        return;
    // MoveBy counts from the current record. Grid row 5 with a title offset of 1 and buffered
    // active record 2 moves 5 - 1 - 2 = 2 records forward.
    ListDataSet()->MoveBy(cell.Y - TitleOffset() - FBufferActiveRecord);
    ChooseCurrentRecord();
}

void TDBLookupGridEh::UpdateActive()
{
    if (GetInSearch() && !SearchMoving())
        EndIncSearch();
    FKeyRowShown = false;
    if (!ListActive() || !HandleAllocated() || GetComponentState().Contains(csLoading))
        return;
    const int r = KeyRowIndex();
    if (r < 0)
        return;
    const int row = TitleOffset() + r;
    // The buffer may hold more records than the grid has rows, so a row beyond the grid is not
    // made current.
    if (row != GetRow() && row < GetRowCount()) {
        if (!GetOptions().Contains(dgAlwaysShowEditor))
            HideEditor();
        MoveCurrent(GetCol(), row, true, false);
        InvalidateEditor();
    }
    FKeyRowShown = true;
}

// ---- list movement

bool TDBLookupGridEh::MoveListBy(int Distance)
{
    return ListDataSet()->MoveBy(Distance) != 0;
}

void TDBLookupGridEh::LayoutChanged()
{
    if (!TryBeginLayout())
        return;
    try {
        TCustomDBGridEh::LayoutChanged();
    } catch (...) {
        EndLayout();
        throw;
    }
    EndLayout();
}

void TDBLookupGridEh::LinkActive(bool Value)
{
    // Binding comes first so the base class meets resolved fields. If it throws, the base call and
    // the column fitting are skipped.
    BindListFields();
    TCustomDBGridEh::LinkActive(Value);
    UpdateColumnFit();
}

void TDBLookupGridEh::DataChanged()
{
    TCustomDBGridEh::DataChanged();
    RefreshListBuffer();
}

void TDBLookupGridEh::Scroll(int Distance)
{
    // Layout stays locked until both the base scroll and the new snapshot are done. The catch
    // branch unlocks too, or one failure would leave the layout locked for good.
    LockLayout();
    try {
        TCustomDBGridEh::Scroll(Distance);
        RefreshListBuffer();
    } catch (...) {
        UnlockLayout();
        throw;
    }
    UnlockLayout();
}

void TDBLookupGridEh::UpdateRowCount()
{
    if (FRowCountGuard)
        return;
    // RefreshListBuffer triggers a layout, which may ask for the row count again; the flag ends
    // that recursion.
    TFlagGuard guard(FRowCountGuard);
    TCustomDBGridEh::UpdateRowCount();
    RefreshListBuffer();
}

void TDBLookupGridEh::UpdateScrollBar()
{
    if (!HandleAllocated())
        return;
    TScrollInfo info;
    if (!ListActive()) {
        info.Max = 2;
    } else if (TDataSet* dataSet = ListDataSet(); dataSet->IsSequenced()) {
        info.Page = DataRowCount();
        info.Max = dataSet->GetRecordCount() - 1;
        const TDataSetState state = dataSet->GetState();
        // Pos is the zero-based number of the first buffered record: record 8 at buffer row 3
        // gives 8 - 3 - 1 = 4. In other states, such as insert, the record number is not used.
        if (state == dsInactive || state == dsBrowse || state == dsEdit)
            info.Pos = dataSet->GetRecNo() - DataLink()->GetActiveRecord() - 1;
    } else if (DataRowCount() == FBufferRecordCount) {
        info.Max = 4;
        info.Pos = dataSet->GetBof() ? 0 : dataSet->GetEof() ? 4 : 2;
    }
    // The bar shows while there is more than a page to scroll: a list longer than its rows.
    ShowVertScrollBar(info.Max > info.Min && (info.Page == 0 || info.Page <= info.Max - info.Min));
    const TScrollInfo old = GetScrollInfo(SB_VERT);
    // Writing only on a difference spares the bar needless updates, as this runs on each buffer
    // refresh.
    if (old.Min != info.Min || old.Max != info.Max || old.Page != info.Page || old.Pos != info.Pos)
        SetScrollInfo(SB_VERT, info);
}

void TDBLookupGridEh::WMVScroll(TMessage& Message)
{
    FSearchText.clear();
    if (!ListActive())
        return;
    const TWMScroll scroll(Message);
    switch (scroll.ScrollCode()) {
    case SB_THUMBTRACK:
        // The position comes from the scroll info because the message itself carries just 16 bits
        // of it.
        if (ListDataSet()->IsSequenced())
            ThumbTrackMove(GetScrollInfo(SB_VERT).TrackPos);
        return;
    case SB_THUMBPOSITION: {
        // The unsequenced bar has five positions: top, a page up, the middle, a page down, end.
        static constexpr int Codes[] = {SB_TOP, SB_PAGEUP, -1, SB_PAGEDOWN, SB_BOTTOM};
        const int pos = ThumbMessagePos(SB_VERT, scroll.Pos());
        // The middle entry, -1, reaches ScrollList's default branch and moves nothing.
        if (pos >= 0 && pos < 5)
            ScrollList(Codes[pos]);
        return;
    }
    default:
        ScrollList(scroll.ScrollCode());
    }
}

void TDBLookupGridEh::ScrollList(int Code)
{
    TDataSet* dataSet = ListDataSet();
    const int b = FBufferActiveRecord;
    const int c = FBufferRecordCount;
    // Distances count from active row b among c buffered rows. With b = 3 and c = 10, line up
    // moves -4 and line down 7, just past either edge. Page up moves -12 and page down 15, which
    // keeps one old row in view.
    switch (Code) {
    case SB_LINEUP:
        dataSet->MoveBy(-b - 1);
        break;
    case SB_LINEDOWN:
        dataSet->MoveBy(c - b);
        break;
    case SB_PAGEUP:
        dataSet->MoveBy(1 - b - c);
        break;
    case SB_PAGEDOWN:
        dataSet->MoveBy(2 * c - b - 2);
        break;
    case SB_TOP:
        dataSet->First();
        break;
    case SB_BOTTOM:
        dataSet->Last();
        break;
    default:
        break;
    }
}

void TDBLookupGridEh::ThumbTrackMove(int Track)
{
    TDataSet* dataSet = ListDataSet();
    const int saved = DataLink()->GetActiveRecord();
    // With the first buffered row active, GetRecNo yields the top record, and the moves below
    // count from it.
    DataLink()->SetActiveRecord(0);
    const int n = dataSet->GetRecNo() - 1;
    if (Track < n)
        dataSet->MoveBy(Track - n);
    else if (Track > n)
        dataSet->MoveBy(DataLink()->GetRecordCount() + Track - n - 1);
    else
        DataLink()->SetActiveRecord(saved);
}

bool TDBLookupGridEh::DoMouseWheelDown(TShiftState, TPoint)
{
    // ScrollList dereferences the dataset, so without one the wheel is reported as unhandled.
    if (!ListDataSet())
        return false;
    ScrollList(SB_LINEDOWN);
    return true;
}

bool TDBLookupGridEh::DoMouseWheelUp(TShiftState, TPoint)
{
    if (!ListDataSet())
        return false;
    ScrollList(SB_LINEUP);
    return true;
}

// ---- incremental search

namespace {
// The moment of the last character typed into any lookup grid.
uint32_t LastSearchTick = 0;
// In milliseconds, the unit of GetTickCount.
constexpr uint32_t SearchPause = 2000;
constexpr int MaxSearchLength = 32;
} // namespace

void TDBLookupGridEh::IncrementalSearch(QChar Key)
{
    if (!FTextField || FTextField->GetDataType() != ftString ||
        (FTextField->GetFieldKind() != fkData && FTextField->GetFieldKind() != fkInternalCalc))
        return;
    // Backspace (8) and Escape (27) drop the whole typed text, not just its last character.
    if (Key.unicode() == 8 || Key.unicode() == 27) {
        FSearchText.clear();
        return;
    }
    if (Key.unicode() < 32 || !CanChangeKey())
        return;
    const uint32_t now = GetTickCount();
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100 is
    // 0x200, or 512 ms.
    if (now - LastSearchTick > SearchPause)
        FSearchText.clear();
    LastSearchTick = now;
    if (FSearchText.size() >= MaxSearchLength)
        return;
    const QString candidate = FSearchText + Key;
    try {
        TDataSet* dataSet = ListDataSet();
        if (dataSet->Locate(FTextField->GetFieldName(), Variant(candidate),
                            TLocateOptions{loCaseInsensitive, loPartialKey})) {
            ChooseKeyValue(dataSet->GetFieldValues(FKeyField));
            // The character is kept only after a match: if "ab" is found and "abx" is not, the
            // text stays "ab" and the next key extends that.
            FSearchText = candidate;
        }
    } catch (const Exception&) {
        // The typed text stays even when the list cannot search it.
        FSearchText = candidate;
    }
}
