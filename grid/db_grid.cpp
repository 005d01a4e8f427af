/*
 * Builds a data-bound grid and keeps its cells in step with its columns, fonts, options and data
 * source. Setters and data link reports that affect geometry go to LayoutChanged, which opens a
 * layout bracket and closes it through EndLayout, where InternalLayout does the work. That pass
 * maps fields, reconciles columns, then sets fixed cells, row heights, widths, scroll bars and row
 * count, in an order later steps depend on. FLayoutLock and FUpdateLock keep passes from nesting,
 * and a pass that has to wait is requested by a posted CM_DEFERLAYOUTEH message. A BeginLayout
 * must be balanced by EndLayout or one of its silent variants.
 */
#include "grid/db_grid.h"

#include "grid/columns/column_defaults.h"
#include "grid/columns/head_tree_node.h"
#include "grid/data_service/inplace_filter_edit.h"
#include "grid/grid_data_link.h"
#include "grid/grid_routines.h"
#include "grid/grid_scroll_bar.h"
#include "grid/grid_style.h"
#include "grid/grid_unit.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "grid/work_bitmap.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/forms/graphics.h"
#include "platform/forms/image_list.h"
#include "platform/forms/inplace_edit.h"
#include "platform/forms/menus.h"
#include "platform/rtl/collation.h"
#include "platform/rtl/type_registry.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/message_queue.h"

LT_DEFINE_CLASS(TCustomDBGridEh, TCustomGrid)

namespace {
// Takes the options present in just one of the two sets and tests whether one of them is in Which.
// With A = {dgTitles, dgEditing}, B = {dgTitles, dgTabs} and Which = {dgEditing}, the difference
// is {dgEditing, dgTabs} and the answer is true.
bool Changed(TDBGridOptions A, TDBGridOptions B, TDBGridOptions Which)
{
    return !(((A - B) | (B - A)) & Which).IsEmpty();
}
} // namespace

// The column defaults are created before the columns, and the columns before the data link.
// LayoutChanged has to stay last, because the layout pass uses the columns, data link, selection,
// title tree, fonts and both scroll bars.
TCustomDBGridEh::TCustomDBGridEh(TComponent* AOwner) : TCustomGrid(AOwner)
{
    AcquireWorkBitmap();
    FColumnDefValues = CreateColumnDefValues();
    FSumList = std::make_unique<TDBGridEhSumList>(this);
    FSumList->FOnRecalcAll = [this](TObject* Sender) {
        if (FOnSumListRecalcAll)
            FOnSumListRecalcAll(Sender);
    };
    FSumList->FOnAfterRecalcAll = [this](TObject* Sender) {
        if (FOnSumListAfterRecalcAll)
            FOnSumListAfterRecalcAll(Sender);
    };
    FSumList->FSumListChanged = [this](TObject*) { InvalidateFooter(); };
    FColumns = CreateColumns();
    FDataLink = std::make_unique<TGridDataLinkEh>(this);
    FSelectedRows = std::make_unique<TBookmarkListEh>(this);
    FSelection = std::make_unique<TDBGridEhSelection>(this);
    FTitleFont = std::make_unique<TFont>();
    FTitleTree = std::make_unique<THeadTreeNode>(QStringLiteral("Root"), 0, 10);
    FTitleFont->Assign(GetFont());
    // The change handler is attached after the copy of the grid's font. Attached earlier, the copy
    // itself would count as a font change, and TitleFontChanged would switch ParentFont off. The
    // footer font below follows the same order.
    FTitleFont->FOnChange = [this](TObject* Sender) { TitleFontChanged(Sender); };
    FFooterFont = std::make_unique<TFont>();
    FFooterFont->Assign(GetFont());
    FFooterFont->FOnChange = [this](TObject* Sender) { FooterFontChanged(Sender); };
    FHorzScrollBar = CreateScrollBar(0);
    FVertScrollBar = CreateScrollBar(1);
    SetScrollBars(ssHorizontal);
    ApplyBaseOptions();
    // These counts are only a start; UpdateFixedCells derives the column count from the columns
    // and raises the row count when the fixed rows need it.
    SetRowCount(2);
    SetColCount(2);
    SetColor(clWindow);
    SetParentColor(false);
    SetTabStop(true);
    // The column widths come from the columns, the row heights from the fonts.
    SetSaveCellExtents(false);
    AttachStyle(GlobalGridStyle());
    LayoutChanged();
}

TCustomDBGridEh::~TCustomDBGridEh()
{
    // Sets csDestroying first, so that LinkActive, DataChanged and LayoutChanged return at once
    // when the teardown below sets them off, instead of working on parts already released.
    Destroying();
    // The filter editor goes before the grid it calls as its holder.
    if (FFilterEdit)
        FFilterEdit->Free();
    AttachStyle(nullptr);
    FHorzScrollBar.reset();
    FVertScrollBar.reset();
    FDataLink.reset();
    FColumns.reset();
    FSumList.reset();
    ReleaseWorkBitmap();
}

bool TCustomDBGridEh::IsDestroying() const
{
    return GetComponentState().Contains(csDestroying);
}

std::unique_ptr<TColumnDefValuesEh> TCustomDBGridEh::CreateColumnDefValues()
{
    return std::make_unique<TDBGridEhColumnDefValuesEh>(this);
}

std::unique_ptr<TDBGridColumnsEh> TCustomDBGridEh::CreateColumns()
{
    return std::make_unique<TDBGridColumnsEh>(this, TDBGridColumnEh::StaticClass(),
                                              CollectionItemFactory<TDBGridColumnEh>());
}

