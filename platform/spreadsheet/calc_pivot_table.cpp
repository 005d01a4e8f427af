// Pivot tables over the office's data pilot tables. The office lays a table out again after
// every change of a field, so ManualUpdate only asks for one more refresh when it is switched
// off. The office shows the source cells' own number formats in a table; a field's number format
// is kept with the field (the report sets it to the source's format anyway).
#include "platform/spreadsheet/detail/calc_pivot_table.h"

#include "platform/spreadsheet/detail/calc_reference.h"
#include "platform/spreadsheet/detail/uno_properties.h"
#include "platform/spreadsheet/message_texts.h"
#include "platform/spreadsheet/worksheet.h"

#include <QHash>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/sheet/DataPilotFieldOrientation.hpp>
#include <com/sun/star/sheet/GeneralFunction.hpp>
#include <com/sun/star/sheet/XDataPilotDescriptor.hpp>
#include <com/sun/star/sheet/XDataPilotField.hpp>
#include <com/sun/star/sheet/XDataPilotTable.hpp>
#include <com/sun/star/sheet/XDataPilotTables.hpp>
#include <com/sun/star/sheet/XDataPilotTablesSupplier.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>

namespace calc {

namespace {

using css::sheet::DataPilotFieldOrientation;
using css::sheet::GeneralFunction;
using FieldRef = Reference<css::uno::XInterface>;
using DescriptorRef = Reference<css::sheet::XDataPilotDescriptor>;

// Gives callers pivot tables, their fields and field settings on top of the office's data pilot
// objects. Control goes from a sheet's collection to a table and from there to a field, each
// wrapper made on request around a live office object, so most answers are read from the office at
// the time of the call. The two tables here translate between the callers' codes and the office's
// enumerations in both directions. Callers count from 1 and the office from 0, and the shift is
// made in these classes. All of them share the session and make their office calls inside its
// Guard.
constexpr std::pair<int, DataPilotFieldOrientation> Orientations[] = {
    {pfoHidden, css::sheet::DataPilotFieldOrientation_HIDDEN},
    {pfoRowField, css::sheet::DataPilotFieldOrientation_ROW},
    {pfoColumnField, css::sheet::DataPilotFieldOrientation_COLUMN},
    {pfoPageField, css::sheet::DataPilotFieldOrientation_PAGE},
    {pfoDataField, css::sheet::DataPilotFieldOrientation_DATA}};

// The consolidation functions in the order of a subtotals array (after its "automatic").
constexpr std::pair<int, GeneralFunction> Functions[] = {
    {cfSum, css::sheet::GeneralFunction_SUM},
    {cfCount, css::sheet::GeneralFunction_COUNT},
    {cfAverage, css::sheet::GeneralFunction_AVERAGE},
    {cfMax, css::sheet::GeneralFunction_MAX},
    {cfMin, css::sheet::GeneralFunction_MIN},
    {cfProduct, css::sheet::GeneralFunction_PRODUCT},
    {cfCountNums, css::sheet::GeneralFunction_COUNTNUMS},
    {cfStDev, css::sheet::GeneralFunction_STDEV},
    {cfStDevP, css::sheet::GeneralFunction_STDEVP},
    {cfVar, css::sheet::GeneralFunction_VAR},
    {cfVarP, css::sheet::GeneralFunction_VARP}};

// Finds the office's value for a caller's code by walking the table, whose length the compiler
// takes from the array. An unknown code throws with the given word in the message, as in "Unknown
// orientation 99.", instead of sending a wrong value to the office.
template <typename From, typename To, size_t N>
To Map(const std::pair<From, To> (&table)[N], From value, const char* what)
{
    for (const auto& [from, to] : table) {
        if (from == value)
            return to;
    }
    throw ESpreadsheetError(QStringLiteral("Unknown %1 %2.").arg(QLatin1String(what)).arg(value));
}

// The way back does not throw: a value the table lacks gives the code of the first entry. An
// automatic or missing function therefore reads as cfSum, and an unlisted orientation as
// pfoHidden, so the first row of each table has to stay a sensible fallback.
template <typename From, typename To, size_t N>
From MapBack(const std::pair<From, To> (&table)[N], To value)
{
    for (const auto& [from, to] : table) {
        if (to == value)
            return from;
    }
    return table[0].first;
}

// Works for anything the office can name, which is why the pivot table uses it for its own name
// too. It has no Guard of its own; the callers provide it.
QString FieldName(const FieldRef& field)
{
    return ToQString(Query<css::container::XNamed>(field)->getName());
}

// One field of a pivot table. Settings go straight to the office's field, except for the number
// format, which stays in this object. The first record cell comes from outside, because the
// office's field does not lead back to its source column.
class TCalcPivotField : public IPivotField {
public:
    TCalcPivotField(TCalcSessionPtr session, FieldRef field, Reference<css::table::XCell> first)
        : S(std::move(session)), FField(std::move(field)), FFirstCell(std::move(first))
    {
    }

