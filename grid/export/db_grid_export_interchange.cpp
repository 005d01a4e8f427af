/*
 * Turns the exported records into a stream of tagged binary cells. EmitPrefix writes the header
 * and resolves each export column once into FColumns; EmitRecord walks that list alone, so the
 * prefix has to come before the first record. PutCell then either reads the value once through
 * PutValueCell or goes through the field's accessors.
 */
#include "grid/export/db_grid_export_interchange.h"

#include "grid/columns/column.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/field_kinds.h"

#include <QtEndian>
#include <cstring>

namespace {

// ftLargeint travels as text because the integer payload holds 32 bits only. Text and binary share
// one layout and differ in the tag alone.
TInterchangeTag InterchangeTagOf(TFieldType Type)
{
    switch (Type) {
    case ftString:
    case ftFixedChar:
    case ftBoolean:
    case ftMemo:
    case ftLargeint:
    case ftOraClob:
    case ftGuid:
        return itText;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return itInteger;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
        return itFloat;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftWideString:
    case ftOraBlob:
        return itBinary;
    default:
        return itNoValue;
    }
}

// The common field classes, whose accessors answer their value converted (a subclass may answer
// otherwise).
bool ReadsInterchangeValueOnce(TField* Field, TInterchangeTag Tag)
{
    // The exact class is compared, so a subclass with accessors of its own fails the test and goes
    // through those accessors in PutCell.
    const TClass* type = Field->ClassType();
    return (Tag == itInteger && type == TIntegerField::StaticClass()) ||
           (Tag == itFloat && type == TFloatField::StaticClass()) ||
           (Tag == itText && type == TStringField::StaticClass());
}

} // namespace

TField* InterchangeValueField(TColumnEh* Column)
{
    TField* field = Column ? Column->GetField() : nullptr;
    if (field && field->GetFieldKind() == fkLookup)
        return field->GetDataSet()->FindField(field->GetKeyFields());
    return field;
}

void TDBGridEhExportAsVCLDBIF::EmitPrefix()
{
    // The terminating zero stays out: 7 characters, the version byte and the 4-byte count make the
    // 12 of InterchangeHeaderSize.
    Put(QByteArrayView(InterchangeSignature, sizeof InterchangeSignature - 1));
    Put(char(1));
    PutInt32(int32_t(ExportColumns.Count()));
    FColumns.clear();
    for (int i = 0; i < ExportColumns.Count(); ++i) {
        TColumnEh* column = ExportColumns.Items(i);
        Put(char(column->GetVisible() ? 1 : 0));
        Put('\0');
        // The walk changes neither the columns' fields nor their types.
        TField* field = InterchangeValueField(column);
        const TInterchangeTag tag = field ? InterchangeTagOf(field->GetDataType()) : itNoValue;
        // A column without a field gets an entry too, so each record keeps the N cells the header
        // announced.
        FColumns.push_back({field, tag, field && ReadsInterchangeValueOnce(field, tag)});
    }
}

void TDBGridEhExportAsVCLDBIF::EmitSuffix()
{
    Put(char(itEnd));
}

void TDBGridEhExportAsVCLDBIF::EmitRecord(const TColumnsEhList& Columns)
{
    (void)Columns;
    for (const TInterchangeColumn& column : FColumns)
        PutCell(column);
}

void TDBGridEhExportAsVCLDBIF::PutCell(const TInterchangeColumn& Column)
{
    TField* field = Column.Field;
    if (!field)
        return Put(char(itNoValue));
    if (Column.ReadsValueOnce)
        return PutValueCell(field, Column.Tag);
    if (field->IsNull())
        return Put(char(itNull));
    const TInterchangeTag tag = Column.Tag;
    switch (tag) {
    case itInteger:
        Put(char(tag));
        return PutInt32(field->GetAsInteger());
    case itFloat:
        Put(char(tag));
        return PutDouble(field->GetAsFloat());
    case itText:
    case itBinary:
        return PutText(tag, field->GetAsString());
    default:
        return Put(char(itNoValue));
    }
}

void TDBGridEhExportAsVCLDBIF::PutValueCell(TField* Field, TInterchangeTag Tag)
{
    // The value is read where the dataset keeps it: no copy of it for every cell.
    Variant scratch;
    // scratch outlives the pointer, which may refer to it.
    const Variant* value = Field->PeekData(scratch);
    if (!value)
        return Put(char(itNull));
    // A string's text is written from the value itself, without a copy of it.
    if (Tag == itText && value->VarType() == varString)
        return PutText(Tag, value->StringValue());
    if (Tag == itText)
        return PutText(Tag, value->AsString());
    Put(char(Tag));
    // Only the integer and float tags are left here, as ReadsInterchangeValueOnce admits no others
    // besides text.
    if (Tag == itInteger)
        return PutInt32(value->AsInteger());
    PutDouble(value->AsDouble());
}

void TDBGridEhExportAsVCLDBIF::PutInt32(int32_t Value)
{
    // 258 goes out as the bytes 02 01 00 00.
    char bytes[4];
    qToLittleEndian(Value, bytes);
    Put(QByteArrayView(bytes, 4));
}

void TDBGridEhExportAsVCLDBIF::PutDouble(double Value)
{
    uint64_t bits = 0;
    // The bits are taken over unchanged so that the byte order can be set on an integer.
    std::memcpy(&bits, &Value, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    Put(QByteArrayView(bytes, 8));
}

void TDBGridEhExportAsVCLDBIF::PutText(TInterchangeTag Tag, const QString& Text)
{
    Put(char(Tag));
    // The text is converted straight into the output; its length goes in front afterwards.
    PutInt32(0);
    const qsizetype from = PutUtf8(Text);
    // The length counts bytes, not characters, and lands in the four bytes reserved just before
    // the text: "Ж" as itText gives 05, 02 00 00 00, D0 96.
    qToLittleEndian(int32_t(OutputFrom(from).size()), OutputData(from - 4));
}
