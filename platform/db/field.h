#pragma once
// TField: one column of a dataset's records as code and data-aware controls see it. It reads and
// writes the value of the dataset's current record buffer through GetFieldData/SetFieldData and
// converts it to and from text and the other As* types. The field classes (field_kinds.h) fix
// the data type and the conversions; TFields is the dataset's ordered list of them.
#include "platform/db/db_types.h"
#include "platform/rtl/alignment.h"
#include "platform/rtl/component.h"

#include <QString>
#include <functional>
#include <vector>

class TDataSet;
class TField;

using TFieldNotifyEvent = std::function<void(TField* Sender)>;
using TFieldGetTextEvent = std::function<void(TField* Sender, QString& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField* Sender, const QString& Text)>;

class TField : public TComponent {
    LT_DECLARE_CLASS(TField)
public:
    explicit TField(TComponent* AOwner);
    // Leaves its dataset's field list.
    ~TField() override;

    TDataSet* GetDataSet() const { return FDataSet; }
    // Moves the field into Value's Fields; a field of an open dataset cannot move ("Cannot
    // perform this operation on an open dataset").
    void SetDataSet(TDataSet* Value);

    const QString& GetFieldName() const { return FFieldName; }
    void SetFieldName(const QString& Value);
    // The name by which the dataset's definitions know the field.
    QString GetFullName() const { return FFieldName; }
    TFieldKind GetFieldKind() const { return FFieldKind; }
    void SetFieldKind(TFieldKind Value);
    TFieldType GetDataType() const { return FDataType; }
    int GetSize() const { return FSize; }
    void SetSize(int Value);
    // Whether Size is the field's own to set (texts, byte strings, BCD); others keep theirs.
    virtual bool SizeIsSettable() const { return false; }
    // Positive for data fields bound to a definition; -1 for calculated and lookup fields.
    int GetFieldNo() const { return FFieldNo; }
    // The calculated-value slot (calculated and lookup fields) or the blob number (blob fields)
    // that the dataset gave the field when it bound it.
    int GetOffset() const { return FOffset; }
    // Position in the dataset's Fields; writing moves it.
    int GetIndex() const;
    void SetIndex(int Value);

    const QString& GetDisplayLabel() const { return FDisplayLabel; }
    void SetDisplayLabel(const QString& Value);
    // The label, or the field name when there is none.
    QString GetDisplayName() const;
    int GetDisplayWidth() const;
    void SetDisplayWidth(int Value);
    const QString& GetEditMask() const { return FEditMask; }
    void SetEditMask(const QString& Value);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool GetRequired() const { return FRequired; }
    void SetRequired(bool Value) { FRequired = Value; }
    const QString& GetOrigin() const { return FOrigin; }
    void SetOrigin(const QString& Value) { FOrigin = Value; }
    // Whether the field may be written now: data fields of a modifiable dataset that are not
    // read-only (in the set-key state: index fields), lookup fields whose key fields may be.
    virtual bool GetCanModify() const;
    bool IsIndexField() const;
    virtual bool IsBlob() const { return false; }

    // Lookup fields: the value of LookupResultField in the LookupDataSet record whose
    // LookupKeyFields equal this dataset's KeyFields.
    TDataSet* GetLookupDataSet() const { return FLookupDataSet; }
    void SetLookupDataSet(TDataSet* Value);
    const QString& GetLookupKeyFields() const { return FLookupKeyFields; }
    void SetLookupKeyFields(const QString& Value) { FLookupKeyFields = Value; }
    const QString& GetLookupResultField() const { return FLookupResultField; }
    void SetLookupResultField(const QString& Value) { FLookupResultField = Value; }
    const QString& GetKeyFields() const { return FKeyFields; }
    void SetKeyFields(const QString& Value) { FKeyFields = Value; }

    // The value of the current record; Null when it has none.
    Variant GetValue() { return GetAsVariant(); }
    void SetValue(const Variant& Value) { SetAsVariant(Value); }
    virtual Variant GetAsVariant();
    // Null and Unassigned clear the field.
    void SetAsVariant(const Variant& Value);
    virtual QString GetAsString();
    virtual void SetAsString(const QString& Value);
    virtual int GetAsInteger();
    virtual void SetAsInteger(int Value);
    virtual qint64 GetAsLargeInt();
    virtual void SetAsLargeInt(qint64 Value);
    virtual double GetAsFloat();
    virtual void SetAsFloat(double Value);
    virtual Currency GetAsCurrency();
    virtual void SetAsCurrency(Currency Value);
    virtual bool GetAsBoolean();
    virtual void SetAsBoolean(bool Value);
    virtual TDateTime GetAsDateTime();
    virtual void SetAsDateTime(TDateTime Value);
    virtual QByteArray GetAsBytes();
    virtual void SetAsBytes(const QByteArray& Value);

    // The text for editing and for display; OnGetText may replace both, OnSetText may take
    // over parsing.
    QString GetText();
    void SetText(const QString& Value);
    QString GetDisplayText();
    virtual bool IsNull();
    virtual void Clear();
    // Whether a control may let the user type Ch into this field.
    virtual bool IsValidChar(QChar Ch) const;