    QString Name() override
    {
        return S->Guard([&] { return FieldName(FField); });
    }
    void SetName(const QString& name) override
    {
        S->Guard([&] { Query<css::container::XNamed>(FField)->setName(ToOUString(name)); });
    }
    int Orientation() override
    {
        return S->Guard([&] {
            return MapBack(Orientations,
                           GetProperty<DataPilotFieldOrientation>(FField, "Orientation"));
        });
    }
    void SetOrientation(int orientation) override
    {
        // The code is translated before the Guard is entered, so an unknown one fails without
        // touching the office. SetFunction does the same.
        const auto value = Map(Orientations, orientation, "orientation");
        S->Guard([&] { SetProperty(FField, "Orientation", css::uno::Any(value)); });
    }
    int Position() override
    {
        // The office counts positions from 0: its 0 is read as 1, and SetPosition(1) writes 0.
        return S->Guard([&] { return int(GetProperty<sal_Int32>(FField, "Position")) + 1; });
    }
    void SetPosition(int position) override
    {
        S->Guard([&] { SetProperty(FField, "Position", css::uno::Any(sal_Int32(position - 1))); });
    }
    int Function() override
    {
        return S->Guard(
            [&] { return MapBack(Functions, GetProperty<GeneralFunction>(FField, "Function")); });
    }
    void SetFunction(int function) override
    {
        const auto value = Map(Functions, function, "consolidation function");
        S->Guard([&] { SetProperty(FField, "Function", css::uno::Any(value)); });
    }
    Variant Subtotals() override
    {
        const auto set = S->Guard(
            [&] { return GetProperty<css::uno::Sequence<GeneralFunction>>(FField, "Subtotals"); });
        // The array has twelve elements: the first for "automatic", which is always given as
        // false, then one for each entry of Functions. Entry i lands in element i + 2, so a field
        // with sum and maximum has elements 2 and 5 true.
        Variant result = VarArrayCreate(1, 12);
        result.SetElement(1, false);
        // The 11 here and in SetSubtotals is the length of Functions; a function added to that
        // table needs both loops and the array size changed.
        for (int i = 0; i < 11; ++i)
            result.SetElement(i + 2,
                              std::find(set.begin(), set.end(), Functions[i].second) != set.end());
        return result;
    }
    void SetSubtotals(const Variant& subtotals) override
    {
        std::vector<GeneralFunction> set;
        for (int i = 0; i < 11; ++i) {
            // Counting from the array's own lower bound accepts arrays that start at 0 as well as
            // at 1: the sum is read from element 1 or 2. The "automatic" element is passed over,
            // and twelve elements are expected.
            if (subtotals.Element(subtotals.LowBound() + i + 1).AsBoolean())
                set.push_back(Functions[i].second);
        }
        S->Guard([&] {
            // The sequence copies the values, so the local vector may go afterwards. With no
            // element true it is empty, which leaves the field without subtotals.
            SetProperty(FField, "Subtotals",
                        css::uno::Any(css::uno::Sequence<GeneralFunction>(set.data(),
                                                                          sal_Int32(set.size()))));
        });
    }
    QString NumberFormat() override { return FNumberFormat; }
    void SetNumberFormat(const QString& format) override { FNumberFormat = format; }
    int DataType() override
    {
        return S->Guard([&] {
            // The first record alone decides. Text gives pdtText; a number, an empty cell, a
            // formula or no cell at all gives pdtNumber.
            return FFirstCell.is() && FFirstCell->getType() == css::table::CellContentType_TEXT
                       ? int(pdtText)
                       : int(pdtNumber);
        });
    }
    int PivotItemsCount() override
    {
        return S->Guard([&] {
            return int(Query<css::sheet::XDataPilotField>(FField)->getItems()->getCount());
        });
    }

private:
    TCalcSessionPtr S;
    FieldRef FField;
    // The source column's first record, which tells the kind of its values.
    Reference<css::table::XCell> FFirstCell;
    // Empty until it is set, and never passed to the office.
    QString FNumberFormat;
};

// One pivot table along with the sheet its source lies on. The sheet is kept because the office
// describes the source only by numbers, and a field needs the cell itself.
class TCalcPivotTable : public IPivotTable {
public:
    TCalcPivotTable(TCalcSessionPtr session, Reference<css::sheet::XDataPilotTable> table,
                    Reference<css::sheet::XSpreadsheet> sourceSheet)
        : S(std::move(session)), FTable(std::move(table)), FSourceSheet(std::move(sourceSheet))
    {
    }

