#pragma once
// TCustomDBGridEh: the data-aware grid. Its rows show the records of a data source's dataset
// and its columns are the TColumnEh items of Columns. Layout work is bracketed (BeginLayout ...
// EndLayout) and runs once at the outermost end; the layout pass maps columns to fields, builds
// default columns from the dataset's fields and turns columns, fonts and options into the grid's
// geometry. TDBGridEh only publishes the properties.
#include "editors/inplace_edit_holder.h"
#include "grid/col_cell_params.h"
#include "grid/columns/column.h"
#include "grid/columns/column_filter.h"
#include "grid/columns/grid_columns.h"
#include "grid/sums/db_grid_sum_list.h"
#include "platform/db/db_types.h"
#include "platform/forms/grids.h"

#include <functional>
#include <memory>
#include <vector>

class TBookmarkListEh;
class TChangeLink;
class TColumnDefValuesEh;
class TDataSet;
class TDataSource;
class TDBGridEhScrollBar;
class TDBGridEhSelection;
class TField;
class TDBGridEhStyle;
class TGridDataLinkEh;
class TInplaceFilterEditEh;
class THeadTreeNode;
struct THintInfo;
class TBasicAction;

// The grid's deferred-layout message, posted to its own window; a number of its own, apart from
// the edit controls' private messages.
inline constexpr UINT CM_DEFERLAYOUTEH = WM_USER + 120;

enum TDBGridOption {
    dgEditing,
    dgAlwaysShowEditor,
    dgTitles,
    dgIndicator,
    dgColumnResize,
    dgColLines,
    dgRowLines,
    dgTabs,
    dgRowSelect,
    dgAlwaysShowSelection,
    dgConfirmDelete,
    dgCancelOnExit,
    dgMultiSelect
};
LT_REGISTER_ENUM(TDBGridOption, dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator,
                 dgColumnResize, dgColLines, dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection,
                 dgConfirmDelete, dgCancelOnExit, dgMultiSelect);
using TDBGridOptions = TSet<TDBGridOption>;

enum TDBGridEhOption {
    dghFixed3D,
    dghFrozen3D,
    dghFooter3D,
    dghData3D,
    dghResizeWholeRightPart,
    dghHighlightFocus,
    dghClearSelection,
    dghFitRowHeightToText,
    dghAutoSortMarking,
    dghMultiSortMarking,
    dghEnterAsTab,
    dghTraceColSizing,
    dghIncSearch,
    dghPreferIncSearch,
    dghRowHighlight,
    dghDblClickOptimizeColWidth
};
LT_REGISTER_ENUM(TDBGridEhOption, dghFixed3D, dghFrozen3D, dghFooter3D, dghData3D,
                 dghResizeWholeRightPart, dghHighlightFocus, dghClearSelection,
                 dghFitRowHeightToText, dghAutoSortMarking, dghMultiSortMarking, dghEnterAsTab,
                 dghTraceColSizing, dghIncSearch, dghPreferIncSearch, dghRowHighlight,
                 dghDblClickOptimizeColWidth);
using TDBGridEhOptions = TSet<TDBGridEhOption>;

enum TDBGridEhAllowedOperation { alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh };
LT_REGISTER_ENUM(TDBGridEhAllowedOperation, alopInsertEh, alopUpdateEh, alopDeleteEh, alopAppendEh);
using TDBGridEhAllowedOperations = TSet<TDBGridEhAllowedOperation>;

enum TDBGridEhSelectionType { gstNon, gstRecordBookmarks, gstRectangle, gstColumns, gstAll };
LT_REGISTER_ENUM(TDBGridEhSelectionType, gstNon, gstRecordBookmarks, gstRectangle, gstColumns,
                 gstAll);
using TDBGridEhAllowedSelections = TSet<TDBGridEhSelectionType>;

enum TDBGridEhEditAction { geaCutEh, geaCopyEh, geaPasteEh, geaDeleteEh, geaSelectAllEh };
LT_REGISTER_ENUM(TDBGridEhEditAction, geaCutEh, geaCopyEh, geaPasteEh, geaDeleteEh, geaSelectAllEh);
using TDBGridEhEditActions = TSet<TDBGridEhEditAction>;

inline constexpr TDBGridOptions DefaultDBGridOptions{
    dgEditing,  dgTitles, dgIndicator,     dgColumnResize, dgColLines,
    dgRowLines, dgTabs,   dgConfirmDelete, dgCancelOnExit};
inline constexpr TDBGridEhOptions DefaultDBGridEhOptions{dghFixed3D, dghHighlightFocus,
                                                         dghClearSelection};
inline constexpr TDBGridEhAllowedOperations AllDBGridEhOperations{alopInsertEh, alopUpdateEh,
                                                                  alopDeleteEh, alopAppendEh};
inline constexpr TDBGridEhAllowedSelections DefaultDBGridEhSelections{
    gstRecordBookmarks, gstRectangle, gstColumns, gstAll};

using TDBGridEhClickEvent = std::function<void(TColumnEh* Column)>;
using TMovedEvent = std::function<void(TObject* Sender, int FromIndex, int ToIndex)>;
using TDrawDataCellEvent =
    std::function<void(TObject* Sender, const TRect& Rect, TField* Field, TGridDrawState State)>;
using TDrawFooterCellEvent =
    std::function<void(TObject* Sender, int DataCol, int Row, TColumnEh* Column, const TRect& Rect,
                       TGridDrawState State)>;
using TGetBtnEhParamsEvent =
    std::function<void(TObject* Sender, TColumnEh* Column, TFont* AFont, TColor& Background,
                       TSortMarkerEh& SortMarker, bool IsDown)>;
using TGetFooterParamsEvent = std::function<void(
    TObject* Sender, int DataCol, int Row, TColumnEh* Column, TFont* AFont, TColor& Background,
    TAlignment& Alignment, TGridDrawState State, QString& Text)>;

class TCustomDBGridEh : public TCustomGrid, public IInplaceEditHolderEh {
    LT_DECLARE_CLASS(TCustomDBGridEh)
public:
    explicit TCustomDBGridEh(TComponent* AOwner);
    ~TCustomDBGridEh() override;

