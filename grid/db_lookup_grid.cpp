/*
 * Fits the general grid to a lookup list: the constructor gives it a data link, a special row and
 * a set of columns of its own classes. The data source and the read-only state live in FDataLink,
 * while the key value, the field names and the lookup options are plain members of the grid.
 * Layout, scrolling, painting, key and mouse handling go on to TCustomDBGridEh by qualified calls,
 * so the inherited behaviour applies there. Columns come from CreateColumns, whose items are
 * TDBLookupGridColumnEh and can find their way back to this grid.
 */
#include "grid/db_lookup_grid.h"

#include "editors/lookup_first_row.h"
#include "grid/db_lookup_grid_column.h"
#include "platform/db/data_source.h"

LT_DEFINE_CLASS(TLookupGridDataLinkEh, TDataLink)
LT_DEFINE_CLASS(TDBLookupGridEh, TCustomDBGridEh)

void TLookupGridDataLinkEh::ActiveChanged() {}
void TLookupGridDataLinkEh::LayoutChanged() {}
void TLookupGridDataLinkEh::RecordChanged(TField*) {}
void TLookupGridDataLinkEh::FocusControl(TField*&) {}

TDBLookupGridEh::TDBLookupGridEh(TComponent* AOwner) : TCustomDBGridEh(AOwner)
{
    FDataLink = std::make_unique<TLookupGridDataLinkEh>(this);
    FSpecRow = std::make_unique<TSpecRowEh>(this);
    // Virtual calls reach this class's versions only once the base constructor is done, so columns
    // of the lookup classes can be made from here on and not earlier. The link and the special row
    // already exist by then.
    RecreateColumns();
}

TDBLookupGridEh::~TDBLookupGridEh()
{
    // The destructor's body runs before the members and the base class are destroyed, so the link
    // and the grid are both still whole during this call.
    FDataLink->ClearGrid();
}

