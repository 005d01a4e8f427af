// TDataSet: its fields, their values, calculated and lookup fields, and finding records.
#include "platform/db/dataset.h"

#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"
#include "platform/rtl/collation.h"

TFieldDefList* TDataSet::GetFieldDefList()
{
    // The flattened list is cached and rebuilt only when the definitions have a new version. A
    // negative version also forces a rebuild.
    if (FFieldDefListVersion != FFieldDefs.Version() || FFieldDefListVersion < 0) {
        FFieldDefList.Rebuild(&FFieldDefs);
        FFieldDefListVersion = FFieldDefs.Version();
    }
    return &FFieldDefList;
}

void TDataSet::GetFieldList(QList<TField*>& List, const QString& FieldNames) const
{
    // Collected in a local list, so an unknown name that makes FieldByName raise leaves the
    // caller's list as it was.
    QList<TField*> fields;
    int pos = 0;
    while (pos < FieldNames.size())
        fields.append(FieldByName(ExtractFieldName(FieldNames, pos)));
    List = fields;
}

QList<TField*> TDataSet::GetFieldList(const QString& FieldNames) const
{
    QList<TField*> fields;
    GetFieldList(fields, FieldNames);
    return fields;
}

// The shape of the result follows the number of names: Null for none, the plain value for one, and
// an array indexed from 0 for several.
Variant TDataSet::GetFieldValues(const QString& FieldNames) const
{
    QList<TField*> fields = GetFieldList(FieldNames);
    if (fields.isEmpty())
        return Variant::Null();
    if (fields.size() == 1)
        return fields[0]->GetValue();
    Variant values = VarArrayCreate(0, int(fields.size()) - 1);
    for (int i = 0; i < fields.size(); ++i)
        values.SetElement(i, fields[i]->GetValue());
    return values;
}

void TDataSet::SetFieldValues(const QString& FieldNames, const Variant& Value)
{
    QList<TField*> fields = GetFieldList(FieldNames);
    if (fields.isEmpty())
        return;
    if (!Value.IsArray()) {
        fields[0]->SetValue(Value);
        return;
    }
    // Elements are counted from the array's own lower bound, so an array starting at 1 gives
    // element 1 to the first field.
    for (int i = 0; i < fields.size(); ++i)
        fields[i]->SetValue(Value.Element(Value.LowBound() + i));
}

// ---- making and binding fields ----

void TDataSet::CreateFields()
{
    TFieldDefList* defs = GetFieldDefList();
    for (int i = 0; i < defs->Count(); ++i) {
        TFieldDef* def = defs->FieldDefs(i);
        // A definition with children gets no field itself. Definitions of unknown type and hidden
        // columns are passed over as well.
        if (def->GetDataType() != ftUnknown && !def->HasChildDefs() &&
            !def->GetAttributes().Contains(faHiddenCol)) {
            TField* field = def->CreateField(this);
            field->SetFieldName(defs->FullName(i));
        }
    }
}

void TDataSet::DestroyFields()
{
    FFields.Clear();
}

// Gives each field its place in a record buffer. Stored fields are found by FFieldNo, while
// calculated and lookup fields share one run of offsets and blobs have another. For ID, Total
// (calculated), Note (blob) and Name (lookup), Total gets offset 0, Name 1 and Note 0, leaving
// FCalcFieldsSize at 2 and FBlobFieldCount at 1. Unbinding zeroes the numbers and both counts.
void TDataSet::BindFields(bool Binding)
{
    FCalcFieldsSize = 0;
    FBlobFieldCount = 0;
    TFieldDefList* defs = GetFieldDefList();
    for (TField* field : FFields) {
        if (!Binding) {
            field->FFieldNo = 0;
            field->FOffset = 0;
            continue;
        }
        if (field->GetFieldKind() == fkCalculated || field->GetFieldKind() == fkLookup) {
            // A field number that is not positive sends reads and writes to the calculated slots
            // instead of the stored ones.
            field->FFieldNo = -1;
            field->FOffset = FCalcFieldsSize++;
            if (field->GetFieldKind() == fkLookup &&
                (!field->GetLookupDataSet() || field->GetKeyFields().isEmpty() ||
                 field->GetLookupKeyFields().isEmpty() || field->GetLookupResultField().isEmpty()))
                DatabaseErrorFmt(SLookupInfoError, {field->GetDisplayName()}, this);
            continue;
        }
        TFieldDef* def = defs->Find(field->GetFullName());
        if (!def)
            DatabaseErrorFmt(SFieldNotFound, {field->GetDisplayName()}, this);
        // The types must agree, except that an auto-increment field may sit on a plain integer
        // column.
        if (def->GetDataType() != field->GetDataType() &&
            !(field->GetDataType() == ftAutoInc && def->GetDataType() == ftInteger))
            DatabaseErrorFmt(SFieldTypeMismatch,
                             {field->GetDisplayName(), FieldTypeName(field->GetDataType()),
                              FieldTypeName(def->GetDataType())},
                             this);
        field->FFieldNo = def->GetFieldNo();
        field->FOffset = field->IsBlob() ? FBlobFieldCount++ : 0;
    }
}