// The visible and sort-marked lists hold plain pointers to the columns, so they are emptied before
// the columns are freed. While the old columns are being destroyed FColumns is already null, which
// is why LayoutChanged and CurrentColumn test it. The new columns are created after the new
// default values.
void TCustomDBGridEh::RecreateColumns()
{
    FVisibleColumns.Clear();
    FSortMarkedColumns.Clear();
    FColumns.reset();
    FColumnDefValues = CreateColumnDefValues();
    FColumns = CreateColumns();
    LayoutChanged();
}

// Kind 1 gives the vertical bar, which has a class of its own; other values give the horizontal
// one.
std::unique_ptr<TDBGridEhScrollBar> TCustomDBGridEh::CreateScrollBar(int Kind)
{
    if (Kind == 1)
        return std::make_unique<TVertDBGridEhScrollBar>(this, sbVertical);
    return std::make_unique<TDBGridEhScrollBar>(this, sbHorizontal);
}

void TCustomDBGridEh::SetHorzScrollBar(TDBGridEhScrollBar* Value)
{
    FHorzScrollBar->Assign(Value);
}

void TCustomDBGridEh::SetVertScrollBar(TDBGridEhScrollBar* Value)
{
    FVertScrollBar->Assign(Value);
}

// ---- data and columns

TDataSource* TCustomDBGridEh::GetDataSource() const
{
    return FDataLink->GetDataSource();
}

void TCustomDBGridEh::SetDataSource(TDataSource* Value)
{
    if (Value == GetDataSource())
        return;
    FDataLink->SetDataSource(Value);
    // Asks to be told when the source is freed; Notification then calls SetDataSource(nullptr), so
    // the data link does not keep a dangling pointer.
    if (Value)
        Value->FreeNotification(this);
    // Reports the link state explicitly, so the selection, the sum list and the layout follow the
    // new source even when it is null or closed.
    LinkActive(FDataLink->GetActive());
}

void TCustomDBGridEh::SetColumns(TDBGridColumnsEh* Value)
{
    FColumns->Assign(Value);
}

void TCustomDBGridEh::SetColumnDefValues(TColumnDefValuesEh* Value)
{
    FColumnDefValues->Assign(Value);
}

// Returns the first column whose field name matches, ignoring case. A missing name throws instead
// of returning null, so callers need no null check but must be ready for EInvalidGridOperation.
TColumnEh* TCustomDBGridEh::ColumnByFieldName(const QString& FieldName) const
{
    for (int i = 0; i < FColumns->Count(); ++i)
        if (AnsiSameText(FColumns->Items(i)->GetFieldName(), FieldName))
            return FColumns->Items(i);
    throw EInvalidGridOperation(QStringLiteral("Field name '%1' is not found").arg(FieldName));
}

// Null is a normal answer: there may be no columns at the moment, or the current cell may not
// belong to a data column. SelectedField passes that null on.
TColumnEh* TCustomDBGridEh::CurrentColumn() const
{
    const int dataCol = CurrentDataColumn();
    if (!FColumns || dataCol < 0 || dataCol >= FColumns->Count())
        return nullptr;
    return FColumns->Items(dataCol);
}

// An index that falls on a fixed cell or outside the grid is ignored without an error. The fixed
// part includes the indicator and the frozen columns, so this method does not move the cursor into
// them.
void TCustomDBGridEh::SetCurrentDataColumn(int Index)
{
    const int rawCol = DataToRawColumn(Index);
    if (rawCol == GetCol() || rawCol < GetFixedCols() || rawCol >= GetColCount())
        return;
    SetCol(rawCol);
}

TField* TCustomDBGridEh::SelectedField() const
{
    TColumnEh* column = CurrentColumn();
    return column ? column->GetField() : nullptr;
}

// The loop does not stop at the first match. If several columns show the field, the cursor ends on
// the last one that SetCurrentDataColumn accepts.
void TCustomDBGridEh::SelectFieldColumns(TField* Field)
{
    for (int i = 0; i < FColumns->Count(); ++i)
        if (FColumns->Items(i)->GetField() == Field)
            SetCurrentDataColumn(i);
}

void TCustomDBGridEh::ColumnFreed(TColumnEh* Column)
{
    // Each of these lists keeps the bare pointer, so a column has to be taken out of them before
    // its memory goes.
    FVisibleColumns.Remove(Column);
    FSortMarkedColumns.Remove(Column);
    FSelection->Columns()->Forget(Column);
    // The title nodes point at the columns; the next layout builds them again.
    FTitleTree->FreeChildren();
    FTitleNodes.clear();
}

// Sort indexes count from 1 and 0 means unmarked, so a column with sort index 2 goes to position 1
// of the list.
void TCustomDBGridEh::RebuildSortMarkedColumns()
{
    FSortMarkedColumns.Clear();
    for (int i = 0; i < FColumns->Count(); ++i) {
        TColumnEh* column = FColumns->Items(i);
        if (column->GetTitle()->GetSortIndex() > 0)
            FSortMarkedColumns.Put(column->GetTitle()->GetSortIndex() - 1, column);
    }
}

void TCustomDBGridEh::SortMarkingChanged()
{
    if (!FOptionsEh.Contains(dghAutoSortMarking))
        return;
    // A handler replaces the built-in sorting: ApplySorting runs only when none is assigned.
    if (FOnSortMarkingChanged)
        FOnSortMarkingChanged(this);
    else
        ApplySorting();
}

// ---- measuring

int TCustomDBGridEh::TextWidthIn(TFont* Font, const QString& Text) const
{
    TFontMeasuringDC dc(Font);
    TSize size;
    GetTextExtentPoint32(dc, Text, &size);
    return size.cx;
}

TEXTMETRIC TCustomDBGridEh::TextMetricsIn(TFont* Font) const
{
    TFontMeasuringDC dc(Font);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    return metrics;
}

