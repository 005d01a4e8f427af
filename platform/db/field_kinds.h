#pragma once
// The field classes: each fixes its data type, its text form and its conversions. Values are
// stored as Variants of one kind per class (QString for texts, int or qint64 for integers,
// double, Currency, bool, TDateTime as a date variant, QByteArray for byte strings and blobs).
#include "platform/db/field.h"

#include <QByteArray>
#include <QString>

class TStream;

class TStringField : public TField {
    LT_DECLARE_CLASS(TStringField)
public:
    explicit TStringField(TComponent* AOwner);
    bool SizeIsSettable() const override { return true; }
    QString GetAsString() override;
    // Cuts the text to Size characters; an empty text clears the field.
    void SetAsString(const QString& Value) override;
    int GetAsInteger() override;
    double GetAsFloat() override;
    bool GetAsBoolean() override;
    void SetAsBoolean(bool Value) override;
    TDateTime GetAsDateTime() override;
    // A fixed-width text (ftFixedChar) rather than a variable one. Only a plain text switches
    // between the two; a wide or GUID text keeps its own type.
    bool GetFixedChar() const { return GetDataType() == ftFixedChar; }
    void SetFixedChar(bool Value);

protected:
    void SetVarValue(const Variant& Value) override { SetAsString(VarToStr(Value)); }
    int DefaultDisplayWidth() const override { return GetSize(); }
};

class TWideStringField : public TStringField {
    LT_DECLARE_CLASS(TWideStringField)
public:
    explicit TWideStringField(TComponent* AOwner);
};

// A GUID in its 38-character text form "{...}".
class TGuidField : public TStringField {
    LT_DECLARE_CLASS(TGuidField)
public:
    explicit TGuidField(TComponent* AOwner);
    bool SizeIsSettable() const override { return false; }
};

// Numbers: right-aligned, shown through DisplayFormat and edited through EditFormat when set.
class TNumericField : public TField {
    LT_DECLARE_CLASS(TNumericField)
public:
    explicit TNumericField(TComponent* AOwner);
    const QString& GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& Value);
    const QString& GetEditFormat() const { return FEditFormat; }
    void SetEditFormat(const QString& Value);

protected:
    // The format for the text wanted: EditFormat (or DisplayFormat) for editing.
    QString FormatFor(bool DisplayText) const;

private:
    QString FDisplayFormat;
    QString FEditFormat;
};

class TIntegerField : public TNumericField {
    LT_DECLARE_CLASS(TIntegerField)
public:
    explicit TIntegerField(TComponent* AOwner);
    // Both 0: the type's own range.
    int GetMinValue() const { return FMinValue; }
    void SetMinValue(int Value) { FMinValue = Value; }
    int GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(int Value) { FMaxValue = Value; }
    int GetAsInteger() override;
    void SetAsInteger(int Value) override;
    qint64 GetAsLargeInt() override { return GetAsInteger(); }
    void SetAsLargeInt(qint64 Value) override;
    double GetAsFloat() override { return GetAsInteger(); }
    void SetAsFloat(double Value) override;
    QString GetAsString() override;
    void SetAsString(const QString& Value) override;

protected:
    TIntegerField(TComponent* AOwner, TFieldType DataType, int TypeMin, int TypeMax);
    void SetVarValue(const Variant& Value) override;
    QString GetTextValue(bool DisplayText) override;

private:
    void CheckRange(qint64 Value) const;
    int FTypeMin;
    int FTypeMax;
    int FMinValue = 0;
    int FMaxValue = 0;
};

class TSmallintField : public TIntegerField {
    LT_DECLARE_CLASS(TSmallintField)
public:
    explicit TSmallintField(TComponent* AOwner);
};

class TWordField : public TIntegerField {
    LT_DECLARE_CLASS(TWordField)
public:
    explicit TWordField(TComponent* AOwner);
};

class TAutoIncField : public TIntegerField {
    LT_DECLARE_CLASS(TAutoIncField)
public:
    explicit TAutoIncField(TComponent* AOwner);
};

