/*
 * Implements a dataset column and the ordered list that holds it. Reads go through GetAsVariant
 * and GetData to the dataset's record buffer, or to the proposed value while Validate runs; writes
 * go through SetAsVariant, SetVarValue and SetData back to the dataset, with lookup fields
 * diverted to their key fields. A field and its dataset refer to each other, so SetDataSet, the
 * destructor and TFields::Clear keep FDataSet and the list in step. Changes of kind, size or
 * dataset need a closed dataset, while display changes are announced to an open one through
 * DataEvent.
 */
#include "platform/db/field.h"

#include "platform/db/dataset.h"
#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"
#include "platform/db/message_texts.h"
#include "platform/rtl/type_registry.h"

#include <algorithm>

// DisplayWidth is read from FDisplayWidth rather than through GetDisplayWidth, so an unset width
// shows as 0 here and not as the class's default width.
LT_BEGIN_CLASS(TField, TComponent)
    LT_PROPERTY_DEFAULT(Alignment, GetAlignment, SetAlignment, taLeftJustify)
    LT_PROPERTY(DisplayLabel, GetDisplayLabel, SetDisplayLabel)
    LT_PROPERTY_DEFAULT(DisplayWidth, FDisplayWidth, SetDisplayWidth, 0)
    LT_PROPERTY(EditMask, GetEditMask, SetEditMask)
    LT_PROPERTY_DEFAULT(FieldKind, GetFieldKind, SetFieldKind, fkData)
    LT_PROPERTY(FieldName, GetFieldName, SetFieldName)
    LT_PROPERTY(KeyFields, GetKeyFields, SetKeyFields)
    LT_PROPERTY(LookupDataSet, GetLookupDataSet, SetLookupDataSet)
    LT_PROPERTY(LookupKeyFields, GetLookupKeyFields, SetLookupKeyFields)
    LT_PROPERTY(LookupResultField, GetLookupResultField, SetLookupResultField)
    LT_PROPERTY(Origin, GetOrigin, SetOrigin)
    LT_PROPERTY_DEFAULT(ReadOnly, GetReadOnly, SetReadOnly, false)
    LT_PROPERTY_DEFAULT(Required, GetRequired, SetRequired, false)
    LT_PROPERTY_DEFAULT(Visible, GetVisible, SetVisible, true)
    LT_EVENT(OnChange)
    LT_EVENT(OnGetText)
    LT_EVENT(OnSetText)
    LT_EVENT(OnValidate)
LT_END_CLASS

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

TField::~TField()
{
    // FDataSet is already null when TFields::Clear frees the field, so the list is not touched a
    // second time.
    if (FDataSet)
        FDataSet->FFields.Remove(this);
}

void TField::SetDataSet(TDataSet* Value)
{
    if (Value == FDataSet)
        return;
    // All checks on the old and the new dataset come before the first change, so a raised error
    // leaves the field where it was, still listed in its old dataset.
    if (FDataSet)
        FDataSet->CheckInactive();
    if (Value) {
        Value->CheckInactive();
        if (!FFieldName.isEmpty() && Value->FindField(FFieldName))
            DatabaseErrorFmt(SDuplicateFieldName, {FFieldName}, Value);
    }
    if (FDataSet)
        FDataSet->FFields.Remove(this);
    FDataSet = Value;
    if (FDataSet)
        FDataSet->FFields.Add(this);
}

void TField::SetFieldName(const QString& Value)
{
    if (FDataSet) {
        // The search ignores case, so changing "name" to "Name" finds this very field; only a
        // different field counts as a duplicate.
        TField* other = FDataSet->FindField(Value);
        if (other && other != this)
            DatabaseErrorFmt(SDuplicateFieldName, {Value}, FDataSet);
    }
    FFieldName = Value;
    PropertyChanged(true);
}

void TField::SetFieldKind(TFieldKind Value)
{
    if (FFieldKind == Value)
        return;
    if (FDataSet)
        FDataSet->CheckInactive();
    FFieldKind = Value;
}

void TField::SetSize(int Value)
{
    // An open dataset raises the error even for a field class whose size is fixed; on a closed one
    // such a class ignores the new size silently.
    if (FDataSet)
        FDataSet->CheckInactive();
    if (SizeIsSettable())
        FSize = Value;
}

int TField::GetIndex() const
{
    return FDataSet ? FDataSet->FFields.IndexOf(this) : -1;
}