int TCustomDBGridEh::TextHeightIn(TFont* Font) const
{
    TFontMeasuringDC dc(Font);
    TSize size;
    // The sample joins a tall capital and a letter with a descender. The height does not depend on
    // cell text, so the rows come out equal.
    GetTextExtentPoint32(dc, QStringLiteral("Wg"), &size);
    return size.cy;
}

int TCustomDBGridEh::SortNumberWidth(int SortIndex) const
{
    return TextWidthIn(SortNumberFont(), QString::number(SortIndex));
}

// ---- options and looks

void TCustomDBGridEh::ApplyBaseOptions()
{
    // Rebuilds the base grid's options from nothing, so an option removed from FOptions is also
    // removed there. It has to run after each change of FOptions or FRowSizingAllowed, since the
    // base class sees only the translated set.
    TGridOptions base;
    if (FRowSizingAllowed)
        base.Include(goRowSizing);
    if (FOptions.Contains(dgColLines))
        base = base | TGridOptions{goFixedVertLine, goVertLine};
    if (FOptions.Contains(dgRowLines))
        base = base | TGridOptions{goFixedHorzLine, goHorzLine};
    if (FOptions.Contains(dgColumnResize))
        base = base | TGridOptions{goColSizing, goColMoving};
    if (FOptions.Contains(dgTabs))
        base.Include(goTabs);
    if (FOptions.Contains(dgRowSelect))
        base.Include(goRowSelect);
    if (FOptions.Contains(dgEditing))
        base.Include(goEditing);
    if (FOptions.Contains(dgAlwaysShowEditor))
        base.Include(goAlwaysShowEditor);
    TCustomGrid::SetOptions(base);
}

void TCustomDBGridEh::SetOptions(TDBGridOptions Value)
{
    // A whole-row selection leaves nothing to edit in a cell.
    if (Value.Contains(dgRowSelect))
        Value = Value - TDBGridOptions{dgEditing, dgAlwaysShowEditor};
    // The comparison uses the corrected set. Adding dgEditing while dgRowSelect is on therefore
    // changes nothing and returns here.
    if (Value == FOptions)
        return;
    const TDBGridOptions old = FOptions;
    // Rows no longer shown as selected must not stay for Ctrl+Delete to find.
    if (old.Contains(dgMultiSelect) && !Value.Contains(dgMultiSelect))
        FSelectedRows->Clear();
    FOptions = Value;
    ApplyBaseOptions();
    // Only options that alter geometry or the editor need a new layout. Others, such as dgTabs and
    // dgColumnResize, have already taken effect through ApplyBaseOptions.
    if (Changed(old, Value,
                {dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColLines, dgRowLines,
                 dgRowSelect, dgAlwaysShowSelection}))
        LayoutChanged();
}

void TCustomDBGridEh::SetOptionsEh(TDBGridEhOptions Value)
{
    if (Value == FOptionsEh)
        return;
    // One sort marker is all a single-column marking can show.
    // A reset marker leaves the list, so the later ones are taken first.
    if (FOptionsEh.Contains(dghMultiSortMarking) && !Value.Contains(dghMultiSortMarking))
        while (FSortMarkedColumns.Count() > 1) {
            TColumnEh* column = FSortMarkedColumns.Items(FSortMarkedColumns.Count() - 1);
            // An empty entry, or a column whose marker is already off, cannot leave the list by
            // having its marker reset. It is removed directly, so the loop keeps shrinking the
            // list until one entry is left.
            if (!column || column->GetTitle()->GetSortMarker() == smNoneEh) {
                FSortMarkedColumns.Remove(column);
                continue;
            }
            column->GetTitle()->SetSortMarker(smNoneEh);
        }
    FOptionsEh = Value;
    LayoutChanged();
}

void TCustomDBGridEh::SetReadOnly(bool Value)
{
    if (Value == FReadOnly)
        return;
    FReadOnly = Value;
    Invalidate();
}

void TCustomDBGridEh::SetDrawMemoText(bool Value)
{
    if (Value == FDrawMemoText)
        return;
    FDrawMemoText = Value;
    Invalidate();
}

void TCustomDBGridEh::SetFooterColor(TColor Value)
{
    FFooterColor = Value;
    // An explicit color ends the inheritance from the parent. While the form is loading,
    // ParentColor is left alone so that the stored value is not overwritten.
    if (!GetComponentState().Contains(csLoading))
        SetParentColor(false);
    if (FFooterRowCount > 0)
        Invalidate();
}

void TCustomDBGridEh::SetFooterRowCount(int Value)
{
    if (Value < 0 || Value == FFooterRowCount)
        return;
    FFooterRowCount = Value;
    LayoutChanged();
}

void TCustomDBGridEh::SetFrozenCols(int Value)
{
    if (Value < 0 || Value == FFrozenCols)
        return;
    FFrozenCols = Value;
    LayoutChanged();
}

void TCustomDBGridEh::SetRowHeight(int Value)
{
    // Clamped before the comparison, so -5 on a grid that already has 0 counts as no change and
    // causes no layout.
    Value = std::max(Value, 0);
    if (Value == FRowHeight)
        return;
    FRowHeight = Value;
    LayoutChanged();
}

void TCustomDBGridEh::SetRowLines(int Value)
{
    Value = std::max(Value, 0);
    if (Value == FRowLines)
        return;
    FRowLines = Value;
    LayoutChanged();
}

void TCustomDBGridEh::SetRowSizingAllowed(bool Value)
{
    FRowSizingAllowed = Value;
    ApplyBaseOptions();
}

void TCustomDBGridEh::SetTitleHeight(int Value)
{
    FTitleHeight = Value;
    LayoutChanged();
}

void TCustomDBGridEh::SetTitleLines(int Value)
{
    FTitleLines = Value;
    LayoutChanged();
}

void TCustomDBGridEh::SetUseMultiTitle(bool Value)
{
    FUseMultiTitle = Value;
    LayoutChanged();
}