    // Runs OnValidate for a value about to be stored; while it runs the field reads NewValue.
    // Datasets call it from SetFieldData.
    void Validate(const Variant& NewValue);
    // Runs OnChange; the dataset calls it when the field's value changed.
    virtual void Change();
    // Asks the data-aware control showing this field to take the focus.
    void FocusControl();

    void SetOnChange(TFieldNotifyEvent Value) { FOnChange = std::move(Value); }
    void SetOnValidate(TFieldNotifyEvent Value) { FOnValidate = std::move(Value); }
    const TFieldGetTextEvent& GetOnGetText() const { return FOnGetText; }
    void SetOnGetText(TFieldGetTextEvent Value) { FOnGetText = std::move(Value); }
    const TFieldSetTextEvent& GetOnSetText() const { return FOnSetText; }
    void SetOnSetText(TFieldSetTextEvent Value) { FOnSetText = std::move(Value); }

    // The value from the dataset's buffer (or the one being validated); false when it has none.
    // An empty text counts as no value.
    bool GetData(Variant& Value);
    // The value as GetData answers it, read in place where the dataset keeps it (see
    // TDataSet::FieldDataInPlace), else read into Scratch; nullptr when there is none.
    const Variant* PeekData(Variant& Scratch);
    // Stores Value (Null: no value) through the dataset. A lookup field writes the key fields of
    // the record that holds Value instead.
    void SetData(const Variant& Value);

    // Fields of a form resource name their dataset as their parent component.
    TComponent* GetParentComponent() override;
    bool HasParent() override { return true; }
    void SetParentComponent(TComponent* Value) override;

protected:
    // The data type and the default size of a field class.
    void SetDataType(TFieldType Value) { FDataType = Value; }
    void SetSizeInternal(int Value) { FSize = Value; }
    // Converts a value that is neither Null nor Unassigned and stores it.
    virtual void SetVarValue(const Variant& Value);
    // The text for editing (DisplayText false) or for display.
    virtual QString GetTextValue(bool DisplayText);
    // What OnSetText would do: parse the text and store it.
    virtual void SetTextValue(const QString& Value) { SetAsString(Value); }
    // Raises "Cannot access field '<name>' as type <TypeName>".
    [[noreturn]] void AccessError(const QString& TypeName) const;
    [[noreturn]] void RangeError(const QString& Value, const QString& Min,
                                 const QString& Max) const;
    // The characters IsValidChar accepts; empty accepts every character.
    void SetValidChars(const QString& Value) { FValidChars = Value; }
    virtual int DefaultDisplayWidth() const { return 10; }
    void PropertyChanged(bool LayoutAffected);
    // The edit of the current record ends; drop what belongs to it.
    virtual void FreeBuffers() {}
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TDataSet;
    friend class TFields;
    void CalcLookupValue();
    void SetLookupValue(const Variant& Value);

    TDataSet* FDataSet = nullptr;
    QString FFieldName;
    TFieldKind FFieldKind = fkData;
    TFieldType FDataType = ftUnknown;
    int FSize = 0;
    int FFieldNo = 0;
    int FOffset = 0;
    QString FDisplayLabel;
    int FDisplayWidth = 0;
    QString FEditMask;
    TAlignment FAlignment = taLeftJustify;
    bool FVisible = true;
    bool FReadOnly = false;
    bool FRequired = false;
    QString FOrigin;
    QString FValidChars;
    TDataSet* FLookupDataSet = nullptr;
    QString FLookupKeyFields;
    QString FLookupResultField;
    QString FKeyFields;
    bool FValidating = false;
    Variant FValidatingValue;
    TFieldNotifyEvent FOnChange;
    TFieldNotifyEvent FOnValidate;
    TFieldGetTextEvent FOnGetText;
    TFieldSetTextEvent FOnSetText;
};

// A dataset's fields in order. The list holds the fields; the dataset frees default fields, and
// every field leaves the list when it is freed.
class TFields {
public:
    explicit TFields(TDataSet* DataSet) : FDataSet(DataSet) {}
    TFields(const TFields&) = delete;
    TFields& operator=(const TFields&) = delete;

    int Count() const { return int(FList.size()); }
    // Raises "Field index out of range" outside 0 .. Count - 1.
    TField* Fields(int Index) const;
    TField* operator[](int Index) const { return Fields(Index); }
    // Case-insensitive; nullptr when absent.
    TField* FindField(const QString& FieldName) const;
    // Raises "Field '<name>' not found" when absent.
    TField* FieldByName(const QString& FieldName) const;
    int IndexOf(const TField* Field) const;
    TDataSet* DataSet() const { return FDataSet; }
    std::vector<TField*>::const_iterator begin() const { return FList.begin(); }
    std::vector<TField*>::const_iterator end() const { return FList.end(); }

    void Add(TField* Field);
    void Remove(TField* Field);
    void SetFieldIndex(TField* Field, int Value);
    // Frees every field in the list, the last one first.
    void Clear();

private:
    void Changed();

    TDataSet* FDataSet;
    std::vector<TField*> FList;
};

// Takes the next ';'-separated name of Fields from position Pos, blanks trimmed, and moves Pos
// past its separator.
QString ExtractFieldName(const QString& Fields, int& Pos);