    QString Name() override
    {
        return S->Guard([&] { return FieldName(FTable); });
    }
    bool RowGrand() override
    {
        return S->Guard([&] { return GetProperty<bool>(FTable, "RowGrand"); });
    }
    bool ColumnGrand() override
    {
        return S->Guard([&] { return GetProperty<bool>(FTable, "ColumnGrand"); });
    }
    bool ManualUpdate() override { return FManualUpdate; }
    void SetManualUpdate(bool value) override
    {
        // Only the change from on to off refreshes; switching off twice costs nothing. The flag is
        // stored after the refresh, so if that throws it stays on and the next switch-off tries
        // again.
        if (FManualUpdate && !value)
            S->Guard([&] { FTable->refresh(); });
        FManualUpdate = value;
    }
    IPivotFieldPtr PivotFields(const QString& name) override
    {
        return S->Guard([&] {
            const auto fields = Descriptor()->getDataPilotFields();
            // The index matters as much as the name: the fields come in the order of the source
            // columns, and Field uses i to find the column's first record. Names are compared
            // without case, and the first match wins.
            for (sal_Int32 i = 0; i < fields->getCount(); ++i) {
                const auto field = fields->getByIndex(i).get<FieldRef>();
                if (FieldName(field).compare(name, Qt::CaseInsensitive) == 0)
                    return Field(field, i);
            }
            throw ESpreadsheetError(QStringLiteral("The pivot table has no field '%1'.").arg(name));
        });
    }
    IPivotFieldPtr RowFields(int index) override
    {
        // The office's list is fetched in a Guard of its own and then handed to Nth, which enters
        // another to read from it. ColumnFields works likewise.
        return Nth(S->Guard([&] { return Descriptor()->getRowFields(); }), index);
    }
    IPivotFieldPtr ColumnFields(int index) override
    {
        return Nth(S->Guard([&] { return Descriptor()->getColumnFields(); }), index);
    }
    int RowFieldsCount() override
    {
        return S->Guard([&] { return int(Descriptor()->getRowFields()->getCount()); });
    }
    int ColumnFieldsCount() override
    {
        return S->Guard([&] { return int(Descriptor()->getColumnFields()->getCount()); });
    }

private:
    DescriptorRef Descriptor() const { return Query<css::sheet::XDataPilotDescriptor>(FTable); }
    // A field with the first record cell of its source column (none for the "Data" field).
    IPivotFieldPtr Field(const FieldRef& field, sal_Int32 column)
    {
        const auto source = Descriptor()->getSourceRange();
        Reference<css::table::XCell> first;
        // A source from column 2 to 5 is four wide, so fields 0 to 3 get a cell and a field at 4,
        // the "Data" field, gets none. StartRow holds the headings, hence the first record one row
        // below.
        if (column < source.EndColumn - source.StartColumn + 1)
            first =
                FSourceSheet->getCellByPosition(source.StartColumn + column, source.StartRow + 1);
        return std::make_shared<TCalcPivotField>(S, field, first);
    }
    IPivotFieldPtr Nth(const Reference<css::container::XIndexAccess>& fields, int index)
    {
        return S->Guard([&]() -> IPivotFieldPtr {
            // An index past the end or below 1 throws; with two row fields only 1 and 2 are
            // accepted.
            if (index < 1 || index > fields->getCount())
                throw ESpreadsheetError(QStringLiteral("There is no field %1.").arg(index));
            // The place among the row or column fields says nothing about the source column: the
            // first row field may come from the fourth column. Going back through the name finds
            // the field in the full list, where its index is that of the column. This enters the
            // Guard again from inside, so nested use has to keep working.
            return PivotFields(FieldName(fields->getByIndex(index - 1).get<FieldRef>()));
        });
    }