void TDataSet::InitFieldDefsFromFields()
{
    FFieldDefs.Clear();
    for (TField* field : FFields) {
        // Calculated and lookup fields are left out because they are worked out per record;
        // internally calculated ones are kept and marked.
        if (field->GetFieldKind() != fkData && field->GetFieldKind() != fkInternalCalc)
            continue;
        TFieldDef* def = FFieldDefs.Add(field->GetFieldName(), field->GetDataType(),
                                        field->GetSize(), field->GetRequired());
        def->SetInternalCalcField(field->GetFieldKind() == fkInternalCalc);
        if (field->GetReadOnly())
            def->SetAttributes(def->GetAttributes() | TFieldAttributes{faReadonly});
    }
}

// ---- field values ----

bool TDataSet::GetFieldData(TField* Field, Variant& Value)
{
    // Positive numbers belong to stored fields, which this method does not serve; GetSlotFieldData
    // reads those from the slots.
    if (Field->GetFieldNo() > 0)
        return false;
    TRecordBuffer* buffer = nullptr;
    switch (FState) {
    case dsBrowse:
        buffer = IsEmpty() ? nullptr : ActiveBuffer();
        break;
    case dsEdit:
    case dsInsert:
        buffer = ActiveBuffer();
        break;
    // While calculating, the record is the one being filled, which need not be the active row.
    case dsCalcFields:
        buffer = FCalcBuffer;
        break;
    default:
        break;
    }
    return buffer && GetCalcFieldData(buffer, Field, Value);
}

void TDataSet::SetFieldData(TField* Field, const Variant& Value)
{
    if (!dsWriteModes.Contains(FState))
        DatabaseError(QString::fromLatin1(SNotEditing), this);
    if (Field->GetFieldNo() > 0)
        return;
    TRecordBuffer* buffer = FState == dsCalcFields ? FCalcBuffer
                            : FState == dsFilter   ? TempBuffer()
                                                   : ActiveBuffer();
    if (!buffer)
        return;
    SetCalcFieldData(buffer, Field, Value);
    // Values written while calculating or filtering are not announced as field changes.
    if (FState != dsCalcFields && FState != dsFilter && FState != dsNewValue)
        DataEvent(deFieldChange, reinterpret_cast<intptr_t>(Field));
}

// Picks the record that field access refers to in the current state. Null means there is none, as
// when browsing an empty dataset, and GetSlotFieldData then reports no value.
TRecordBuffer* TDataSet::FieldBuffer() const
{
    switch (FState) {
    case dsBrowse:
        return IsEmpty() ? nullptr : ActiveBuffer();
    case dsEdit:
    case dsInsert:
        return ActiveBuffer();
    case dsCalcFields:
        return FCalcBuffer;
    case dsFilter:
        return TempBuffer();
    default:
        return nullptr;
    }
}

void TDataSet::SetSlotFieldData(TField* Field, const Variant& Value, bool ReadOnlyAllowed)
{
    // dsCalcFields and dsFilter are refused explicitly, so a calculation handler cannot change
    // stored fields through here.
    if (!dsWriteModes.Contains(FState) || FState == dsCalcFields || FState == dsFilter)
        DatabaseError(QString::fromLatin1(SNotEditing), this);
    if (Field->GetReadOnly() && !ReadOnlyAllowed)
        DatabaseErrorFmt(SFieldReadOnly, {Field->GetDisplayName()}, this);
    // Validation comes before the store, so a rejected value leaves the slot and the listeners
    // alone.
    Field->Validate(Value);
    // Field numbers start at 1 and slots at 0: field 3 is in slot 2.
    FieldBuffer()->Slots.at(Field->GetFieldNo() - 1) = Value;
    DataEvent(deFieldChange, reinterpret_cast<intptr_t>(Field));
}

bool TDataSet::GetSlotFieldData(TField* Field, Variant& Value)
{
    // The qualified call stays with this class's version. A descendant whose GetFieldData calls
    // this method would otherwise recurse without end.
    if (Field->GetFieldNo() < 1)
        return TDataSet::GetFieldData(Field, Value);
    TRecordBuffer* buffer = FieldBuffer();
    if (!buffer)
        return false;
    Value = buffer->Slots.at(Field->GetFieldNo() - 1);
    return !VarIsClear(Value);
}

bool TDataSet::GetCalcFieldData(TRecordBuffer* Buffer, TField* Field, Variant& Value) const
{
    int offset = Field->GetOffset();
    // An offset outside this buffer's slots counts as no value.
    if (offset < 0 || offset >= int(Buffer->CalcSlots.size()))
        return false;
    Value = Buffer->CalcSlots[offset];
    return !VarIsClear(Value);
}

void TDataSet::SetCalcFieldData(TRecordBuffer* Buffer, TField* Field, const Variant& Value)
{
    int offset = Field->GetOffset();
    // Whatever VarIsClear accepts is stored as an empty Variant, the same value ClearCalcFields
    // leaves.
    if (offset >= 0 && offset < int(Buffer->CalcSlots.size()))
        Buffer->CalcSlots[offset] = VarIsClear(Value) ? Variant() : Value;
}

