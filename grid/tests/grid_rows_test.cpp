/*
 * Checks how the grid's rows, scroll bar, incremental search and editing follow an in-memory
 * dataset. The tests build a dataset of names, attach a grid sized to a number of data rows, move
 * the cursor or call the grid, and compare the two sides. The grid shows a window of records
 * through its data link's buffer, so the current screen row is the title offset plus the active
 * record's place in that buffer.
 */
#include "grid_fixture.h"

#include "grid/grid_scroll_bar.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/messages.h"

namespace {

// A dataset of NAME string(20) with the given names, in that order.
class GridRowsTest : public GridTest {
protected:
    TRxMemoryData* MakeNames(const QStringList& Names)
    {
        auto* data = new TRxMemoryData(&Owner);
        AddField<TStringField>(data, QStringLiteral("NAME"), 20);
        data->Open();
        for (const QString& name : Names)
            AppendRecord(data, {Variant(name)});
        data->First();
        return data;
    }
    // Names the records R1, R2 and so on, so a record's name also tells its number.
    TRxMemoryData* MakeNumbered(int Count)
    {
        QStringList names;
        for (int i = 1; i <= Count; ++i)
            names << QStringLiteral("R%1").arg(i);
        return MakeNames(names);
    }
};

TEST_F(GridRowsTest, RowsFollowTheFilledRecordsOfABufferSizedToTheClientArea)
{
    // RowCount is one title row plus the records in view, at least one, plus a spacer and the
    // footers when there are footers. Three records with two footers give 1 + 3 + 1 + 2 = 7, no
    // records with two footers give 1 + 1 + 1 + 2 = 5, and 30 records stop at the 10 that fit,
    // giving 11. A BufferCount of -1 leaves the buffer unchecked.
    struct Case {
        int Records;
        int FooterRows;
        int RowCount;
        int BufferCount;
    };
    for (const Case c : {Case{3, 0, 4, 10}, Case{3, 2, 7, 10}, Case{30, 0, 11, 10},
                         Case{0, 0, 2, -1}, Case{0, 2, 5, -1}}) {
        SCOPED_TRACE(testing::Message() << c.Records << " records, " << c.FooterRows << " footers");
        TDBGridEh* grid = MakeSizedGrid(MakeNumbered(c.Records), 10, c.FooterRows);
        EXPECT_EQ(grid->GetRowCount(), c.RowCount);
        EXPECT_EQ(grid->GetFixedRows(), grid->TitleOffset());
        if (c.BufferCount > 0) {
            EXPECT_EQ(grid->DataLink()->GetBufferCount(), c.BufferCount);
        }
        if (c.FooterRows > 0) {
            // The spacer row takes the room the missing records leave.
            const int spacer = grid->TitleOffset() + std::max(c.Records, 1);
            // A data row takes its height plus the grid line. With three records the spacer fills
            // the other 10 - 3 = 7 rows; with none, one blank row remains and the spacer fills 9.
            const int unit = grid->GetDefaultRowHeight() + grid->GetGridLineWidth();
            EXPECT_EQ(grid->GetRowHeights(spacer), (10 - std::max(c.Records, 1)) * unit);
        }
    }
}

TEST_F(GridRowsTest, CurrentRowFollowsTheActiveRecord)
{
    TRxMemoryData* data = MakeNumbered(30);
    TDBGridEh* grid = MakeSizedGrid(data, 5);
    EXPECT_EQ(grid->GetRow(), 1);
    data->MoveBy(3);
    EXPECT_EQ(grid->GetRow(), 4);
    // Goes from record 4 to record 14, beyond the five rows in view, so the buffer scrolls and the
    // row no longer equals the record number.
    data->MoveBy(10);
    EXPECT_EQ(grid->GetRow(), 1 + grid->DataLink()->GetActiveRecord());
}

TEST_F(GridRowsTest, ScrollBarShowsTheRecordNumber)
{
    TRxMemoryData* data = MakeNumbered(30);
    TDBGridEh* grid = MakeSizedGrid(data, 5);
    data->MoveBy(9);
    // Max is 30 + 5 - 1 = 34, because a scroll bar's thumb reaches at most Max - Page + 1, which
    // is then record 30.
    const TCustomGrid::TScrollInfo info = grid->GetScrollInfo(SB_VERT);
    EXPECT_EQ(info.Min, 1);
    EXPECT_EQ(info.Page, 5);
    EXPECT_EQ(info.Max, 34);
    EXPECT_EQ(info.Pos, 10);
    EXPECT_TRUE(grid->ScrollBarShown(SB_VERT));
    // A record being inserted has no number yet: the thumb stays.
    data->Insert();
    EXPECT_EQ(grid->GetScrollInfo(SB_VERT).Pos, 10);
    data->Cancel();
}

TEST_F(GridRowsTest, UnsequencedDataSetPutsTheThumbAtTopMiddleOrBottom)
{
    TRxMemoryData* data = MakeNumbered(30);
    // The filter accepts every record; its effect here is to make the dataset unsequenced, so
    // record numbers cannot place the thumb. The range 0 to 4 then has 0 for the first record, 2
    // for one in between and 4 for the last.
    data->SetOnFilterRecord([](TDataSet*, bool& Accept) { Accept = true; });
    data->SetFiltered(true);
    data->First();
    TDBGridEh* grid = MakeSizedGrid(data, 5);
    ASSERT_FALSE(data->IsSequenced());
    EXPECT_EQ(grid->GetScrollInfo(SB_VERT).Pos, 0);
    EXPECT_EQ(grid->GetScrollInfo(SB_VERT).Max, 4);
    data->MoveBy(12);
    EXPECT_EQ(grid->GetScrollInfo(SB_VERT).Pos, 2);
    data->Last();
    EXPECT_EQ(grid->GetScrollInfo(SB_VERT).Pos, 4);
    data->First();
    EXPECT_EQ(grid->GetScrollInfo(SB_VERT).Pos, 0);
}

TEST_F(GridRowsTest, VirtualRecordsGiveAnUnsequencedDataSetRecordNumbers)
{
    TRxMemoryData* data = MakeNumbered(30);
    data->SetOnFilterRecord([](TDataSet*, bool& Accept) { Accept = true; });
    data->SetFiltered(true);
    TDBGridEh* grid = MakeSizedGrid(data, 5);
    // With virtual records on and the list active, the thumb gets record numbers again under the
    // same filter as in the test above: 12 moves from record 1 give 13.
    grid->GetSumList()->SetVirtualRecords(true);
    grid->GetSumList()->SetActive(true);
    data->MoveBy(12);
    const TCustomGrid::TScrollInfo info = grid->GetScrollInfo(SB_VERT);
    EXPECT_EQ(info.Min, 1);
    EXPECT_EQ(info.Max, 30 + info.Page - 1);
    EXPECT_EQ(info.Pos, 13);

    grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 20), 0);
    EXPECT_EQ(data->FieldByName(QStringLiteral("NAME"))->GetAsString(), QStringLiteral("R20"));
    EXPECT_EQ(grid->GetScrollInfo(SB_VERT).Pos, 20);
}

