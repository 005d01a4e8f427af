#pragma once
// TDBLookupGridEh: a data grid that shows the records of a list dataset and stands for one
// chosen key value. KeyField names the list fields that form the key, ListField the fields shown
// as columns; the record whose key equals KeyValue is highlighted and is the current row. Clicks,
// drags and the arrow keys choose another record, whose key becomes KeyValue. An optional special
// row (SpecRow) above the data rows stands for one extra key value, usually Null. The height
// always snaps to whole rows, and the columns can be fitted to the client width.
//
// TLookupGridDataLinkEh is the grid's data-side link: it would tie the chosen key to fields of
// another dataset, but nothing in this system gives the data side a field, so owners set KeyValue
// themselves and read it back.
#include "editors/field_lists.h"
#include "grid/columns/drop_down_box.h"
#include "grid/db_grid.h"
#include "platform/db/data_link.h"
#include "platform/rtl/variant.h"

#include <memory>

class TDataSource;
class TDBLookupGridEh;
class TField;
class TSpecRowEh;

class TLookupGridDataLinkEh : public TDataLink {
    LT_DECLARE_CLASS(TLookupGridDataLinkEh)
public:
    explicit TLookupGridDataLinkEh(TDBLookupGridEh* Grid) : FGrid(Grid) {}
    // The grid clears it before it frees the link; every notification then does nothing.
    void ClearGrid() { FGrid = nullptr; }

protected:
    void ActiveChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField* Field) override;
    void FocusControl(TField*& Field) override;

private:
    TDBLookupGridEh* FGrid;
};

class TDBLookupGridEh : public TCustomDBGridEh {
    LT_DECLARE_CLASS(TDBLookupGridEh)
public:
    explicit TDBLookupGridEh(TComponent* AOwner);
    ~TDBLookupGridEh() override;

    // ---- what owners set and read
    Variant GetKeyValue() const { return FKeyValue; }
    // Stores Value and applies it only when it differs as a key (VariantsEqualEh).
    void SetKeyValue(const Variant& Value);
    // Empty in lookup mode.
    QString GetKeyField() const;
    void SetKeyField(const QString& Value);
    QString GetListField() const { return FListField; }
    void SetListField(const QString& Value);
    int GetListFieldIndex() const { return FListFieldIndex; }
    void SetListFieldIndex(int Value) { FListFieldIndex = Value; }
    // The list side is the grid's own data source.
    TDataSource* GetListSource() const { return TCustomDBGridEh::GetDataSource(); }
    void SetListSource(TDataSource* Value);
    // The data side: the data link's source.
    TDataSource* GetDataSource() const;
    void SetDataSource(TDataSource* Value);
    QString GetDataField() const { return FDataField; }
    // The lookup grid's own: the data link's read-only flag.
    bool GetReadOnly() const;
    void SetReadOnly(bool Value);
    TSpecRowEh* GetSpecRow() const { return FSpecRow.get(); }
    void SetSpecRow(TSpecRowEh* Value);
    QString GetSelectedText() const { return FSelectedText; }
    bool GetShowTitles() const;
    void SetShowTitles(bool Value);
    bool GetUseMultiTitle() const { return TCustomDBGridEh::GetUseMultiTitle(); }
    void SetUseMultiTitle(bool Value);
    bool GetAutoFitColumns() const { return FAutoFitColumns; }
    void SetAutoFitColumns(bool Value);
    TDBLookupGridEhOptions GetLookupOptions() const { return FLookupOptions; }
    void SetLookupOptions(TDBLookupGridEhOptions Value);
    int GetDisplayRows() const { return FDisplayRows; }
    // N cut to 1..100 rows; the height follows through SetBounds.
    void SetDisplayRows(int N);
    // The preferred client width of a drop-down: the columns' widths and lines.
    int ColumnsWidth() const;
    // The pixel box of the rows a click may choose: the special row and the data rows.
    TRect DataAreaRect() override;
    // A click does not take the focus.
    void SetPopupMode(bool Value) { FPopupMode = Value; }
    // Chooses the special row or the record under the client point; nothing on the title row.
    void ChooseAtPoint(int X, int Y);

    // ---- the list and the key, as bound now
    bool ListBound() const { return FListBound; }
    const TFieldsArrEh& KeyFields() const { return FKeyFields; }
    bool KeyRowShown() const { return FKeyRowShown; }
    int BufferRecordCount() const { return FBufferRecordCount; }
    int BufferActiveRecord() const { return FBufferActiveRecord; }
    const QString& SearchText() const { return FSearchText; }

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Dispatch(TMessage& Message) override;

    // ---- the lookup grid's own operations, in the order descendants override them
    virtual bool CanChangeKey();
    virtual bool KeyValueFitsKeyFields(const TFieldsArrEh& Fields, const Variant& Value) const;
    virtual int BorderHeight() const;
    virtual int SpecRowHeight() const;
    virtual int DataRowHeight() const;
    virtual void ApplyKeyValue();
    virtual void RefreshListBuffer();
    virtual void IncrementalSearch(QChar Key);
    virtual void ChooseKeyValue(const Variant& Value);
    virtual void SpecRowChanged();
    virtual void UpdateColumnFit();
    virtual void BindDataFields();
    virtual void BindListFields();
    virtual bool FindKeyRecord();

