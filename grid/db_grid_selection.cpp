// The grid's side of selecting: which selection kinds and edit operations are possible now,
// moving the current cell and record while selecting, the standard edit actions and the drag
// auto-scroll on timer 1.
#include "grid/clipboard/db_grid_clipboard.h"
#include "grid/db_grid.h"
#include "grid/grid_data_link.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/forms/actions.h"
#include "platform/forms/clipboard.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/timers.h"

#include <algorithm>

namespace {

// The interval of the next drag step: shorter the farther the mouse is beyond the data area.
int DragInterval(int Distance, int MillisecondsPerPixel)
{
    // The clamp matters because StartAutoScroll casts the result to UINT, where a negative value
    // would become a huge interval. At 15 milliseconds per pixel a distance of 4 gives 140, while
    // 14 would give -10 and so yields 0, which SetTimer raises to its own minimum.
    return std::max(0, 200 - MillisecondsPerPixel * Distance);
}

// The direction (-1, 0, +1) and the distance of Value outside [Low, High).
int OutsideDirection(int Value, int Low, int High, int& Distance)
{
    Distance = 0;
    if (Value < Low) {
        Distance = Low - Value;
        return -1;
    }
    // High itself is already outside, hence the + 1: for [20, 100) the value 100 gives direction 1
    // and distance 1, just as 19 gives -1 and 1.
    if (Value >= High) {
        Distance = Value - High + 1;
        return 1;
    }
    return 0;
}

// The standard edit actions the grid answers: the flag that enables each and what it does.
struct TGridEditAction {
    bool (*Matches)(TBasicAction* Action);
    TDBGridEhEditAction Flag;
    // Tested through the grid that received the action, so the table itself holds no state and can
    // serve every grid.
    bool (TCustomDBGridEh::*Condition)() const;
    // Returns nothing, so ExecuteEditAction reports the action as handled once this has run,
    // whatever the operation achieved.
    void (*Run)(TCustomDBGridEh* Grid);
};

template <typename ActionClass> bool IsAction(TBasicAction* Action)
{
    return ObjectAs<ActionClass>(Action) != nullptr;
}

const TGridEditAction GridEditActions[] = {
    {IsAction<TEditCopy>, geaCopyEh, &TCustomDBGridEh::CanCopy,
     [](TCustomDBGridEh* Grid) { Grid->CopySelection(); }},
    {IsAction<TEditPaste>, geaPasteEh, &TCustomDBGridEh::CanPaste,
     [](TCustomDBGridEh* Grid) { Grid->PasteSelection(); }},
    {IsAction<TEditCut>, geaCutEh, &TCustomDBGridEh::CanCut,
     [](TCustomDBGridEh* Grid) { Grid->CutSelection(); }},
    {IsAction<TEditSelectAll>, geaSelectAllEh, &TCustomDBGridEh::CanSelectAll,
     [](TCustomDBGridEh* Grid) { Grid->Selection()->SelectAll(); }},
    {IsAction<TEditDelete>, geaDeleteEh, &TCustomDBGridEh::CanDelete,
     [](TCustomDBGridEh* Grid) { Grid->ClearSelectedCells(); }},
};

} // namespace

// ---- what is possible now

bool TCustomDBGridEh::SelectionKindAllowed(TDBGridEhSelectionType Kind) const
{
    // Having no selection is possible under any options.
    if (Kind == gstNon)
        return true;
    if (!FOptions.Contains(dgMultiSelect) || !FAllowedSelections.Contains(Kind))
        return false;
    // With dgRowSelect only the kinds made of whole records remain; rectangles and columns are
    // refused even when FAllowedSelections contains them.
    return Kind == gstRecordBookmarks || Kind == gstAll || !FOptions.Contains(dgRowSelect);
}

bool TCustomDBGridEh::RectanglesAllowed() const
{
    return SelectionKindAllowed(gstRectangle);
}

bool TCustomDBGridEh::CanCopy() const
{
    return FDataLink->GetActive() && FSelection->GetKind() != gstNon;
}