    // ---- data and columns
    TDataSource* GetDataSource() const;
    void SetDataSource(TDataSource* Value);
    TGridDataLinkEh* DataLink() const { return FDataLink.get(); }
    TDBGridColumnsEh* GetColumns() const { return FColumns.get(); }
    void SetColumns(TDBGridColumnsEh* Value);
    TColumnDefValuesEh* GetColumnDefValues() const { return FColumnDefValues.get(); }
    void SetColumnDefValues(TColumnDefValuesEh* Value);
    // The visible columns in collection order, as the last layout left them.
    const TColumnsEhList& VisibleColumns() const { return FVisibleColumns; }
    // The sort-marked columns in sort order.
    TColumnsEhList& SortMarkedColumns() { return FSortMarkedColumns; }
    // The first column whose FieldName equals FieldName, case ignored; raises
    // EInvalidGridOperation "Field name '<name>' is not found" when there is none.
    TColumnEh* ColumnByFieldName(const QString& FieldName) const;

    // ---- options and looks
    TDBGridOptions GetOptions() const { return FOptions; }
    void SetOptions(TDBGridOptions Value);
    TDBGridEhOptions GetOptionsEh() const { return FOptionsEh; }
    void SetOptionsEh(TDBGridEhOptions Value);
    TDBGridEhAllowedOperations GetAllowedOperations() const { return FAllowedOperations; }
    void SetAllowedOperations(TDBGridEhAllowedOperations Value) { FAllowedOperations = Value; }
    TDBGridEhAllowedSelections GetAllowedSelections() const { return FAllowedSelections; }
    // A set without the current kind clears the selection.
    void SetAllowedSelections(TDBGridEhAllowedSelections Value);
    TDBGridEhEditActions GetEditActions() const { return FEditActions; }
    void SetEditActions(TDBGridEhEditActions Value) { FEditActions = Value; }
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool Value);
    bool GetAutoFitColWidths() const { return FAutoFitColWidths; }
    void SetAutoFitColWidths(bool Value);
    int GetMinAutoFitWidth() const { return FMinAutoFitWidth; }
    void SetMinAutoFitWidth(int Value);
    bool GetDrawMemoText() const { return FDrawMemoText; }
    void SetDrawMemoText(bool Value);
    TFont* GetTitleFont() const { return FTitleFont.get(); }
    void SetTitleFont(TFont* Value) { FTitleFont->Assign(Value); }
    TFont* GetFooterFont() const { return FFooterFont.get(); }
    void SetFooterFont(TFont* Value) { FFooterFont->Assign(Value); }
    TColor GetFooterColor() const { return FFooterColor; }
    void SetFooterColor(TColor Value);
    int GetFooterRowCount() const { return FFooterRowCount; }
    void SetFooterRowCount(int Value);
    // ---- footers and their sums (db_grid_footers.cpp)
    TDBGridEhSumList* GetSumList() const { return FSumList.get(); }
    // Copies Value's settings into the grid's own sum list.
    void SetSumList(TDBGridEhSumList* Value);
    // The footer of Column shown in footer row Row (0 the first).
    static TColumnFooterEh* GetFooterForRow(TColumnEh* Column, int Row);
    // Repaints the footer rows.
    void InvalidateFooter();
    TRect FooterCellRect(int ACol, int ARow) { return CellRect(ACol, ARow); }
    int GetFrozenCols() const { return FFrozenCols; }
    void SetFrozenCols(int Value);
    int GetRowHeight() const { return FRowHeight; }
    void SetRowHeight(int Value);
    int GetRowLines() const { return FRowLines; }
    void SetRowLines(int Value);
    bool GetRowSizingAllowed() const { return FRowSizingAllowed; }
    void SetRowSizingAllowed(bool Value);
    bool GetSortLocal() const { return FSortLocal; }
    void SetSortLocal(bool Value) { FSortLocal = Value; }
    int GetTitleHeight() const { return FTitleHeight; }
    void SetTitleHeight(int Value);
    int GetTitleLines() const { return FTitleLines; }
    void SetTitleLines(int Value);
    TCustomImageList* GetTitleImages() const { return FTitleImages; }
    void SetTitleImages(TCustomImageList* Value);
    bool GetUseMultiTitle() const { return FUseMultiTitle; }
    void SetUseMultiTitle(bool Value);
    int GetVTitleMargin() const { return FVTitleMargin; }
    void SetVTitleMargin(int Value);
    TImeMode GetImeMode() const { return FImeMode; }
    void SetImeMode(TImeMode Value) { FImeMode = Value; }
    const QString& GetImeName() const { return FImeName; }
    void SetImeName(const QString& Value) { FImeName = Value; }

    TDBGridEhScrollBar* GetHorzScrollBar() const { return FHorzScrollBar.get(); }
    void SetHorzScrollBar(TDBGridEhScrollBar* Value);
    TDBGridEhScrollBar* GetVertScrollBar() const { return FVertScrollBar.get(); }
    void SetVertScrollBar(TDBGridEhScrollBar* Value);
    TDBGridEhSelection* Selection() const { return FSelection.get(); }
    TBookmarkListEh* SelectedRows() const { return FSelectedRows.get(); }

    // ---- coordinates
    int IndicatorOffset() const { return FIndicatorOffset; }
    int TitleOffset() const { return FTitleOffset; }
    int RawToDataColumn(int RawCol) const { return RawCol - FIndicatorOffset; }
    int DataToRawColumn(int DataCol) const { return DataCol + FIndicatorOffset; }
    // The column of the current grid column, nullptr on the indicator or without columns.
    TColumnEh* CurrentColumn() const;
    int CurrentDataColumn() const { return RawToDataColumn(GetCol()); }
    void SetCurrentDataColumn(int Index);
    // The field of the current column.
    TField* SelectedField() const;

    // ---- layout
    void BeginLayout();
    void EndLayout();
    bool TryBeginLayout();
    void EndLayoutSilently();
    void LockLayout();
    void UnlockLayout();
    void DeferLayout();
    virtual void LayoutChanged();
    int LayoutLock() const { return FLayoutLock; }
    int UpdateLock() const { return FUpdateLock; }
    bool LayoutRunning() const { return FLayoutRunning; }
    // Set while the data link reports a change of the dataset's layout.
    bool GetLayoutFromDataLink() const { return FLayoutFromDataLink; }
    void SetLayoutFromDataLink(bool Value) { FLayoutFromDataLink = Value; }
    void RebuildSortMarkedColumns();
    // Text measured in Font as the grid's canvas would measure it.
    int TextWidthIn(TFont* Font, const QString& Text) const;
    TEXTMETRIC TextMetricsIn(TFont* Font) const;
    // The height of "Wg" in Font.
    int TextHeightIn(TFont* Font) const;
    // The width of a sort index written in the sort-number font.
    int SortNumberWidth(int SortIndex) const;
    // A column is going away: it leaves the grid's lists.
    void ColumnFreed(TColumnEh* Column);

    // ---- editing
    bool CanEditRecord() const;
    // The in-place editor exists and shows.
    virtual bool EditorVisible() const;
    // The editor writes the edit text and lookup key it chose (db_grid_inplace_edit.h).
    friend class TDBGridInplaceEdit;
    TInplaceEdit* CreateEditor() override;
    // The wheel turns the editor's open list first; true when it did.
    bool WheelToEditorList(TMessage& Message);
    // A left press in the current cell's edit-button strip shows the editor and presses the
    // button under the point.
    void PressOnEditButtons(int X, int Y);

    // ---- what the data link reports
    virtual void LinkActive(bool Value);
    virtual void DataChanged();
    virtual void Scroll(int Distance);
    virtual void RecordChanged(TField* Field);
    virtual void UpdateData();
    virtual void EditingChanged();
    // Makes each data column that shows Field current, the last one ending current.
    void SelectFieldColumns(TField* Field);

    virtual void SortMarkingChanged();
    // The data service sorts (or filters) the dataset after the sort markers (or the filter row).
    virtual void ApplySorting();
    virtual void ApplyFilter();

    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    void Dispatch(TMessage& Message) override;

    // ---- events
    TNotifyEvent FOnApplyFilter;
    TDBGridEhClickEvent FOnCellClick;
    TDBGridEhClickEvent FOnTitleClick;
    TCheckTitleEhBtnEvent FOnCheckButton;
    TNotifyEvent FOnColEnter;
    TNotifyEvent FOnColExit;
    TNotifyEvent FOnColWidthsChanged;
    TNotifyEvent FOnEditButtonClick;
    TNotifyEvent FOnSortMarkingChanged;
    TMovedEvent FOnColumnMoved;
    TDrawColumnEhCellEvent FOnDrawColumnCell;
    TDrawDataCellEvent FOnDrawDataCell;
    TDrawFooterCellEvent FOnDrawFooterCell;
    TGetBtnEhParamsEvent FOnGetBtnParams;
    TGetCellEhParamsEvent FOnGetCellParams;
    TGetFooterParamsEvent FOnGetFooterParams;
    TNotifyEvent FOnSumListAfterRecalcAll;
    TNotifyEvent FOnSumListRecalcAll;
    TTitleEhClickEvent FOnTitleBtnClick;

    // Which values a form resource stores.
    bool IsColumnsStored() const;

    // ---- layout: scaling, the shared style, moved columns
    // Scales the fonts the grid keeps besides its own and the column widths by M/D, then the
    // grid's own font. Nothing when M equals D or D is not positive (a stored density of 0).
    virtual void ChangeScale(int M, int D);

    // ---- automatic column widths
    // The auto-fit columns right of DataCol give up (or take) what it gained (or lost) in the
    // grid, in proportion to their shares; DataCol's own share follows its new width.
    void ResizeRightPart(int DataCol);
    // The columns of List get the width of their widest title, cell and footer text; nothing
    // changes without an active link.
    void FitColumnsToContent(const TColumnsEhList& List);
    // Column, and with it the selected columns (all columns when everything is selected).
    void FitColumnToContent(TColumnEh* Column);

    // ---- titles of several levels
    // The root of the title tree (caption "Root") and each column's lowest title node, by
    // column index; built by the layout with UseMultiTitle.
    THeadTreeNode* TitleTree() const { return FTitleTree.get(); }
    std::vector<THeadTreeNode*>& TitleNodes() { return FTitleNodes; }
    // Measures the captions below Node, stores each node's band height and returns the total.
    int TitleTreeHeight(THeadTreeNode* Node);

    // ---- title hints and tooltips of clipped cells
    // The text a tooltip repeats for the column in the record the data link points to.
    QString TooltipCellText(TColumnEh* Column) const;