void TCustomDBGridEh::SetVTitleMargin(int Value)
{
    FVTitleMargin = Value;
    LayoutChanged();
}

void TCustomDBGridEh::TitleFontChanged(TObject* Sender)
{
    (void)Sender;
    // A font set by hand no longer follows the parent's. During loading the change comes from
    // stored properties, so ParentFont keeps its own stored value.
    if (!GetComponentState().Contains(csLoading))
        SetParentFont(false);
    if (FOptions.Contains(dgTitles))
        LayoutChanged();
}

void TCustomDBGridEh::FooterFontChanged(TObject* Sender)
{
    (void)Sender;
    if (!GetComponentState().Contains(csLoading))
        SetParentFont(false);
    if (FFooterRowCount > 0)
        LayoutChanged();
}

bool TCustomDBGridEh::IsColumnsStored() const
{
    return FColumns->State() == csCustomized;
}

// ---- editing

bool TCustomDBGridEh::CanEditRecord() const
{
    // Without the update right, a record can still be edited while it is being inserted. An empty
    // dataset has no record to change, so there typing is allowed only if a new one may be
    // inserted or appended. A closed link or a missing dataset always answers false.
    TDataSet* dataSet = FDataLink->GetDataSet();
    if (!FDataLink->GetActive() || !dataSet)
        return false;
    if (!FAllowedOperations.Contains(alopUpdateEh) && dataSet->GetState() != dsInsert)
        return false;
    return !dataSet->IsEmpty() || FAllowedOperations.Contains(alopInsertEh) ||
           FAllowedOperations.Contains(alopAppendEh);
}

bool TCustomDBGridEh::EditorVisible() const
{
    return InplaceEditor() && InplaceEditor()->GetVisible();
}

// ---- what the data link reports

void TCustomDBGridEh::LinkActive(bool Value)
{
    // Called both by the data link and by SetDataSource. The editor is hidden while the old layout
    // still stands, and the selection and the sum list learn of the new state before the layout
    // pass runs.
    if (IsDestroying())
        return;
    if (!Value)
        HideEditor();
    FSelection->LinkActive(Value);
    FSumList->SetDataSet(FDataLink->GetDataSet());
    LayoutChanged();
}

void TCustomDBGridEh::DataChanged()
{
    // Without a window there is nothing to scroll or repaint, and the call is dropped.
    if (IsDestroying() || !HandleAllocated())
        return;
    UpdateRowCount();
    UpdateVertScrollBarAndLayout();
    UpdateActive();
    InvalidateEditor();
    Invalidate();
}

void TCustomDBGridEh::EditingChanged()
{
    if (!FOptions.Contains(dgIndicator))
        return;
    // Only the indicator cell of the active record changes its look. With titles and a filter row
    // FTitleOffset is 2, so active record 3 is at grid row 5. The test below skips a record that
    // has no row yet.
    const int row = FTitleOffset + FDataLink->GetActiveRecord();
    if (row < GetRowCount())
        InvalidateCell(0, row);
}

void TCustomDBGridEh::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomGrid::Notification(AComponent, Operation);
    // A freed external bar is forgotten even while the grid goes too: the settings give an
    // attached bar its window procedure back when they are freed.
    FHorzScrollBar->Notification(AComponent, Operation);
    FVertScrollBar->Notification(AComponent, Operation);
    if (Operation != opRemove || IsDestroying())
        return;
    // Columns keep plain pointers to shared menus and image lists, so every column is checked; one
    // component may serve several of them.
    for (int i = 0; i < FColumns->Count(); ++i) {
        TColumnEh* column = FColumns->Items(i);
        column->GetDropDownBox()->Notification(AComponent, Operation);
        if (column->GetPopupMenu() == AComponent)
            column->SetPopupMenu(nullptr);
        if (column->GetImageList() == AComponent)
            column->SetImageList(nullptr);
    }
    if (AComponent == FTitleImages)
        SetTitleImages(nullptr);
    if (AComponent == GetDataSource())
        SetDataSource(nullptr);
    if (auto* field = ObjectAs<TField>(AComponent)) {
        // The bracket holds back the layouts that dropping the bindings might request, so a field
        // shown in several columns costs a single pass.
        BeginLayout();
        bool wasBound = false;
        for (int i = 0; i < FColumns->Count(); ++i)
            if (FColumns->Items(i)->BoundField() == field) {
                FColumns->Items(i)->DropFieldBinding();
                wasBound = true;
            }
        TDataSet* dataSet = FDataLink->GetDataSet();
        // With the dataset's controls disabled, or when no column used the field, the pass is only
        // posted. Since at most one such message waits in the queue, a run of freed fields shares
        // one layout instead of laying out after each.
        if (wasBound && !(dataSet && dataSet->ControlsDisabled()))
            EndLayout();
        else
            DeferLayout();
    }
}

void TCustomDBGridEh::Loaded()
{
    // The inherited part comes first, because InternalLayout does nothing while csLoading is still
    // set.
    TCustomGrid::Loaded();
    if (FColumns->Count() > 0) {
        SetColCount(FColumns->Count());
        // The loaded widths are recorded as base widths before the layout below can distribute the
        // space. At design time the columns keep the widths they were given.
        if (FAutoFitColWidths && !GetComponentState().Contains(csDesigning)) {
            FColumns->BeginUpdate();
            for (int i = 0; i < FColumns->Count(); ++i)
                FColumns->Items(i)->SetFitBaseWidth(FColumns->Items(i)->GetWidth());
            FColumns->EndUpdate();
            SetScrollBars(ssNone);
        }
        RebuildSortMarkedColumns();
    }
    if (GetDataSource())
        FSumList->ActivateAfterLoad();
    // One pass runs now and a second one is posted for when the queue is next processed. Without a
    // window the post does nothing and only the first remains.
    LayoutChanged();
    DeferLayout();
}