void TField::SetIndex(int Value)
{
    if (FDataSet)
        FDataSet->FFields.SetFieldIndex(this, Value);
}

void TField::SetDisplayLabel(const QString& Value)
{
    // A label equal to the field name is stored as empty, so the displayed name keeps following
    // FFieldName if the field is renamed later.
    FDisplayLabel = Value == FFieldName ? QString() : Value;
    PropertyChanged(true);
}

QString TField::GetDisplayName() const
{
    return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel;
}

int TField::GetDisplayWidth() const
{
    // Zero or a negative width means "not set" and falls back to the virtual default, which is 10
    // unless a field class overrides it.
    return FDisplayWidth > 0 ? FDisplayWidth : DefaultDisplayWidth();
}

void TField::SetDisplayWidth(int Value)
{
    FDisplayWidth = Value;
    PropertyChanged(true);
}

void TField::SetEditMask(const QString& Value)
{
    FEditMask = Value;
    PropertyChanged(false);
}

void TField::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    PropertyChanged(false);
}

void TField::SetVisible(bool Value)
{
    FVisible = Value;
    PropertyChanged(true);
}

void TField::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    PropertyChanged(true);
}

// Tells an open dataset's listeners that a property changed. LayoutAffected selects the layout
// event, used for names, labels, widths and visibility; an edit mask or alignment change sends
// only the data set change event. With a closed dataset or none, nothing is sent.
void TField::PropertyChanged(bool LayoutAffected)
{
    if (FDataSet && FDataSet->GetActive())
        FDataSet->DataEvent(LayoutAffected ? deLayoutChange : deDataSetChange, 0);
}

bool TField::GetCanModify() const
{
    if (!FDataSet || FReadOnly)
        return false;
    switch (FFieldKind) {
    case fkData:
    case fkInternalCalc:
        // A field number of 0 or less means the field is not bound to a definition, so there is no
        // stored column to write to.
        if (FFieldNo <= 0)
            return false;
        // While a search key is being entered, only index fields take values, and the dataset's
        // own CanModify is not asked.
        return FDataSet->GetState() == dsSetKey ? IsIndexField() : FDataSet->GetCanModify();
    case fkLookup: {
        if (FKeyFields.isEmpty() || !FDataSet->GetActive())
            return false;
        // Writing a lookup field really writes its key fields, so one key that cannot be modified
        // makes the lookup field unmodifiable too.
        const QList<TField*> keys = FDataSet->GetFieldList(FKeyFields);
        return std::all_of(keys.begin(), keys.end(),
                           [](TField* key) { return key->GetCanModify(); });
    }
    default:
        return false;
    }
}

bool TField::IsIndexField() const
{
    return FDataSet && FFieldKind == fkData && FDataSet->GetIsIndexField(const_cast<TField*>(this));
}

void TField::SetLookupDataSet(TDataSet* Value)
{
    if (FLookupDataSet == Value)
        return;
    if (FDataSet)
        FDataSet->CheckInactive();
    // The free notification has to move along with the pointer: it is what lets Notification reset
    // FLookupDataSet when that dataset is destroyed. Without it the field would keep a dangling
    // pointer.
    if (FLookupDataSet)
        FLookupDataSet->RemoveFreeNotification(this);
    FLookupDataSet = Value;
    if (FLookupDataSet)
        FLookupDataSet->FreeNotification(this);
}

void TField::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FLookupDataSet)
        FLookupDataSet = nullptr;
}

TComponent* TField::GetParentComponent()
{
    return FDataSet;
}

void TField::SetParentComponent(TComponent* Value)
{
    SetDataSet(ObjectAs<TDataSet>(Value));
}

// ---- values ----

namespace {
// Only a value of string type can count as empty here; a zero number or a false boolean remains a
// value.
bool IsEmptyText(const Variant& Value)
{
    return Value.VarType() == varString && Value.StringValue().isEmpty();
}
} // namespace

bool TField::GetData(Variant& Value)
{
    bool has;
    // During validation the proposed value stands in for the stored one, so an OnValidate handler
    // that reads the field through any As getter sees what is about to be written. The dataset is
    // not consulted on this path.
    if (FValidating) {
        Value = FValidatingValue;
        has = !VarIsClear(Value);
    } else {
        if (!FDataSet)
            DatabaseErrorFmt(SDataSetMissing, {GetDisplayName()});
        has = FDataSet->GetFieldData(this, Value);
    }
    return has && !IsEmptyText(Value);
}