void TDBLookupGridEh::SetKeyValue(const Variant& Value)
{
    // Only the member changes: no list record is looked up and the cursor does not move here.
    FKeyValue = Value;
}
QString TDBLookupGridEh::GetKeyField() const
{
    return FKeyField;
}
void TDBLookupGridEh::SetKeyField(const QString& Value)
{
    FKeyField = Value;
}
void TDBLookupGridEh::SetListField(const QString& Value)
{
    FListField = Value;
}
void TDBLookupGridEh::SetListSource(TDataSource* Value)
{
    // The qualified name goes past this class's own SetDataSource, which writes straight to
    // FDataLink, and takes the base grid's route instead.
    TCustomDBGridEh::SetDataSource(Value);
}
TDataSource* TDBLookupGridEh::GetDataSource() const
{
    // The grid keeps no copy of the source: reader and setter both go to the link, so the two
    // cannot disagree.
    return FDataLink->GetDataSource();
}
void TDBLookupGridEh::SetDataSource(TDataSource* Value)
{
    FDataLink->SetDataSource(Value);
}
bool TDBLookupGridEh::GetReadOnly() const
{
    return FDataLink->GetReadOnly();
}
void TDBLookupGridEh::SetReadOnly(bool Value)
{
    FDataLink->SetReadOnly(Value);
}
void TDBLookupGridEh::SetSpecRow(TSpecRowEh* Value)
{
    // Copies the settings into the row the grid already owns. The caller keeps Value, and pointers
    // to FSpecRow stay good.
    FSpecRow->Assign(Value);
}
bool TDBLookupGridEh::GetShowTitles() const
{
    // Read from the option set each time, with no flag of its own, so a change to dgTitles shows
    // here at once.
    return GetOptions().Contains(dgTitles);
}
void TDBLookupGridEh::SetShowTitles(bool) {}
void TDBLookupGridEh::SetUseMultiTitle(bool Value)
{
    TCustomDBGridEh::SetUseMultiTitle(Value);
}
void TDBLookupGridEh::SetAutoFitColumns(bool Value)
{
    FAutoFitColumns = Value;
}
void TDBLookupGridEh::SetLookupOptions(TDBLookupGridEhOptions Value)
{
    FLookupOptions = Value;
}
void TDBLookupGridEh::SetDisplayRows(int N)
{
    FDisplayRows = N;
}
int TDBLookupGridEh::ColumnsWidth() const
{
    return 0;
}
TRect TDBLookupGridEh::DataAreaRect()
{
    return TCustomDBGridEh::DataAreaRect();
}
void TDBLookupGridEh::ChooseAtPoint(int, int) {}
void TDBLookupGridEh::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TCustomDBGridEh::SetBounds(ALeft, ATop, AWidth, AHeight);
}
void TDBLookupGridEh::Notification(TComponent* AComponent, TOperation Operation)
{
    // Components being freed are announced through this call. Without passing it on, the inherited
    // grid would not hear of them and could keep a pointer to a dead object.
    TCustomDBGridEh::Notification(AComponent, Operation);
}
void TDBLookupGridEh::Dispatch(TMessage& Message)
{
    TCustomDBGridEh::Dispatch(Message);
}
bool TDBLookupGridEh::CanChangeKey()
{
    return false;
}
bool TDBLookupGridEh::KeyValueFitsKeyFields(const TFieldsArrEh&, const Variant&) const
{
    return false;
}
int TDBLookupGridEh::BorderHeight() const
{
    return 0;
}
int TDBLookupGridEh::SpecRowHeight() const
{
    // The same height as DataRowHeight gives, so the special row takes the room of exactly one
    // data row.
    return GetDefaultRowHeight();
}
int TDBLookupGridEh::DataRowHeight() const
{
    return GetDefaultRowHeight();
}
void TDBLookupGridEh::ApplyKeyValue() {}
void TDBLookupGridEh::RefreshListBuffer() {}
void TDBLookupGridEh::IncrementalSearch(QChar) {}
void TDBLookupGridEh::ChooseKeyValue(const Variant& Value)
{
    // Goes through SetKeyValue so that the key has a single place where it is stored.
    SetKeyValue(Value);
}
void TDBLookupGridEh::SpecRowChanged() {}
void TDBLookupGridEh::UpdateColumnFit() {}
void TDBLookupGridEh::BindDataFields() {}
void TDBLookupGridEh::BindListFields() {}
bool TDBLookupGridEh::FindKeyRecord()
{
    return false;
}
void TDBLookupGridEh::LayoutChanged()
{
    TCustomDBGridEh::LayoutChanged();
}
void TDBLookupGridEh::LinkActive(bool Value)
{
    TCustomDBGridEh::LinkActive(Value);
}
void TDBLookupGridEh::DataChanged()
{
    TCustomDBGridEh::DataChanged();
}
void TDBLookupGridEh::Scroll(int Distance)
{
    TCustomDBGridEh::Scroll(Distance);
}
void TDBLookupGridEh::UpdateActive()
{
    TCustomDBGridEh::UpdateActive();
}
void TDBLookupGridEh::UpdateRowCount()
{
    TCustomDBGridEh::UpdateRowCount();
}
void TDBLookupGridEh::UpdateScrollBar()
{
    TCustomDBGridEh::UpdateScrollBar();
}
void TDBLookupGridEh::DragScrollStep()
{
    TCustomDBGridEh::DragScrollStep();
}
void TDBLookupGridEh::DataRecordChanged(TField*) {}
TField* TDBLookupGridEh::FirstDataField() const
{
    return nullptr;
}
bool TDBLookupGridEh::FocusRectWanted() const
{
    // The focus rectangle depends on FKeyRowShown alone; whether the grid has the focus is not
    // asked here.
    return FKeyRowShown;
}
bool TDBLookupGridEh::CellHas3DFrame(int ACol, int ARow, TGridDrawState State,
                                     const TRect& Rect) const
{
    return TCustomDBGridEh::CellHas3DFrame(ACol, ARow, State, Rect);
}
bool TDBLookupGridEh::FilterRowVisible() const
{
    return false;
}
bool TDBLookupGridEh::GetDataCellParams(int DataCol, int DataRow, TFont* AFont, TColor& Background,
                                        TGridDrawState& State, const QString& Text)
{
    // Background and State are references and AFont is a pointer, so what the base sets in them
    // reaches the caller together with its answer.
    return TCustomDBGridEh::GetDataCellParams(DataCol, DataRow, AFont, Background, State, Text);
}
void TDBLookupGridEh::DefineFieldMap()
{
    TCustomDBGridEh::DefineFieldMap();
}
void TDBLookupGridEh::PaintFixedCellBackground(int ACol, int ARow, bool& Highlighted,
                                               TGridDrawState State, const TRect& Rect,
                                               WORD CellType, int AreaCol, int AreaRow)
{
    TCustomDBGridEh::PaintFixedCellBackground(ACol, ARow, Highlighted, State, Rect, CellType,
                                              AreaCol, AreaRow);
}
void TDBLookupGridEh::CreateWnd()
{
    // The window handle is made in the base call: code that needs the handle has to come after it.
    TCustomDBGridEh::CreateWnd();
}
void TDBLookupGridEh::KeyDown(WORD& Key, TShiftState Shift)
{
    // Key goes on by reference, so a handler that sets it to 0 to swallow the key is seen by the
    // caller too.
    TCustomDBGridEh::KeyDown(Key, Shift);
}
void TDBLookupGridEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomDBGridEh::MouseDown(Button, Shift, X, Y);
}
void TDBLookupGridEh::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomDBGridEh::MouseMove(Shift, X, Y);
}
void TDBLookupGridEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomDBGridEh::MouseUp(Button, Shift, X, Y);
}
bool TDBLookupGridEh::DoMouseWheelDown(TShiftState, TPoint)
{
    return false;
}
bool TDBLookupGridEh::DoMouseWheelUp(TShiftState, TPoint)
{
    return false;
}
void TDBLookupGridEh::ColWidthsChanged()
{
    TCustomDBGridEh::ColWidthsChanged();
}
std::unique_ptr<TColumnDefValuesEh> TDBLookupGridEh::CreateColumnDefValues()
{
    return std::make_unique<TDBLookupGridColumnDefValuesEh>(this);
}
std::unique_ptr<TDBGridColumnsEh> TDBLookupGridEh::CreateColumns()
{
    // The class reference and the factory must name the same column class: one describes the
    // items, the other makes them. Ownership of the collection passes to the caller.
    return std::make_unique<TDBGridColumnsEh>(this, TDBLookupGridColumnEh::StaticClass(),
                                              CollectionItemFactory<TDBLookupGridColumnEh>());
}
void TDBLookupGridEh::CheckListSourceAllowed() {}
void TDBLookupGridEh::CheckNotCircular() {}
void TDBLookupGridEh::SetViaLookupField(bool Value)
{
    FViaLookupField = Value;
}
void TDBLookupGridEh::ChooseCurrentRecord() {}
void TDBLookupGridEh::ChooseSpecRow() {}
int TDBLookupGridEh::KeyRowIndex()
{
    return -1;
}
int TDBLookupGridEh::ShownTitleHeight()
{
    return 0;
}
bool TDBLookupGridEh::DispatchLookupMessage(TMessage&)
{
    return false;
}
void TDBLookupGridEh::WMSize(TMessage&) {}
void TDBLookupGridEh::WMVScroll(TMessage&) {}
bool TDBLookupGridEh::MoveListBy(int)
{
    return false;
}
void TDBLookupGridEh::ResolveListFields() {}
void TDBLookupGridEh::ResolveKeyAndTextFields() {}
void TDBLookupGridEh::ApplyLookupOptions() {}
void TDBLookupGridEh::RecordDragChoiceStep(int, int) {}