bool TCustomDBGridEh::CanDelete() const
{
    TDataSet* dataSet = FDataLink->GetDataSet();
    // The link's active state is tested first, so the dataset is dereferenced only after the link
    // has proved active.
    if (!FDataLink->GetActive() || FReadOnly || dataSet->IsEmpty() || !dataSet->GetCanModify())
        return false;
    // Whole records need the delete permission, while rectangles and columns need the update
    // permission. With nothing selected the answer is false.
    switch (FSelection->GetKind()) {
    case gstRecordBookmarks:
    case gstAll:
        return FAllowedOperations.Contains(alopDeleteEh);
    case gstRectangle:
    case gstColumns:
        return FAllowedOperations.Contains(alopUpdateEh);
    case gstNon:
        break;
    }
    return false;
}

bool TCustomDBGridEh::CanCut() const
{
    // A cut is a copy followed by a removal, so it inherits the limits of both, including the
    // permission that belongs to the selection kind.
    return CanCopy() && CanDelete();
}

bool TCustomDBGridEh::CanPaste() const
{
    TDataSet* dataSet = FDataLink->GetDataSet();
    if (!FDataLink->GetActive() || FReadOnly || !dataSet->GetCanModify())
        return false;
    // A record still being inserted accepts a paste without the update permission; in any other
    // state alopUpdateEh is required.
    if (dataSet->GetState() != dsInsert && !FAllowedOperations.Contains(alopUpdateEh))
        return false;
    return Clipboard()->HasFormat(InterchangeClipboardFormat()) ||
           Clipboard()->HasFormat(CF_UNICODETEXT) || Clipboard()->HasFormat(CF_TEXT);
}

bool TCustomDBGridEh::CanSelectAll() const
{
    return FDataLink->GetActive() && !FDataLink->GetDataSet()->IsEmpty() &&
           FAllowedSelections.Contains(gstAll);
}

void TCustomDBGridEh::SetAllowedSelections(TDBGridEhAllowedSelections Value)
{
    FAllowedSelections = Value;
    // A selection of a kind that is no longer allowed is dropped at once; one of a kind that stays
    // allowed is kept.
    if (FSelection->GetKind() != gstNon && !Value.Contains(FSelection->GetKind()))
        FSelection->Clear();
}

int TCustomDBGridEh::CompareRowBookmarks(const TBookmark& Bookmark1,
                                         const TBookmark& Bookmark2) const
{
    // The result is negative when the first row comes before the second, zero for the same row and
    // positive otherwise. StepRowWithSelection relies on this sign to tell on which side of the
    // anchor the cursor stands.
    TDataSet* dataSet = FDataLink->GetDataSet();
    if (dataSet->IsSequenced()) {
        const int recNo1 = dataSet->BookmarkRecNo(Bookmark1);
        const int recNo2 = dataSet->BookmarkRecNo(Bookmark2);
        // Record numbers decide only when both are positive; otherwise the dataset compares the
        // bookmarks itself. Numbers 7 and 12 give 0 - 1, that is -1.
        if (recNo1 > 0 && recNo2 > 0)
            return (recNo1 > recNo2) - (recNo1 < recNo2);
    }
    return dataSet->CompareBookmarks(Bookmark1, Bookmark2);
}

// ---- moving with selection

void TCustomDBGridEh::ResetSelection()
{
    const bool clear = FOptionsEh.Contains(dghClearSelection);
    if (FOptions.Contains(dgMultiSelect) && clear)
        FSelectedRows->Clear();
    // The anchor goes even when dghClearSelection is off and the marked rows stay, so the next
    // extending step begins a new range at the row it starts from.
    FAnchorActive = false;
    if (FSelection->GetKind() != gstNon && clear) {
        FSelection->Clear();
        Invalidate();
        InvalidateEditor();
    }
}

void TCustomDBGridEh::ColEnter()
{
    if (FOnColEnter)
        FOnColEnter(this);
}

void TCustomDBGridEh::ColExit()
{
    if (FOnColExit)
        FOnColExit(this);
}

