#pragma once
// TFieldDataLinkEh: ties one edit control to a field (or a ';' list of fields) of a data source's
// dataset. With neither a data source nor a field name it is unbound: it keeps a value of its own
// and behaves as a one-field record, so the same controls serve as plain edits.
#include "editors/field_lists.h"
#include "platform/db/data_link.h"
#include "platform/rtl/variant.h"

class TComponent;

using TUpdateDataEventEh = std::function<void(TObject* Sender, bool& Handled)>;

// Fires a control's OnUpdateData with InUpdateData set for its duration; answers Handled.
bool FireUpdateDataEh(const TUpdateDataEventEh& Event, TObject* Sender, bool& InUpdateData);

class TFieldDataLinkEh : public TDataLink {
    LT_DECLARE_CLASS(TFieldDataLinkEh)
public:
    TFieldDataLinkEh();

    TComponent* GetControl() const { return FControl; }
    void SetControl(TComponent* Value) { FControl = Value; }
    QString GetFieldName() const { return FFieldName; }
    void SetFieldName(const QString& Value);
    void SetDataSource(TDataSource* Value);
    void SetFieldListAllowed(bool Value);

    TField* GetField() const { return FFields.empty() ? nullptr : FFields.front(); }
    int FieldsCount() const { return int(FFields.size()); }
    TField* Fields(int Index) const { return FFields.empty() ? nullptr : FFields.at(Index); }
    bool HasField(const TField* Field) const;

    // Unbound, or the dataset is open and the field exists.
    bool GetActive() const;
    bool GetDataSetActive() const;
    bool CanModify() const;
    bool GetUnbound() const { return FUnbound; }
    bool GetEditing() const { return FEditing; }
    Variant GetUnboundValue() const { return FUnboundValue; }
    // Whether the unbound value is a free text (kept for descendants that need to know).
    bool GetUnboundValueIsText() const { return FUnboundValueIsText; }
    void SetUnboundValueIsText(bool Value) { FUnboundValueIsText = Value; }
    bool GetModified() const { return FModified; }

    // Enters editing and answers whether the link is editing now.
    bool Edit();
    void Modified() { FModified = true; }
    void SetModified(bool Value) { FModified = Value; }
    // Makes the control read the value again and drop its change.
    void Reset() { RecordChanged(nullptr); }
    // Writes the first field (or the unbound value).
    void SetText(const QString& Text);
    void SetValue(const Variant& Value);

    TNotifyEvent OnDataChange;
    TNotifyEvent OnEditingChange;
    TNotifyEvent OnUpdateData;
    TNotifyEvent OnActiveChange;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void FocusControl(TField*& Field) override;
    void LayoutChanged() override;
    void RecordChanged(TField* Field) override;
    void UpdateData() override;

private:
    void RebindFields();
    void UpdateUnbound();
    void SetEditing(bool Value);
    static void Fire(const TNotifyEvent& Event, TObject* Sender);

    TFieldsArrEh FFields;
    QString FFieldName;
    TComponent* FControl = nullptr;
    bool FFieldListAllowed = false;
    bool FUnbound = true;
    bool FEditing = false;
    bool FModified = false;
    bool FUnboundValueIsText = false;
    Variant FUnboundValue = Variant::Null();
};