protected:
    // CM_HINTSHOW and CM_HINTSHOWPAUSE; true when Message was handled.
    bool DispatchHintMessage(TMessage& Message);

private:
    struct TToolTipCell;
    bool IsDataRow(int Row) const;
    // Over a cell whose tooltip shows without the usual pause.
    bool ToolTipAtOnce(TPoint At);
    void HintShow(THintInfo& Info);
    bool PrepareTitleToolTip(TColumnEh* Column, TPoint At, TToolTipCell& Tip);
    bool PrepareDataToolTip(TColumnEh* Column, int DataRow, TPoint At, TToolTipCell& Tip);
    bool ToolTipWanted(TToolTipCell& Tip);
    void ShowToolTip(const TToolTipCell& Tip, THintInfo& Info);
    // The font a shown tooltip measures and draws its text in.
    std::unique_ptr<TFont> FToolTipFont = std::make_unique<TFont>();

public:
    // The shared style the grid is registered with; nullptr after it went and none followed.
    TDBGridEhStyle* Style() const { return FStyle; }
    // The shared style is going away: the grid registers with the current one, if any, or lays
    // itself out again.
    void StyleFreed(TDBGridEhStyle* Style);
    // The size of an in-cell edit button: the flat edits' button width (+1) when Flat, else the
    // system's vertical scroll-bar width; as high as wide unless the rows are lower than 1.5 of it.
    int ButtonWidth() const { return FButtonWidth; }
    int ButtonHeight() const { return FButtonHeight; }
    // A grid-font line fits in a row with room to spare: only then do cells wrap words.
    bool WordWrapAllowed() const { return FWordWrapAllowed; }