void TCustomDBGridEh::ExtendRectangleToCurrent()
{
    // Called after the cursor has moved: the corner follows the current cell while the one set by
    // StartRectangleAtCurrent stays.
    FSelection->Rectangle()->MoveCorner(CurrentDataColumn(), FDataLink->GetDataSet()->GetBookmark(),
                                        true);
}

void TCustomDBGridEh::StartRectangleAtCurrent()
{
    // Must run before the cursor moves, to catch the starting cell. An existing rectangle keeps
    // its first corner, so repeated extending moves enlarge or shrink the same one.
    if (FSelection->GetKind() != gstRectangle)
        FSelection->Rectangle()->MoveCorner(CurrentDataColumn(),
                                            FDataLink->GetDataSet()->GetBookmark(), false);
}

int TCustomDBGridEh::ShownColumnFrom(int RawCol, int Direction) const
{
    RawCol = std::clamp(RawCol, FIndicatorOffset, GetColCount() - 1);
    // Without a direction the clamped column is taken as it is, even if its width is zero.
    if (Direction == 0)
        return RawCol;
    // Columns narrower than one pixel count as hidden and are passed over. If columns 3 and 4 have
    // no width, a start at 3 with direction 1 ends at 5, or at -1 when the grid has only five
    // columns.
    while (RawCol >= FIndicatorOffset && RawCol < GetColCount() && GetColWidths(RawCol) < 1)
        RawCol += Direction;
    return RawCol >= FIndicatorOffset && RawCol < GetColCount() ? RawCol : -1;
}

void TCustomDBGridEh::MoveCol(int RawCol, int Direction, bool Select)
{
    const bool extend =
        Select && !FOptions.Contains(dgRowSelect) && RectanglesAllowed() && FDataLink->GetActive();
    if (extend)
        StartRectangleAtCurrent();
    // Pending input is handed to the record while its own column is still current. If this throws,
    // the current column has not changed.
    FDataLink->UpdateRecord();
    RawCol = ShownColumnFrom(RawCol, Direction);
    // No shown column lies that way, so the cursor stays and no exit or enter event fires.
    if (RawCol < 0)
        return;
    if (RawCol != GetCol()) {
        // An exit handler may itself call MoveCol. The flag lets that inner call move without
        // firing the event again, which could otherwise recurse without end.
        if (!FColExitRunning) {
            const int before = GetCol();
            FColExitRunning = true;
            try {
                ColExit();
            } catch (...) {
                FColExitRunning = false;
                throw;
            }
            FColExitRunning = false;
            // The handler has moved the column itself, and its choice wins over the requested one.
            // The enter event and the rectangle's extension are skipped for this outer call.
            if (GetCol() != before)
                return;
        }
        if (!FOptions.Contains(dgAlwaysShowEditor))
            HideEditor();
        if (!FOptions.Contains(dgRowSelect))
            MoveToGridColumn(RawCol);
        // Check-box and image columns change their values in place, without the editor.
        if (FOptions.Contains(dgAlwaysShowEditor) && !StepsItsValue(CurrentColumn()))
            ShowEditor();
        ColEnter();
    }
    if (extend)
        ExtendRectangleToCurrent();
    // The search text was matched against the column that was current, so it is not carried on
    // after a column move.
    if (FSearchActive)
        EndIncSearch();
}