// The grid's own handlers get the message in a fixed order, and the first that accepts it ends the
// search. Messages that nobody takes go to TCustomGrid, apart from the deferred layout request,
// which is handled here.
void TCustomDBGridEh::Dispatch(TMessage& Message)
{
    if (DispatchSelectionMessage(Message) || DispatchGridMessage(Message) ||
        DispatchPaintMessage(Message) || DispatchHintMessage(Message))
        return;
    if (DispatchInput(Message))
        return;
    if (Message.Msg != CM_DEFERLAYOUTEH)
        return TCustomGrid::Dispatch(Message);
    // If a lock is held when the request arrives, it goes back into the queue. It is thus not
    // lost, and the pass runs after the lock has been released.
    if (TryBeginLayout())
        EndLayout();
    else
        PostDeferredLayout();
}

// ---- layout brackets

void TCustomDBGridEh::LockLayout()
{
    // The count allows nested locks. A LayoutChanged call made under the lock is dropped, not
    // remembered, so whoever holds it must see to a layout afterwards if one is needed.
    ++FLayoutLock;
}

void TCustomDBGridEh::UnlockLayout()
{
    if (FLayoutLock > 0)
        --FLayoutLock;
}

// Brackets nest. Only the outermost one opens an update on the columns, but each raises both
// counters, so a closing call can tell from FUpdateLock == 1 that it is the outermost.
void TCustomDBGridEh::BeginLayout()
{
    LockLayout();
    if (FUpdateLock == 0)
        FColumns->BeginUpdate();
    ++FUpdateLock;
}

// Opens a bracket only if neither counter is raised. On false nothing has been changed, and the
// caller must not call EndLayout.
bool TCustomDBGridEh::TryBeginLayout()
{
    if (FLayoutLock != 0 || FUpdateLock != 0)
        return false;
    BeginLayout();
    return true;
}

// Closes one bracket, and only the outermost close runs the layout. With two open brackets the
// first call takes FUpdateLock from 2 to 1 without a pass, and the second lays out and brings it
// to 0. A call without an open bracket does nothing.
void TCustomDBGridEh::EndLayout()
{
    if (FUpdateLock == 0)
        return;
    try {
        if (FUpdateLock == 1) {
            InternalLayout();
            // The counters are still raised here, so a LayoutChanged call set off by the end of
            // the column update is dropped rather than starting another pass.
            FColumns->EndUpdate();
        }
    } catch (...) {
        // An exception from InternalLayout leaves the column update open, so it is closed here;
        // the count check avoids closing it when none is open. Both counters are then lowered
        // before the exception goes on, as otherwise the grid would refuse every later layout.
        if (FUpdateLock == 1 && FColumns->UpdateCount() > 0)
            FColumns->EndUpdate();
        --FUpdateLock;
        UnlockLayout();
        throw;
    }
    --FUpdateLock;
    UnlockLayout();
}

// Undoes BeginLayout without a pass. The cells may then be out of step with the columns, so a
// layout has to be requested in another way, as DeferLayout does.
void TCustomDBGridEh::EndLayoutSilently()
{
    if (FUpdateLock == 0)
        return;
    if (FUpdateLock == 1)
        FColumns->EndUpdate();
    --FUpdateLock;
    UnlockLayout();
}

void TCustomDBGridEh::LayoutChanged()
{
    if (IsDestroying() || !FColumns)
        return;
    // Inside an open bracket this does nothing, because the close of that bracket lays out anyway.
    if (TryBeginLayout())
        EndLayout();
}

void TCustomDBGridEh::PostDeferredLayout()
{
    if (!HandleAllocated())
        return;
    MSG queued;
    // Looks into the queue without removing anything and posts only if no request waits there, so
    // many calls in a row lead to one pass.
    if (!PeekMessage(&queued, Handle(), CM_DEFERLAYOUTEH, CM_DEFERLAYOUTEH,
                     PM_NOREMOVE | PM_NOYIELD))
        PostMessage(Handle(), CM_DEFERLAYOUTEH, 0, 0);
}

// Closes a bracket without laying out and releases the caller's layout lock; the posted message
// lays out once no lock is held.
void TCustomDBGridEh::DeferLayout()
{
    // Both closing calls tolerate counters that are already 0, so Loaded can use this method
    // without a bracket or lock of its own.
    PostDeferredLayout();
    EndLayoutSilently();
    UnlockLayout();
}

// ---- the layout pass