protected:
    virtual std::unique_ptr<TColumnDefValuesEh> CreateColumnDefValues();
    virtual std::unique_ptr<TDBGridColumnsEh> CreateColumns();
    // Kind 1 vertical, else horizontal.
    virtual std::unique_ptr<TDBGridEhScrollBar> CreateScrollBar(int Kind);
    // A descendant's constructor makes its own column defaults and columns again: the grid's
    // constructor reaches only the grid's own factories.
    void RecreateColumns();
    // Sets the auto-fit flag without the setter's refitting, for a layout that should fit once.
    void SetAutoFitColWidthsFlag(bool Value) { FAutoFitColWidths = Value; }
    virtual void InternalLayout();
    virtual void DefineFieldMap();
    // A row between the titles and the data rows; it counts in TitleOffset and is fixed.
    virtual bool FilterRowVisible() const;
    // Tab stops and widths of the grid columns from the columns.
    void SetColumnAttributes();
    // The user dragged a column title: the column follows, OnColumnMoved hears data columns.
    void ColumnMoved(int FromIndex, int ToIndex) override;
    // The user sized a column: the column takes the width, or under auto-fit its share changes.
    void ColWidthsChanged() override;
    void CreateWnd() override;

private:
    void ApplyBaseOptions();
    void PostDeferredLayout();
    void TitleFontChanged(TObject* Sender);
    void FooterFontChanged(TObject* Sender);
    void RemoveForeignDefaultColumns();
    void BuildDefaultColumns();
    void RebuildVisibleColumns();
    void UpdateFixedCells(int HiddenCols);
    void UpdateRowHeights();
    int TitleRowHeight();
    bool FieldIsEditable(TField* Field) const;
    int ColumnGridWidth(const TColumnEh* Column) const;
    // Whether the grid is going away (notifications then change nothing).
    bool IsDestroying() const;
    void AttachStyle(TDBGridEhStyle* Value);
    void ScaleColumns(int M, int D);
    void UpdateButtonSize();
    void UpdateWordWrapAllowed();
    void UpdateHorzScrollBar();
    // The visible columns' widths fill the client width (at least MinAutoFitWidth), the auto-fit
    // ones in proportion to their shares but never narrower than their titles; titles wider
    // together than the client keep their widths and the grid scrolls.
    void DistributeAutoFitWidths();
    // The width each visible column's title needs on its one line (0 for none).
    std::vector<int> TitleLeastWidths();
    // The room the auto-fit columns share when the others take FixedWidth.
    int AutoFitSpace(int FixedWidth) const;
    void TakeGridWidths();
    void MoveShareToNextColumn(TColumnEh* Column, int NewWidth);
    class TContentMeasure;
    void WidenToRecords(TContentMeasure& Measure, const TColumnsEhList& List,
                        std::vector<int>& Widths);
    void ApplyContentWidths(TContentMeasure& Measure, const TColumnsEhList& List,
                            std::vector<int>& Widths);
    int FooterContentWidth(TContentMeasure& Measure, TColumnEh* Column);
    int TitleContentWidth(TContentMeasure& Measure, TColumnEh* Column);
    int DataContentWidth(TContentMeasure& Measure, TColumnEh* Column);
    // The font a measured cell's parameter events may change.
    std::unique_ptr<TFont> FContentFont = std::make_unique<TFont>();
    void LayOutTitleTree();
    int TitleCaptionHeight(THeadTreeNode* Node, TFont* Font) const;
    std::unique_ptr<THeadTreeNode> FTitleTree;
    std::vector<THeadTreeNode*> FTitleNodes;
    // The column title font with the highest "Wg", TitleFont without columns.
    TFont* HighestTitleFont() const;

    std::unique_ptr<TColumnDefValuesEh> FColumnDefValues;
    // Before the columns: their footers hold aggregates of the sum list.
    std::unique_ptr<TDBGridEhSumList> FSumList;
    std::unique_ptr<TDBGridColumnsEh> FColumns;
    TColumnsEhList FVisibleColumns;
    std::unique_ptr<TGridDataLinkEh> FDataLink;
    std::unique_ptr<TFont> FTitleFont;
    TColumnsEhList FSortMarkedColumns;
    std::unique_ptr<TFont> FFooterFont;

    std::unique_ptr<TDBGridEhScrollBar> FHorzScrollBar;
    std::unique_ptr<TDBGridEhScrollBar> FVertScrollBar;
    std::unique_ptr<TDBGridEhSelection> FSelection;
    std::unique_ptr<TBookmarkListEh> FSelectedRows;

    TDBGridOptions FOptions = DefaultDBGridOptions;
    TDBGridEhOptions FOptionsEh = DefaultDBGridEhOptions;
    TDBGridEhAllowedOperations FAllowedOperations = AllDBGridEhOperations;
    TDBGridEhAllowedSelections FAllowedSelections = DefaultDBGridEhSelections;
    TDBGridEhEditActions FEditActions;
    bool FReadOnly = false;
    bool FFlat = false;
    bool FAutoFitColWidths = false;
    int FMinAutoFitWidth = 0;
    bool FDrawMemoText = false;
    TColor FFooterColor = clWindow;
    int FFooterRowCount = 0;
    int FFrozenCols = 0;
    int FRowHeight = 0;
    int FRowLines = 0;
    bool FRowSizingAllowed = false;
    bool FSortLocal = false;
    int FTitleHeight = 0;
    int FTitleLines = 0;
    TCustomImageList* FTitleImages = nullptr;
    bool FUseMultiTitle = false;
    int FVTitleMargin = 10;
    int FTextVertMargin = 4;
    TImeMode FImeMode = imDontCare;
    QString FImeName;

    int FIndicatorOffset = 1;
    int FTitleOffset = 1;
    int FLayoutLock = 0;
    int FUpdateLock = 0;
    bool FLayoutRunning = false;
    bool FLayoutFromDataLink = false;
    TDBGridEhStyle* FStyle = nullptr;
    int FButtonWidth = 0;
    int FButtonHeight = 0;
    bool FWordWrapAllowed = false;

    // ---- rows as a window on the record buffer, the record-based vertical bar, incremental
    // search and the remembered row position
