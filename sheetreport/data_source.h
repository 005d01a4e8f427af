#pragma once
// Tg2DataSource: one data source of a report. It binds a dataset, or without one its
// OnGetDataInfo and OnGetFieldValue handlers, to a named range of the template (one copy of the
// range's template rows per record) or, without a range, to one row of named values on the
// report's hidden sheet. Build runs its stages with ten progress steps.
#include "platform/rtl/collection.h"
#include "platform/rtl/set.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/type_info.h"
#include "platform/rtl/variant.h"
#include "platform/spreadsheet/sheet_range.h"
#include "sheetreport/g2_fields.h"
#include "sheetreport/xl_report.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TDataSet;
class Tg2PivotTables;

enum Tg2RangeOptions {
    rgoAutoFilter,
    rgoGroupNoSort,
    rgoOnlyValues,
    rgoRowsFit,
    rgoColsFit,
    rgoAutoOpen,
    rgoAutoClose
};
LT_REGISTER_ENUM(Tg2RangeOptions, rgoAutoFilter, rgoGroupNoSort, rgoOnlyValues, rgoRowsFit,
                 rgoColsFit, rgoAutoOpen, rgoAutoClose);
using Tg2RangeOptionsSet = TSet<Tg2RangeOptions>;

using Tg2DataTransferHandleEvent = std::function<void(Tg2DataSource* DataSource)>;
using Tg2GetDataInfo = std::function<void(Tg2DataSource* DataSource, TStrings* FieldList,
                                          QString& DataSetName, int& RecordCount)>;
using Tg2GetFieldValue =
    std::function<void(Tg2DataSource* DataSource, int RecNo, const QString& FieldName,
                       int FieldIndex, Variant& Value)>;

class Tg2DataSource : public TCollectionItem {
    LT_DECLARE_CLASS(Tg2DataSource)
public:
    explicit Tg2DataSource(TCollection* Collection);
    ~Tg2DataSource() override;

    void Assign(TPersistent* Source) override;
    // The dataset's component name, else "NoDataSet" and the index the item was made at.
    QString DisplayName() const override;
    // The collection's path, "." and the display name.
    QString GetNamePath() override;

    // Published properties.
    TDataSet* GetDataSet() const { return FDataSet; }
    // Also names the alias after the dataset while the alias is empty.
    void SetDataSet(TDataSet* Value);
    QString GetAlias() const { return FAlias; }
    void SetAlias(const QString& Value) { FAlias = Value; }
    QString GetRange() const { return FRange; }
    void SetRange(const QString& Value) { FRange = Value; }
    QString GetMacroBefore() const { return FMacroBefore; }
    void SetMacroBefore(const QString& Value) { FMacroBefore = Value; }
    QString GetMacroAfter() const { return FMacroAfter; }
    void SetMacroAfter(const QString& Value) { FMacroAfter = Value; }
    Tg2RangeOptionsSet GetOptions() const { return FOptions; }
    void SetOptions(Tg2RangeOptionsSet Value) { FOptions = Value; }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    int GetTag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

    Tg2DataTransferHandleEvent FOnBeforeDataTransfer;
    Tg2DataTransferHandleEvent FOnAfterDataTransfer;
    // Fired for this source's macros instead of the report's OnMacro.
    Tg2OnMacro FOnMacro;
    Tg2GetDataInfo FOnGetDataInfo;
    Tg2GetFieldValue FOnGetFieldValue;