    // ---- the grid's operations the lookup grid changes
    void LayoutChanged() override;
    void LinkActive(bool Value) override;
    void DataChanged() override;
    void Scroll(int Distance) override;
    void UpdateActive() override;
    void UpdateRowCount() override;
    void UpdateScrollBar() override;
    void DragScrollStep() override;

    // The data link's notifications.
    void DataRecordChanged(TField* Field);
    // The first field of the data side, nullptr without one.
    TField* FirstDataField() const;

protected:
    bool FocusRectWanted() const override;
    bool CellHas3DFrame(int ACol, int ARow, TGridDrawState State, const TRect& Rect) const override;
    bool FilterRowVisible() const override;
    bool GetDataCellParams(int DataCol, int DataRow, TFont* AFont, TColor& Background,
                           TGridDrawState& State, const QString& Text) override;
    void DefineFieldMap() override;
    void PaintFixedCellBackground(int ACol, int ARow, bool& Highlighted, TGridDrawState State,
                                  const TRect& Rect, WORD CellType, int AreaCol,
                                  int AreaRow) override;
    void Paint() override;
    void CreateWnd() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
    void ColWidthsChanged() override;
    std::unique_ptr<TColumnDefValuesEh> CreateColumnDefValues() override;
    std::unique_ptr<TDBGridColumnsEh> CreateColumns() override;

    void CheckListSourceAllowed();
    void CheckNotCircular();
    void SetViaLookupField(bool Value);
    void ChooseCurrentRecord();
    void ChooseSpecRow();
    // The buffer row of the key's record, -1 when it is not buffered.
    int KeyRowIndex();
    int ShownTitleHeight();

    // The window messages the lookup grid answers itself; false leaves them to the grid.
    bool DispatchLookupMessage(TMessage& Message);
    void WMSize(TMessage& Message);
    void WMVScroll(TMessage& Message);

    // Moves the list by Distance records; whether it moved.
    bool MoveListBy(int Distance);
    // The drag choice's timer interval: the farther the mouse is outside, the faster the list runs.
    static int DragScrollInterval(int Distance);
    // The cell under the point is a data cell or a cell of the visible special row.
    bool IsChoiceCell(int X, int Y);

    // Sets a guard flag for its lifetime (cleared also on an exception).
    class TFlagGuard {
    public:
        explicit TFlagGuard(bool& Flag) : FFlag(Flag) { FFlag = true; }
        ~TFlagGuard() { FFlag = false; }
        TFlagGuard(const TFlagGuard&) = delete;
        TFlagGuard& operator=(const TFlagGuard&) = delete;

    private:
        bool& FFlag;
    };

private:
    bool ListActive() const;
    TDataSet* ListDataSet() const;
    void ResolveListFields();
    void ResolveKeyAndTextFields();
    void FinishBinding();
    TField* ListFieldAtIndex() const;
    TField* LookupResultField() const;
    bool IsSingleLookupField() const;
    // Moves the list as the vertical bar's scroll code asks.
    void ScrollList(int Code);
    void ThumbTrackMove(int Track);
    int RowLineWidth() const;
    void TakeFitBaseWidths();
    bool IsSpecRow(int ARow) const;
    int KeyStep(WORD Key) const;
    // KeyRowIndex with the link's active record put back to the buffered one.
    int KeyRowIndexFromBuffer();
    bool DragChoosing() const;

    QString FDataField;
    TFieldsArrEh FDataFields;
    std::unique_ptr<TLookupGridDataLinkEh> FDataLink;
    bool FFocusHeld = false;
    QString FKeyField;
    TFieldsArrEh FKeyFields;
    bool FKeyRowShown = false;
    Variant FKeyValue = Variant::Null();
    bool FListBound = false;
    TField* FTextField = nullptr;
    int FListFieldIndex = 0;
    QString FListField;
    QList<TField*> FListFields;
    bool FUserChoosing = false;
    bool FViaLookupField = false;
    TDataSource* FLookupSource = nullptr;
    QString FDataKeyFieldNames;
    TFieldsArrEh FDataKeyFields;
    int FDragMouseY = 0;
    bool FPopupMode = false;
    int FBufferRecordCount = 0;
    int FBufferActiveRecord = 0;
    int FDisplayRows = 1;
    QString FSearchText;
    QString FSelectedText;
    std::unique_ptr<TSpecRowEh> FSpecRow;
    TDBLookupGridEhOptions FLookupOptions{dlgColLinesEh};
    int FCurrentSpecRowHeight = 0;
    bool FAutoFitColumns = false;
    bool FFitGuard = false;
    bool FRowCountGuard = false;
};