bool TCustomDBGridEh::StepRowWithSelection(int Step, bool Extend)
{
    TDataSet* dataSet = FDataLink->GetDataSet();
    // Marking happens on both sides of the move: the row being left is settled first, then the row
    // reached is marked. Doing the first part after MoveBy would change the wrong row.
    const bool marking = Extend && FOptions.Contains(dgMultiSelect) && FDataLink->GetActive();
    if (FOptions.Contains(dgMultiSelect) && FDataLink->GetActive()) {
        if (!Extend) {
            ResetSelection();
        } else if (FAnchorActive && dataSet->BookmarkValid(FAnchorBookmark)) {
            // An anchor among records read anew (after a move of the master) starts afresh below.
            const int side = CompareRowBookmarks(dataSet->GetBookmark(), FAnchorBookmark);
            // Towards the anchor the row being left leaves the range.
            if ((Step < 0 && side > 0) || (Step > 0 && side < 0))
                FSelectedRows->SetCurrentRowSelected(FToggleSelecting && FAnchorSelected);
        } else {
            // The first step of a range remembers the starting row and its state, then marks it.
            // In toggle mode an anchor that was selected becomes unselected, and so do the rows
            // reached after it.
            FAnchorActive = true;
            FAnchorBookmark = dataSet->GetBookmark();
            FAnchorSelected = FSelectedRows->GetCurrentRowSelected();
            FSelectedRows->SetCurrentRowSelected(!FToggleSelecting || !FAnchorSelected);
        }
    }
    // Zero means the dataset could not move, at its first or last record. The false result is what
    // ends the loop in MoveWithSelection.
    if (dataSet->MoveBy(Step) == 0)
        return false;
    // Toggle mode marks the range with the opposite of the anchor's first state.
    if (marking)
        FSelectedRows->SetCurrentRowSelected(!FToggleSelecting || !FAnchorSelected);
    return true;
}

void TCustomDBGridEh::MoveCellWithSelection(bool Select, int Distance, bool Absolute)
{
    TDataSet* dataSet = FDataLink->GetDataSet();
    const bool extend = Select && RectanglesAllowed() && FDataLink->GetActive();
    if (extend)
        StartRectangleAtCurrent();
    // An absolute move uses only the sign of Distance: positive goes to the last record, zero or
    // negative to the first.
    if (!Absolute)
        dataSet->MoveBy(Distance);
    else if (Distance > 0)
        dataSet->Last();
    else
        dataSet->First();
    if (extend)
        ExtendRectangleToCurrent();
}

void TCustomDBGridEh::MoveWithSelection(bool Select, int Distance, bool RowWise, bool Absolute)
{
    if (!FDataLink->GetActive())
        return;
    // Holds back the layout work and the immediate repaint of each step; one Update follows when
    // the outermost lock is released. Each way out must release it, hence the catch block.
    LockLayout();
    try {
        if (RowWise || FOptions.Contains(dgRowSelect)) {
            const bool extend = Select && SelectionKindAllowed(gstRecordBookmarks);
            // Rows are stepped singly because each one passed may have to be marked. A Distance of
            // -3 takes three steps of -1. An absolute move never counts down, so it runs until
            // StepRowWithSelection fails at the end of the dataset.
            while (Distance != 0) {
                const int step = Distance > 0 ? 1 : -1;
                if (!StepRowWithSelection(step, extend))
                    break;
                if (!Absolute)
                    Distance -= step;
            }
        } else {
            MoveCellWithSelection(Select, Distance, Absolute);
        }
    } catch (...) {
        UnlockLayout();
        throw;
    }
    UnlockLayout();
    if (LayoutLock() == 0)
        Update();
}

void TCustomDBGridEh::SelectColumnOfField(TField* Field)
{
    if (!Field)
        return;
    // The first column showing the field wins; if none does, the current column stays.
    for (int i = 0; i < FColumns->Count(); ++i)
        if (FColumns->Items(i)->GetField() == Field)
            return SelectDataColumn(i);
}

void TCustomDBGridEh::SelectDataColumn(int DataCol)
{
    // Direction 0 asks for exactly this column, with no search for a shown neighbour, and no
    // rectangle is extended.
    MoveCol(DataToRawColumn(DataCol), 0, false);
}

void TCustomDBGridEh::CopySelection()
{
    CopyDBGridEhSelection(this, false);
}

void TCustomDBGridEh::CutSelection()
{
    CutDBGridEhSelection(this, false);
}

void TCustomDBGridEh::PasteSelection()
{
    PasteIntoDBGridEh(this, false);
}

void TCustomDBGridEh::ClearSelectedCells()
{
    DeleteDBGridEhSelection(this, false);
}

// ---- edit actions

