/*
 * Checks the grid's list of selected records against working datasets: selecting, searching,
 * deleting, sorting and the events that empty the list. Bind puts a grid over a memory dataset or
 * a new demo database, and the parameterized tests run over both. The helpers work through the
 * dataset's cursor and leave it on another record, so a test that depends on the current record
 * calls GoTo after them. Compares and Deleted record what the list made the dataset do.
 */
#include "grid/selection/bookmark_list.h"
#include "grid/selection/grid_selection.h"
#include "grid/tests/grid_fixture.h"

#include "platform/db/ado_connection.h"
#include "platform/db/ado_dataset.h"
#include "testing/error_message_of.h"
#include "tools/dbtool/database_file.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// A dataset that counts how often it compares bookmarks.
template <class Base> class TCountingCompares : public Base {
public:
    explicit TCountingCompares(TComponent* AOwner) : Base(AOwner) {}
    int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) override
    {
        // Counts and then passes the call on, so the order of the records stays that of the real
        // dataset.
        ++Compares;
        return Base::CompareBookmarks(Bookmark1, Bookmark2);
    }
    int Compares = 0;
};

enum class Store { Memory, Sqlite };

// Six records with the keys 1 to 6 in a field PIndex, under a grid: the places of the demo
// database (TPositionCH) or a memory dataset of the same keys.
class BookmarkListTest : public GridTest {
protected:
    // A connection to a new demo database.
    TADOConnection* DemoDatabase()
    {
        // Each call gets its own numbered directory, starting with "1", so a test that binds again
        // works on a fresh file.
        const QString directory = QDir(Dir.path()).filePath(QString::number(++Databases));
        const QString file = dbtool::CreateDatabaseFile(directory, dbtool::DatabaseContent::Demo);
        auto* connection = new TADOConnection(&DataOwner);
        // A login dialog would stop an unattended run.
        connection->SetLoginPrompt(false);
        connection->SetConnectionString(
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Mode=Share Deny None")
                .arg(file));
        return connection;
    }
    TCountingCompares<TADODataSet>* OpenTable(TADOConnection* Connection, const char* Sql)
    {
        // DataOwner owns the dataset and frees it when the fixture is destroyed, so the tests
        // never delete it.
        auto* dataSet = new TCountingCompares<TADODataSet>(&DataOwner);
        dataSet->SetConnection(Connection);
        dataSet->SetCommandText(QString::fromLatin1(Sql));
        dataSet->Open();
        return dataSet;
    }
    void TearDown() override
    {
        // The form goes while the datasets still exist; DataOwner follows later, with the
        // fixture's members.
        Form.reset();
        GridTest::TearDown();
    }

    void Bind(Store Kind)
    {
        if (Kind == Store::Memory) {
            auto* data = new TCountingCompares<TRxMemoryData>(&DataOwner);
            AddField<TIntegerField>(data, QStringLiteral("PIndex"));
            data->Open();
            for (int key = 1; key <= 6; ++key)
                AppendRecord(data, {Variant(key)});
            Data = data;
            // Data is a plain TDataSet pointer without the counter, so its address is taken here,
            // where the full type is known. It points into the current dataset and changes with
            // each Bind.
            Compares = &data->Compares;
        } else {
            auto* places = OpenTable(DemoDatabase(), "select * from TPositionCH");
            Data = places;
            Compares = &places->Compares;
        }
        Grid = MakeGrid(MakeSource(Data));
        // Every record in the grid's record buffer, as a grid tall enough for them shows it.
        Grid->DataLink()->SetBufferCount(8);
        Rows = Grid->SelectedRows();
    }