class TLargeintField : public TNumericField {
    LT_DECLARE_CLASS(TLargeintField)
public:
    explicit TLargeintField(TComponent* AOwner);
    qint64 GetAsLargeInt() override;
    void SetAsLargeInt(qint64 Value) override;
    int GetAsInteger() override;
    void SetAsInteger(int Value) override { SetAsLargeInt(Value); }
    double GetAsFloat() override { return double(GetAsLargeInt()); }
    QString GetAsString() override;
    void SetAsString(const QString& Value) override;

protected:
    void SetVarValue(const Variant& Value) override { SetAsLargeInt(Value.AsInt64()); }
    QString GetTextValue(bool DisplayText) override;
};

class TFloatField : public TNumericField {
    LT_DECLARE_CLASS(TFloatField)
public:
    explicit TFloatField(TComponent* AOwner);
    // Significant digits of the general text form.
    int GetPrecision() const { return FPrecision; }
    void SetPrecision(int Value);
    // Shows the value as money when there is no DisplayFormat.
    bool GetCurrency() const { return FCurrency; }
    void SetCurrency(bool Value);
    // Both 0: no range.
    double GetMinValue() const { return FMinValue; }
    void SetMinValue(double Value) { FMinValue = Value; }
    double GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(double Value) { FMaxValue = Value; }
    double GetAsFloat() override;
    void SetAsFloat(double Value) override;
    int GetAsInteger() override;
    void SetAsInteger(int Value) override { SetAsFloat(Value); }
    QString GetAsString() override;
    void SetAsString(const QString& Value) override;

protected:
    TFloatField(TComponent* AOwner, TFieldType DataType);
    void SetVarValue(const Variant& Value) override { SetAsFloat(Value.AsDouble()); }
    QString GetTextValue(bool DisplayText) override;

private:
    int FPrecision = 15;
    bool FCurrency = false;
    double FMinValue = 0;
    double FMaxValue = 0;
};

class TCurrencyField : public TFloatField {
    LT_DECLARE_CLASS(TCurrencyField)
public:
    explicit TCurrencyField(TComponent* AOwner);
};

// A fixed-point number kept as Currency (four decimals).
class TBCDField : public TNumericField {
    LT_DECLARE_CLASS(TBCDField)
public:
    explicit TBCDField(TComponent* AOwner);
    bool SizeIsSettable() const override { return true; }
    Currency GetAsCurrency() override;
    void SetAsCurrency(Currency Value) override;
    double GetAsFloat() override { return GetAsCurrency().ToDouble(); }
    void SetAsFloat(double Value) override { SetAsCurrency(Currency::FromDouble(Value)); }
    QString GetAsString() override;
    void SetAsString(const QString& Value) override;

protected:
    void SetVarValue(const Variant& Value) override { SetAsCurrency(Value.AsCurrency()); }
    QString GetTextValue(bool DisplayText) override;
};

class TBooleanField : public TField {
    LT_DECLARE_CLASS(TBooleanField)
public:
    explicit TBooleanField(TComponent* AOwner);
    // "True text;False text"; "True;False" by default.
    const QString& GetDisplayValues() const { return FDisplayValues; }
    void SetDisplayValues(const QString& Value);
    bool GetAsBoolean() override;
    void SetAsBoolean(bool Value) override;
    QString GetAsString() override;
    // Accepts the display texts (or a prefix of them), whatever their case.
    void SetAsString(const QString& Value) override;

protected:
    void SetVarValue(const Variant& Value) override { SetAsBoolean(Value.AsBoolean()); }
    int DefaultDisplayWidth() const override { return 5; }

private:
    QString FDisplayValues;
    QString FTrueText;
    QString FFalseText;
};

class TDateTimeField : public TField {
    LT_DECLARE_CLASS(TDateTimeField)
public:
    explicit TDateTimeField(TComponent* AOwner);
    const QString& GetDisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& Value);
    TDateTime GetAsDateTime() override;
    void SetAsDateTime(TDateTime Value) override;
    double GetAsFloat() override { return GetAsDateTime(); }
    void SetAsFloat(double Value) override { SetAsDateTime(Value); }
    QString GetAsString() override { return GetTextValue(false); }
    void SetAsString(const QString& Value) override;

protected:
    TDateTimeField(TComponent* AOwner, TFieldType DataType);
    void SetVarValue(const Variant& Value) override { SetAsDateTime(Value.AsDateTime()); }
    QString GetTextValue(bool DisplayText) override;
    int DefaultDisplayWidth() const override { return 18; }

