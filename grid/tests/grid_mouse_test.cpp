// The grid's mouse, driven by real Qt mouse events on its window.
#include "grid_fixture.h"

#include "grid/columns/column_title.h"
#include "grid/grid_unit.h"
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "platform/winapi/capture.h"

#include <QWheelEvent>

namespace {

// The helpers take points in the grid's client coordinates and turn them into mouse events. A
// gesture is spelled out as Press, Move and Release, and state may be checked between the steps.
class GridMouseTest : public ShownGridTest {
protected:
    void Send(QEvent::Type Type, TPoint At, Qt::MouseButton Button, Qt::MouseButtons Buttons,
              Qt::KeyboardModifiers Mods)
    {
        // The host's own coordinates include the frame around the client area.
        QWidget* host = Grid->Host();
        // Cell rectangles are relative to the client area while Qt expects the host's coordinates.
        // With a frame 2 pixels wide, x = 10 in the client is sent as 12.
        const QPointF local(At.x + Grid->ClientInsets().left, At.y + Grid->ClientInsets().top);
        // Button is the one that changed and Buttons are those held after the event, so a press
        // names its button in both.
        QMouseEvent event(Type, local, host->mapToGlobal(local), Button, Buttons, Mods);
        QCoreApplication::sendEvent(host, &event);
        // Work the handler posted is run before the caller looks at the grid.
        Pump();
    }
    void Press(TPoint At, Qt::KeyboardModifiers Mods = Qt::NoModifier,
               Qt::MouseButton Button = Qt::LeftButton)
    {
        Send(QEvent::MouseButtonPress, At, Button, Button, Mods);
    }
    // The left button counts as held unless told otherwise, so a bare Move is a drag. Qt::NoButton
    // has to be passed for hovering.
    void Move(TPoint At, Qt::MouseButtons Buttons = Qt::LeftButton,
              Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        Send(QEvent::MouseMove, At, Qt::NoButton, Buttons, Mods);
    }
    void Release(TPoint At, Qt::KeyboardModifiers Mods = Qt::NoModifier,
                 Qt::MouseButton Button = Qt::LeftButton)
    {
        // The button has just come up, so none is held any more.
        Send(QEvent::MouseButtonRelease, At, Button, Qt::NoButton, Mods);
    }
    void Click(TPoint At, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        Press(At, Mods);
        Release(At, Mods);
    }
    TCursor CursorAt(TPoint At)
    {
        // The cursor is chosen on a hover, so the move is sent with no button down; otherwise it
        // would count as a drag.
        Move(At, Qt::NoButton);
        return Grid->ShownCursor();
    }
    // Takes raw cell numbers: column 0 is the indicator and row 0 the title.
    TPoint CenterOf(int ACol, int ARow)
    {
        const TRect box = Grid->CellRect(ACol, ARow);
        return TPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
    // The middle of the title of data column DataCol.
    TPoint TitleOf(int DataCol) { return CenterOf(DataCol + 1, 0); }
    // The middle of the NAME cell of record Number (the first data row shows R1).
    TPoint RowOf(int Number, int DataCol = 0) { return CenterOf(DataCol + 1, Number); }
    TColumnTitleEh* Title(int DataCol) { return Grid->GetColumns()->Items(DataCol)->GetTitle(); }
    // Replaces the allowed kinds, so a second call with fewer kinds takes the others away.
    // dgMultiSelect is needed as well.
    void MultiSelect(TDBGridEhAllowedSelections Allowed)
    {
        Grid->SetOptions(Grid->GetOptions() | TDBGridOptions{dgMultiSelect});
        Grid->SetAllowedSelections(Allowed);
    }
};

TEST_F(GridMouseTest, TitleButtonClickRaisesItsEventAndAdvancesTheSortMarker)
{
    MakeGridOf(3);
    Grid->SetOptionsEh(Grid->GetOptionsEh() | TDBGridEhOptions{dghAutoSortMarking});
    Title(1)->SetTitleButton(true);
    QList<int> clicked;
    int sortChanges = 0;
    int titleClicks = 0;
    // The event gives the data column, so title 1 reports 1 although its raw column is 2.
    Grid->FOnTitleBtnClick = [&](TObject*, int ACol, TColumnEh*) { clicked << ACol; };
    Grid->FOnSortMarkingChanged = [&](TObject*) { ++sortChanges; };
    Grid->FOnTitleClick = [&](TColumnEh*) { ++titleClicks; };

    Press(TitleOf(1));
    EXPECT_TRUE(Grid->TitlePressed());
    // Off the title the button comes up; back on it, it goes down again.
    Move(RowOf(2, 1));
    EXPECT_FALSE(Grid->TitlePressed());
    Move(TitleOf(1));
    EXPECT_TRUE(Grid->TitlePressed());
    Release(TitleOf(1));
    EXPECT_FALSE(Grid->TitlePressed());
    EXPECT_EQ(clicked, QList<int>{1});
    // The marker goes from none to down on the first click and to up on the second, with one sort
    // event each.
    EXPECT_EQ(Title(1)->GetSortMarker(), smDownEh);
    EXPECT_EQ(sortChanges, 1);
    EXPECT_EQ(titleClicks, 1);

    Click(TitleOf(1));
    EXPECT_EQ(Title(1)->GetSortMarker(), smUpEh);
    EXPECT_EQ(sortChanges, 2);

    // A release off the title is no click.
    Press(TitleOf(1));
    Release(RowOf(2, 1));
    // Still the two clicks from before, since the release over a data row gave up the third press.
    EXPECT_EQ(clicked.size(), 2);
    // A title that is not a button has no sort marker to advance; it is clicked all the same.
    Click(TitleOf(0));
    EXPECT_EQ(Title(0)->GetSortMarker(), smNoneEh);
    EXPECT_EQ(clicked.size(), 2);
    // The two clicks on the button and this one make three, so the title click is raised for
    // buttons and plain titles alike, but not for the abandoned press.
    EXPECT_EQ(titleClicks, 3);

    // OnCheckButton may refuse the button.
    Grid->FOnCheckButton = [](TObject*, int, TColumnEh*, bool& Enabled) { Enabled = false; };
    Click(TitleOf(1));
    EXPECT_EQ(clicked.size(), 2);
}

TEST_F(GridMouseTest, ATitleDraggedMoreThanThreePixelsMovesItsColumn)
{
    // The two values lie on either side of the limit: 3 pixels are still a click, 4 start moving
    // the column.
    for (const int dx : {3, 4}) {
        SCOPED_TRACE(dx);
        MakeGridOf(3);
        Title(0)->SetTitleButton(true);
        int clicks = 0;
        Grid->FOnTitleBtnClick = [&](TObject*, int, TColumnEh*) { ++clicks; };
        const TPoint start = TitleOf(0);
        Press(start);
        Move(TPoint(start.x + dx, start.y));
        if (dx == 3) {
            Release(TPoint(start.x + dx, start.y));
            EXPECT_EQ(clicks, 1);
            EXPECT_EQ(Grid->GetColumns()->Items(0)->GetFieldName(), QStringLiteral("NAME"));
            continue;
        }
        // Once the column is being moved the button comes up, so the release below raises no
        // click.
        EXPECT_FALSE(Grid->TitlePressed());
        Move(TitleOf(2));
        Release(TitleOf(2));
        EXPECT_EQ(clicks, 0);
        // Dropped on the title of column 2, the first column ends up at index 2.
        EXPECT_EQ(Grid->GetColumns()->Items(2)->GetFieldName(), QStringLiteral("NAME"));
    }
}

TEST_F(GridMouseTest, CtrlClicksKeepSeveralSortMarkersAndReportWhenCtrlIsReleased)
{
    MakeGridOf(3);
    Grid->SetOptionsEh(Grid->GetOptionsEh() |
                       TDBGridEhOptions{dghAutoSortMarking, dghMultiSortMarking});
    for (int col : {0, 1, 2})
        Title(col)->SetTitleButton(true);
    int sortChanges = 0;
    Grid->FOnSortMarkingChanged = [&](TObject*) { ++sortChanges; };
    // The grid has to hold the focus: both the release of Ctrl and the later loss of focus are
    // noticed through it.
    Grid->SetFocus();
    Click(TitleOf(0), Qt::ControlModifier);
    Click(TitleOf(2), Qt::ControlModifier);
    // The index follows the order of the clicks, 1 and 2, not the position of the columns.
    EXPECT_EQ(Title(0)->GetSortIndex(), 1);
    EXPECT_EQ(Title(2)->GetSortIndex(), 2);
    // The change is held back while Ctrl is down, so several clicks end in a single event.
    EXPECT_EQ(sortChanges, 0);
    EXPECT_TRUE(Grid->SortMarkingPending());
    // Another key's release changes nothing.
    TypeKey(Grid->Host(), Qt::Key_Shift, QString(), Qt::ControlModifier);
    Pump();
    EXPECT_EQ(sortChanges, 0);
    // Only a release is sent. Ctrl was given as a modifier on the clicks and never pressed as a
    // key.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QCoreApplication::sendEvent(Grid->Host(), &release);
    Pump();
    EXPECT_EQ(sortChanges, 1);
    EXPECT_FALSE(Grid->SortMarkingPending());

    // A click without Ctrl reports at once and leaves one marker.
    Click(TitleOf(1));
    EXPECT_EQ(sortChanges, 2);
    EXPECT_EQ(Title(0)->GetSortMarker(), smNoneEh);
    EXPECT_EQ(Title(1)->GetSortMarker(), smDownEh);

    // The focus leaving reports a pending change too.
    Click(TitleOf(0), Qt::ControlModifier);
    // The count is unchanged, so the Ctrl click is pending when the other control takes the focus
    // below.
    EXPECT_EQ(sortChanges, 2);
    AddControl(Form.get(), QStringLiteral("Other"), 250)->SetFocus();
    Pump();
    EXPECT_EQ(sortChanges, 3);
    EXPECT_FALSE(Grid->SortMarkingPending());
}

TEST_F(GridMouseTest, IndicatorTitleClickSelectsEverythingAndClickedAgainNothing)
{
    MakeGridOf(3);
    MultiSelect(DefaultDBGridEhSelections);
    Click(CenterOf(0, 0));
    EXPECT_EQ(Grid->Selection()->GetKind(), gstAll);
    Click(CenterOf(0, 0));
    EXPECT_EQ(Grid->Selection()->GetKind(), gstNon);
    // Not without the selection of everything allowed.
    MultiSelect({gstRecordBookmarks});
    // The selection is empty before this click, so gstNon afterwards means that nothing was
    // selected, not that something was cleared.
    Click(CenterOf(0, 0));
    EXPECT_EQ(Grid->Selection()->GetKind(), gstNon);
}

TEST_F(GridMouseTest, ClicksOnRowsMoveTheRecordAndSelectWithShiftAndCtrl)
{
    MakeGridOf(5);
    int cellClicks = 0;
    Grid->FOnCellClick = [&](TColumnEh*) { ++cellClicks; };
    Click(RowOf(3, 1));
    EXPECT_EQ(Num(), 3);
    EXPECT_EQ(Grid->CurrentDataColumn(), 1);
    EXPECT_EQ(cellClicks, 1);
    EXPECT_EQ(Grid->Selection()->GetKind(), gstNon);
    // A right click moves too and gives the mouse back.
    Press(RowOf(1), Qt::NoModifier, Qt::RightButton);
    Release(RowOf(1), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(Num(), 1);
    // A capture left behind would send later mouse events to the grid wherever the mouse is.
    EXPECT_EQ(GetCapture(), HWND(nullptr));

    MultiSelect({gstRecordBookmarks});
    Click(RowOf(2));
    EXPECT_EQ(Grid->SelectedRows()->GetCount(), 1);
    Click(RowOf(4), Qt::ControlModifier);
    // Ctrl toggles one row and keeps the others: row 4 joins row 2 here, and the same click again
    // takes it out.
    EXPECT_EQ(Grid->SelectedRows()->GetCount(), 2);
    EXPECT_EQ(Num(), 4);
    Click(RowOf(4), Qt::ControlModifier);
    EXPECT_EQ(Grid->SelectedRows()->GetCount(), 1);
    // Shift selects the rows from the current record to the one clicked.
    Click(RowOf(2));
    Click(RowOf(4), Qt::ShiftModifier);
    EXPECT_EQ(Num(), 4);
    // Record 2 was current when Shift was used, so rows 2, 3 and 4 are selected.
    EXPECT_EQ(Grid->SelectedRows()->GetCount(), 3);
    // A plain click keeps only its row.
    Click(RowOf(5));
    EXPECT_EQ(Grid->SelectedRows()->GetCount(), 1);
    EXPECT_TRUE(Grid->SelectedRows()->GetCurrentRowSelected());
}

TEST_F(GridMouseTest, TitleBottomsSelectColumnsAndADragOverCellsARectangle)
{
    MakeGridOf(5);
    MultiSelect(DefaultDBGridEhSelections);
    // A strip along the bottom edge of a title selects its column. Two pixels above the edge lies
    // inside it, while the middle of the title does not.
    auto bottomOfTitle = [&](int DataCol) {
        const TRect title = Grid->CellRect(DataCol + 1, 0);
        return TPoint(title.left + 5, title.bottom - 2);
    };
    Click(bottomOfTitle(0));
    EXPECT_EQ(Grid->Selection()->GetKind(), gstColumns);
    EXPECT_EQ(Grid->Selection()->Columns()->Count(), 1);
    Click(bottomOfTitle(2), Qt::ShiftModifier);
    // Shift spans from column 0, selected before, to column 2; Ctrl then takes column 1 out and
    // leaves two.
    EXPECT_EQ(Grid->Selection()->Columns()->Count(), 3);
    Click(bottomOfTitle(1), Qt::ControlModifier);
    EXPECT_EQ(Grid->Selection()->Columns()->Count(), 2);
    EXPECT_EQ(Grid->GetMouseMode(), 0);

    // Pressed on one cell and dragged to another: a rectangle, the current cell at its corner.
    Press(RowOf(2, 0));
    // The press alone already drops the column selection, and a single cell is not yet a
    // selection.
    EXPECT_EQ(Grid->Selection()->GetKind(), gstNon);
    Move(RowOf(4, 1));
    EXPECT_EQ(Grid->GetMouseMode(), 3);
    Release(RowOf(4, 1));
    EXPECT_EQ(Grid->Selection()->GetKind(), gstRectangle);
    EXPECT_EQ(Num(), 4);
    EXPECT_EQ(Grid->CurrentDataColumn(), 1);
    // The drag ran over the data rows with the button held, so any scrolling it started must have
    // ended with the release.
    EXPECT_FALSE(Grid->AutoScrollRunning());
}

TEST_F(GridMouseTest, ARectangleStartsAtTheCellClickedOrMovedToLast)
{
    MakeGridOf(5);
    MultiSelect(DefaultDBGridEhSelections);
    // The records whose cell in DataCol the selection holds.
    auto selectedIn = [&](int DataCol) {
        QList<int> numbers;
        for (Data->First(); !Data->GetEof(); Data->Next())
            if (Grid->Selection()->IsCellSelected(DataCol, Data->GetBookmark()))
                numbers << Num();
        return numbers;
    };
    Click(RowOf(1, 0));
    // A click on another cell is a new single cell, not a rectangle from the one before.
    Click(RowOf(3, 1));
    EXPECT_EQ(Grid->Selection()->GetKind(), gstNon);
    // Shift+click spans from the current cell, wherever the keyboard moved it.
    PressKey(Grid->Host(), Qt::Key_Down, QString(), Qt::NoModifier);
    Click(RowOf(5, 0), Qt::ShiftModifier);
    ASSERT_EQ(Grid->Selection()->GetKind(), gstRectangle);
    // The click made (record 3, column 1) current and Down made it record 4. Shift+click on
    // (record 5, column 0) then spans records 4 and 5 and columns 0 and 1.
    EXPECT_EQ(selectedIn(0), (QList<int>{4, 5}));
    EXPECT_EQ(selectedIn(1), (QList<int>{4, 5}));
    EXPECT_TRUE(selectedIn(2).isEmpty());
}

TEST_F(GridMouseTest, ADragOverRowsSelectsThemAndBackUnselectsThem)
{
    MakeGridOf(5);
    MultiSelect({gstRecordBookmarks});
    Grid->SetOptions(Grid->GetOptions() | TDBGridOptions{dgRowSelect});
    Press(RowOf(1));
    EXPECT_EQ(Grid->GetMouseMode(), 1);
    Move(RowOf(4));
    EXPECT_EQ(Num(), 4);
    // The drag selects from the pressed row to the one under the mouse, here 1 to 4. Back on row
    // 3, row 4 is dropped and three remain.
    EXPECT_EQ(Grid->SelectedRows()->GetCount(), 4);
    Move(RowOf(3));
    EXPECT_EQ(Grid->SelectedRows()->GetCount(), 3);
    Release(RowOf(3));
    EXPECT_EQ(Grid->GetMouseMode(), 0);
    EXPECT_EQ(Grid->SelectedRows()->GetCount(), 3);
}

TEST_F(GridMouseTest, AnAutomaticDragStartsOnlyFromASelectedRecord)
{
    MakeGridOf(4);
    MultiSelect({gstRecordBookmarks});
    Grid->SetOptions(Grid->GetOptions() | TDBGridOptions{dgRowSelect});
    Grid->SetDragMode(dmAutomatic);
    // Row 2 is not selected yet, so this press selects it and does not begin a drag.
    Press(RowOf(2));
    Move(RowOf(2));
    EXPECT_FALSE(Grid->Dragging());
    EXPECT_EQ(Grid->GetDragMode(), dmAutomatic);
    Release(RowOf(2));
    EXPECT_EQ(Grid->SelectedRows()->GetCount(), 1);

    Press(RowOf(2));
    Move(RowOf(3));
    // The same press now finds row 2 selected, so moving to another row drags the record instead
    // of extending the selection.
    EXPECT_TRUE(Grid->Dragging());
    // The drag is cancelled, not dropped, before the button is released.
    Grid->EndDrag(false);
    Release(RowOf(3));
    EXPECT_EQ(Grid->GetDragMode(), dmAutomatic);
}

TEST_F(GridMouseTest, CursorsShowWhereRowsAndColumnsCanBeSelected)
{
    MakeGridOf(3);
    MultiSelect(DefaultDBGridEhSelections);
    EXPECT_EQ(CursorAt(CenterOf(0, 2)), crSelectRowsEh);
    const TRect title = Grid->CellRect(1, 0);
    EXPECT_EQ(CursorAt(TPoint(title.left + 5, title.bottom - 3)), crSelectColumnEh);
    // Eight pixels above the bottom edge is outside the strip that selects a column; three pixels
    // above is inside.
    EXPECT_NE(CursorAt(TPoint(title.left + 5, title.bottom - 8)), crSelectColumnEh);
    EXPECT_NE(CursorAt(CenterOf(1, 2)), crSelectRowsEh);

    // Without the kinds allowed, the default cursor.
    Grid->SetAllowedSelections({gstAll});
    EXPECT_EQ(CursorAt(CenterOf(0, 2)), crDefault);
    // The title rectangle taken earlier still holds, as only the allowed kinds have changed since.
    EXPECT_EQ(CursorAt(TPoint(title.left + 5, title.bottom - 3)), crDefault);

    // Nor without dgMultiSelect.
    Grid->SetOptions(Grid->GetOptions() - TDBGridOptions{dgMultiSelect});
    EXPECT_EQ(CursorAt(CenterOf(0, 2)), crDefault);
    Grid->SetOptions(Grid->GetOptions() | TDBGridOptions{dgMultiSelect});

    // An empty dataset never shows the row cursor.
    Grid->SetAllowedSelections(DefaultDBGridEhSelections);
    while (!Data->IsEmpty())
        Data->Delete();
    // Row 1 is still drawn when no records are left, so the cursor has to depend on the dataset
    // and not on the row being there.
    EXPECT_EQ(CursorAt(CenterOf(0, 1)), crDefault);
}

TEST_F(GridMouseTest, ALowTitleShowsTheColumnCursorOverItsWholeHeight)
{
    MakeGridOf(3);
    MultiSelect(DefaultDBGridEhSelections);
    Grid->SetTitleHeight(2);
    // The row comes out 3 pixels higher than the title height asked for, and its 5 pixels are
    // fewer than the strip reaches in a normal title.
    ASSERT_EQ(Grid->GetRowHeights(0), 5);
    const TRect title = Grid->CellRect(1, 0);
    // Starts at 0 because the title row lies at the top of the client area, so y runs over each of
    // its pixels.
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(CursorAt(TPoint(title.left + 5, y)), crSelectColumnEh) << y;
}

TEST_F(GridMouseTest, TheRightEdgeOfAFrozenColumnSizesIt)
{
    MakeGridOf(3);
    Grid->SetFrozenCols(1);
    const int width = Grid->GetColumns()->Items(0)->GetWidth();
    const TRect title = Grid->CellRect(1, 0);
    const TPoint edge(title.right, (title.top + title.bottom) / 2);
    EXPECT_EQ(CursorAt(edge), crHSplit);
    // Six pixels inside the column is too far from the edge to grab it.
    EXPECT_NE(CursorAt(TPoint(title.right - 6, edge.y)), crHSplit);
    // Not below the titles.
    EXPECT_NE(CursorAt(TPoint(edge.x, Grid->CellRect(1, 1).bottom - 2)), crHSplit);

    Press(edge);
    EXPECT_EQ(Grid->GetMouseMode(), 6);
    Move(TPoint(edge.x + 20, edge.y));
    // Without tracing the width is applied on release only; the mouse is 20 pixels further but the
    // column is unchanged.
    EXPECT_EQ(Grid->GetColumns()->Items(0)->GetWidth(), width);
    Release(TPoint(edge.x + 20, edge.y));
    EXPECT_EQ(Grid->GetMouseMode(), 0);
    EXPECT_EQ(Grid->GetColumns()->Items(0)->GetWidth(), width + 20);

    // Esc cancels a sizing on its way.
    Grid->SetFocus();
    // The edge has moved with the column, so the next press must aim 20 pixels further right.
    const TPoint newEdge(edge.x + 20, edge.y);
    Press(newEdge);
    Move(TPoint(newEdge.x - 10, edge.y));
    PressKey(Grid->Host(), Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(Grid->GetMouseMode(), 0);
    Release(TPoint(newEdge.x - 10, edge.y));
    // The release after Esc must not apply the 10 pixels: the width stays as the first sizing left
    // it.
    EXPECT_EQ(Grid->GetColumns()->Items(0)->GetWidth(), width + 20);

    // With tracing the width follows the mouse.
    Grid->SetOptionsEh(Grid->GetOptionsEh() | TDBGridEhOptions{dghTraceColSizing});
    Press(newEdge);
    Move(TPoint(newEdge.x + 5, edge.y));
    // Now the 5 pixels count before the button is released, and the release adds nothing more.
    EXPECT_EQ(Grid->GetColumns()->Items(0)->GetWidth(), width + 25);
    Release(TPoint(newEdge.x + 5, edge.y));
    EXPECT_EQ(Grid->GetColumns()->Items(0)->GetWidth(), width + 25);
}

TEST_F(GridMouseTest, UnderAGroupCaptionOnlyTheColumnsOwnBandIsItsTitleButton)
{
    MakeGridOf(3);
    Title(0)->SetCaption(QStringLiteral("Run|Name"));
    Title(1)->SetCaption(QStringLiteral("Run|Number"));
    Title(1)->SetTitleButton(true);
    // In this mode the captions split at the bar, so both titles share the band Run above their
    // own parts.
    Grid->SetUseMultiTitle(true);
    QList<int> clicked;
    Grid->FOnTitleBtnClick = [&](TObject*, int ACol, TColumnEh*) { clicked << ACol; };
    // Raw column 2 is data column 1, the one whose title is a button.
    const TRect title = Grid->CellRect(2, 0);
    const int x = (title.left + title.right) / 2;
    Click(TPoint(x, title.top + 3));
    EXPECT_TRUE(clicked.isEmpty()) << "the group band above is not the column's button";
    Click(TPoint(x, title.bottom - 3));
    EXPECT_EQ(clicked, QList<int>{1});
}

TEST_F(GridMouseTest, ARowSizedOnTheIndicatorSetsTheHeightOfEveryRow)
{
    MakeGridOf(3);
    Grid->SetRowSizingAllowed(true);
    const int height = Grid->GetRowHeights(1);
    const TRect indicator = Grid->CellRect(0, 1);
    // A point on the lower edge of row 1, over the indicator.
    const TPoint line(indicator.left + 4, indicator.bottom);
    // Rows are sized on the indicator only.
    EXPECT_NE(CursorAt(TPoint(Grid->CellRect(1, 1).left + 4, line.y)), crVSplit);
    ASSERT_EQ(CursorAt(line), crVSplit);
    Press(line);
    Move(TPoint(line.x, line.y + 10));
    Release(TPoint(line.x, line.y + 10));
    // The new height is set for the grid as a whole, so rows 2 and 3 grow by the same 10 pixels
    // although only row 1 was dragged.
    EXPECT_EQ(Grid->GetRowHeight(), height + 10);
    EXPECT_EQ(Grid->GetRowHeights(2), height + 10);
    EXPECT_EQ(Grid->GetRowHeights(3), height + 10);
}

TEST_F(GridMouseTest, OnlyADataRowsCellIsClicked)
{
    MakeGridOf(2);
    Grid->SetFooterRowCount(1);
    Grid->GetColumns()->Items(2)->SetCheckboxes(true);
    int cellClicks = 0;
    Grid->FOnCellClick = [&](TColumnEh*) { ++cellClicks; };
    Click(RowOf(1, 2));
    EXPECT_TRUE(Flag());
    EXPECT_EQ(cellClicks, 1);
    // Below the last record lies the row that keeps the footers at the bottom.
    const int spacerRow = Grid->TitleOffset() + 2;
    for (int row : {spacerRow, spacerRow + 1}) {
        SCOPED_TRACE(row);
        // Raw column 3 is the check box column, so a click wrongly passed on as a data click would
        // change FLAG.
        Click(CenterOf(3, row));
        EXPECT_EQ(Num(), 1);
        EXPECT_TRUE(Flag());
        EXPECT_EQ(cellClicks, 1);
    }
}

TEST_F(GridMouseTest, ClicksStepACheckBoxCellAndTheWheelMovesTheRecord)
{
    MakeGridOf(4);
    Grid->GetColumns()->Items(2)->SetCheckboxes(true);
    // Reads FLAG of whichever record is current, so each check depends on where the clicks before
    // it left the dataset.
    auto flag = [&] { return Data->FieldByName(QStringLiteral("FLAG"))->GetAsBoolean(); };
    Click(RowOf(1, 2));
    EXPECT_EQ(Num(), 1);
    EXPECT_TRUE(flag());
    Click(RowOf(1, 2));
    EXPECT_FALSE(flag());
    // A press on one cell and a release on another is no click.
    Press(RowOf(3, 2));
    Release(RowOf(1, 2));
    EXPECT_FALSE(flag());

    // Back to record 1, so that the single step of the wheel ends on record 2.
    Data->First();
    QWidget* host = Grid->Host();
    const QPointF at(20, 30);
    // An angle delta of -120 is one notch of a common wheel turned towards the user, and it moves
    // the record by one.
    QWheelEvent wheel(at, host->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(host, &wheel);
    Pump();
    EXPECT_EQ(Num(), 2);
}

} // namespace