bool TCustomDBGridEh::ExecuteEditAction(TBasicAction* Action)
{
    // The dataset actions work on the grid's dataset.
    if (TDataSource* source = GetDataSource(); source && Action->HandlesTarget(source)) {
        // This comes before the focus test, so dataset actions work while another control has the
        // focus.
        Action->ExecuteTarget(source);
        return true;
    }
    if (!Focused())
        return false;
    for (const TGridEditAction& row : GridEditActions) {
        // All three tests must hold for the row to run. If none qualifies, the action is reported
        // as not handled.
        if (row.Matches(Action) && FEditActions.Contains(row.Flag) && (this->*row.Condition)()) {
            row.Run(this);
            return true;
        }
    }
    return false;
}

bool TCustomDBGridEh::UpdateEditAction(TBasicAction* Action)
{
    if (TDataSource* source = GetDataSource(); source && Action->HandlesTarget(source)) {
        Action->UpdateTarget(source);
        return true;
    }
    auto* action = ObjectAs<TCustomAction>(Action);
    if (!action || !Focused())
        return false;
    for (const TGridEditAction& row : GridEditActions) {
        if (row.Matches(Action) && FEditActions.Contains(row.Flag)) {
            // Unlike in ExecuteEditAction, a failed condition still counts as handled: the action
            // is shown disabled.
            action->SetEnabled((this->*row.Condition)());
            return true;
        }
    }
    return false;
}

bool TCustomDBGridEh::DispatchSelectionMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_ACTIONEXECUTE:
    case CM_ACTIONUPDATE: {
        auto* action = reinterpret_cast<TBasicAction*>(Message.LParam);
        Message.Result =
            Message.Msg == CM_ACTIONEXECUTE ? ExecuteEditAction(action) : UpdateEditAction(action);
        // The return value only says that the message was dealt with here; whether the action was
        // handled is in Message.Result.
        return true;
    }
    case WM_TIMER:
        // Other timers, such as that of the incremental search, are left to the caller.
        if (Message.WParam != AutoScrollTimerId)
            return false;
        // A tick that arrives when no drag is under way is consumed without scrolling.
        if (FRowDragSelecting || FCellDragSelecting || FMouseMode == 2)
            DragScrollStep();
        return true;
    default:
        return false;
    }
}

// ---- drag auto-scroll

void TCustomDBGridEh::StartAutoScroll(int Interval)
{
    if (!FAutoScrollRunning) {
        // A running timer is replaced only when the interval changes, so calls with the same
        // interval do not restart its countdown.
        SetTimer(Handle(), AutoScrollTimerId, UINT(Interval), nullptr);
    } else if (Interval != FAutoScrollInterval) {
        KillTimer(Handle(), AutoScrollTimerId);
        SetTimer(Handle(), AutoScrollTimerId, UINT(Interval), nullptr);
    }
    FAutoScrollInterval = Interval;
    FAutoScrollRunning = true;
}

void TCustomDBGridEh::StopAutoScroll()
{
    if (FAutoScrollRunning && HandleAllocated())
        KillTimer(Handle(), AutoScrollTimerId);
    FAutoScrollRunning = false;
    // DragInterval never returns a negative value, so -1 cannot be taken for a real interval.
    FAutoScrollInterval = -1;
}

void TCustomDBGridEh::DragScrollStep()
{
    const TRect area = DataAreaRect();
    if (FMouseMode == 2)
        ColumnDragStep(area);
    else
        RecordDragStep(area);
}

void TCustomDBGridEh::ExtendColumnsToGridColumn(int RawCol)
{
    const int dataCol = RawToDataColumn(RawCol);
    // Positions that belong to no data column, such as the indicator, leave the column selection
    // as it was.
    if (dataCol >= 0 && dataCol < FColumns->Count())
        FSelection->Columns()->ExtendToColumn(FColumns->Items(dataCol));
}