private:
    QString FDisplayFormat;
};

class TDateField : public TDateTimeField {
    LT_DECLARE_CLASS(TDateField)
public:
    explicit TDateField(TComponent* AOwner);
};

class TTimeField : public TDateTimeField {
    LT_DECLARE_CLASS(TTimeField)
public:
    explicit TTimeField(TComponent* AOwner);
};

// Byte strings of at most Size bytes.
class TBinaryField : public TField {
    LT_DECLARE_CLASS(TBinaryField)
public:
    bool SizeIsSettable() const override { return true; }
    QString GetAsString() override { return QString::fromLatin1(GetAsBytes()); }
    void SetAsString(const QString& Value) override { SetAsBytes(Value.toLatin1()); }
    void SetAsBytes(const QByteArray& Value) override;

protected:
    TBinaryField(TComponent* AOwner, TFieldType DataType);
    void SetVarValue(const Variant& Value) override;
};

class TBytesField : public TBinaryField {
    LT_DECLARE_CLASS(TBytesField)
public:
    explicit TBytesField(TComponent* AOwner);
};

class TVarBytesField : public TBinaryField {
    LT_DECLARE_CLASS(TVarBytesField)
public:
    explicit TVarBytesField(TComponent* AOwner);
};

// A blob read and written through the dataset's blob streams.
class TBlobField : public TField {
    LT_DECLARE_CLASS(TBlobField)
public:
    explicit TBlobField(TComponent* AOwner);
    bool IsBlob() const override { return true; }
    bool SizeIsSettable() const override { return true; }
    QByteArray GetAsBytes() override;
    void SetAsBytes(const QByteArray& Value) override;
    QString GetAsString() override { return QString::fromLatin1(GetAsBytes()); }
    void SetAsString(const QString& Value) override { SetAsBytes(Value.toLatin1()); }
    Variant GetAsVariant() override;
    bool IsNull() override;
    void Clear() override { SetAsBytes(QByteArray()); }
    void SetBlobType(TFieldType Value);
    void LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream);
    // Set by a blob stream that wrote into the field's buffer.
    bool GetModified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

protected:
    TBlobField(TComponent* AOwner, TFieldType DataType);
    void SetVarValue(const Variant& Value) override;
    QString GetTextValue(bool DisplayText) override;
    // An abandoned blob write goes back through the dataset's CloseBlob.
    void FreeBuffers() override;

private:
    bool FModified = false;
};

// Text kept as UTF-8 bytes.
class TMemoField : public TBlobField {
    LT_DECLARE_CLASS(TMemoField)
public:
    explicit TMemoField(TComponent* AOwner);
    QString GetAsString() override { return QString::fromUtf8(GetAsBytes()); }
    void SetAsString(const QString& Value) override { SetAsBytes(Value.toUtf8()); }
    Variant GetAsVariant() override;

protected:
    QString GetTextValue(bool DisplayText) override;
};

class TGraphicField : public TBlobField {
    LT_DECLARE_CLASS(TGraphicField)
public:
    explicit TGraphicField(TComponent* AOwner);
};

// Any variant value as it is.
class TVariantField : public TField {
    LT_DECLARE_CLASS(TVariantField)
public:
    explicit TVariantField(TComponent* AOwner);
};

// A value computed over many records (a footer's sum); the dataset does not store it, code sets
// it.
class TAggregateField : public TField {
    LT_DECLARE_CLASS(TAggregateField)
public:
    explicit TAggregateField(TComponent* AOwner);
    const QString& GetExpression() const { return FExpression; }
    void SetExpression(const QString& Value) { FExpression = Value; }
    bool GetActive() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    Variant GetAsVariant() override { return FValue; }
    // The value lives in the field, not in a record buffer of the dataset.
    bool IsNull() override { return VarIsClear(FValue); }
    void SetAggregateValue(const Variant& Value) { FValue = Value; }
    // The field type of the value last set (ftUnknown while there is none), which decides how a
    // display format applies to it.
    TFieldType GetResultType() const;

private:
    QString FExpression;
    bool FActive = false;
    Variant FValue = Variant::Null();
};

// A new field of the class for Type owned by Owner; nullptr for types that have no field class.
TField* CreateFieldOfType(TFieldType Type, TComponent* Owner);