public:
    // The data link's buffer sized to the client height, the rows to the filled records.
    virtual void UpdateRowCount();
    // The current grid row follows the dataset's active record.
    virtual void UpdateActive();
    // The vertical bar from record numbers (top, middle, bottom for an unsequenced dataset).
    virtual void UpdateScrollBar();
    // Shows or hides the vertical bar, keeping the horizontal one as it is.
    void ShowVertScrollBar(bool Shown);
    // The data rows between the titles and the footers.
    int VisibleDataRowCount() const;
    // The current record and its place on screen, kept while code walks the dataset.
    void SaveRowPosition();
    void RestoreRowPosition();
    // Direction 0 searches from the current record, 1 finds the next match, 2 the prior one.
    void IncSearch(const QString& Text, int TimeOut, int Direction);
    void StartSearchTimer();
    void StopSearchTimer();
    void EndIncSearch();
    // The current column's value of the record above, written into the current record.
    void CopyFromRecordAbove();
    bool GetInSearch() const { return FSearchActive; }
    // The search itself is moving the dataset.
    bool SearchMoving() const { return FSearchMoving; }
    const QString& GetSearchText() const { return FSearchText; }
    // Timer 2 of the grid's window ends the incremental search.
    static constexpr UINT_PTR SearchTimerId = 2;

protected:
    void UpdateScrollRange() override;
    // The grid shows and hides its bars itself (ShowVertScrollBar, UpdateHorzScrollBar).
    TScrollStyle ShownScrollBars() override { return GetScrollBars(); }
    void UpdateScrollPos() override;
    void ModifyScrollBar(int ScrollBar, int ScrollCode, int Pos) override;
    // The editor's gates and callbacks.
    bool CanEditAcceptKey(QChar Key) override;
    bool CanEditModify() override;
    bool CanEditShow() override;
    QString GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const QString& Value) override;
    QString GetEditMask(int ACol, int ARow) override;
    int GetEditLimit() override;
    void DoExit() override;

private:
    TRect DataRowBox(int Row);
    // UpdateScrollBar, and a deferred layout when the bar's visibility changed and the widths
    // fit the client width.
    void UpdateVertScrollBarAndLayout();
    void ThumbPositionTo(TDataSet* DataSet, int Pos);
    // The key that goes with the edited text of a key-list column; Null when none does.
    Variant KeyOfShownText(TColumnEh* Column);
    // The lookup key of the record whose result field shows the edited text (case ignored);
    // Null when none does, also after the column's not-in-list event.
    Variant KeyOfLookupText(TColumnEh* Column);
    // The text the editor shows for the column's field in the current record.
    QString FieldEditText(TColumnEh* Column) const;
    bool CurrentTextMatches(QString& Candidate) const;
    bool WalkToMatch(QString& Candidate, int Direction);
    bool SearchFromSavedRow(QString& Candidate, int Direction);
    void EnableControlsAfterSearch(TDataSet* DataSet);

    bool FSearchActive = false;
    QString FSearchText;
    int FSearchTimeOut = -1;
    bool FSearchTimerRunning = false;
    // Set while the search moves the dataset, which then does not end the search.
    bool FSearchMoving = false;
    TBookmark FRowBookmark;
    int FRowOffset = 0;
    int FIndicatorRow = -1;
    bool FSkipThumbPosition = false;
    // The text the in-place editor shows or produced.
    QString FEditText;
    // The key that goes with the edited text of a lookup column; Null while it is not known.
    Variant FLookupKeyValue;

    // ---- window messages, the data area and the external horizontal bar
public:
    // The grid rows between the titles and the footers (the spacer row below the records is
    // not one of them).
    int DataRowCount() const;
    // The cells right of the indicator from the first data row to the last one above the
    // footers, in pixels and in grid coordinates.
    virtual TRect DataAreaRect();
    TGridRect DataAreaGridRect() const;
    // Makes ACol the current grid column; a frozen column too.
    void MoveToGridColumn(int ACol);
    // Range 0..127, page and position of an external horizontal bar from the visible columns.
    void UpdateHorzExtScrollBar();

protected:
    // The messages the grid answers itself; false leaves the message to the other handlers.
    bool DispatchGridMessage(TMessage& Message);
    // The external horizontal bar follows the leftmost column.
    void TopLeftChanged() override;

private:
    void HorzScrolled(TMessage& Message);
    // The columns the horizontal bar scrolls over: the greatest LeftCol past the frozen ones.
    int HorzScrollSpan();
    void RepaintSelectionOnFocusChange();
    void Resized();
    void ReflectEditChange(TMessage& Message);
    void ParentFontTaken();
    void RefreshColumnFonts();

    // ---- selection: the kinds and edit operations possible now, moves that select, the
    // standard edit actions and the drag auto-scroll