TEST_F(GridRowsTest, ScrollBarVisibleModeDecidesWhetherTheBarShows)
{
    TDBGridEh* grid = MakeSizedGrid(MakeNumbered(30), 5);
    EXPECT_TRUE(grid->ScrollBarShown(SB_VERT));
    grid->GetVertScrollBar()->SetVisibleMode(sbNeverShowEh);
    grid->UpdateScrollBar();
    EXPECT_FALSE(grid->ScrollBarShown(SB_VERT));
    grid->GetVertScrollBar()->SetVisibleMode(sbAlwaysShowEh);
    grid->UpdateScrollBar();
    EXPECT_TRUE(grid->ScrollBarShown(SB_VERT));
}

TEST_F(GridRowsTest, AJumpLargerThanTheViewRepaintsAllAStepOnlyTheDataRows)
{
    TRxMemoryData* data = MakeNumbered(60);
    TDBGridEh* grid = MakeSizedGrid(data, 5);
    // Goes to the last of the five visible rows, so that the next step has to scroll by one
    // record.
    data->MoveBy(4);
    const int titleBottom = grid->GetRowHeights(0);
    grid->LockLayout();
    ValidateRect(grid->Handle(), nullptr);
    data->Next();
    EXPECT_GE(UpdateRectOf(grid).top, titleBottom);
    EXPECT_FALSE(UpdateRectOf(grid).IsEmpty());
    ValidateRect(grid->Handle(), nullptr);
    data->MoveBy(20);
    EXPECT_EQ(UpdateRectOf(grid).top, 0);
    grid->UnlockLayout();
}

