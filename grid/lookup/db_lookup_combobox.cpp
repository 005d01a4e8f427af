// TCustomDBLookupComboboxEh: its binding to the data and list sides, its key value and how the
// shown text follows it.
#include "grid/lookup/db_lookup_combobox.h"

#include "editors/key_values.h"
#include "grid/lookup/popup_data_grid.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/forms/graphics.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"

#include <QScopeGuard>

namespace {

bool IsDesigning(const TComponent* Component)
{
    return Component->GetComponentState().Contains(csDesigning);
}

// Gives the "A;B" form in which field names are passed to GetFieldValues, Locate and SetFieldName.
// No fields give an empty string, which BindDataFields takes as "no key fields".
QString JoinFieldNames(const TFieldsArrEh& Fields)
{
    QStringList names;
    for (TField* field : Fields)
        names.append(field->GetFieldName());
    return names.join(QLatin1Char(';'));
}

} // namespace

// ---- the links ----------------------------------------------------------------------------------

LT_DEFINE_CLASS(TDataSourceLinkEh, TFieldDataLinkEh)

void TDataSourceLinkEh::LayoutChanged()
{
    TFieldDataLinkEh::LayoutChanged();
    // OwnerCombo is null before the constructor sets it and after the destructor clears it, so a
    // notification at those times does nothing.
    if (OwnerCombo)
        OwnerCombo->BindDataFields();
}

LT_DEFINE_CLASS(TListSourceLinkEh, TDataLink)

void TListSourceLinkEh::ActiveChanged()
{
    if (OwnerCombo)
        OwnerCombo->BindListFields();
}

void TListSourceLinkEh::LayoutChanged()
{
    if (OwnerCombo)
        OwnerCombo->BindListFields();
}

void TListSourceLinkEh::DataSetChanged()
{
    // A change of the list's records keeps the bound fields; only a change of its activity or
    // layout binds them again.
    if (OwnerCombo)
        OwnerCombo->ListContentChanged();
}

LT_BEGIN_CLASS(TLookupComboboxDropDownBoxEh, TColumnDropDownBoxEh)
    LT_PROPERTY_DEFAULT(Align, GetAlign, SetAlign, daLeft)
    LT_PROPERTY_DEFAULT(AutoDrop, GetAutoDrop, SetAutoDrop, false)
    LT_PROPERTY_DEFAULT(Rows, GetRows, SetRows, 7)
    LT_PROPERTY_DEFAULT(ShowTitles, GetShowTitles, SetShowTitles, false)
    LT_PROPERTY_DEFAULT(Sizable, GetSizable, SetSizable, false)
    LT_PROPERTY(SpecRow, GetSpecRow, SetSpecRow)
    LT_PROPERTY_DEFAULT(Width, GetWidth, SetWidth, 0)
LT_END_CLASS

// ---- construction -------------------------------------------------------------------------------

LT_BEGIN_CLASS(TCustomDBLookupComboboxEh, TCustomDBEditEh)
LT_END_CLASS

TCustomDBLookupComboboxEh::TCustomDBLookupComboboxEh(TComponent* AOwner)
    : TCustomDBEditEh(AOwner), FListLink(std::make_unique<TListSourceLinkEh>())
{
    // The cast below needs the link to be the type that this class's NewDataLink makes. A virtual
    // call made while the base constructor runs reaches the base version, so the link is made anew
    // here.
    RecreateDataLink();
    static_cast<TDataSourceLinkEh*>(FDataLink.get())->OwnerCombo = this;
    RecreateEditButton();
    FInnerListSource = new TDataSource(this);
    FListLink->OwnerCombo = this;
    FPopupGrid = new TPopupDataGridEh(this);
    FPopupGrid->SetVisible(false);
    FPopupGrid->SetParent(this);
    FPopupGrid->SetCtl3D(true);
    FPopupGrid->FOnMouseCloseUp = [this](TObject*, bool Accept) { CloseUp(Accept); };
    FDropDownBox = std::make_unique<TLookupComboboxDropDownBoxEh>(this);
    // The same 7 is declared above as the default of Rows; change the two together.
    FDropDownBox->SetRows(7);
    SpecRow()->OnChanged = [this](TObject*) { SpecialRowChanged(); };
    UpdateReadOnlyState();
}