void TCustomDBGridEh::ColumnDragStep(const TRect& Area)
{
    TPoint cursor;
    // The position is read afresh on each tick, since a mouse held still outside the area sends no
    // moves. Inside the area neither branch runs, and the timer keeps its interval.
    GetCursorPos(&cursor);
    ::ScreenToClient(Handle(), &cursor);
    if (cursor.x >= Area.right) {
        if (GetLeftCol() + VisibleColCount() < GetColCount()) {
            SetLeftCol(GetLeftCol() + 1);
            // After scrolling, the selection reaches for a column further right; if that index is
            // past the last column, the last visible one is used.
            const int beyond = GetLeftCol() + VisibleColCount() + GetFixedCols();
            ExtendColumnsToGridColumn(
                beyond < GetColCount() ? beyond : GetLeftCol() + VisibleColCount() - 1);
        } else {
            ExtendColumnsToGridColumn(GetLeftCol() + VisibleColCount() - 1);
        }
        StartAutoScroll(DragInterval(cursor.x - Area.right, 10));
    } else if (cursor.x < Area.left) {
        if (GetLeftCol() > GetFixedCols()) {
            SetLeftCol(GetLeftCol() - 1);
            // The column just left of the view is taken, so the selection runs ahead of the
            // scrolling, unless the view has reached the first scrollable column.
            ExtendColumnsToGridColumn(GetLeftCol() > GetFixedCols() ? GetLeftCol() - 1
                                                                    : GetLeftCol());
        } else {
            ExtendColumnsToGridColumn(GetLeftCol());
        }
        StartAutoScroll(DragInterval(Area.left - cursor.x, 10));
    }
}

void TCustomDBGridEh::RecordDragStep(const TRect& Area)
{
    int vertDistance = 0;
    int horzDistance = 0;
    const int vert = OutsideDirection(FLastMousePos.y, Area.top, Area.bottom, vertDistance);
    const int horz = OutsideDirection(FLastMousePos.x, Area.left, Area.right, horzDistance);
    if (horz > 0)
        --horzDistance; // right of the area the distance counts from its right edge
    // Back inside the area there is nothing to scroll, so the timer stops here.
    if (vert == 0 && horz == 0)
        return StopAutoScroll();
    const int distance = std::max(vertDistance, horzDistance);
    // One row for every six pixels, at most eight: 20 pixels below the area give 3 rows, 60 give
    // 8. Under six pixels the step is 0, so no record moves although the timer goes on.
    const int vertStep = vert * std::min(distance / 6, 8);
    LockLayout();
    try {
        // Mouse mode 3 is left out because it moves the record itself further down; otherwise the
        // dataset would move twice per tick.
        if (vert != 0 && FMouseMode != 3)
            MoveWithSelection(FMouseDownShift.Contains(ssLeft), vertStep, true, false);
        if (horz != 0 && FCellDragSelecting) {
            if (horz < 0 && GetLeftCol() > GetFixedCols())
                SetLeftCol(GetLeftCol() - 1);
            else if (horz > 0 && GetLeftCol() + VisibleColCount() < GetColCount())
                SetLeftCol(GetLeftCol() + 1);
        }
        // Selecting is off in this call because mode 3 places the rectangle's corner itself, after
        // both the column and the record have moved.
        if (!FRowDragSelecting)
            MoveCol(GetCol() + horz, horz, false);
        if (FMouseMode == 3) {
            FDataLink->GetDataSet()->MoveBy(vertStep);
            // When the mouse is left of the area and the view cannot scroll further left, the
            // corner jumps to data column 0, so the frozen columns are included too.
            const bool atFrozenEdge = horz < 0 && GetLeftCol() <= GetFixedCols();
            FSelection->Rectangle()->MoveCorner(atFrozenEdge ? 0 : CurrentDataColumn(),
                                                FDataLink->GetDataSet()->GetBookmark(), true);
        }
    } catch (...) {
        UnlockLayout();
        throw;
    }
    UnlockLayout();
    if (LayoutLock() == 0) {
        Invalidate();
        Update();
    }
    // The next tick is set from the distance just measured, so moving the mouse further away
    // speeds up the scrolling from step to step.
    StartAutoScroll(DragInterval(distance, 15));
}