TEST_F(GridRowsTest, ThumbTrackingMovesToTheRecordOnlyWithTracking)
{
    TRxMemoryData* data = MakeNumbered(60);
    TDBGridEh* grid = MakeSizedGrid(data, 5);
    // The low word holds the request and the high word the position. Without tracking, the drag
    // leaves the cursor on record 1.
    grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), 0);
    EXPECT_EQ(data->GetRecNo(), 1);
    grid->GetVertScrollBar()->SetTracking(true);
    grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), 0);
    EXPECT_EQ(data->GetRecNo(), 40);
    EXPECT_EQ(grid->GetScrollInfo(SB_VERT).Pos, 40);
    // The release repeats the tracked position and is ignored; a later one counts.
    grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 12), 0);
    EXPECT_EQ(data->GetRecNo(), 40);
    grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 12), 0);
    EXPECT_EQ(data->GetRecNo(), 12);
    // A position past the end stops at the last record, 60; the page up then goes back by the five
    // rows in view, to 55.
    grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 99), 0);
    EXPECT_EQ(data->GetRecNo(), 60);
    grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_PAGEUP, 0), 0);
    EXPECT_EQ(data->GetRecNo(), 55);
    // A tracked drag that is cancelled leaves the next release its due.
    grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 30), 0);
    grid->Perform(WM_CANCELMODE, 0, 0);
    grid->GetVertScrollBar()->SetTracking(false);
    grid->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 20), 0);
    EXPECT_EQ(data->GetRecNo(), 20);
}

TEST_F(GridRowsTest, RowPositionKeepsTheRecordAndItsScreenRow)
{
    TRxMemoryData* data = MakeNumbered(60);
    TDBGridEh* grid = MakeSizedGrid(data, 10);
    // The view ends up with records 51 to 60. Two back is record 58, which has index 7 in the
    // ten-record buffer and screen row 8 below the title.
    data->Last();
    data->MoveBy(-2);
    ASSERT_EQ(grid->DataLink()->GetActiveRecord(), 7);
    const int recNo = data->GetRecNo();
    grid->SaveRowPosition();
    EXPECT_EQ(data->GetRecNo(), recNo);
    data->First();
    grid->RestoreRowPosition();
    EXPECT_EQ(data->GetRecNo(), recNo);
    EXPECT_EQ(grid->DataLink()->GetActiveRecord(), 7);
    EXPECT_EQ(grid->GetRow(), 8);
}

TEST_F(GridRowsTest, RowPositionStaysWhenTheRememberedRecordIsGone)
{
    TRxMemoryData* data = MakeNumbered(60);
    TDBGridEh* grid = MakeSizedGrid(data, 10);
    // Record 8 becomes current, so the move back below deletes record 5, the one that was
    // remembered. Restoring then finds no such record and has to leave the cursor where it is.
    data->MoveBy(7);
    grid->SaveRowPosition();
    // The remembered one is the middle record of the buffer, three above the current one.
    data->MoveBy(-3);
    data->Delete();
    data->MoveBy(30);
    const QString current = data->FieldByName(QStringLiteral("NAME"))->GetAsString();
    grid->RestoreRowPosition();
    EXPECT_EQ(data->FieldByName(QStringLiteral("NAME"))->GetAsString(), current);
}

class GridSearchTest : public GridRowsTest {
protected:
    // These members are initialised while the fixture is constructed, before SetUp, and Grid uses
    // Data, so their order matters.
    TRxMemoryData* Data =
        MakeNames({QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("ALPINE"),
                   QStringLiteral("Gamma"), QStringLiteral("alps")});
    TDBGridEh* Grid = MakeSizedGrid(Data, 10);
    QString Name() const { return Data->FieldByName(QStringLiteral("NAME"))->GetAsString(); }
};