const Variant* TField::PeekData(Variant& Scratch)
{
    // A value under validation and a missing dataset both take the GetData path, which supplies
    // the proposed value or raises the missing dataset error. The result may point at Scratch or
    // into the dataset's own storage, so it should be used at once and not kept.
    const Variant* value = FValidating || !FDataSet ? nullptr : FDataSet->FieldDataInPlace(this);
    if (!value)
        return GetData(Scratch) ? &Scratch : nullptr;
    return VarIsClear(*value) || IsEmptyText(*value) ? nullptr : value;
}

void TField::SetData(const Variant& Value)
{
    if (!FDataSet)
        DatabaseErrorFmt(SDataSetMissing, {GetDisplayName()});
    if (FFieldKind == fkLookup)
        SetLookupValue(Value);
    else
        FDataSet->SetFieldData(this, Value);
}

Variant TField::GetAsVariant()
{
    // One Variant, returned in place: a walk reads every field of every record through here.
    Variant value;
    // GetData can return false and still leave an empty text in value, so it is replaced by Null;
    // callers then have a single form of "no value" to test.
    if (!GetData(value))
        value = Variant::Null();
    return value;
}

void TField::SetAsVariant(const Variant& Value)
{
    // Null and Unassigned go to Clear, so overrides of SetVarValue receive only real values and
    // need no test of their own.
    if (VarIsClear(Value))
        Clear();
    else
        SetVarValue(Value);
}

void TField::SetVarValue(const Variant& Value)
{
    SetData(Value);
}

namespace {
// Converts a field's value, turning a conversion failure into the field's access error.
template <class T, class Convert>
T Converted(TField* Field, const char* TypeName, Convert&& Function)
{
    Variant value = Field->GetAsVariant();
    // A field without a value converts to T's zero value: 0, 0.0 or false. Callers that must tell
    // a missing value from a stored zero have to ask IsNull.
    if (VarIsClear(value))
        return T();
    try {
        return Function(value);
    } catch (const EVariantError&) {
        // DatabaseErrorFmt does not return, so control never runs off the end of this function
        // after a failed conversion.
        DatabaseErrorFmt(SFieldAccessError,
                         {Field->GetDisplayName(), QString::fromLatin1(TypeName)});
    } catch (const EConvertError&) {
        DatabaseErrorFmt(SFieldAccessError,
                         {Field->GetDisplayName(), QString::fromLatin1(TypeName)});
    }
}
} // namespace

QString TField::GetAsString()
{
    return VarToStr(GetAsVariant());
}

void TField::SetAsString(const QString& Value)
{
    // Empty text is stored as Null, in line with GetData, which reports an empty text as no value.
    SetAsVariant(Value.isEmpty() ? Variant::Null() : Variant(Value));
}

int TField::GetAsInteger()
{
    return Converted<int>(this, "Integer", [](const Variant& v) { return v.AsInteger(); });
}

void TField::SetAsInteger(int Value)
{
    SetAsVariant(Variant(Value));
}

qint64 TField::GetAsLargeInt()
{
    return Converted<qint64>(this, "Largeint", [](const Variant& v) { return v.AsInt64(); });
}

void TField::SetAsLargeInt(qint64 Value)
{
    SetAsVariant(Variant(Value));
}

double TField::GetAsFloat()
{
    return Converted<double>(this, "Float", [](const Variant& v) { return v.AsDouble(); });
}

void TField::SetAsFloat(double Value)
{
    SetAsVariant(Variant(Value));
}

Currency TField::GetAsCurrency()
{
    return Converted<Currency>(this, "Currency", [](const Variant& v) { return v.AsCurrency(); });
}

void TField::SetAsCurrency(Currency Value)
{
    SetAsVariant(Variant(Value));
}

bool TField::GetAsBoolean()
{
    return Converted<bool>(this, "Boolean", [](const Variant& v) { return v.AsBoolean(); });
}

void TField::SetAsBoolean(bool Value)
{
    SetAsVariant(Variant(Value));
}

TDateTime TField::GetAsDateTime()
{
    return Converted<TDateTime>(this, "DateTime", [](const Variant& v) { return v.AsDateTime(); });
}

void TField::SetAsDateTime(TDateTime Value)
{
    SetAsVariant(Variant::FromDateTime(Value));
}