void TCustomDBGridEh::InternalLayout()
{
    if (GetComponentState().Contains(csLoading))
        return;
    // Column selection is purged first, before the steps below can delete or reorder columns.
    FSelection->Columns()->Purge();
    if (HandleAllocated()) {
        MSG queued;
        // This pass serves the requests already waiting, so they are taken out of the queue. One
        // posted while the pass runs comes later and is kept.
        while (PeekMessage(&queued, Handle(), CM_DEFERLAYOUTEH, CM_DEFERLAYOUTEH,
                           PM_REMOVE | PM_NOYIELD)) {
        }
    }
    FLayoutRunning = true;
    try {
        RemoveForeignDefaultColumns();
        FIndicatorOffset = FOptions.Contains(dgIndicator) ? 1 : 0;
        // The map is cleared even when the dataset is closed, so no field of an earlier dataset
        // stays in it. BuildDefaultColumns reads the map and therefore has to come after it is
        // filled.
        FDataLink->ClearFieldMap();
        if (FDataLink->GetActive())
            DefineFieldMap();
        if (FColumns->State() == csCustomized) {
            // Customized columns stay as they are and only give up their field bindings, since the
            // fields behind their names may have changed.
            for (int i = 0; i < FColumns->Count(); ++i)
                FColumns->Items(i)->DropFieldBinding();
        } else {
            BuildDefaultColumns();
        }
        RebuildVisibleColumns();
        // The number of rows above the first data row. EditingChanged adds it to a record number
        // to find the grid row.
        FTitleOffset = (FOptions.Contains(dgTitles) ? 1 : 0) + (FilterRowVisible() ? 1 : 0);
        UpdateRowHeights();
        SetColumnAttributes();
        if (FAutoFitColWidths && !GetComponentState().Contains(csDesigning) && HandleAllocated()) {
            // The first SetColumnAttributes call has given the grid the plain widths. Distribution
            // changes the widths of the columns, so they have to be passed to the grid a second
            // time.
            DistributeAutoFitWidths();
            SetColumnAttributes();
        }
        // The bar follows the widths just set; the row count below sees the client height it
        // leaves.
        UpdateHorzScrollBar();
        if (FOptions.Contains(dgTitles) && FUseMultiTitle)
            LayOutTitleTree();
        UpdateRowCount();
        UpdateScrollBar();
        Invalidate();
        // The filter editor is placed last, when the widths, heights and scroll position it must
        // fit are settled.
        if (FFilterEditing)
            PlaceFilterEditor(true);
    } catch (...) {
        FLayoutRunning = false;
        throw;
    }
    FLayoutRunning = false;
}

void TCustomDBGridEh::RemoveForeignDefaultColumns()
{
    // Stored columns were added after the grid had built its own: the grid's own ones go.
    bool seenAutoColumn = false;
    for (int i = 0; i < FColumns->Count(); ++i) {
        if (FColumns->Items(i)->IsAutoColumn()) {
            seenAutoColumn = true;
        } else if (seenAutoColumn) {
            // Runs from the end so that a deletion does not shift the indexes still to be visited.
            // With two automatic columns followed by a stored one, indexes 1 and 0 are deleted and
            // the stored column remains.
            for (int j = FColumns->Count() - 1; j >= 0; --j)
                if (FColumns->Items(j)->IsAutoColumn())
                    FColumns->Delete(j);
            return;
        }
    }
}

// Call only with an active link, since the dataset is used without a null check. Customized
// columns supply the field names in their own order, hidden ones included. Otherwise the dataset's
// visible fields supply them, and BuildDefaultColumns turns these into columns.
void TCustomDBGridEh::DefineFieldMap()
{
    const bool customized = FColumns->State() == csCustomized;
    FDataLink->SetMapFromColumns(customized);
    if (customized) {
        for (int i = 0; i < FColumns->Count(); ++i)
            FDataLink->MapField(FColumns->Items(i)->GetFieldName());
        return;
    }
    TFields* fields = FDataLink->GetDataSet()->GetFields();
    for (int i = 0; i < fields->Count(); ++i)
        if (fields->Fields(i)->GetVisible())
            FDataLink->MapField(fields->Fields(i)->GetFieldName());
}

void TCustomDBGridEh::BuildDefaultColumns()
{
    const int mapped = FDataLink->MappedCount();
    if (FDataLink->GetActive() || !FDataLink->IsDefaultFieldMap()) {
        // Removes columns whose field is gone or no longer mapped, and keeps the rest so that
        // existing column objects survive a layout.
        for (int i = FColumns->Count() - 1; i >= 0; --i) {
            TField* field = FColumns->Items(i)->GetField();
            bool inMap = false;
            for (int m = 0; m < mapped && !inMap; ++m)
                inMap = FDataLink->FieldAt(m) == field;
            if (!field || !inMap)
                FColumns->Delete(i);
        }
    } else {
        FColumns->Clear();
    }
    // With nothing mapped and no columns left, one column without a field is still made, so the
    // grid has a data column to show.
    const int count = (mapped == 0 && FColumns->Count() == 0) ? 1 : mapped;
    for (int i = 0; i < count; ++i) {
        TField* field = FDataLink->FieldAt(i);
        TColumnEh* column = nullptr;
        // Positions before i are already settled, so the search starts at i. With fields A, B, C
        // mapped and columns C, A left, A moves to 0, B is added and moved to 1, and C is then
        // found at 2.
        for (int j = i; field && j < FColumns->Count() && !column; ++j)
            if (FColumns->Items(j)->GetField() == field)
                column = FColumns->Items(j);
        if (!column) {
            column = FColumns->AddAutoColumn();
            if (field)
                column->SetField(field);
        }
        column->SetIndex(i);
    }
}

void TCustomDBGridEh::RebuildVisibleColumns()
{
    FVisibleColumns.Clear();
    for (int i = 0; i < FColumns->Count(); ++i)
        if (FColumns->Items(i)->GetVisible())
            FVisibleColumns.Add(FColumns->Items(i));
    // Hidden columns inside or right after the frozen part belong to it.
    int hidden = 0;
    int i = 0;
    // Each hidden column met pushes the limit one further, so FFrozenCols counts visible columns
    // only. With FFrozenCols = 1 and the columns hidden, visible, hidden, visible, this loop stops
    // at index 2 with one hidden column. The next loop adds the third column, which makes 2.
    for (; i < FColumns->Count() && i < FFrozenCols + hidden; ++i)
        if (!FColumns->Items(i)->GetVisible())
            ++hidden;
    for (; i < FColumns->Count() && !FColumns->Items(i)->GetVisible(); ++i)
        ++hidden;
    if (FVisibleColumns.Count() == 0)
        --hidden; // one scrollable grid column stays
    UpdateFixedCells(hidden);
}