public:
    // Whether a selection of Kind may be made (gstNon always).
    bool SelectionKindAllowed(TDBGridEhSelectionType Kind) const;
    bool CanCopy() const;
    bool CanDelete() const;
    bool CanCut() const;
    bool CanPaste() const;
    bool CanSelectAll() const;
    // Compares two records in the order the grid shows them: by record number on a sequenced
    // dataset (a local sort reorders records, not bookmarks), else by the dataset's bookmark
    // order.
    int CompareRowBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const;

    // Drops the row-range anchor and, with dghClearSelection, the selection.
    void ResetSelection();
    // Makes grid column RawCol current; a Direction skips hidden columns that way; Select
    // extends a rectangle to the new cell.
    void MoveCol(int RawCol, int Direction, bool Select);
    // Moves the current record by Distance (Absolute: to the end of the dataset that way),
    // selecting rows (RowWise or dgRowSelect) or extending a rectangle when Select.
    void MoveWithSelection(bool Select, int Distance, bool RowWise, bool Absolute);
    // MoveCol to the first column showing Field (nothing for nullptr), or to data column DataCol.
    void SelectColumnOfField(TField* Field);
    void SelectDataColumn(int DataCol);
    // The current column changes: OnColExit before, OnColEnter after.
    virtual void ColExit();
    virtual void ColEnter();

    // The clipboard operations on the selection (grid/clipboard/db_grid_clipboard.h).
    virtual void CopySelection();
    virtual void CutSelection();
    virtual void PasteSelection();
    // Deletes the selected records, or clears the selected cells, when the user confirms.
    virtual void ClearSelectedCells();

    // Timer 1 of the grid's window repeats the drag step while a selection drag runs.
    void StartAutoScroll(int Interval);
    void StopAutoScroll();
    bool AutoScrollRunning() const { return FAutoScrollRunning; }
    int AutoScrollInterval() const { return FAutoScrollInterval; }
    virtual void DragScrollStep();
    static constexpr UINT_PTR AutoScrollTimerId = 1;

protected:
    // CM_ACTIONEXECUTE / CM_ACTIONUPDATE and timer 1; true when Message was handled.
    bool DispatchSelectionMessage(TMessage& Message);
    bool ExecuteEditAction(TBasicAction* Action);
    bool UpdateEditAction(TBasicAction* Action);

    // The drag state the mouse handling sets and the drag step reads. MouseMode: 0 none, 1 a
    // row selection drag, 2 a column selection drag, 3 a rectangle drag, 6 frozen-edge sizing.
    int FMouseMode = 0;
    TPoint FLastMousePos;
    TShiftState FMouseDownShift;
    // A drag that extends the row selection; a drag that moves the current cell in the data area.
    bool FRowDragSelecting = false;
    bool FCellDragSelecting = false;
    // The mouse is tracked from a press until its release (TitleTrackEnd ends it).
    bool FTitleTracking = false;
    // The row range of Shift selections: its first record, that record's selected state, and
    // whether rows are toggled (Ctrl, or dghClearSelection off) rather than selected.
    bool FAnchorActive = false;
    TBookmark FAnchorBookmark;
    bool FAnchorSelected = false;
    bool FToggleSelecting = false;

private:
    void ColumnDragStep(const TRect& Area);
    void RecordDragStep(const TRect& Area);
    // One row step of a row-mode MoveWithSelection.
    bool StepRowWithSelection(int Step, bool Extend);
    void MoveCellWithSelection(bool Select, int Distance, bool Absolute);
    bool RectanglesAllowed() const;
    void StartRectangleAtCurrent();
    void ExtendRectangleToCurrent();
    // RawCol clamped to the data columns and, with a Direction, moved that way past hidden
    // columns; -1 when it runs off the end.
    int ShownColumnFrom(int RawCol, int Direction) const;
    void ExtendColumnsToGridColumn(int RawCol);
    bool FColExitRunning = false;

    bool FAutoScrollRunning = false;
    int FAutoScrollInterval = -1;

    // ---- keyboard, mouse and title buttons
public:
    // Focuses the grid unless it is being designed; whether the grid or its editor has the
    // focus then.
    virtual bool AcquireFocus();
    // While a title button is held: whether the mouse is still over it.
    void TitleTrackUpdate(int X, int Y);
    void TitleTrackEnd();
    bool TitlePressed() const { return FTitlePressed; }
    // A sort marking made with Ctrl held waits for Ctrl's release or the focus leaving.
    bool SortMarkingPending() const { return FSortMarkingPending; }
    void DispatchPendingSortMarking();
    // The sizing zone at the right edge of a frozen column (at the client's right edge when the
    // frozen part is wider than the client): Mode 6 with the edge's position, the mouse's offset
    // from it and the column; otherwise Mode 0 and Index -1.
    void FrozenColSizingHit(int X, int Y, int& Offset, int& Position, int& Index, int& Mode);
    int GetMouseMode() const { return FMouseMode; }
    // Asks whether to delete the current record ("Delete record?") or, with two or more
    // selected rows, all of them; true without dgConfirmDelete.
    bool ConfirmDelete();
    // Tab: the next (or prior) column with a tab stop, wrapping into the next (or prior) row.
    void TabMove(bool Forward);
    // Down and Up: one record, appending at the end of an editable dataset and cancelling an
    // untouched append on the way up.
    void NextRowWithSelection(bool Select);
    void PriorRowWithSelection(bool Select);

protected:
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    // Frozen columns and the indicator are not sized by the platform grid; rows only on the
    // indicator.
    void CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos,
                         int& SizingOfs, TGridDrawInfo& FixedInfo) override;
    // After the user sized a data row: the grid's RowHeight becomes that row's height.
    void RowHeightsChanged() override;
    // ACol is a data column; an index outside the columns is never a button.
    virtual void CheckTitleButton(int ACol, bool& Enabled);
    virtual void TitleBtnClick(int ACol, TColumnEh* Column);
    virtual void TitleClick(TColumnEh* Column);
    virtual void CellClick(TColumnEh* Column);
    // The grid's own handling of the character, cursor, cancel-mode, wheel and left-press
    // messages; false leaves the message to the platform grid.
    bool DispatchInput(TMessage& Message);