    // A failed ASSERT leaves just this function: the test is marked as failed but goes on with the
    // cursor where it was.
    void GoTo(int Key) { ASSERT_TRUE(Data->Locate(QStringLiteral("PIndex"), Key, {})); }
    int CurrentKey() const { return Data->FieldByName("PIndex")->GetAsInteger(); }
    void Select(std::initializer_list<int> Keys, bool Value = true)
    {
        // Selecting works on the current record, so each key is visited first and the cursor ends
        // on the last one.
        for (int key : Keys) {
            GoTo(key);
            Rows->SetCurrentRowSelected(Value);
        }
    }
    TBookmark BookmarkOf(int Key)
    {
        GoTo(Key);
        return Data->GetBookmark();
    }
    // The keys of the selected records, in the list's order.
    QList<int> SelectedKeys()
    {
        // Reads the keys by going to each bookmark, so the result shows the order of the list and
        // not that of the dataset.
        QList<int> keys;
        for (int i = 0; i < Rows->GetCount(); ++i) {
            Data->GotoBookmark(Rows->GetItem(i));
            keys << CurrentKey();
        }
        return keys;
    }
    QList<int> Keys()
    {
        // Walks the dataset in its present order and under its present filter, and leaves it at
        // the end.
        QList<int> keys;
        for (Data->First(); !Data->GetEof(); Data->Next())
            keys << CurrentKey();
        return keys;
    }
    // Writes down the key of each record the dataset deletes.
    void WatchDeletes()
    {
        // The event comes before the deletion, while the cursor still stands on the doomed record
        // and its key can be read.
        Data->SetBeforeDelete([this](TDataSet*) { Deleted << CurrentKey(); });
    }
    TDBGridEhSelectionType Kind() const { return Grid->Selection()->GetKind(); }

    // Declared before DataOwner and so destroyed after it: the connections are gone before the
    // directory with their files is removed.
    QTemporaryDir Dir;
    int Databases = 0;
    TComponent DataOwner{nullptr};
    TDataSet* Data = nullptr;
    int* Compares = nullptr;
    TDBGridEh* Grid = nullptr;
    TBookmarkListEh* Rows = nullptr;
    QList<int> Deleted;
};

class BookmarkListOverBothStores : public BookmarkListTest,
                                   public ::testing::WithParamInterface<Store> {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before Bind creates the grid.
        BookmarkListTest::SetUp();
        Bind(GetParam());
    }
};

TEST_P(BookmarkListOverBothStores, SelectedRowsKeepTheDatasetOrderOneItemPerRecord)
{
    // Key 1 comes twice and must give one item; the keys are out of order to show that the list
    // sorts them.
    Select({4, 1, 6, 1});
    EXPECT_EQ(SelectedKeys(), QList<int>({1, 4, 6}));
    EXPECT_EQ(Kind(), gstRecordBookmarks);
    GoTo(4);
    EXPECT_TRUE(Rows->GetCurrentRowSelected());
    GoTo(2);
    EXPECT_FALSE(Rows->GetCurrentRowSelected());

    // Record 2 was not selected, so deselecting it must change nothing; only 4 leaves the list.
    Select({2, 4}, false);
    EXPECT_EQ(SelectedKeys(), QList<int>({1, 6}));
    Select({1, 6}, false);
    EXPECT_EQ(Rows->GetCount(), 0);
    EXPECT_EQ(Kind(), gstNon) << "a record selection without records is none";
}

TEST_P(BookmarkListOverBothStores, ARecordNotYetPostedIsNeverSelected)
{
    // The appended record exists just in the edit buffer until it is posted. Cancel at the end
    // drops it again.
    Data->Append();
    Rows->SetCurrentRowSelected(true);
    EXPECT_EQ(Rows->GetCount(), 0);
    EXPECT_EQ(Kind(), gstNon);
    Data->Cancel();
}