// Sets the totals before the fixed parts, since at least one column and one row must stay
// scrollable. FTitleOffset is not used for the rows because InternalLayout updates it only
// afterwards.
void TCustomDBGridEh::UpdateFixedCells(int HiddenCols)
{
    SetColCount(FColumns->Count() + FIndicatorOffset);
    const bool frozenCount = FDataLink->GetActive() || FColumns->State() == csCustomized;
    // With an indicator, one frozen column and two hidden ones this gives 4. In a grid of four
    // columns plus the indicator the limit is also 4, so the last column can still scroll. Frozen
    // columns do not count while automatic columns have no active data.
    const int fixedCols =
        FIndicatorOffset + (frozenCount ? FFrozenCols : 0) + std::max(HiddenCols, 0);
    SetFixedCols(std::min(fixedCols, GetColCount() - 1));
    const int titleRows = (FOptions.Contains(dgTitles) ? 1 : 0) + (FilterRowVisible() ? 1 : 0);
    if (GetRowCount() <= titleRows)
        SetRowCount(titleRows + 1);
    SetFixedRows(titleRows);
}

// Without RowHeight and RowLines a row is one text line plus the base, which covers the margins
// and the row line. Otherwise RowHeight is added to RowLines lines of the font's own height, and
// the base plays no part.
void TCustomDBGridEh::UpdateRowHeights()
{
    TFont* font = GetFont();
    int base = FFlat ? 1 : 3;
    if (FOptions.Contains(dgRowLines))
        base += GetGridLineWidth();
    const int textHeight = std::max(TextHeightIn(font), 1);
    int rowHeight = textHeight + base;
    if (FRowHeight > 0 || FRowLines > 0) {
        const TEXTMETRIC metrics = TextMetricsIn(font);
        rowHeight = FRowHeight + (metrics.tmHeight + metrics.tmExternalLeading) * FRowLines;
    }
    if (FOptionsEh.Contains(dghFitRowHeightToText)) {
        const int lines = (rowHeight - base) / textHeight;
        const int rest = (rowHeight - base) % textHeight;
        // Rounds to whole text lines, upward when more than half a line is left over, and never
        // below one line. With a text height of 13, a base of 4 and a row height of 40, the 36
        // pixels hold 2 lines with 10 over, so the row gets 3 lines and 43 pixels.
        rowHeight = (rest > textHeight / 2 || lines == 0) ? base + (lines + 1) * textHeight
                                                          : base + lines * textHeight;
        // The rounded result is written back, so RowLines and RowHeight then read 3 and 4 in that
        // example, whatever was set before.
        FRowLines = (rowHeight - base) / textHeight;
        FRowHeight = base;
    }
    SetDefaultRowHeight(rowHeight);
    UpdateButtonSize();
    UpdateWordWrapAllowed();
    if (FOptions.Contains(dgTitles))
        SetRowHeights(0, TitleRowHeight());
}

int TCustomDBGridEh::TitleRowHeight()
{
    TFont* titleFont = HighestTitleFont();
    int height = TextHeightIn(titleFont) + FTextVertMargin;
    if (FTitleHeight != 0 || FTitleLines != 0) {
        const TEXTMETRIC metrics = TextMetricsIn(titleFont);
        // TitleHeight is an addition to the lines, not the total. Two lines of 13 pixels and a
        // TitleHeight of 5 give 26 + 2 + 5 = 33, and 34 with row lines.
        height = FTitleLines * (metrics.tmHeight + metrics.tmExternalLeading) + 2 + FTitleHeight;
        if (FOptions.Contains(dgRowLines))
            ++height;
    }
    return height;
}

int TCustomDBGridEh::ColumnGridWidth(const TColumnEh* Column) const
{
    if (Column->GetVisible())
        return Column->GetWidth();
    return FOptions.Contains(dgColLines) ? -1 : 0;
}