    // The report of the collection, nullptr outside one.
    TxlReportG2* Report() const;
    // Whether a multi-sheet build of the report walks this source's dataset now.
    bool IsMultisheetMaster() const;
    int RecordCount() const { return FRecordCount; }
    QString DataSetName() const { return FDataSetName; }
    TStringList* FieldList() const { return FFieldList.get(); }
    // The template range's rows (the options row included) and columns, once parsed.
    int RangeRows() const { return FRangeRows; }
    int RangeColumns() const { return FRangeColumns; }
    // The fields of the template, in parsing order.
    Tg2Fields* Fields() const { return FFields.get(); }
    // The published Options with the range options of the template's options row.
    Tg2RangeOptionsSet RangeOptions() const { return FRangeOptions; }
    // The template's extended range options that the report knows, trimmed and upper case.
    TStringList* ExtRangeOptions() const { return FExtRangeOptions.get(); }
    // The area of the named range and its worksheet, held from ConnectRange to ReleaseRange.
    const ISheetRangePtr& SheetRange() const { return FIRange; }
    const IWorksheetPtr& RangeSheet() const { return FIRangeSheet; }
    // The hidden sheet's row of this source's named values in a multi-sheet build.
    bool OwnsTempRow() const { return FOwnsTempRow; }
    void SetOwnsTempRow(bool Value) { FOwnsTempRow = Value; }
    int TempRow() const { return FTempRow; }
    void SetTempRow(int Value) { FTempRow = Value; }

    // The value of a data cell: for a source without a dataset what OnGetFieldValue answers for
    // RecNo (a text kept as text), else the current record's field as FieldToVariant gives it.
    virtual Variant FieldValue(Tg2Field* Field, int RecNo);
    // The text of a data cell in the clipboard transfer: FieldToText; empty without a dataset.
    virtual QString FieldText(Tg2Field* Field);
    // The transfers of the records into copies of the template rows (FormatRows); each returns
    // the number of records written and leaves the template as it was when there are none.
    virtual int TransferCSV();
    virtual int TransferVariant();
    virtual int TransferDDE();