// Switches to dsCalcFields for the duration, which is what routes GetFieldData and SetFieldData to
// FCalcBuffer. The old state comes back even when a handler throws, or the dataset would stay
// stuck calculating.
void TDataSet::GetCalcFields(TRecordBuffer* Buffer)
{
    if (FCalcFieldsSize == 0)
        return;
    TDataSetState saved = FState;
    FState = dsCalcFields;
    try {
        CalculateFields(Buffer);
    } catch (...) {
        FState = saved;
        throw;
    }
    FState = saved;
}

void TDataSet::CalculateFields(TRecordBuffer* Buffer)
{
    // The previous buffer is restored on both ways out, so a calculation started inside another
    // does not lose the outer one's record.
    TRecordBuffer* saved = FCalcBuffer;
    FCalcBuffer = Buffer;
    try {
        // Old values are cleared first so none carry over from the record the buffer held before.
        // Lookup fields are filled before FOnCalcFields runs, so its handler can use them. In
        // dsInternalCalc both steps are skipped and the existing values stay.
        if (FState != dsInternalCalc) {
            ClearCalcFields(Buffer);
            for (TField* field : FFields)
                if (field->GetFieldKind() == fkLookup)
                    field->CalcLookupValue();
        }
        DoOnCalcFields();
    } catch (...) {
        FCalcBuffer = saved;
        throw;
    }
    FCalcBuffer = saved;
}

void TDataSet::DoOnCalcFields()
{
    Fire(FOnCalcFields);
}

// ---- finding records ----

namespace {
bool IsTextType(TFieldType Type)
{
    return Type == ftString || Type == ftFixedChar || Type == ftWideString || Type == ftMemo ||
           Type == ftGuid;
}

bool FieldMatches(TField* Field, const Variant& Key, TLocateOptions Options)
{
    // A null key matches just null fields.
    if (VarIsClear(Key))
        return Field->IsNull();
    if (IsTextType(Field->GetDataType())) {
        QString text = Field->GetAsString();
        QString key = VarToStr(Key);
        // Cutting the text to the key's length turns the comparison into a prefix test: for key
        // "Sm", "Smith" becomes "Sm" and matches.
        if (Options.Contains(loPartialKey))
            text.truncate(key.size());
        return Options.Contains(loCaseInsensitive) ? AnsiCompareText(text, key) == 0
                                                   : AnsiCompareStr(text, key) == 0;
    }
    Variant value = Field->GetValue();
    // The null test comes first, so a null field does not match a key that has a value.
    return !VarIsClear(value) && VarCompareValue(value, Key) == vrEqual;
}
} // namespace

bool TDataSet::RecordMatches(const QList<TField*>& Fields, const Variant& KeyValues,
                             TLocateOptions Options)
{
    // With one field, KeyValues is the key itself; with several it is an array with one element
    // per field, counted from its lower bound.
    if (Fields.size() == 1)
        return FieldMatches(Fields[0], KeyValues, Options);
    for (int i = 0; i < Fields.size(); ++i)
        if (!FieldMatches(Fields[i], KeyValues.Element(KeyValues.LowBound() + i), Options))
            return false;
    return true;
}

bool TDataSet::Locate(const QString& KeyFields, const Variant& KeyValues, TLocateOptions Options)
{
    CheckBrowseMode();
    QList<TField*> fields = GetFieldList(KeyFields);
    if (IsEmpty())
        return false;
    // Testing the active record first avoids a scan and any scrolling when it already matches.
    // Otherwise the scan starts at the first record, so the match found is the first in order.
    if (RecordMatches(fields, KeyValues, Options))
        return true;
    DisableControls();
    TBookmark saved = GetBookmark();
    bool found = false;
    try {
        for (First(); !GetEof(); Next())
            if ((found = RecordMatches(fields, KeyValues, Options)))
                break;
        // A failed search returns to the starting record, while a successful one stays on the
        // match.
        if (!found)
            GotoBookmark(saved);
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
    return found;
}

// Searches like Locate, with exact comparison, but the dataset ends on the record where it
// started.
Variant TDataSet::Lookup(const QString& KeyFields, const Variant& KeyValues,
                         const QString& ResultFields)
{
    CheckBrowseMode();
    QList<TField*> fields = GetFieldList(KeyFields);
    if (IsEmpty())
        return Variant::Null();
    if (RecordMatches(fields, KeyValues, {}))
        return GetFieldValues(ResultFields);
    Variant result = Variant::Null();
    DisableControls();
    TBookmark saved = GetBookmark();
    try {
        for (First(); !GetEof(); Next()) {
            if (RecordMatches(fields, KeyValues, {})) {
                // Read here because the field values come from the active record, which
                // GotoBookmark is about to change.
                result = GetFieldValues(ResultFields);
                break;
            }
        }
        GotoBookmark(saved);
    } catch (...) {
        // Controls are enabled again on this path too; otherwise the disable would outlive the
        // failed search.
        EnableControls();
        throw;
    }
    EnableControls();
    return result;
}