QByteArray TField::GetAsBytes()
{
    Variant value = GetAsVariant();
    if (VarIsClear(value))
        return {};
    // Byte arrays are returned unchanged; other values are converted to text and encoded as UTF-8,
    // so the text "é" gives the two bytes C3 A9.
    if (value.VarType() == (varArray | varByte))
        return value.AsByteArray();
    return value.AsString().toUtf8();
}

void TField::SetAsBytes(const QByteArray& Value)
{
    SetAsVariant(Value.isEmpty() ? Variant::Null() : Variant(Value));
}

QString TField::GetTextValue(bool DisplayText)
{
    (void)DisplayText;
    return GetAsString();
}

QString TField::GetText()
{
    QString text;
    // The handler replaces GetTextValue entirely and starts from an empty text. If it assigns
    // nothing, the result is empty, not the field's normal text.
    if (FOnGetText)
        FOnGetText(this, text, false);
    else
        text = GetTextValue(false);
    return text;
}

QString TField::GetDisplayText()
{
    QString text;
    if (FOnGetText)
        FOnGetText(this, text, true);
    else
        text = GetTextValue(true);
    return text;
}

void TField::SetText(const QString& Value)
{
    if (FOnSetText)
        FOnSetText(this, Value);
    else
        SetTextValue(Value);
}

bool TField::IsNull()
{
    // Looked at where the dataset keeps it: a text is not copied to be told empty.
    Variant scratch;
    return !PeekData(scratch);
}

void TField::Clear()
{
    // Going through SetData means that clearing a lookup field clears its key fields.
    SetData(Variant::Null());
}

bool TField::IsValidChar(QChar Ch) const
{
    return FValidChars.isEmpty() || FValidChars.contains(Ch);
}

// Lends the proposed value to the field while OnValidate runs. A handler rejects the value by
// throwing; the exception is passed on to the caller after the state is reset.
void TField::Validate(const Variant& NewValue)
{
    if (!FOnValidate)
        return;
    FValidating = true;
    FValidatingValue = NewValue;
    try {
        FOnValidate(this);
    } catch (...) {
        // The flag has to be dropped before rethrowing, or later reads would keep returning the
        // rejected value instead of the record's.
        FValidating = false;
        FValidatingValue = Variant();
        throw;
    }
    FValidating = false;
    FValidatingValue = Variant();
}

void TField::Change()
{
    if (FOnChange)
        FOnChange(this);
}

void TField::FocusControl()
{
    if (!FDataSet || !FDataSet->GetActive())
        return;
    TField* field = this;
    // The event carries the address of a local pointer, so a receiver may use it only until
    // DataEvent returns.
    FDataSet->DataEvent(deFocusControl, reinterpret_cast<intptr_t>(&field));
}

void TField::AccessError(const QString& TypeName) const
{
    DatabaseErrorFmt(SFieldAccessError, {GetDisplayName(), TypeName});
}

void TField::RangeError(const QString& Value, const QString& Min, const QString& Max) const
{
    DatabaseErrorFmt(SFieldRangeError, {Value, GetDisplayName(), Min, Max});
}

// ---- lookup fields ----

void TField::CalcLookupValue()
{
    // The lookup field becomes Null when its lookup dataset is absent or closed.
    Variant value = Variant::Null();
    if (FLookupDataSet && FLookupDataSet->GetActive())
        value = FLookupDataSet->Lookup(FLookupKeyFields, FDataSet->GetFieldValues(FKeyFields),
                                       FLookupResultField);
    // This calls the dataset directly because SetData would send a lookup field to SetLookupValue,
    // which writes the key fields instead of storing the calculated result.
    FDataSet->SetFieldData(this, value);
}

// Writing a lookup field looks its value up and writes the matching keys into the key fields.
void TField::SetLookupValue(const Variant& Value)
{
    Variant keys = Variant::Null();
    // This is the search of CalcLookupValue reversed. With KeyFields "CustId", LookupKeyFields
    // "Id" and LookupResultField "Name", writing "Ann" searches Name for "Ann", and an Id of 7
    // found there is written to CustId. Lists of several keys must be in the same order on both
    // sides, since the values are handed over without names.
    if (!VarIsClear(Value) && FLookupDataSet && FLookupDataSet->GetActive())
        keys = FLookupDataSet->Lookup(FLookupResultField, Value, FLookupKeyFields);
    const QList<TField*> keyFields = FDataSet->GetFieldList(FKeyFields);
    // With no keys to write, whether because Value is Null, the lookup dataset is closed or the
    // search gave nothing, the key fields are cleared rather than left pointing at the previous
    // record.
    if (VarIsClear(keys)) {
        for (TField* key : keyFields)
            key->Clear();
        return;
    }
    FDataSet->SetFieldValues(FKeyFields, keys);
}

