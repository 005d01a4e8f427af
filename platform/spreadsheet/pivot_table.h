#pragma once
// Pivot tables of a worksheet: a summary of a block of records (its first row the captions) laid
// out at a destination cell, with row, column and page fields and data fields that consolidate.
#include "platform/spreadsheet/sheet_range.h"

#include <QString>
#include <QStringList>
#include <memory>

class IPivotField;
class IPivotTable;
class IPivotTables;
using IPivotFieldPtr = std::shared_ptr<IPivotField>;
using IPivotTablePtr = std::shared_ptr<IPivotTable>;
using IPivotTablesPtr = std::shared_ptr<IPivotTables>;

// Where a field takes part in the table.
enum TPivotFieldOrientation : int {
    pfoHidden = 0,
    pfoRowField = 1,
    pfoColumnField = 2,
    pfoPageField = 3,
    pfoDataField = 4
};
// The kind of a field's values.
enum TPivotFieldDataType : int { pdtDate = 2, pdtNumber = -4145, pdtText = -4158 };

class IPivotField {
public:
    virtual ~IPivotField() = default;

    // The caption the field shows (a data field's may differ from its source column's).
    virtual QString Name() = 0;
    virtual void SetName(const QString& name) = 0;
    // A TPivotFieldOrientation value.
    virtual int Orientation() = 0;
    virtual void SetOrientation(int orientation) = 0;
    // 1-based among the fields of its orientation.
    virtual int Position() = 0;
    virtual void SetPosition(int position) = 0;
    // A TConsolidationFunction value (sheet_range.h), for a data field.
    virtual int Function() = 0;
    virtual void SetFunction(int function) = 0;
    // The subtotals of a row, column or page field: a one-dimensional array (bounds 1 to 12) of
    // Booleans in the order automatic, sum, count, average, max, min, product, count nums,
    // stdev, stdevp, var, varp.
    virtual Variant Subtotals() = 0;
    virtual void SetSubtotals(const Variant& subtotals) = 0;
    virtual QString NumberFormat() = 0;
    virtual void SetNumberFormat(const QString& format) = 0;
    // A TPivotFieldDataType value: the kind of the field's source values.
    virtual int DataType() = 0;
    // The number of distinct items of the field.
    virtual int PivotItemsCount() = 0;
};

class IPivotTable {
public:
    virtual ~IPivotTable() = default;

    virtual QString Name() = 0;
    virtual bool RowGrand() = 0;
    virtual bool ColumnGrand() = 0;
    // While on, changes of the layout are collected and the table is laid out again when it is
    // switched off.
    virtual bool ManualUpdate() = 0;
    virtual void SetManualUpdate(bool value) = 0;
    // Puts the fields named by their captions into the rows, columns and pages, each after
    // those already there, in the order given.
    virtual void AddFields(const QStringList& rowFields, const QStringList& columnFields,
                           const QStringList& pageFields);
    // By caption, without regard to case; ESpreadsheetError when the table has none.
    virtual IPivotFieldPtr PivotFields(const QString& name) = 0;
    // 1-based in their order; ESpreadsheetError when out of range.
    virtual IPivotFieldPtr RowFields(int index) = 0;
    virtual IPivotFieldPtr ColumnFields(int index) = 0;
    virtual int RowFieldsCount() = 0;
    virtual int ColumnFieldsCount() = 0;
};

class IPivotTables {
public:
    virtual ~IPivotTables() = default;
    virtual int Count() = 0;
    // 1-based; ESpreadsheetError when out of range.
    virtual IPivotTablePtr Item(int index) = 0;
    // By name, without regard to case; ESpreadsheetError when there is none.
    virtual IPivotTablePtr Item(const QString& name) = 0;
    // A new table over the records of Source (its first row the captions) whose top left cell
    // is Destination, an R1C1 reference with its sheet ("'Summary'!R5C2:R5C2"), a cell of this
    // collection's sheet. Without fields it shows nothing yet.
    virtual IPivotTablePtr Add(const ISheetRangePtr& source, const QString& destinationR1C1,
                               const QString& name, bool rowGrand, bool columnGrand,
                               bool saveData) = 0;
};