TCustomDBLookupComboboxEh::~TCustomDBLookupComboboxEh()
{
    FListFieldList.clear();
    // The back pointer is cut before the link is freed, so that a notification sent while it goes
    // away cannot call BindListFields on a control being destroyed. The data link belongs to the
    // base class and outlives this body, so only its pointer is cleared.
    FListLink->OwnerCombo = nullptr;
    FListLink.reset();
    static_cast<TDataSourceLinkEh*>(FDataLink.get())->OwnerCombo = nullptr;
    SpecRow()->OnChanged = nullptr;
    FDropDownBox.reset();
}

std::unique_ptr<TFieldDataLinkEh> TCustomDBLookupComboboxEh::NewDataLink()
{
    return std::make_unique<TDataSourceLinkEh>();
}

std::unique_ptr<TEditButtonEh> TCustomDBLookupComboboxEh::NewEditButton()
{
    return std::make_unique<TVisibleEditButtonEh>(static_cast<TWinControl*>(this));
}

// ---- properties ---------------------------------------------------------------------------------

void TCustomDBLookupComboboxEh::SetDataField(const QString& Value)
{
    if (Value == FDataField)
        return;
    FDataField = Value;
    BindDataFields();
}

void TCustomDBLookupComboboxEh::SetKeyField(const QString& Value)
{
    // The check comes before the comparison, so in lookup mode even assigning the same name is
    // refused: there FKeyField belongs to SetLookupFieldMode.
    CheckNotLookupBound();
    if (Value == FKeyField)
        return;
    FKeyField = Value;
    FPopupGrid->SetKeyField(Value);
    BindListFields();
}

void TCustomDBLookupComboboxEh::SetListField(const QString& Value)
{
    if (Value == FListField)
        return;
    FListField = Value;
    FPopupGrid->SetListField(Value);
    BindListFields();
}

void TCustomDBLookupComboboxEh::SetListFieldIndex(int Value)
{
    if (Value == FListFieldIndex)
        return;
    // Any number is accepted here. BindListFields falls back to the first field when the index
    // does not fit the list.
    FListFieldIndex = Value;
    BindListFields();
}

void TCustomDBLookupComboboxEh::SetListSource(TDataSource* Value)
{
    CheckNotLookupBound();
    FListSource = Value;
    // The new source is not always the one used: ActualListSource may prefer the drop-down box's
    // source while the edit has the focus.
    ChooseListSource();
    // Asks to be told when the source is destroyed, so that Notification can clear FListSource
    // before it dangles.
    if (Value)
        Value->FreeNotification(this);
}

void TCustomDBLookupComboboxEh::SetStyle(TDBLookupComboboxEhStyle Value)
{
    FStyle = Value;
    UpdateReadOnlyState();
}

void TCustomDBLookupComboboxEh::SetOnButtonClick(const TButtonClickEventEh& Value)
{
    FOnButtonClick = Value;
    // A handler alone can enable the button, even without an active list (see ButtonEnabled), so
    // its state is worked out again.
    UpdateButtonsState();
}

void TCustomDBLookupComboboxEh::SetOnButtonDown(const TButtonDownEventEh& Value)
{
    FOnButtonDown = Value;
    UpdateButtonsState();
}

TCheckTitleEhBtnEvent TCustomDBLookupComboboxEh::GetOnDropDownBoxCheckButton() const
{
    // The OnDropDownBox events are stored only in the popup grid. These accessors pass them
    // through, and the control keeps no copy that could get out of step.
    return FPopupGrid->FOnCheckButton;
}

void TCustomDBLookupComboboxEh::SetOnDropDownBoxCheckButton(const TCheckTitleEhBtnEvent& Value)
{
    FPopupGrid->FOnCheckButton = Value;
}

TDrawColumnEhCellEvent TCustomDBLookupComboboxEh::GetOnDropDownBoxDrawColumnCell() const
{
    return FPopupGrid->FOnDrawColumnCell;
}

void TCustomDBLookupComboboxEh::SetOnDropDownBoxDrawColumnCell(const TDrawColumnEhCellEvent& Value)
{
    FPopupGrid->FOnDrawColumnCell = Value;
}

TGetCellEhParamsEvent TCustomDBLookupComboboxEh::GetOnDropDownBoxGetCellParams() const
{
    return FPopupGrid->FOnGetCellParams;
}

void TCustomDBLookupComboboxEh::SetOnDropDownBoxGetCellParams(const TGetCellEhParamsEvent& Value)
{
    FPopupGrid->FOnGetCellParams = Value;
}

TNotifyEvent TCustomDBLookupComboboxEh::GetOnDropDownBoxSortMarkingChanged() const
{
    return FPopupGrid->FOnSortMarkingChanged;
}