TEST_P(BookmarkListOverBothStores, TheFirstSelectedRowReplacesAnotherKindOfSelection)
{
    for (TDBGridEhSelectionType before : {gstNon, gstAll, gstRectangle}) {
        SCOPED_TRACE(int(before));
        // Sets the kind alone, without items behind it, which is enough to see whether selecting a
        // row replaces it.
        Grid->Selection()->ChangeKind(before);
        Select({3});
        EXPECT_EQ(Kind(), gstRecordBookmarks);
        EXPECT_EQ(SelectedKeys(), QList<int>({3}));
        Grid->Selection()->Clear();
        EXPECT_EQ(Kind(), gstNon);
        EXPECT_EQ(Rows->GetCount(), 0) << "clearing a record selection empties the list";
    }
}

TEST_P(BookmarkListOverBothStores, FindComparesOnlyOnceForTwoEqualQuestions)
{
    Select({2, 4, 6});
    // Fetched before the counter is reset, so that going to the record does not add to the count.
    const TBookmark sixth = BookmarkOf(6);
    int index = -1;
    *Compares = 0;
    EXPECT_TRUE(Rows->Find(sixth, index));
    EXPECT_EQ(index, 2);
    const int first = *Compares;
    EXPECT_GT(first, 0);
    EXPECT_TRUE(Rows->Find(sixth, index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(*Compares, first) << "the second question is answered from the cache";

    // A change of the list makes the cached place wrong: it is asked again.
    Select({1});
    *Compares = 0;
    // With 1 added the list is 1, 2, 4, 6, so record 6 has moved from index 2 to 3, and a cached
    // answer would be off by one.
    EXPECT_TRUE(Rows->Find(sixth, index));
    EXPECT_EQ(index, 3);
    EXPECT_GT(*Compares, 0);

    // Record 5 is not in the list; its place would be between 4 at index 2 and 6 at index 3.
    EXPECT_FALSE(Rows->Find(BookmarkOf(5), index));
    EXPECT_EQ(index, 3) << "where the bookmark would be inserted";
    EXPECT_EQ(Rows->IndexOf(BookmarkOf(5)), -1);
    EXPECT_EQ(Rows->IndexOf(BookmarkOf(4)), 2);
}

TEST_P(BookmarkListOverBothStores, DeleteSelectedDeletesFromTheLastAndEmptiesTheList)
{
    // Selected out of order, so the deletions 5, 4, 2 show that the order comes from the list and
    // not from the clicks.
    Select({5, 2, 4});
    WatchDeletes();
    Rows->DeleteSelected();
    EXPECT_EQ(Deleted, QList<int>({5, 4, 2}));
    EXPECT_EQ(Keys(), QList<int>({1, 3, 6}));
    EXPECT_EQ(Rows->GetCount(), 0);
    EXPECT_EQ(Kind(), gstNon);
    // The deletion must leave the dataset's controls enabled for the grid to follow it again.
    EXPECT_FALSE(Data->ControlsDisabled());
}

// Going to a bookmark the dataset cannot find leaves the cursor where it is: the record there
// must not be deleted in its place.
TEST_P(BookmarkListOverBothStores, DeleteSelectedSkipsRecordsTheDatasetCannotGoTo)
{
    struct Case {
        const char* Name;
        std::function<void(TDataSet*)> Hide; // hides record 4
        QList<int> Left;                     // the keys left once the dataset shows all again
    };
    const Case cases[] = {
        {"deleted elsewhere",
         [this](TDataSet* DataSet) {
             GoTo(4);
             DataSet->Delete();
             GoTo(6); // the cursor stands on a record nobody selected
         },
         {1, 3, 5, 6}},
        {"filtered out",
         [](TDataSet* DataSet) {
             // The filter hides record 4 without deleting it, so it has to be there again once the
             // filter is off.
             DataSet->SetOnFilterRecord([](TDataSet* Filtered, bool& Accept) {
                 Accept = Filtered->FieldByName("PIndex")->GetAsInteger() != 4;
             });
             DataSet->SetFiltered(true);
         },
         {1, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case needs all six records again, so the old dataset is closed and a new one bound.
        Data->Close();
        Bind(GetParam());
        Select({2, 4});
        c.Hide(Data);
        // Watching starts after Hide, because the first case deletes record 4 itself and that must
        // not be counted.
        Deleted.clear();
        WatchDeletes();
        Rows->DeleteSelected();
        // Record 4 cannot be reached and is passed over, yet its item leaves the list as well.
        EXPECT_EQ(Deleted, QList<int>({2}));
        EXPECT_EQ(Rows->GetCount(), 0);
        Data->SetFiltered(false);
        EXPECT_EQ(Keys(), c.Left);
    }
}

TEST_P(BookmarkListOverBothStores, AFailingDeleteKeepsTheItemsNotYetHandled)
{
    Select({2, 4, 5});
    // Deleting runs from the last item: 5 goes, 4 is refused and 2 is never reached. The list
    // therefore keeps 2 and 4, while the dataset has lost only 5.
    Data->SetBeforeDelete([this](TDataSet*) {
        if (CurrentKey() == 4)
            throw Exception(QStringLiteral("refused"));
    });
    EXPECT_EQ(ErrorMessageOf<Exception>([&] { Rows->DeleteSelected(); }), "refused");
    EXPECT_EQ(SelectedKeys(), QList<int>({2, 4}));
    EXPECT_EQ(Kind(), gstRecordBookmarks);
    // The controls must be enabled again even though an exception ended the deletion.
    EXPECT_FALSE(Data->ControlsDisabled());
    EXPECT_EQ(Keys(), QList<int>({1, 2, 3, 4, 6}));
}

TEST_P(BookmarkListOverBothStores, ASortLeavesTheListAndItsWalksInLoadOrder)
{
    Select({5, 2});
    // Each store has its own way to sort; both have to give the keys in descending order.
    if (GetParam() == Store::Memory)
        static_cast<TRxMemoryData*>(Data)->SortByFields(QStringLiteral("PIndex"), false, true);
    else
        static_cast<TADODataSet*>(Data)->SetSort(QStringLiteral("PIndex DESC"));
    // Without this check a sort that did nothing would let the rest of the test pass without
    // proving anything.
    ASSERT_EQ(Keys(), QList<int>({6, 5, 4, 3, 2, 1}));
    // The dataset now shows 5 before 2, but the list keeps the order in which the records were
    // loaded.
    EXPECT_EQ(SelectedKeys(), QList<int>({2, 5}));
    GoTo(5);
    EXPECT_TRUE(Rows->GetCurrentRowSelected());
    WatchDeletes();
    Rows->DeleteSelected();
    EXPECT_EQ(Deleted, QList<int>({5, 2}));
}

TEST_P(BookmarkListOverBothStores, SelectedRowsRectSpansTheVisibleSelectedRows)
{
    EXPECT_EQ(Rows->SelectedRowsRect(), TGridRect({-1, -1, -1, -1}));
    Select({4, 2});
    GoTo(5);
    // Remembered to show that working out the rectangle leaves the link's active record, and with
    // it the dataset's current record, where it was.
    const int active = Grid->DataLink()->GetActiveRecord();
    const int top = Grid->TitleOffset();
    // Records 2 and 4 stand in buffer rows 1 and 3. The rectangle runs from the first to the last
    // of them, across the unselected record 3 and over the full width of the grid.
    EXPECT_EQ(Rows->SelectedRowsRect(), TGridRect({0, top + 1, Grid->GetColCount() - 1, top + 3}));
    EXPECT_EQ(Grid->DataLink()->GetActiveRecord(), active);
    EXPECT_EQ(CurrentKey(), 5);
}

TEST_P(BookmarkListOverBothStores, TheCurrentRowNeedsAnActiveLink)
{
    Select({1, 3});
    // Disabling the source makes the link inactive although the dataset itself stays open.
    Grid->GetDataSource()->SetEnabled(false);
    EXPECT_EQ(Rows->GetCount(), 0) << "the list empties when the link goes inactive";
    EXPECT_EQ(Kind(), gstNon);
    const QString closed = QStringLiteral("Cannot perform this operation on a closed dataset");
    EXPECT_EQ(ErrorMessageOf<EInvalidGridOperation>([&] { Rows->CurrentRow(); }), closed);
    EXPECT_EQ(ErrorMessageOf<EInvalidGridOperation>([&] { Rows->GetCurrentRowSelected(); }),
              closed);
    EXPECT_EQ(ErrorMessageOf<EInvalidGridOperation>([&] { Rows->SetCurrentRowSelected(true); }),
              closed);
    // Once the link is active again the list must work as before, starting empty.
    Grid->GetDataSource()->SetEnabled(true);
    Select({2});
    EXPECT_EQ(SelectedKeys(), QList<int>({2}));
}

INSTANTIATE_TEST_SUITE_P(Stores, BookmarkListOverBothStores,
                         ::testing::Values(Store::Memory, Store::Sqlite),
                         [](const ::testing::TestParamInfo<Store>& Info) {
                             // Names the instances after their store, so that a failure shows
                             // which dataset it concerns.
                             return Info.param == Store::Memory ? "Memory" : "Sqlite";
                         });

// Reading the records anew may put other records under the old bookmarks: the list empties, and
// nothing selected before is deleted.
TEST_F(BookmarkListTest, RecordsReadAnewEmptyTheList)
{
    TADOConnection* connection = DemoDatabase();
    TADODataSet* runs = OpenTable(connection, "select * from TMeasure");
    auto* places = new TADODataSet(&DataOwner);
    places->SetConnection(connection);
    places->SetCommandText(QStringLiteral("select * from TPositionCH"));
    // Makes the places a detail of the runs: moving to another run makes the dataset read its
    // records again.
    places->SetDataSource(MakeSource(runs));
    places->SetMasterFields(QStringLiteral("PIndex"));
    places->SetIndexFieldNames(QStringLiteral("PSecIndex"));
    places->Open();
    Data = places;
    Grid = MakeGrid(MakeSource(places));
    Rows = Grid->SelectedRows();
    struct Case {
        const char* Name;
        std::function<void()> ReadAnew;
    };
    const Case cases[] = {
        {"the run moves", [&] { runs->Next(); }},
        {"Requery", [&] { places->Requery(); }},
        {"Refresh", [&] { places->Refresh(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The first case leaves the runs on another record. Going back before selecting gives each
        // case the same records to start from, and any rereading this causes is over by then.
        runs->First();
        Select({1, 2});
        c.ReadAnew();
        EXPECT_EQ(Rows->GetCount(), 0);
        EXPECT_EQ(Kind(), gstNon);
        // With the list empty this must delete nothing; the count after the loop proves it for the
        // three cases together.
        Rows->DeleteSelected();
    }
    // A query of its own counts the whole table, whatever records the detail dataset shows for the
    // current run.
    TADODataSet* count = OpenTable(connection, "select count(*) as N from TPositionCH");
    EXPECT_EQ(count->FieldByName("N")->GetAsInteger(), 6) << "nothing was deleted";
}

TEST_F(BookmarkListTest, RecordIdentifiersStartingAgainEmptyTheList)
{
    // This test takes no parameter, so it binds its store itself; the case concerns the memory
    // dataset alone.
    Bind(Store::Memory);
    Select({1, 2});
    auto* memory = static_cast<TRxMemoryData*>(Data);
    memory->ClearRecords();
    for (int key = 7; key <= 9; ++key)
        AppendRecord(memory, {Variant(key)});
    // The new records have the identifiers, so the bookmarks, of the first ones.
    EXPECT_EQ(Rows->GetCount(), 0);
    WatchDeletes();
    // If items 1 and 2 were still listed, their bookmarks would now find the records with keys 7
    // and 8 and delete them.
    Rows->DeleteSelected();
    EXPECT_TRUE(Deleted.isEmpty());
    EXPECT_EQ(Keys(), QList<int>({7, 8, 9}));
}

} // namespace