TEST_F(GridSearchTest, SearchMatchesPrefixesIgnoringCase)
{
    struct Case {
        QString Start;
        QString Typed;
        // 0 searches from the top, 1 for the next match after the current record and 2 for the one
        // before it.
        int Direction;
        QString Found;
        QString SearchText;
    };
    const Case cases[] = {
        {"Alpha", "al", 0, "Alpha", "Al"},    // the current record matches: it stays
        {"Alpha", "g", 0, "Gamma", "G"},      // the first match from the top
        {"Gamma", "alp", 0, "Alpha", "Alp"},  // from the top, not from the current record
        {"Alpha", "x", 0, "Alpha", ""},       // no match: nothing moves, the text stays
        {"Alpha", "alp", 1, "ALPINE", "ALP"}, // the next match takes the case of the data
        {"ALPINE", "alp", 1, "alps", "alp"},  //
        {"alps", "alp", 1, "alps", ""},       // no later match: the position comes back
        {"alps", "alp", 2, "ALPINE", "ALP"},  // the prior match
        {"Alpha", "alp", 2, "Alpha", ""},     // no earlier match
        {"beta", "", 1, "beta", ""},          // nothing to find
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.Start + " " + c.Typed + " " + QString::number(c.Direction)).toStdString());
        // Ends the previous case's search; otherwise the new text would be added to the old.
        Grid->EndIncSearch();
        ASSERT_TRUE(Data->Locate(QStringLiteral("NAME"), Variant(c.Start), {}));
        Grid->IncSearch(c.Typed, -1, c.Direction);
        EXPECT_EQ(Name(), c.Found);
        EXPECT_EQ(Grid->GetSearchText(), c.SearchText);
        EXPECT_TRUE(Grid->GetInSearch());
    }
}

TEST_F(GridSearchTest, TypedCharactersExtendTheSearchAndAMissIsDropped)
{
    Grid->IncSearch(QStringLiteral("a"), 1500, 0);
    Grid->IncSearch(QStringLiteral("l"), 1500, 0);
    // "Alz" matches no name, so the z is dropped and the following p extends "Al" to "Alp".
    Grid->IncSearch(QStringLiteral("z"), 1500, 0);
    Grid->IncSearch(QStringLiteral("p"), 1500, 0);
    EXPECT_EQ(Grid->GetSearchText(), QStringLiteral("Alp"));
    EXPECT_EQ(Name(), QStringLiteral("Alpha"));
}

TEST_F(GridSearchTest, SearchEndsAfterTheTimeOutOnTheGridsTimer)
{
    Grid->IncSearch(QStringLiteral("b"), 1500, 0);
    EXPECT_EQ(Name(), QStringLiteral("beta"));
    Clock.Advance(1000);
    Pump();
    // A key restarts the time-out.
    Grid->IncSearch(QStringLiteral("e"), 1500, 0);
    // Counted from the second key: the search is still alive after 1499 ms, although 2499 have
    // passed since the first key, and one more reaches the limit of 1500. Pump lets the timer
    // message arrive.
    Clock.Advance(1499);
    Pump();
    EXPECT_TRUE(Grid->GetInSearch());
    Clock.Advance(1);
    Pump();
    EXPECT_FALSE(Grid->GetInSearch());
    EXPECT_TRUE(Grid->GetSearchText().isEmpty());
}

TEST_F(GridSearchTest, SearchWithoutTimeOutLastsUntilTheCursorMovesElsewhere)
{
    Grid->IncSearch(QString(), -1, 0);
    Clock.Advance(60000);
    Pump();
    EXPECT_TRUE(Grid->GetInSearch());
    Data->Last();
    EXPECT_FALSE(Grid->GetInSearch());
}

} // namespace

