/*
 * Keeps the layout of pivot tables on a fake sheet: the source, the destination, the grand total
 * flags and the fields with their orientation and position. TFakeTables adds and finds tables,
 * TFakeTable finds the fields of one table, and TFakeField reads and changes a single field. These
 * objects hold no layout of their own; they share the TFakePivotTableData that the sheet stores,
 * so a change made through one handle is seen through the others. Add reads the source cells once
 * to build the fields, and no totals are computed.
 */
#include "platform/spreadsheet/fake/fake_pivot_table.h"

#include "platform/spreadsheet/fake/fake_spreadsheet.h"
#include "platform/spreadsheet/spreadsheet_errors.h"

#include <QSet>

namespace {

using TTablePtr = std::shared_ptr<TFakePivotTableData>;

// A handle to one field, held as the shared table and an index into its Fields. It therefore keeps
// the table's data alive, and it relies on the fields keeping their order.
class TFakeField : public IPivotField {
public:
    TFakeField(TTablePtr table, int index) : FTable(std::move(table)), FIndex(index) {}

    QString Name() override { return Field().Name; }
    void SetName(const QString& name) override { Field().Name = name; }
    int Orientation() override { return Field().Orientation; }
    void SetOrientation(int orientation) override
    {
        // The orientation is set before counting, so the field counts itself and lands last: with
        // two row fields present, a third one gets position 3.
        Field().Orientation = orientation;
        Field().Position = Count(orientation);
    }
    int Position() override { return Field().Position; }
    void SetPosition(int position) override { Field().Position = position; }
    int Function() override { return Field().Function; }
    void SetFunction(int function) override { Field().Function = function; }
    Variant Subtotals() override { return Field().Subtotals; }
    void SetSubtotals(const Variant& subtotals) override
    {
        // Checked before the assignment, so the refused call leaves the earlier subtotals in
        // place.
        if (Field().Orientation == pfoDataField)
            throw ESpreadsheetError(QStringLiteral("A data field has no subtotals."));
        Field().Subtotals = subtotals;
    }
    QString NumberFormat() override { return Field().NumberFormat; }
    void SetNumberFormat(const QString& format) override { Field().NumberFormat = format; }
    int DataType() override { return Field().DataType; }
    int PivotItemsCount() override { return Field().Items; }

private:
    TFakePivotField& Field() { return FTable->Fields[size_t(FIndex)]; }
    int Count(int orientation) const
    {
        int n = 0;
        for (const auto& field : FTable->Fields)
            n += field.Orientation == orientation ? 1 : 0;
        return n;
    }

    TTablePtr FTable;
    int FIndex;
};

class TFakeTable : public IPivotTable {
public:
    explicit TFakeTable(TTablePtr table) : FTable(std::move(table)) {}

    QString Name() override { return FTable->Name; }
    bool RowGrand() override { return FTable->RowGrand; }
    bool ColumnGrand() override { return FTable->ColumnGrand; }
    bool ManualUpdate() override { return FTable->ManualUpdate; }
    void SetManualUpdate(bool value) override { FTable->ManualUpdate = value; }
    IPivotFieldPtr PivotFields(const QString& name) override
    {
        return std::make_shared<TFakeField>(FTable, IndexOf(name));
    }
    IPivotFieldPtr RowFields(int index) override { return Nth(pfoRowField, index); }
    IPivotFieldPtr ColumnFields(int index) override { return Nth(pfoColumnField, index); }
    int RowFieldsCount() override { return Count(pfoRowField); }
    int ColumnFieldsCount() override { return Count(pfoColumnField); }

private:
    int IndexOf(const QString& name) const
    {
        // The search goes by Caption, the source header, and not by Name; a field renamed with
        // SetName is still found under its header. Of two equal headers the first column wins.
        for (size_t i = 0; i < FTable->Fields.size(); ++i) {
            if (FTable->Fields[i].Caption.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        }
        throw ESpreadsheetError(QStringLiteral("The pivot table has no field '%1'.").arg(name));
    }
    int Count(int orientation) const
    {
        int n = 0;
        for (const auto& field : FTable->Fields)
            n += field.Orientation == orientation ? 1 : 0;
        return n;
    }
    IPivotFieldPtr Nth(int orientation, int index)
    {
        for (size_t i = 0; i < FTable->Fields.size(); ++i) {
            const auto& field = FTable->Fields[i];
            // The index is the 1-based position within the orientation, not an index into Fields;
            // a position that no field of that orientation holds raises the error below.
            if (field.Orientation == orientation && field.Position == index)
                return std::make_shared<TFakeField>(FTable, int(i));
        }
        throw ESpreadsheetError(
            QStringLiteral("The pivot table has no field %1 there.").arg(index));
    }

    TTablePtr FTable;
};

int DataTypeOf(const Variant& value)
{
    // Whatever is neither a date nor a text counts as a number, an empty value included.
    switch (value.VarType()) {
    case varDate:
        return pdtDate;
    case varString:
        return pdtText;
    default:
        return pdtNumber;
    }
}

// The fields of a source block: one per column, named by its first row, and Data.
std::vector<TFakePivotField> SourceFields(ISheetRange& source)
{
    // Cells are addressed relative to the source block, so row 1 is its header wherever the block
    // stands on the sheet.
    std::vector<TFakePivotField> fields;
    for (int column = 1; column <= source.ColumnsCount(); ++column) {
        TFakePivotField field;
        field.Caption = source.Cells(1, column)->Value().AsString();
        field.Name = field.Caption;
        QSet<QString> items;
        for (int row = 2; row <= source.RowsCount(); ++row) {
            const Variant value = source.Cells(row, column)->Value();
            // Distinct values are told apart by their text; an empty cell adds its own text as one
            // more item.
            items.insert(value.AsString());
            // The first record alone decides the type: a column with a date in row 2 and texts
            // below it is a date column.
            if (row == 2)
                field.DataType = DataTypeOf(value);
        }
        field.Items = int(items.size());
        fields.push_back(field);
    }
    // The field that places the data fields' captions in the rows or the columns.
    TFakePivotField data;
    // Appended after the source columns, so a source of three columns gives four fields with this
    // one at index 3. It keeps the default type and an item count of 0.
    data.Caption = data.Name = QStringLiteral("Data");
    fields.push_back(data);
    return fields;
}

class TFakeTables : public IPivotTables {
public:
    explicit TFakeTables(std::shared_ptr<TFakeSheet> sheet) : FSheet(std::move(sheet)) {}

