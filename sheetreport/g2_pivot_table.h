#pragma once
// Tg2PivotTable: a pivot table a data source's PIVOT range option asks for, built over the
// source's transferred records; Tg2PivotTables: the pivot tables of one data source.
#include "platform/rtl/collection.h"
#include "platform/spreadsheet/pivot_table.h"
#include "platform/spreadsheet/worksheet.h"

#include <QString>
#include <QStringList>

class Tg2DataSource;
class TxlReportG2;

class Tg2PivotTable : public TCollectionItem {
    LT_DECLARE_CLASS(Tg2PivotTable)
public:
    explicit Tg2PivotTable(TCollection* Collection);

    TxlReportG2* Report() const { return FReport; }
    Tg2DataSource* DataSource() const { return FDataSource; }
    bool DataToRows() const { return FDataToRows; }
    // The destination as sheet name, "!" and cell reference, upper case.
    QString Dst() const { return FDst; }
    // The destination reference handed to the pivot-table wizard.
    QString Address() const { return FAddress; }
    QString Name() const { return FName; }
    bool RowGrand() const { return FRowGrand; }
    bool ColumnGrand() const { return FColumnGrand; }
    bool HasAutoFormat() const { return FHasAutoFormat; }
    bool NotSaveData() const { return FNotSaveData; }
    // The PIVOT token's text after its first "\".
    QString OptionText() const { return FOptionText; }
    QString DstSheetName() const { return FDstSheetName; }
    // The table made by the last build, held while it runs.
    const IPivotTablePtr& PivotTable() const { return FPivotTable; }

    // Reads the "\"-separated parts of a PIVOT token (the word PIVOT first).
    virtual void ParsePivotOptions(const QString& Token);
    // CreatePivot and LayoutPivotFields; the references are released in any case.
    virtual void Build();
    virtual void CreatePivot();
    virtual void LayoutPivotFields();
    virtual void Release();

private:
    // The limits of the items a table may show in its rows and in its columns.
    static constexpr double MaxRowItems = 2147483647;
    static constexpr double MaxColumnItems = 32767;

    static QStringList Captions(const Variant& Array);
    // Eg2ReportError when the row or column fields would show more items than a table can.
    void CheckItemLimits();
    void LayoutDirectly();

    TxlReportG2* FReport = nullptr;
    Tg2DataSource* FDataSource = nullptr;
    bool FDataToRows = false;
    QString FDst;
    QString FAddress;
    QString FName;
    bool FRowGrand = false;
    bool FColumnGrand = false;
    bool FHasAutoFormat = false;
    bool FNotSaveData = false;
    QString FOptionText;
    QString FDstSheetName;
    IWorksheetPtr FSourceSheet;
    ISheetRangePtr FSourceBlock;
    IWorksheetPtr FDstSheet;
    IPivotTablePtr FPivotTable;
};

class Tg2PivotTables : public TCollection {
    LT_DECLARE_CLASS(Tg2PivotTables)
public:
    explicit Tg2PivotTables(Tg2DataSource* DataSource);

    Tg2DataSource* DataSource() const { return FDataSource; }
    TxlReportG2* Report() const;
    Tg2PivotTable* Items(int Index) const;
    // A new table that knows the source and the report.
    Tg2PivotTable* Add();
    // Builds every table in order, one progress step for all; nothing without the source's range.
    virtual void BuildAll();

private:
    Tg2DataSource* FDataSource;
};