// ---- TFields ----

TField* TFields::Fields(int Index) const
{
    if (Index < 0 || Index >= Count())
        DatabaseError(QString::fromLatin1(SFieldIndexError), FDataSet);
    return FList[Index];
}

namespace {
// Whether two field names are the same without regard to case. Calculated fields look fields up
// by name for every record read, and the names are mostly ASCII: those characters are folded
// here, and the comparison with the full case folding starts at the first other one.
bool SameFieldName(QStringView A, QStringView B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
        const char16_t a = A[i].unicode();
        const char16_t b = B[i].unicode();
        if (a == b)
            continue;
        if (a >= 0x80 || b >= 0x80)
            return A.sliced(i).compare(B.sliced(i), Qt::CaseInsensitive) == 0;
        // Setting bit 0x20 maps 'A' (0x41) to 'a' (0x61). It also maps '[' (0x5B) to '{' (0x7B),
        // which are different characters, so a match counts only if the result lies between 'a'
        // and 'z'.
        const char16_t lower = a | 0x20;
        if (lower != (b | 0x20) || lower < u'a' || lower > u'z')
            return false;
    }
    return true;
}
} // namespace

TField* TFields::FindField(const QString& FieldName) const
{
    // The scan is linear and the first match in list order wins.
    for (TField* field : FList)
        if (SameFieldName(field->GetFieldName(), FieldName))
            return field;
    return nullptr;
}

TField* TFields::FieldByName(const QString& FieldName) const
{
    TField* field = FindField(FieldName);
    if (!field)
        DatabaseErrorFmt(SFieldNotFound, {FieldName}, FDataSet);
    return field;
}

int TFields::IndexOf(const TField* Field) const
{
    auto it = std::find(FList.begin(), FList.end(), Field);
    return it == FList.end() ? -1 : int(it - FList.begin());
}

// Only updates the list; TField::SetDataSet, which calls it, checks for duplicate names and sets
// the field's own FDataSet.
void TFields::Add(TField* Field)
{
    FList.push_back(Field);
    Changed();
}

void TFields::Remove(TField* Field)
{
    std::erase(FList, Field);
    Changed();
}

void TFields::SetFieldIndex(TField* Field, int Value)
{
    int current = IndexOf(Field);
    if (current < 0)
        return;
    // Count is at least 1 here because the field was found, so the clamp range is valid.
    Value = std::clamp(Value, 0, Count() - 1);
    if (Value == current)
        return;
    // Value is the final position, counted after the removal. Moving A to 2 in A, B, C, D leaves
    // B, C, D and then gives B, C, A, D. A Value of 99 is clamped to 3 and appends at the end.
    FList.erase(FList.begin() + current);
    FList.insert(FList.begin() + Value, Field);
    Changed();
}

void TFields::Clear()
{
    while (!FList.empty()) {
        TField* field = FList.back();
        FList.pop_back();
        // The field is taken off the list and detached before it is freed, so its destructor does
        // not call Remove on the list being emptied, and no layout event is sent for it.
        field->FDataSet = nullptr;
        field->Free();
    }
}

void TFields::Changed()
{
    // A dataset that is being destroyed gets no event, even if fields still leave its list at that
    // time.
    if (FDataSet && !FDataSet->GetComponentState().Contains(csDestroying) && FDataSet->GetActive())
        FDataSet->DataEvent(deLayoutChange, 0);
}

// Meant to be called in a loop while Pos is less than Fields.size(). For "ID; Name" the first call
// returns "ID" and sets Pos to 3, the second returns "Name" and sets Pos to 8, the length. A
// trailing ';' adds no empty name to such a loop, but ";;" in the middle yields one.
QString ExtractFieldName(const QString& Fields, int& Pos)
{
    int end = Pos;
    while (end < Fields.size() && Fields[end] != u';')
        ++end;
    QString name = Fields.mid(Pos, end - Pos).trimmed();
    Pos = end < Fields.size() ? end + 1 : end;
    return name;
}