private:
    // Check-box and image columns step their values by clicks and the space bar.
    static bool StepsItsValue(const TColumnEh* Column);
    bool KeyDownSearch(WORD Key, TShiftState Shift);
    bool KeyDownWithCtrl(WORD Key, TShiftState Shift);
    bool KeyDownPlain(WORD Key, TShiftState Shift);
    void PasteKey();
    void EscapeKey();
    void InsertKey();
    void DeleteCurrentOrSelectedRows();
    bool UntouchedInsert() const;
    bool ColumnCanBeEdited() const;
    bool KeyGoesToSearch(QChar Key) const;
    bool TypingGoesToEditor(QChar Key) const;
    void CharMessage(TMessage& Message);
    QChar DispatchKeyPressOnly(TMessage& Message);

    bool TitleButtonAt(int RawCol);
    // With titles of several levels a title button is only the column's own (lowest) band.
    bool InLowestTitleBand(int RawCol, int Y);
    void ReleaseTrackedTitle(TShiftState Shift, int X, int Y);
    void TrackTitle(int X, int Y);
    void DrawFrozenSizingLine();
    void StartFrozenColSizing(int Position, int Index, int Offset);
    void FinishFrozenColSizing();
    int ColumnLeftEdge(int RawCol);
    void SizeColumnToEdge(int RawCol, int Edge);
    bool ColumnSelectionSpotAt(int X, int Y);
    bool RowSelectionSpotAt(int X, int Y);
    void SetCursorOverGrid();
    void CancelMouseModes();
    void PressWithSuspendedDrag(TMessage& Message);
    void DoubleClickAt(TShiftState Shift, int X, int Y);
    // A double click on a column's border in the titles fits the column to its content.
    bool FitColumnAtBorder(int X, int Y);
    void PressOnCell(TMouseButton Button, TShiftState Shift, int X, int Y);
    void PressOnColumnSelection(TShiftState Shift, int RawCol);
    void ToggleSelectAllFromIndicator();
    bool PressOnDataRow(TMouseButton Button, TShiftState Shift, TGridCoord Cell, int X, int Y);
    bool PressOnDataRowLocked(TMouseButton Button, TShiftState Shift, TGridCoord Cell, int X,
                              int Y);
    void PressSelectingRows(TMouseButton Button, TShiftState Shift, int RowDistance);
    void DragSelectionTo(TShiftState Shift, int X, int Y);
    void ClickAt(TMouseButton Button, TShiftState Shift, int X, int Y);

    int FTrackedTitleCol = -1;
    bool FTitlePressed = false;
    TGridCoord FCheckClickCell{-1, -1};
    bool FRightTitleDrag = false;
    bool FDragPending = false;
    bool FDragSelectMode = false;
    bool FSortMarkingPending = false;
    bool FRowResizedByUser = false;
    // Frozen-edge sizing: the edge's x, the mouse's offset from it and the grid column sized.
    int FFrozenSizingPos = 0;
    int FFrozenSizingOfs = 0;
    int FFrozenSizingIndex = -1;
    // Set while a character goes to the key press alone, without opening the editor.
    bool FKeyPressOnly = false;

    // ---- painting: regions and lines, indicator, titles with sort markers, data and footer
    // cells, 3D frames, selection colours, the search overlay; the flat frame
public:
    // Low byte: 0 indicator column, 1 data column (AreaCol counts from the first data column).
    // High byte: 0 title row, 2 data row, 3 the spacer row above the footers (AreaRow 0),
    // 4 footer row (AreaRow 1 for the first).
    WORD GetCellType(int ACol, int ARow, int& AreaCol, int& AreaRow) const;
    // Whether the cell is drawn in the selection's colours; Bookmark is the row's record (none for
    // title, spacer and footer cells).
    bool IsCellSelected(int ACol, int ARow, const TBookmark& Bookmark, int DataCol) const;
    // The window with the focus is the grid's or its in-place editor's.
    bool GridOrEditorFocused() const;
    // Repaints what the selection covers and the current row.
    void InvalidateSelection();
    // Repaints the pixel box of the cells, without erasing.
    void InvalidateCellRange(const TGridRect& Cells);
    // The raised (down: sunken) inner edge of a cell: top and bottom always, the sides asked for.
    void DrawCellFrame3D(TCanvas* ACanvas, const TRect& ARect, bool RightSide, bool LeftSide,
                         bool Down, bool DownToo);
    // The text of footer row Row of Column: its sum, average, count, field value or fixed text.
    virtual QString GetFooterValue(int Row, TColumnEh* Column);
    // Width of the one-pixel frame a flat grid draws itself; 0 otherwise.
    int FlatBorderInset() const { return FFlatBorderInset; }
    // The margin of cell texts on both sides together: 2 when Flat, 4 otherwise.
    int TextInset() const { return FTextInset; }

protected:
    void Paint() override;
    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    void CreateParams(TCreateParams& Params) override;
    // Whether a fixed cell is drawn highlighted; when so, its colours are set.
    virtual bool GetFixedCellParams(int ACol, int ARow, TFont* AFont, TColor& Background,
                                    bool Highlight, TGridDrawState State, WORD CellType,
                                    int AreaCol, int AreaRow);
    // Whether a data cell is drawn highlighted; when so, its colours are set.
    virtual bool GetDataCellParams(int DataCol, int DataRow, TFont* AFont, TColor& Background,
                                   TGridDrawState& State, const QString& Text);
    virtual bool CellHas3DFrame(int ACol, int ARow, TGridDrawState State, const TRect& Rect) const;
    virtual bool FocusRectWanted() const;
    // The event dispatch of drawing; descendants may override them.
    virtual void GetCellParams(TColumnEh* Column, TFont* AFont, TColor& Background,
                               TGridDrawState State);
    virtual void GetFooterParams(int DataCol, int Row, TColumnEh* Column, TFont* AFont,
                                 TColor& Background, TAlignment& Alignment, TGridDrawState State,
                                 QString& Text);
    virtual void DrawColumnCell(const TRect& Rect, int DataCol, TColumnEh* Column,
                                TGridDrawState State);
    virtual void DrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State);
    virtual void DrawFooterCell(int DataCol, int Row, TColumnEh* Column, const TRect& Rect,
                                TGridDrawState State);
    // Whether the title button of the column is held down with the mouse over it.
    virtual bool TitleButtonDown(int ACol) const;
    // The window messages of painting: the flat frame and no background erasing. True when
    // Message was handled.
    bool DispatchPaintMessage(TMessage& Message);
    virtual void PaintFlatBorder(HDC WindowDC);
    void SetFlatBorderInset(int Value) { FFlatBorderInset = Value; }
    virtual void PaintFixedCellBackground(int ACol, int ARow, bool& Highlighted,
                                          TGridDrawState State, const TRect& Rect, WORD CellType,
                                          int AreaCol, int AreaRow);