namespace {

// The editor's callbacks and the exit handling, as the platform grid calls them.
class EditorFacingGrid : public TDBGridEh {
public:
    using TDBGridEh::CanEditModify;
    using TDBGridEh::DoExit;
    using TDBGridEh::GetEditText;
    using TDBGridEh::SetEditText;
    using TDBGridEh::TDBGridEh;
};

class GridEditingTest : public GridRowsTest {
protected:
    TRxMemoryData* Data = MakeNames({QStringLiteral("C"), QStringLiteral("L")});
    EditorFacingGrid* Grid = MakeSizedGrid<EditorFacingGrid>(Data, 5);
    TColumnEh* Column = Grid->GetColumns()->Items(0);
    TField* Name = Data->FieldByName(QStringLiteral("NAME"));
};

TEST_F(GridEditingTest, KeyListColumnStoresTheKeyOfTheShownTextOrNull)
{
    // Keys and shown texts pair up by position: C with capacitive, L with inductive. "Inductive"
    // matches the second text regardless of case and stores L; "resistive" and the empty text
    // match neither and store null.
    Column->GetKeyList()->SetCommaText(QStringLiteral("C,L"));
    Column->GetPickList()->SetCommaText(QStringLiteral("capacitive,inductive"));
    EXPECT_EQ(Grid->GetEditText(1, 1), QStringLiteral("capacitive"));
    struct Case {
        QString Text;
        bool Null;
        QString Stored;
    };
    for (const Case& c :
         {Case{"Inductive", false, "L"}, Case{"resistive", true, ""}, Case{"", true, ""}}) {
        SCOPED_TRACE(c.Text.toStdString());
        Data->Edit();
        Grid->SetEditText(1, 1, c.Text);
        Grid->DataLink()->MarkModified();
        Grid->DataLink()->UpdateRecord();
        EXPECT_EQ(Name->IsNull(), c.Null);
        EXPECT_EQ(Name->GetAsString(), c.Stored);
        Data->Cancel();
    }
}

TEST_F(GridEditingTest, EditingStartsOnlyThroughAWritableGridOutsideASearch)
{
    Grid->SetReadOnly(true);
    // CanEditModify is more than a query: when it allows editing it puts the dataset into dsEdit,
    // while a refusal for a read-only grid leaves it in dsBrowse.
    EXPECT_FALSE(Grid->CanEditModify());
    EXPECT_EQ(Data->GetState(), dsBrowse);
    Grid->SetReadOnly(false);
    Grid->IncSearch(QStringLiteral("c"), -1, 0);
    EXPECT_FALSE(Grid->CanEditModify());
    Grid->EndIncSearch();
    EXPECT_TRUE(Grid->CanEditModify());
    EXPECT_EQ(Data->GetState(), dsEdit);
}

TEST_F(GridEditingTest, CopyFromRecordAboveTakesTheValueAboveButNotOnTheFirstRow)
{
    Data->First();
    // With no record above, nothing is copied and the dataset does not even enter edit mode. On
    // the second record C replaces L, and the cursor is still on record 2 although the value came
    // from record 1.
    Grid->CopyFromRecordAbove();
    EXPECT_EQ(Data->GetState(), dsBrowse);
    Data->Next();
    Grid->CopyFromRecordAbove();
    EXPECT_EQ(Data->GetState(), dsEdit);
    EXPECT_EQ(Name->GetAsString(), QStringLiteral("C"));
    EXPECT_EQ(Data->GetRecNo(), 2);
}

TEST_F(GridEditingTest, LeavingAnUntouchedAppendCancelsIt)
{
    Grid->SetFocus();
    Data->Append();
    // Called directly in place of a focus change. The new record has no value set, so it is
    // cancelled and the count stays at 2; setting a value before the second call is what keeps
    // that append open.
    Grid->DoExit();
    EXPECT_EQ(Data->GetState(), dsBrowse);
    EXPECT_EQ(Data->GetRecordCount(), 2);
    Data->Append();
    Name->SetAsString(QStringLiteral("P"));
    Grid->DoExit();
    // A touched one stays, with its edit written to the record.
    EXPECT_EQ(Data->GetState(), dsInsert);
    EXPECT_EQ(Name->GetAsString(), QStringLiteral("P"));
}

} // namespace
