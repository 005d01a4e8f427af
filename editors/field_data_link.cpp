/*
 * Carries values between an edit control and the fields of a dataset, or a private value while
 * unbound. Dataset notifications arrive in the overridden methods, which rebind the fields and
 * fire the control's events. In the other direction Edit enters editing, Modified marks a change,
 * and UpdateData fires OnUpdateData, during which the control can write through SetText or
 * SetValue. FEditing follows the dataset while bound and is managed here while unbound.
 */
#include "editors/field_data_link.h"

#include "editors/key_values.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"
#include "platform/db/field_kinds.h"
#include "platform/forms/win_control.h"
#include "platform/rtl/type_registry.h"

bool FireUpdateDataEh(const TUpdateDataEventEh& Event, TObject* Sender, bool& InUpdateData)
{
    bool handled = false;
    if (!Event)
        return false;
    InUpdateData = true;
    try {
        Event(Sender, handled);
    } catch (...) {
        // The flag has to fall when the handler raises too, or the control would stay in its
        // updating state.
        InUpdateData = false;
        throw;
    }
    InUpdateData = false;
    return handled;
}

LT_BEGIN_CLASS(TFieldDataLinkEh, TDataLink)
LT_END_CLASS

TFieldDataLinkEh::TFieldDataLinkEh()
{
    SetVisualControl(true);
}

void TFieldDataLinkEh::Fire(const TNotifyEvent& Event, TObject* Sender)
{
    if (Event)
        Event(Sender);
}

void TFieldDataLinkEh::SetFieldName(const QString& Value)
{
    if (Value == FFieldName)
        return;
    FFieldName = Value;
    RebindFields();
    UpdateUnbound();
}

void TFieldDataLinkEh::SetDataSource(TDataSource* Value)
{
    if (Value == GetDataSource())
        return;
    TDataLink::SetDataSource(Value);
    // UpdateUnbound rebinds by itself, through LayoutChanged, when the unbound state flips.
    // Remembering the old state avoids binding twice.
    bool wasUnbound = FUnbound;
    UpdateUnbound();
    // Another open dataset keeps the link active: its fields are bound here.
    if (wasUnbound == FUnbound)
        RebindFields();
}

void TFieldDataLinkEh::SetFieldListAllowed(bool Value)
{
    if (Value == FFieldListAllowed)
        return;
    FFieldListAllowed = Value;
    RebindFields();
}

bool TFieldDataLinkEh::HasField(const TField* Field) const
{
    return std::find(FFields.begin(), FFields.end(), Field) != FFields.end();
}

bool TFieldDataLinkEh::GetActive() const
{
    return FUnbound || (TDataLink::GetActive() && GetField());
}

bool TFieldDataLinkEh::GetDataSetActive() const
{
    TDataSet* dataSet = GetDataSet();
    return dataSet && dataSet->GetActive();
}

bool TFieldDataLinkEh::CanModify() const
{
    if (FUnbound)
        return true;
    TField* field = GetField();
    return field && field->GetCanModify();
}

void TFieldDataLinkEh::RebindFields()
{
    QList<TField*> list;
    // With a closed dataset or no field name the list stays empty, so the link lets go of its old
    // field pointers.
    if (TDataLink::GetActive() && !FFieldName.isEmpty()) {
        TDataSet* dataSet = GetDataSet();
        if (FFieldListAllowed) {
            if (FControl)
                FieldsToListEh(&list, dataSet, FControl, FFieldName);
            else
                dataSet->GetFieldList(list, FFieldName);
        } else if (FControl) {
            // Looked up without raising, so that the error can be raised for the control.
            TField* field = dataSet->FindField(FFieldName);
            if (!field)
                DatabaseErrorFmt(SFieldNotFound, {FFieldName}, FControl);
            list.append(field);
        } else {
            list.append(dataSet->FieldByName(FFieldName));
        }
    }
    FFields.assign(list.begin(), list.end());
    // CanModify depends on the new first field, so the editing state is worked out again before
    // the control reloads its value.
    EditingChanged();
    RecordChanged(nullptr);
}