    TCalcSessionPtr S;
    Reference<css::sheet::XDataPilotTable> FTable;
    Reference<css::sheet::XSpreadsheet> FSourceSheet;
    bool FManualUpdate = false;
};

// The pivot tables of one sheet. The document is kept beside the sheet because a table's source
// may lie on another sheet, which has to be looked up there.
class TCalcPivotTables : public IPivotTables {
public:
    TCalcPivotTables(TCalcSessionPtr session, TDocumentPtr document,
                     Reference<css::table::XCellRange> sheet)
        : S(std::move(session)), FDocument(std::move(document)), FSheet(std::move(sheet))
    {
    }

    int Count() override
    {
        return S->Guard([&] { return int(Index()->getCount()); });
    }
    IPivotTablePtr Item(int index) override
    {
        return S->Guard([&] {
            if (index < 1 || index > int(Index()->getCount()))
                throw ESpreadsheetError(QStringLiteral("There is no pivot table %1.").arg(index));
            return Table(Index()->getByIndex(index - 1));
        });
    }
    IPivotTablePtr Item(const QString& name) override
    {
        return S->Guard([&] {
            const auto names = Query<css::container::XNameAccess>(Tables());
            for (const auto& candidate : names->getElementNames()) {
                // The match ignores case, but the office is then asked with its own spelling,
                // since the caller's may differ.
                if (ToQString(candidate).compare(name, Qt::CaseInsensitive) == 0)
                    return Table(names->getByName(candidate));
            }
            throw ESpreadsheetError(
                QStringLiteral("There is no pivot table named '%1'.").arg(name));
        });
    }
    IPivotTablePtr Add(const ISheetRangePtr& source, const QString& destinationR1C1,
                       const QString& name, bool rowGrand, bool columnGrand, bool saveData) override
    {
        (void)saveData; // the office keeps no cache apart from the source
        const auto destination = ParseR1C1Reference(destinationR1C1);
        const TCellArea sheetArea = AreaOf(FSheet);
        // The destination has to parse and to name this very sheet, because the table is inserted
        // into this sheet's collection. Without the test a reference to another sheet would
        // quietly land here.
        if (!destination || destination->Sheet.compare(sheetArea.Sheet, Qt::CaseInsensitive) != 0)
            throw ESpreadsheetError(QStringLiteral("'%1' is no cell of the sheet '%2'.")
                                        .arg(destinationR1C1, sheetArea.Sheet));
        // The source is looked up by its sheet's name in this document, so it has to lie on one of
        // its sheets; an unknown name throws before anything is created.
        const int sourceSheet = SheetIndexNamed(source->Worksheet()->Name());
        css::table::CellRangeAddress block;
        block.Sheet = sal_Int16(sourceSheet);
        // The block counts from 0 and includes its last row and column. B2:E11 starts at column 2,
        // row 2 with 4 columns and 10 rows, which gives columns 1 to 4 and rows 1 to 10.
        block.StartColumn = source->Column() - 1;
        block.StartRow = source->Row() - 1;
        block.EndColumn = block.StartColumn + source->ColumnsCount() - 1;
        block.EndRow = block.StartRow + source->RowsCount() - 1;
        return S->Guard([&] {
            const auto tables = Tables();
            const auto descriptor = tables->createDataPilotDescriptor();
            // The descriptor is only a draft until it is inserted, so the source and both totals
            // are set first and the table is laid out with them from the start.
            descriptor->setSourceRange(block);
            SetProperty(descriptor, "RowGrand", css::uno::Any(rowGrand));
            SetProperty(descriptor, "ColumnGrand", css::uno::Any(columnGrand));
            css::table::CellAddress at;
            at.Sheet = sal_Int16(SheetIndex(FSheet));
            // The parsed reference counts from 1 and the cell address from 0: row 3, column 1
            // becomes row 2, column 0.
            at.Column = destination->Left - 1;
            at.Row = destination->Top - 1;
            tables->insertNewByName(ToOUString(name), at, descriptor);
            // Inserting returns nothing, so the new table is fetched by the name it was just
            // given.
            return Table(Query<css::container::XNameAccess>(tables)->getByName(ToOUString(name)));
        });
    }

private:
    // Asked of the sheet on each call, so tables added or removed in the meantime are taken into
    // account.
    Reference<css::sheet::XDataPilotTables> Tables() const
    {
        return Query<css::sheet::XDataPilotTablesSupplier>(FSheet)->getDataPilotTables();
    }
    Reference<css::container::XIndexAccess> Index() const
    {
        return Query<css::container::XIndexAccess>(Tables());
    }
    IPivotTablePtr Table(const css::uno::Any& table)
    {
        const auto pilot = table.get<Reference<css::sheet::XDataPilotTable>>();
        // The source is read from the table itself rather than passed in, so tables that were
        // already in the document are wrapped in the same way as those made by Add.
        const auto source = Query<css::sheet::XDataPilotDescriptor>(pilot)->getSourceRange();
        const auto sheets = Query<css::container::XIndexAccess>(FDocument->Doc->getSheets());
        return std::make_shared<TCalcPivotTable>(
            S, pilot, sheets->getByIndex(source.Sheet).get<Reference<css::sheet::XSpreadsheet>>());
    }
    int SheetIndexNamed(const QString& name)
    {
        return S->Guard([&] {
            const auto names = FDocument->Doc->getSheets()->getElementNames();
            for (sal_Int32 i = 0; i < names.getLength(); ++i) {
                // The comparison is exact, unlike the one for table names, as the name comes from
                // the sheet itself. The result counts from 0 and goes into the block unchanged.
                if (ToQString(names[i]) == name)
                    return int(i);
            }
            throw ESpreadsheetError(QString::fromUtf8(SNoSheet).arg(name));
        });
    }

    TCalcSessionPtr S;
    TDocumentPtr FDocument;
    Reference<css::table::XCellRange> FSheet;
};

} // namespace

// The entry point for the sheet's side of the program. The result shares ownership of the session
// and the document, so both live at least as long as the collection; the tables and fields it
// hands out hold the session themselves.
IPivotTablesPtr MakePivotTables(const TCalcSessionPtr& session, const TDocumentPtr& document,
                                const Reference<css::table::XCellRange>& sheet)
{
    return std::make_shared<TCalcPivotTables>(session, document, sheet);
}

} // namespace calc