    // Builds this source into the report's open workbook.
    virtual void Build();
    // Finds the area of the named range; Eg2ReportError for a missing name and for a range of
    // fewer than two rows or columns.
    virtual void ConnectRange();
    virtual void ReleaseRange();
    // Defines the workbook name Range anew over rows Top to Bottom of the range's sheet (its
    // columns unchanged) and takes the range anew over those rows.
    void RedefineRange(int Top, int Bottom);
    // The area the workbook name Range refers to now.
    ISheetRangePtr NamedRange() const;
    // Takes the range again by its name, after rows were inserted or deleted.
    void RefetchRange();
    // Reads the template: the fields of the range's record rows with their column options, or
    // the named values of a source without a range.
    virtual void ParseFields();
    // Reads the range options of the options row's first cell and clears it.
    virtual void ParseRangeOptions();
    // Named values, the choice of transfer and the transfer events.
    virtual void BuildNamedCells();
    virtual void TransferData();
    virtual void DoBeforeDataTransfer();
    virtual void DoAfterDataTransfer();
    // Fires OnGetDataInfo, then upper-cases the field list.
    virtual void DoGetDataInfo();
    virtual void DoGetFieldValue(int RecNo, const QString& FieldName, int FieldIndex,
                                 Variant& Value);
    // Hands each extended range option of the template to the report's OnRangeOption.
    virtual void DoRangeOptions();
    // After the rows are formatted: sorting, grouped subtotals, subtotal formulas, fitting,
    // values only, the options row, the autofilter and the extended options, as the template
    // asks. Eg2ReportError when a range whose records take several rows is to be sorted.
    virtual void ApplyRangeOptions();
    // The pivot tables the PIVOT range options asked for.
    Tg2PivotTables* PivotTables() const { return FPivotTables.get(); }

private:
    void ParseTemplateRange();
    // Cells of the range by (row, column) within it, row by row from left to right.
    using TTemplateCells = std::vector<std::pair<int, int>>;
    void ClearTemplateCells(const TTemplateCells& Cells);
    void ParseNamedValueFields();
    // The field of the template cell Text at (Row, Column) of the range.
    Tg2Field* ParseTemplateCell(const QString& Text, int Row, int Column);
    // The field named Name, or nullptr when the source has none.
    Tg2Field* MakeDataField(const QString& Name, const QString& Text, int Row, int Column);
    void ParseRangeWord(const QString& Word);
    // The steps of ApplyRangeOptions.
    void SortRange();
    // Subtotals by groups or as formulas in the options row; true when formulas were written.
    bool AddSubtotals();
    void FitRange();
    void FinishOptionsRow(bool KeepIt);
    void ApplyExtendedOptions();
    void Step();
    // The closing stages of a build, also after a failure.
    void EndBuild();
    // Calls OnRecord for each record of the dataset from the first with its number from 1;
    // the dataset's position and its controls are restored also on failure. Returns the count.
    int WalkDataSet(const std::function<void(int RecNo)>& OnRecord);
    // Range rows First to Last, columns FirstColumn to C.
    ISheetRangePtr RangeRows(int First, int Last, int FirstColumn = 1);
    // Inserts Rows rows above the range's first row and makes the name take them in.
    void InsertRowsAtTop(int Rows);
    void DeleteSpareRow();
    // Inserts the rows of N records above the template rows, inside the range.
    void PrepareRows(int N);
    // The data columns of the rows of the first N records.
    ISheetRangePtr RecordRows(int N);
    // Inserts the rows of a table-format block after range row StartRow (the first block takes
    // the spare row's place).
    void InsertBlockRows(int StartRow, int Rows);
    // Repeats the template rows' formulas, merges and formats over the rows of N records (Empty:
    // no data written into them yet), gives them the template's row height and deletes the
    // template rows.
    void FormatRows(int N, bool Empty);
    // Runs of range columns (first, last) whose every record row holds a data field; none when
    // a column holds one in some record rows only.
    using TColumnRuns = std::vector<std::pair<int, int>>;
    std::optional<TColumnRuns> DataColumnRuns();
    // Writes the block of N records into the new rows' data columns, and repeats the template
    // rows over them: the template first where only whole data columns take the data and no
    // value brings a number format of its own.
    void WriteRecordRows(const TCellBlock& Block, int N);
    // One record as tab-separated lines.
    QString RecordText();
    // The cells of record RecNo from row FirstRow of Block.
    void FillRecord(TCellBlock& Block, int FirstRow, int RecNo);
    // The workbook names of the Count data fields' cells: those the application takes as they
    // stand as titles, by column from the second (Titled when there is one), the others with
    // their columns.
    struct TValueNames {
        TCellBlock Titles;
        bool Titled = false;
        QList<std::pair<QString, int>> Others;
    };
    TValueNames ValueNames(int Count);
    // The label and the Count values of the data fields in hidden-sheet row Row, and the titles
    // of Names in the next row, which no source has written yet (the rows are handed out in
    // build order).
    void WriteNamedValues(IWorksheet& Sheet, int Row, const QString& Label, int Count,
                          const TValueNames& Names);
    // A workbook name for each data field's cell of hidden-sheet row Row: those with titles
    // made in one call from the titles written below the values (not read back), which are
    // cleared again; the others added by their references.
    void AddValueNames(int Row, const TValueNames& Names);

    TDataSet* FDataSet = nullptr;
    QString FAlias;
    QString FRange;
    QString FMacroBefore;
    QString FMacroAfter;
    Tg2RangeOptionsSet FOptions{rgoAutoOpen};
    bool FEnabled = true;
    int FTag = 0;

    QString FDefaultName;
    int FRecordCount = 0;
    QString FDataSetName;
    std::unique_ptr<TStringList> FFieldList;
    int FRangeRows = 0;
    int FRangeColumns = 0;
    // The text of the range options, read with the template's captions, and whether their cell
    // holds anything to clear.
    QString FRangeOptionsText;
    bool FRangeOptionsCellFilled = false;
    // Whether merged cells touch the template range, and its first row's height.
    bool FTemplateMerged = false;
    double FTemplateRowHeight = 0;
    Tg2RangeOptionsSet FRangeOptions;
    std::unique_ptr<Tg2Fields> FFields;
    std::unique_ptr<TStringList> FExtRangeOptions;
    std::unique_ptr<Tg2PivotTables> FPivotTables;
    bool FOwnsTempRow = false;
    int FTempRow = 0;
    IWorkbookNamePtr FIRangeName;
    IWorksheetPtr FIRangeSheet;
    ISheetRangePtr FIRange;
};