void TCustomDBLookupComboboxEh::SetOnDropDownBoxSortMarkingChanged(const TNotifyEvent& Value)
{
    FPopupGrid->FOnSortMarkingChanged = Value;
}

TTitleEhClickEvent TCustomDBLookupComboboxEh::GetOnDropDownBoxTitleBtnClick() const
{
    return FPopupGrid->FOnTitleBtnClick;
}

void TCustomDBLookupComboboxEh::SetOnDropDownBoxTitleBtnClick(const TTitleEhClickEvent& Value)
{
    FPopupGrid->FOnTitleBtnClick = Value;
}

// ---- the drop-down box's owner ------------------------------------------------------------------

void TCustomDBLookupComboboxEh::RequestFreeNotification(TComponent* AComponent)
{
    if (AComponent)
        AComponent->FreeNotification(this);
}

TCustomDBGridEh* TCustomDBLookupComboboxEh::GetDropDownGrid()
{
    return FPopupGrid;
}

TDBLookupGridEhOptions TCustomDBLookupComboboxEh::GetDropDownGridOptions()
{
    return FPopupGrid->GetLookupOptions();
}

void TCustomDBLookupComboboxEh::SetDropDownGridOptions(TDBLookupGridEhOptions Value)
{
    FPopupGrid->SetLookupOptions(Value);
}

// ---- checks -------------------------------------------------------------------------------------

void TCustomDBLookupComboboxEh::CheckNotLookupBound()
{
    if (FLookupFieldMode)
        DatabaseError(QStringLiteral("Property already defined by lookup field"));
    if (FDataLink->GetDataSourceFixed())
        DatabaseError(QStringLiteral("Operation not allowed in a DBCtrlGrid"));
}

void TCustomDBLookupComboboxEh::CheckListNotCircular()
{
    // The activity test comes first because ListDataSet can be null while the link has no source.
    // A list that itself follows this control's data source would move with the record it is meant
    // to look up.
    if (FListLink->GetActive() && ListDataSet()->IsLinkedTo(GetDataSource()))
        DatabaseError(QString::fromLatin1(SCircularDataLink));
}

// ---- binding the data side ----------------------------------------------------------------------

void TCustomDBLookupComboboxEh::BindDataFields()
{
    // Setting the link's field name or resetting it below can bring a layout notification back
    // here. The nested call returns at once and the outer one finishes the binding.
    if (FBindingDataFields)
        return;
    FBindingDataFields = true;
    // The flag is lowered on exceptions too; a circular list or an unknown field name would
    // otherwise block every later binding.
    auto done = qScopeGuard([this] { FBindingDataFields = false; });
    // Cleared before the test, so a closed data set or an empty DataField leaves no pointers to
    // old fields. CanEditValue, StoreKeyValue and DataChanged read an empty FDataKeyFields as "no
    // bound fields".
    FDataFieldList.clear();
    FDataKeyFields.clear();
    FDataKeyNames.clear();
    TDataSet* dataSet = FDataLink->GetDataSet();
    if (dataSet && dataSet->GetActive() && !FDataField.isEmpty()) {
        CheckListNotCircular();
        FieldsToArrayEh(dataSet, this, FDataField, FDataFieldList);
        TField* single = FDataFieldList.size() == 1 ? FDataFieldList.front() : nullptr;
        // A lookup field is calculated, so the control reads and writes the fields it is looked up
        // by. With DataField "CityName" looked up through "CityId", FDataKeyNames becomes
        // "CityId". A plain field is its own key.
        if (single && single->GetFieldKind() == fkLookup)
            FieldsToArrayEh(dataSet, this, single->GetKeyFields(), FDataKeyFields);
        else
            FDataKeyFields = FDataFieldList;
        FDataKeyNames = JoinFieldNames(FDataKeyFields);
    }
    // Has to follow the filling of FDataFieldList, whose first field SetLookupFieldMode reads.
    SetLookupFieldMode(FDataFieldList.size() == 1 &&
                       FDataFieldList.front()->GetFieldKind() == fkLookup);
    // The link watches the key fields.
    FDataLink->SetFieldName(FDataKeyNames.isEmpty() ? FDataField : FDataKeyNames);
    RefreshPlainEditMode();
    UpdateReadOnlyState();
    UpdateButtonsState();
    // Plain mode means neither a data source nor a field name, so there is no record to load
    // again.
    if (!FPlainEditMode)
        FDataLink->Reset();
}