private:
    struct TCellPaint;
    void PaintLines(const TGridDrawInfo& Info);
    void PaintCells(const TGridDrawInfo& Info);
    bool IsFocusedCell(int ACol, int ARow) const;
    bool GridIsActiveControl() const;
    void DrawIndicatorCell(TCellPaint& Cell);
    void DrawTitleCell(TCellPaint& Cell, TColumnEh* Column);
    // The lowest title node of the title cell (ACol, ARow) with titles of several levels.
    THeadTreeNode* MultiTitleNodeAt(int ACol, int ARow) const;
    // The group captions above Leaf's band, each drawn once a paint across its whole width.
    void DrawTitleGroups(const TCellPaint& Cell, THeadTreeNode* Leaf);
    void DrawSortMarker(const TCellPaint& Cell, TColumnEh* Column, TSortMarkerEh Marker,
                        const TRect& MarkerArea, bool WithNumber);
    void DrawDataRowCell(TCellPaint& Cell, TColumnEh* Column);
    void DrawDataCellContents(TCellPaint& Cell, TColumnEh* Column, const TRect& TextArea);
    void DrawAlwaysShownButtons(TCellPaint& Cell, TColumnEh* Column, const TRect& TextArea);
    void DrawSearchOverlay(const TCellPaint& Cell, const TRect& TextArea);
    void DrawFooterRowCell(TCellPaint& Cell, TColumnEh* Column);
    TBookmark RowBookmark(int DataRow) const;
    void TitleImagesChanged(TObject* Sender);
    // Titles draw differently while their column is scrolled under the frozen part: they are
    // repainted when the first scrollable column arrives at the left edge or leaves it.
    void RepaintTitlesWhenFirstColumnMoves();

    // The record of cell parameters reused for every data cell.
    TColCellParamsEh FCellParams;
    std::unique_ptr<TChangeLink> FTitleImageChangeLink;
    int FFlatBorderInset = 0;
    int FTextInset = 4;
    // Whether the grid or its editor had the focus at the last selection repaint.
    bool FFocusedAtRepaint = false;
    // The first scrollable column was the leftmost one in view at the last scroll.
    bool FLeftColAtFirst = true;

    // ---- the filter row: its settings, the editor moved from cell to cell, its keys
public:
    TSTDBGridEhFilter* GetSTFilter() const { return FSTFilter.get(); }
    void SetSTFilter(TSTDBGridEhFilter* Value) { FSTFilter->Assign(Value); }
    // STFilter.Visible changed: a hidden row ends its editing; the layout follows.
    void FilterRowVisibilityChanged();
    int FilterColumn() const { return FFilterColumn; }
    bool FilterEditing() const { return FFilterEditing; }
    TInplaceFilterEditEh* FilterEditor() const { return FFilterEdit; }
    // The column exists, is visible and shows a filter cell.
    bool ColumnHasFilter(int DataCol) const;
    // The text the column's filter cell shows.
    QString ColumnFilterText(int DataCol) const;
    bool IsFilterRow(int ARow) const { return FTitleOffset == ARow + 1; }
    void EnterFilterCell(int DataCol);
    void EndFilterEditing();
    void StoreAndHideFilterEditor();
    void PlaceFilterEditor(bool LoadText);
    // True enters the filter cell of the current column, false ends the filter editing.
    void ShowFilterEditor(bool Show);
    void StoreFilterText();
    // Enter in the filter editor: OnApplyFilter, else the data service filters.
    void ApplyFilterNow();

    bool EditorCanModify(TControl* Editor) override;
    bool LastMouseDown(TPoint& Pos, DWORD& Time) override;
    void EditorWndProcHook(TControl* Editor, TMessage& Message) override;
    void EditorKeyDown(TControl* Editor, WORD& Key, TShiftState Shift) override;
    void EditorKeyPress(TControl* Editor, QChar& Key) override;
    void EditorKeyUp(TControl* Editor, WORD& Key, TShiftState Shift) override;

protected:
    virtual TInplaceFilterEditEh* CreateFilterEditor();
    virtual bool FilterEditorAllowed() const;
    void FilterEditorToColumn(int Index);
    void ColumnFilterToEditor(int Index);
    // Up on the first record (or with Ctrl) moves into the filter row; true when it did.
    bool EnterFilterRowByKey(WORD Key, TShiftState Shift);
    // A press on a filter cell opens its editor; true when the press was taken.
    bool PressOnFilterRow(TMessage& Message);
    // The filter cell's text in blue on the lightened fixed colour.
    void PaintFilterCell(int ACol, int ARow, TGridDrawState State, const TRect& Rect);

private:
    void MakeFilterEditor();
    // While the filter row is edited the focus that comes to the grid goes on to its editor.
    void FocusFilterEditorUnlessFrom(HWND From);
    void BringFilterColumnIntoView(int DataCol);
    // The next column with a filter from FFilterColumn in Direction (wrapping when Wrap); -1 none.
    int NextFilterColumn(int From, int Direction, bool Wrap) const;
    void MoveFilterEditorTo(int DataCol);
    bool FilterCaretAtStart() const;
    bool FilterCaretAtEnd() const;
    bool FilterEditorMoveKey(WORD Key, TShiftState Shift);

    std::unique_ptr<TSTDBGridEhFilter> FSTFilter = std::make_unique<TSTDBGridEhFilter>(this);
    TInplaceFilterEditEh* FFilterEdit = nullptr;
    int FFilterColumn = -1;
    bool FFilterEditing = false;
    DWORD FFilterPressTime = 0;
};

class TDBGridEh : public TCustomDBGridEh {
    LT_DECLARE_CLASS(TDBGridEh)
public:
    using TCustomDBGridEh::TCustomDBGridEh;
};