    int Count() override { return int(FSheet->PivotTables.size()); }
    IPivotTablePtr Item(int index) override
    {
        if (index < 1 || index > Count())
            throw ESpreadsheetError(QStringLiteral("There is no pivot table %1.").arg(index));
        return std::make_shared<TFakeTable>(FSheet->PivotTables[size_t(index - 1)]);
    }
    IPivotTablePtr Item(const QString& name) override
    {
        for (const auto& table : FSheet->PivotTables) {
            if (table->Name.compare(name, Qt::CaseInsensitive) == 0)
                return std::make_shared<TFakeTable>(table);
        }
        throw ESpreadsheetError(QStringLiteral("There is no pivot table named '%1'.").arg(name));
    }
    IPivotTablePtr Add(const ISheetRangePtr& source, const QString& destinationR1C1,
                       const QString& name, bool rowGrand, bool columnGrand, bool saveData) override
    {
        // The destination has to parse and to name this sheet, in any case of letters; a reference
        // to another sheet is refused even if that sheet exists.
        const auto destination = ParseR1C1Reference(destinationR1C1);
        if (!destination || destination->Sheet.compare(FSheet->Name, Qt::CaseInsensitive) != 0)
            throw ESpreadsheetError(QStringLiteral("'%1' is no cell of the sheet '%2'.")
                                        .arg(destinationR1C1, FSheet->Name));
        if (source->RowsCount() < 2)
            throw ESpreadsheetError(QStringLiteral("A pivot table needs captions and records."));
        auto table = std::make_shared<TFakePivotTableData>();
        table->Name = name;
        // The bounds are inclusive sheet coordinates: a source starting in row 2 with 5 rows ends
        // in row 6, as 2 + 5 - 1.
        table->Source = {source->Worksheet()->Name(), source->Row(), source->Column(),
                         source->Row() + source->RowsCount() - 1,
                         source->Column() + source->ColumnsCount() - 1};
        table->Destination = *destination;
        table->RowGrand = rowGrand;
        table->ColumnGrand = columnGrand;
        table->SaveData = saveData;
        // Read here and not again, so later changes to the source cells do not alter the fields.
        // When the source is one of the fake's own ranges, these reads also appear in its call
        // log.
        table->Fields = SourceFields(*source);
        // The sheet and the returned handle share this data, so fields laid out through the handle
        // are found again through Item.
        FSheet->PivotTables.push_back(table);
        return std::make_shared<TFakeTable>(table);
    }

private:
    std::shared_ptr<TFakeSheet> FSheet;
};

} // namespace

// The sheet is shared with the caller, so tables added here stay with it after the returned object
// is gone.
IPivotTablesPtr MakeFakePivotTables(std::shared_ptr<TFakeSheet> sheet)
{
    return std::make_shared<TFakeTables>(std::move(sheet));
}