void TCustomDBLookupComboboxEh::SetLookupFieldMode(bool Value)
{
    if (Value == FLookupFieldMode)
        return;
    if (Value) {
        TField* field = FDataFieldList.front();
        FieldsToArrayEh(field->GetDataSet(), this, field->GetKeyFields(), FDataKeyFields);
        FInnerListSource->SetDataSet(field->GetLookupDataSet());
        // The key name and the mode are set before the source is chosen: ActualListSource picks
        // the inner source by the mode, and the binding that a newly active link starts reads the
        // key name.
        FKeyField = field->GetLookupKeyFields();
        FLookupFieldMode = true;
        ChooseListSource();
        return;
    }
    // The list is detached first, so a binding started by this change finds an inactive link and
    // does not use the key name and data set cleared below.
    FListLink->SetDataSource(nullptr);
    FLookupFieldMode = false;
    FKeyField.clear();
    FInnerListSource->SetDataSet(nullptr);
    FDataKeyFields = FDataFieldList;
}

void TCustomDBLookupComboboxEh::ActiveChanged()
{
    TCustomDBEditEh::ActiveChanged();
    BindDataFields();
}

// ---- binding the list side ----------------------------------------------------------------------

TDataSet* TCustomDBLookupComboboxEh::ListDataSet() const
{
    return FListLink->GetDataSet();
}

TDataSource* TCustomDBLookupComboboxEh::ActualListSource()
{
    TDataSource* boxSource = FDropDownBox ? FDropDownBox->GetListSource() : nullptr;
    // The box's own source serves only while the edit has the focus, so SetFocused has to choose
    // the source again on each change.
    if (EditFocused() && boxSource && !IsDesigning(this))
        return boxSource;
    return FLookupFieldMode ? FInnerListSource : FListSource;
}

void TCustomDBLookupComboboxEh::ChooseListSource()
{
    TDataSource* source = ActualListSource();
    if (source == FListLink->GetDataSource())
        return;
    // Has to be read before the source is replaced, since the link then reports the state of the
    // new one.
    const bool wasActive = FListLink->GetActive();
    FListLink->SetDataSource(source);
    // A switch between two open lists leaves the link active: it is bound again here.
    if (wasActive && FListLink->GetActive())
        BindListFields();
}

void TCustomDBLookupComboboxEh::BindListFields()
{
    // While the list is dropped down its fields stay as they were bound, and notifications from
    // the list link change nothing here.
    if (FDroppedDown)
        return;
    // Lowered before the fields are cleared and raised only once all are found. If a lookup below
    // throws, the list stays inactive, and the methods that read FShownListField test this flag
    // first.
    FListActive = false;
    UpdateButtonsState();
    FShownListField = nullptr;
    FListFieldList.clear();
    FListKeyFields.clear();
    if (FListLink->GetActive() && !KeyFieldNames().isEmpty()) {
        CheckListNotCircular();
        TDataSet* list = ListDataSet();
        FieldsToArrayEh(list, this, KeyFieldNames(), FListKeyFields);
        FieldsToListEh(&FListFieldList, list, this, FListField);
        if (FLookupFieldMode) {
            const QString result = FDataFieldList.front()->GetLookupResultField();
            // In lookup mode the shown field comes from the lookup field's definition and
            // ListFieldIndex is not used. If ListField does not name it, it is put in front of the
            // others.
            FShownListField = list->FindField(result);
            if (!FShownListField)
                DatabaseErrorFmt(SFieldNotFound, {result}, this);
            if (!FListFieldList.contains(FShownListField))
                FListFieldList.insert(0, FShownListField);
        } else {
            // Without a ListField the key itself is shown. This also gives at(0) below a field to
            // return.
            if (FListFieldList.isEmpty())
                FListFieldList.append(QList<TField*>(FListKeyFields.begin(), FListKeyFields.end()));
            // With two fields and ListFieldIndex 5, or -1, the first field is shown.
            const bool inRange = FListFieldIndex >= 0 && FListFieldIndex < FListFieldList.size();
            FShownListField = FListFieldList.at(inRange ? FListFieldIndex : 0);
        }
        FListActive = true;
    }
    RefreshPlainEditMode();
    UpdateReadOnlyState();
    UpdateButtonsState();
    // Writing the text may set the modified flag, yet a new binding is no edit by the user. The
    // earlier state is put back on the control and the link together, so that they agree.
    const bool modified = GetModified();
    if (!FPlainEditMode)
        ShowKeyText();
    if (GetModified() != modified) {
        SetModified(modified);
        FDataLink->SetModified(modified);
    }
    Invalidate();
}