bool TCustomDBGridEh::FieldIsEditable(TField* Field) const
{
    if (Field->GetFieldKind() == fkCalculated || Field->GetReadOnly())
        return false;
    // A lookup field without key fields is treated like an ordinary writable field.
    if (Field->GetFieldKind() != fkLookup || Field->GetKeyFields().isEmpty())
        return true;
    TDataSet* dataSet = Field->GetDataSet();
    if (!dataSet)
        return false;
    // A lookup field edits through its key fields: one writable key field is enough.
    for (const QString& name : Field->GetKeyFields().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (TField* key = dataSet->FindField(name.trimmed()); key && !key->GetReadOnly())
            return true;
    return false;
}

void TCustomDBGridEh::SetColumnAttributes()
{
    const bool active = FDataLink->GetActive();
    for (int i = 0; i < FColumns->Count(); ++i) {
        TColumnEh* column = FColumns->Items(i);
        const int rawCol = DataToRawColumn(i);
        TField* field = column->GetField();
        // Tab skips columns that are hidden, read-only or without an editable field, and all of
        // them while the dataset is closed.
        SetTabStops(rawCol, column->GetVisible() && !column->GetReadOnly() && active && field &&
                                FieldIsEditable(field));
        SetColWidths(rawCol, ColumnGridWidth(column));
    }
    // The indicator is grid column 0, which the loop does not reach because DataToRawColumn leaves
    // room for it.
    if (FOptions.Contains(dgIndicator))
        SetColWidths(0, 11);
}

// Publishes the properties and events of the concrete grid. A stated default should agree with
// what a new grid holds: TabStop true, ParentColor false and Color clWindow, for example, are what
// the base constructor sets. Type and storage entries belong to the property just above them, so
// keep them together when reordering. Columns are tied to IsColumnsStored, which is true only for
// a customized set.
LT_BEGIN_CLASS(TDBGridEh, TCustomDBGridEh)
    LT_PROPERTY_DEFAULT(AllowedOperations, GetAllowedOperations, SetAllowedOperations,
                        AllDBGridEhOperations)
    LT_PROPERTY_DEFAULT(AllowedSelections, GetAllowedSelections, SetAllowedSelections,
                        DefaultDBGridEhSelections)
    LT_PROPERTY_DEFAULT(AutoFitColWidths, GetAutoFitColWidths, SetAutoFitColWidths, false)
    LT_PROPERTY_DEFAULT(BiDiMode, GetBiDiMode, SetBiDiMode, bdLeftToRight)
    LT_PROPERTY_DEFAULT(BorderStyle, GetBorderStyle, SetBorderStyle, bsSingle)
    LT_PROPERTY_DEFAULT(Color, GetColor, SetColor, clWindow)
    LT_TYPE(ColorTypeInfo())
    LT_PROPERTY(ColumnDefValues, GetColumnDefValues, SetColumnDefValues)
    LT_PROPERTY(Columns, GetColumns, SetColumns)
    LT_STORED(&Self::IsColumnsStored)
    LT_PROPERTY_DEFAULT(Ctl3D, GetCtl3D, SetCtl3D, true)
    LT_PROPERTY(DataSource, GetDataSource, SetDataSource)
    LT_PROPERTY_DEFAULT(DefaultDrawing, GetDefaultDrawing, SetDefaultDrawing, true)
    LT_PROPERTY_DEFAULT(DrawMemoText, GetDrawMemoText, SetDrawMemoText, false)
    LT_PROPERTY_DEFAULT(EditActions, GetEditActions, SetEditActions, TDBGridEhEditActions())
    LT_PROPERTY_DEFAULT(FixedColor, GetFixedColor, SetFixedColor, clBtnFace)
    LT_TYPE(ColorTypeInfo())
    LT_PROPERTY_DEFAULT(Flat, GetFlat, SetFlat, false)
    LT_PROPERTY(FooterColor, GetFooterColor, SetFooterColor)
    LT_TYPE(ColorTypeInfo())
    LT_PROPERTY(FooterFont, GetFooterFont, SetFooterFont)
    LT_PROPERTY(HorzScrollBar, GetHorzScrollBar, SetHorzScrollBar)
    LT_PROPERTY_DEFAULT(FooterRowCount, GetFooterRowCount, SetFooterRowCount, 0)
    LT_PROPERTY_DEFAULT(FrozenCols, GetFrozenCols, SetFrozenCols, 0)
    LT_PROPERTY_DEFAULT(ImeMode, GetImeMode, SetImeMode, imDontCare)
    LT_PROPERTY_DEFAULT(ImeName, GetImeName, SetImeName, QString())
    LT_PROPERTY_DEFAULT(MinAutoFitWidth, GetMinAutoFitWidth, SetMinAutoFitWidth, 0)
    LT_PROPERTY_DEFAULT(Options, GetOptions, SetOptions, DefaultDBGridOptions)
    LT_PROPERTY_DEFAULT(OptionsEh, GetOptionsEh, SetOptionsEh, DefaultDBGridEhOptions)
    LT_PROPERTY_DEFAULT(ParentBiDiMode, GetParentBiDiMode, SetParentBiDiMode, true)
    LT_PROPERTY_DEFAULT(ParentColor, GetParentColor, SetParentColor, false)
    LT_PROPERTY_DEFAULT(ParentCtl3D, GetParentCtl3D, SetParentCtl3D, true)
    LT_PROPERTY_DEFAULT(ReadOnly, GetReadOnly, SetReadOnly, false)
    LT_PROPERTY_DEFAULT(RowHeight, GetRowHeight, SetRowHeight, 0)
    LT_PROPERTY_DEFAULT(RowLines, GetRowLines, SetRowLines, 0)
    LT_PROPERTY_DEFAULT(RowSizingAllowed, GetRowSizingAllowed, SetRowSizingAllowed, false)
    LT_PROPERTY_DEFAULT(SortLocal, GetSortLocal, SetSortLocal, false)
    LT_PROPERTY(STFilter, GetSTFilter, SetSTFilter)
    LT_PROPERTY(SumList, GetSumList, SetSumList)
    LT_PROPERTY_DEFAULT(TabStop, GetTabStop, SetTabStop, true)
    LT_PROPERTY(TitleFont, GetTitleFont, SetTitleFont)
    LT_PROPERTY_DEFAULT(TitleHeight, GetTitleHeight, SetTitleHeight, 0)
    LT_PROPERTY(TitleImages, GetTitleImages, SetTitleImages)
    LT_PROPERTY_DEFAULT(TitleLines, GetTitleLines, SetTitleLines, 0)
    LT_PROPERTY_DEFAULT(UseMultiTitle, GetUseMultiTitle, SetUseMultiTitle, false)
    LT_PROPERTY(VertScrollBar, GetVertScrollBar, SetVertScrollBar)
    LT_PROPERTY_DEFAULT(VTitleMargin, GetVTitleMargin, SetVTitleMargin, 10)
    LT_EVENT(OnApplyFilter)
    LT_EVENT(OnCellClick)
    LT_EVENT(OnCheckButton)
    LT_EVENT(OnColEnter)
    LT_EVENT(OnColExit)
    LT_EVENT(OnColumnMoved)
    LT_EVENT(OnColWidthsChanged)
    LT_EVENT(OnContextPopup)
    LT_EVENT(OnDrawColumnCell)
    LT_EVENT(OnDrawDataCell)
    LT_EVENT(OnDrawFooterCell)
    LT_EVENT(OnEditButtonClick)
    LT_EVENT(OnEndDock)
    LT_EVENT(OnGetBtnParams)
    LT_EVENT(OnGetCellParams)
    LT_EVENT(OnGetFooterParams)
    LT_EVENT(OnSortMarkingChanged)
    LT_EVENT(OnStartDock)
    LT_EVENT(OnSumListAfterRecalcAll)
    LT_EVENT(OnSumListRecalcAll)
    LT_EVENT(OnTitleBtnClick)
    LT_EVENT(OnTitleClick)
LT_END_CLASS