void TFieldDataLinkEh::UpdateUnbound()
{
    bool unbound = !GetDataSource() && FFieldName.isEmpty();
    if (unbound == FUnbound)
        return;
    FUnbound = unbound;
    // A value from an earlier unbound period is dropped; each one starts with Null.
    FUnboundValue = Variant::Null();
    LayoutChanged();
    if (FUnbound)
        RecordChanged(nullptr);
}

bool TFieldDataLinkEh::Edit()
{
    // There is no dataset to ask, so only ReadOnly can refuse, and the state is switched here.
    if (FUnbound) {
        if (!FEditing && !GetReadOnly()) {
            FEditing = true;
            FModified = false;
            Fire(OnEditingChange, this);
        }
    } else if (CanModify()) {
        // The dataset's change of state comes back through EditingChanged, which sets the FEditing
        // returned below.
        TDataLink::Edit();
    }
    return FEditing;
}

void TFieldDataLinkEh::EditingChanged()
{
    // A dataset in edit mode does not make the link editing when its field cannot be modified.
    SetEditing(TDataLink::GetEditing() && CanModify());
}

void TFieldDataLinkEh::SetEditing(bool Value)
{
    if (Value == FEditing)
        return;
    FEditing = Value;
    FModified = false;
    Fire(OnEditingChange, this);
}

void TFieldDataLinkEh::RecordChanged(TField* Field)
{
    // A null Field means that the whole record may have changed, so it passes.
    if (Field && !HasField(Field))
        return;
    Fire(OnDataChange, this);
    // Cleared after the event, so that a Modified call made while the control reloads does not
    // survive.
    FModified = false;
}

void TFieldDataLinkEh::ActiveChanged()
{
    RebindFields();
    Fire(OnActiveChange, this);
}

void TFieldDataLinkEh::LayoutChanged()
{
    RebindFields();
}

void TFieldDataLinkEh::FocusControl(TField*& Field)
{
    auto* control = ObjectAs<TWinControl>(FControl);
    if (!Field || !HasField(Field) || !control || !control->CanFocus())
        return;
    // Clearing the caller's pointer marks the request as answered, so that no other control takes
    // the focus for it.
    Field = nullptr;
    control->SetFocus();
}

void TFieldDataLinkEh::UpdateData()
{
    if (FUnbound) {
        if (FModified)
            Fire(OnUpdateData, this);
        // No dataset announces the end of editing here, so the state is reset directly, without
        // firing OnEditingChange.
        FEditing = false;
        FModified = false;
        return;
    }
    if (!FModified)
        return;
    if (GetField())
        Fire(OnUpdateData, this);
    FModified = false;
}

void TFieldDataLinkEh::SetText(const QString& Text)
{
    if (FUnbound) {
        FUnboundValue = Text;
        return RecordChanged(nullptr);
    }
    TField* field = GetField();
    if (!field)
        return;
    if (ObjectAs<TMemoField>(field))
        field->SetAsString(Text);
    else
        field->SetText(Text);
}

void TFieldDataLinkEh::SetValue(const Variant& Value)
{
    if (FUnbound) {
        FUnboundValue = Value;
        return RecordChanged(nullptr);
    }
    if (FFields.size() <= 1) {
        if (TField* field = GetField())
            field->SetValue(Value);
        return;
    }
    // Null has no elements, so every field gets it as it is. Otherwise field i takes the element
    // at LowBound + i: with bounds 1 to 3, field 0 gets element 1 and field 2 gets element 3. The
    // array needs an element for each field.
    bool null = VariantsEqualEh(Value, Variant::Null());
    for (size_t i = 0; i < FFields.size(); ++i)
        FFields[i]->SetValue(null ? Variant::Null() : Value.Element(Value.LowBound() + int(i)));
}