// The text that stands for KeyValue: the special row's, the shown field of the key's record, or
// none.
void TCustomDBLookupComboboxEh::ShowKeyText()
{
    if (!FListActive)
        return ShowText(IsDesigning(this) ? GetName() : QString());
    if (SpecRowShown())
        return ShowText(SpecRow()->GetCellText(FListFieldIndex));
    // FindKeyInList moves the list to the key's record, and GetDisplayText reads the record the
    // list stands on, so the search has to come first.
    ShowText(FindKeyInList() ? FShownListField->GetDisplayText() : QString());
}

void TCustomDBLookupComboboxEh::RefreshPlainEditMode()
{
    // One data source, list source or field name is enough to leave plain mode; after that the
    // text follows the key value.
    FPlainEditMode = !GetDataSource() && FDataField.isEmpty() && !FListSource &&
                     FListField.isEmpty() && KeyFieldNames().isEmpty();
}

// ---- the key value ------------------------------------------------------------------------------

bool TCustomDBLookupComboboxEh::KeyValuesEqual(const Variant& A, const Variant& B)
{
    return VariantsEqualEh(A, B);
}

void TCustomDBLookupComboboxEh::AssignKeyValue(const Variant& Value)
{
    // An equal key ends here: nothing is marked modified, no text is written and OnKeyValueChanged
    // does not fire. Callers that need the text refreshed anyway write it themselves.
    if (KeyValuesEqual(FKeyValue, Value))
        return;
    FKeyValue = Value;
    AfterKeyValueChange();
}

void TCustomDBLookupComboboxEh::AfterKeyValueChange()
{
    FDataLink->Modified();
    SetModified(true);
    if (!FPlainEditMode) {
        if (FListActive) {
            // A key that is missing from the list, or that belongs to the special row, leaves the
            // old text standing. DataChanged replaces it afterwards.
            if (FindKeyInList() && !SpecRow()->MatchesValue(FKeyValue))
                ShowText(FShownListField->GetDisplayText());
        } else if (IsDesigning(this)) {
            ShowText(GetName());
        }
    }
    if (FDroppedDown)
        FPopupGrid->SetKeyValue(FKeyValue);
    if (FStyle == csDropDownListEh && HandleAllocated())
        SelectWholeText();
    // Fired last, when the text and an open popup grid have already been brought up to the new
    // key.
    if (FOnKeyValueChanged)
        FOnKeyValueChanged(this);
}

bool TCustomDBLookupComboboxEh::KeyValueMatchesKeyFields(const TFieldsArrEh& Fields,
                                                         const Variant& Value)
{
    // One key field takes a single value. Several take an array with one element per field: bounds
    // 0 to 1 give 1 - 0 + 1 = 2, which fits two fields. With no fields nothing matches.
    if (Fields.size() == 1)
        return !Value.IsArray();
    return Fields.size() > 1 && Value.IsArray() &&
           Value.HighBound() - Value.LowBound() + 1 == int(Fields.size());
}

bool TCustomDBLookupComboboxEh::FindKeyInList()
{
    // A key the list cannot compare (a value of another type) is not in the list.
    try {
        // A null or empty key counts as not found even if the list has a record with a null key.
        // The activity test also keeps ListDataSet from being used without an open list.
        if (FKeyValue.IsNull() || FKeyValue.IsEmpty() || !FListActive ||
            !KeyValueMatchesKeyFields(FListKeyFields, FKeyValue))
            return false;
        // Locate moves the list's record, which sends notifications. The search uses its own copy
        // of the key, and a successful search puts that copy back. The list stays on the found
        // record, which the callers rely on.
        const Variant key = FKeyValue;
        if (!ListDataSet()->Locate(KeyFieldNames(), key, {}))
            return false;
        FKeyValue = key;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

Variant TCustomDBLookupComboboxEh::ListRecordKey() const
{
    return ListDataSet()->GetFieldValues(KeyFieldNames());
}

bool TCustomDBLookupComboboxEh::SpecRowShown()
{
    TSpecRowEh* row = SpecRow();
    // The row shows either for its own key or, if so set, for a key the list lacks. A null key is
    // never found, so it shows the row in the second case. The search may move the list.
    return row->GetVisible() &&
           (row->MatchesValue(FKeyValue) || (row->GetShowIfNotInKeyList() && !FindKeyInList()));
}

void TCustomDBLookupComboboxEh::StoreKeyValue(const Variant& Value)
{
    // Without bound fields the key is kept here and written through the link at once. InUpdateData
    // stops a key assigned during UpdateData from starting it again.
    if (FDataKeyFields.empty()) {
        AssignKeyValue(Value);
        if (!InUpdateData()) {
            try {
                UpdateData();
            } catch (...) {
                // The link is reset so that the control goes back to the link's value, and the
                // caller still gets the error.
                FDataLink->Reset();
                throw;
            }
        }
    } else if (FDataLink->Edit()) {
        // Nothing is written when the data set refuses to edit. FKeyValue is not set in this
        // branch; DataChanged reads it back from the fields.
        SetFieldsValueEh(FDataLink->GetDataSet(), FDataKeyNames, Value);
    }
    if (FListActive && !FindKeyInList() && !SpecRowShown())
        ShowText(QString());
}

bool TCustomDBLookupComboboxEh::CanEditValue(bool TryEdit)
{
    bool allowed = (FPlainEditMode || FListActive) && !GetReadOnly();
    if (allowed && GetDataSource()) {
        // all_of is true for an empty range, so the emptiness test is what refuses a control whose
        // data source has no bound field.
        allowed = !FDataKeyFields.empty() &&
                  std::all_of(FDataKeyFields.begin(), FDataKeyFields.end(),
                              [](TField* field) { return field->GetCanModify(); });
    }
    // Only callers that are about to change the value pass TryEdit, because Edit puts the data set
    // into edit state. UpdateReadOnlyState passes false and merely asks.
    if (allowed && TryEdit && !FDataKeyFields.empty())
        allowed = FDataLink->Edit();
    return allowed;
}

// ---- text ---------------------------------------------------------------------------------------

void TCustomDBLookupComboboxEh::ShowText(const QString& Text)
{
    // Calls the base version on purpose: this class's InternalSetText searches the list, while
    // text written from here is only shown.
    TCustomDBEditEh::InternalSetText(Text);
}

void TCustomDBLookupComboboxEh::SelectWholeText()
{
    // The anchor lies past the end and the active end at 0, so the whole text is selected with the
    // caret at its start and a long text shows its beginning.
    Perform(EM_SETSEL, 0x7FFFFFFF, 0);
}

void TCustomDBLookupComboboxEh::SelectTail(int Length)
{
    const int size = int(GetText().size());
    // For "London" and a length of 4 the selection starts at 2 and covers "ndon". The clamp
    // handles a negative length, which FindListText passes when the searched text is longer than
    // the shown one.
    const int length = std::clamp(Length, 0, size);
    SetSelStart(size - length);
    SetSelLength(length);
}

void TCustomDBLookupComboboxEh::InternalSetText(const QString& Text)
{
    if (FPlainEditMode)
        return TCustomDBEditEh::InternalSetText(Text);
    // The drop-down style keeps the text even if the list lacks it. The list style shows only what
    // the search finds, so an unknown text leaves the old one in place.
    if (FStyle == csDropDownEh)
        ShowText(Text);
    FindListText(Text, false);
}

bool TCustomDBLookupComboboxEh::FindListText(const QString& Text, bool Partial)
{
    // Passing true starts an edit of the bound record, so even a search that finds nothing may
    // leave the data set in edit state.
    if (!FListActive || !CanEditValue(true))
        return false;
    // A list that fails to search (or a key that fails to take) leaves the control usable and
    // its text as it was; the caller only learns that nothing was found.
    try {
        TLocateOptions options{loCaseInsensitive};
        if (Partial)
            options.Include(loPartialKey);
        if (!ListDataSet()->Locate(FShownListField->GetFieldName(), Variant(Text), options)) {
            // Free text without a matching record has no key, so the old key must not stay behind
            // it. In the list style the old text stays, and its key with it.
            if (FStyle == csDropDownEh)
                AssignKeyValue(Variant::Null());
            return false;
        }
        FTextChangedDuringFind = false;
        const TNotifyEvent onChange = FOnChange;
        // OnChange comes back whatever happens below, and fires once for the whole find.
        auto restore = qScopeGuard([&] { FOnChange = onChange; });
        FOnChange = [this](TObject*) { FTextChangedDuringFind = true; };
        // Read straight after Locate, while the list still stands on the found record.
        AssignKeyValue(ListRecordKey());
        // AssignKeyValue writes no text when the key is unchanged, so a partly typed text is
        // completed here.
        ShowText(FShownListField->GetDisplayText());
        // Selects the part the user did not type: "Lo" found as "London" gives 6 - 2 = 4 selected
        // characters, which the next typed one replaces.
        SelectTail(int(GetText().size()) - int(Text.size()));
        // The handler is put back by hand because it has to be in place before it is called below;
        // the guard serves only the exception path.
        restore.dismiss();
        FOnChange = onChange;
        if (FTextChangedDuringFind && FOnChange)
            FOnChange(this);
        return true;
    } catch (const std::exception&) {
        if (FStyle == csDropDownEh) {
            try {
                AssignKeyValue(Variant::Null());
            } catch (const std::exception&) {
                // The key stays; the find has already failed.
            }
        } else {
            SetSelStart(int(GetText().size()));
            SetSelLength(0);
        }
        return false;
    }
}

// ---- reading and writing the data ---------------------------------------------------------------

void TCustomDBLookupComboboxEh::DataChanged()
{
    if (FPlainEditMode)
        return TCustomDBEditEh::DataChanged();
    // The link's flag tells a free text stored by UpdateData from a key. The text is shown first
    // and then searched, since the list may hold it by now.
    if (IsUnbound() && FDataLink->GetUnboundValueIsText()) {
        const QString text = VariantToTextEh(FDataLink->GetUnboundValue());
        ShowText(text);
        FindListText(text, false);
    } else {
        TDataSet* dataSet = FDataLink->GetDataSet();
        if (dataSet && dataSet->GetActive() && !FDataKeyFields.empty())
            AssignKeyValue(dataSet->GetFieldValues(FDataKeyNames));
        else
            AssignKeyValue(IsUnbound() ? FDataLink->GetUnboundValue() : Variant::Null());
        // AssignKeyValue writes no text for the special row or for a missing key, so both cases
        // are settled here; otherwise the previous record's text would remain.
        if (FListActive) {
            if (SpecRowShown())
                ShowText(SpecRow()->GetCellText(FListFieldIndex));
            else if (!FindKeyInList())
                ShowText(QString());
        }
    }
    // AssignKeyValue marks the control modified, but loading a value is no edit, so the mark is
    // removed at the end.
    SetModified(false);
}

void TCustomDBLookupComboboxEh::UpdateData()
{
    if (FListActive && FOnNotInList) {
        const QString text = GetText();
        TLocateOptions options{loCaseInsensitive};
        const QString shown = FShownListField->GetFieldName();
        if (!ListDataSet()->Locate(shown, Variant(text), options)) {
            // The handler may add the missing record and set recheck. The list is then searched
            // once more, and the new record's key is taken if it is found.
            bool recheck = false;
            FOnNotInList(this, text, recheck);
            if (recheck && ListDataSet()->Locate(shown, Variant(text), options))
                AssignKeyValue(ListRecordKey());
        }
    }
    if (EditFocused())
        ValidateEdit();
    if (DoUpdateData())
        return;
    // Text is stored in place of a key only for an unbound drop-down with an active list, no
    // visible special row and a text whose key is not in the list. Typing "abc" there stores "abc"
    // itself.
    const bool freeText = IsUnbound() && FListActive && !FindKeyInList() && !GetText().isEmpty() &&
                          FStyle == csDropDownEh && !SpecRow()->GetVisible();
    // The flag goes in before the value, because DataChanged reads it to decide how the value is
    // to be understood.
    FDataLink->SetUnboundValueIsText(freeText);
    FDataLink->SetValue(freeText ? Variant(GetText()) : FKeyValue);
    SetModified(false);
}

void TCustomDBLookupComboboxEh::UpdateReadOnlyState()
{
    // With csDropDownListEh the text is never edited directly: typing searches.
    SetEditReadOnly(!(CanEditValue(false) && FStyle == csDropDownEh));
}

// ---- the edit's rules ---------------------------------------------------------------------------

bool TCustomDBLookupComboboxEh::ButtonEnabled()
{
    return TCustomDBEditEh::ButtonEnabled() && (FListActive || FOnButtonClick || FOnButtonDown);
}

TAlignment TCustomDBLookupComboboxEh::DefaultAlignment()
{
    return FPlainEditMode ? TCustomDBEditEh::DefaultAlignment() : taLeftJustify;
}

bool TCustomDBLookupComboboxEh::IsValidChar(QChar Ch)
{
    // Typed characters search the shown field, so that field decides which are allowed, not the
    // key: letters pass for a name even when the key is a number.
    return FListActive ? FShownListField->IsValidChar(Ch) : TCustomDBEditEh::IsValidChar(Ch);
}

void TCustomDBLookupComboboxEh::SetFocused(bool Value)
{
    TCustomDBEditEh::SetFocused(Value);
    // Follows the base call because the choice depends on EditFocused, which has to reflect the
    // new state.
    ChooseListSource();
}

void TCustomDBLookupComboboxEh::SpecialRowChanged()
{
    // During loading the row's properties may be only partly set; Loaded hands the row to the
    // popup grid afterwards.
    if (GetComponentState().Contains(csLoading))
        return;
    DataChanged();
    BindListFields();
    FPopupGrid->SetSpecRow(SpecRow());
}

void TCustomDBLookupComboboxEh::Loaded()
{
    TCustomDBEditEh::Loaded();
    FPopupGrid->SetSpecRow(SpecRow());
}

void TCustomDBLookupComboboxEh::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomDBEditEh::Notification(AComponent, Operation);
    // The box is null early in construction and after the destructor has freed it, and notices of
    // removed components can still arrive then.
    if (Operation != opRemove || !FDropDownBox)
        return;
    if (AComponent == FListSource)
        SetListSource(nullptr);
    if (AComponent == FDropDownBox->GetListSource()) {
        // The box's source is cleared before the choice, or ActualListSource could return the
        // component being removed.
        FDropDownBox->SetListSource(nullptr);
        ChooseListSource();
        FDataLink->Reset();
    }
}

int TCustomDBLookupComboboxEh::DefaultListWidth()
{
    TFontMeasuringDC dc(GetFont());
    TSize zero;
    GetTextExtentPoint32(dc, QStringLiteral("0"), &zero);
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    int width = 0;
    // Each field takes its display width in digits, without the overhang per digit, plus one
    // overhang and 4 pixels. A width of 10 with 7-pixel digits and no overhang gives 10 * 7 + 0 +
    // 4 = 74; no fields give 0.
    for (TField* field : FListFieldList)
        width += field->GetDisplayWidth() * (zero.cx - metrics.tmOverhang) + metrics.tmOverhang + 4;
    return width;
}

LT_BEGIN_CLASS(TDBLookupComboboxEh, TCustomDBLookupComboboxEh)
    LT_DB_EDIT_PUBLISHED
    LT_PROPERTY(DropDownBox, GetDropDownBox, SetDropDownBox)
    LT_PROPERTY(EditButton, GetEditButton, SetEditButton)
    LT_PROPERTY_DEFAULT(KeyField, GetKeyField, SetKeyField, QString())
    LT_PROPERTY_DEFAULT(ListField, GetListField, SetListField, QString())
    LT_PROPERTY_DEFAULT(ListFieldIndex, GetListFieldIndex, SetListFieldIndex, 0)
    LT_PROPERTY(ListSource, GetListSource, SetListSource)
    LT_PROPERTY_DEFAULT(Style, GetStyle, SetStyle, csDropDownListEh)
    LT_DB_TEXT_EDIT_PUBLISHED
    LT_PROPERTY(OnButtonClick, GetOnButtonClick, SetOnButtonClick)
    LT_PROPERTY(OnButtonDown, GetOnButtonDown, SetOnButtonDown)
    LT_EVENT(OnCloseUp)
    LT_EVENT(OnDropDown)
    LT_PROPERTY(OnDropDownBoxCheckButton, GetOnDropDownBoxCheckButton, SetOnDropDownBoxCheckButton)
    LT_PROPERTY(OnDropDownBoxDrawColumnCell, GetOnDropDownBoxDrawColumnCell,
                SetOnDropDownBoxDrawColumnCell)
    LT_PROPERTY(OnDropDownBoxGetCellParams, GetOnDropDownBoxGetCellParams,
                SetOnDropDownBoxGetCellParams)
    LT_PROPERTY(OnDropDownBoxSortMarkingChanged, GetOnDropDownBoxSortMarkingChanged,
                SetOnDropDownBoxSortMarkingChanged)
    LT_PROPERTY(OnDropDownBoxTitleBtnClick, GetOnDropDownBoxTitleBtnClick,
                SetOnDropDownBoxTitleBtnClick)
    LT_EVENT(OnKeyValueChanged)
    LT_EVENT(OnNotInList)
LT_END_CLASS
