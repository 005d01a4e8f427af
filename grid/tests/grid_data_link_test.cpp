/*
 * Checks how a grid's data link maps columns to fields, tracks an edited cell, writes it back and
 * passes on layout and focus requests. The fixture chains an in-memory dataset, a data source and
 * a watched grid, so a call on the dataset travels through the link to the grid. The tests act on
 * the dataset or on the link, then compare the link's state with the counters and flags the grid
 * has kept. The grid's two overrides can throw, which shows what the link leaves behind after a
 * failure.
 */
#include "grid_fixture.h"

#include "platform/forms/inplace_edit.h"
#include "testing/error_message_of.h"

namespace {

// A grid that counts the operations the data link reaches and can be told to fail in them.
class TWatchedGrid : public TDBGridEh {
public:
    using TDBGridEh::TDBGridEh;
    // Counts before running the hook, so a write that throws is still counted. The base method is
    // not called, so no editor text reaches the dataset from here.
    void UpdateData() override
    {
        ++UpdateDataCalls;
        if (InUpdateData)
            InUpdateData();
    }
    void LayoutChanged() override
    {
        // Sampled before the throw and the base call, while the link's notification is still
        // running; a later call overwrites it.
        LayoutFlagSeen = GetLayoutFromDataLink();
        if (FailLayout)
            throw EInvalidGridOperation(QStringLiteral("layout failed"));
        TDBGridEh::LayoutChanged();
    }
    int UpdateDataCalls = 0;
    std::function<void()> InUpdateData;
    bool LayoutFlagSeen = false;
    bool FailLayout = false;
};

class GridDataLinkTest : public GridTest {
protected:
    TWatchedGrid* MakeWatchedGrid(TDataSource* Source)
    {
        auto* grid = new TWatchedGrid(Form.get());
        grid->SetParent(Form.get());
        grid->SetDataSource(Source);
        return grid;
    }
    // Initialised in this order because the grid needs the dataset's source and the link comes
    // from the grid. Form must exist once the base is constructed, since these initialisers run
    // before SetUp.
    TRxMemoryData* Data = MakeDataSet();
    TWatchedGrid* Grid = MakeWatchedGrid(MakeSource(Data));
    TGridDataLinkEh* Link = Grid->DataLink();
};

TEST_F(GridDataLinkTest, MapGrowsToEightSixteenAndThirtyTwoEntries)
{
    // The attached grid has already mapped its default columns, so the count has to start again
    // from zero.
    Link->ClearFieldMap();
    EXPECT_EQ(Link->MapCapacity(), 0);
    Link->SetMapFromColumns(true);
    // Each pair is an entry count and the capacity expected then; 8 still fits in 8, and the ninth
    // entry moves it to 16.
    const std::vector<std::pair<int, int>> capacityAfter{
        {1, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 32}};
    int mapped = 0;
    for (const auto& [count, capacity] : capacityAfter) {
        // The count carries over between pairs, so they add 1, 7, 1, 7 and 1 entries.
        while (mapped < count) {
            EXPECT_TRUE(Link->MapField(QStringLiteral("NUM")));
            ++mapped;
        }
        EXPECT_EQ(Link->MappedCount(), count);
        EXPECT_EQ(Link->MapCapacity(), capacity) << "after " << count << " entries";
    }
    EXPECT_EQ(Link->FieldAt(16), Data->FieldByName(QStringLiteral("NUM")));
    Link->ClearFieldMap();
    EXPECT_EQ(Link->MappedCount(), 0);
    EXPECT_EQ(Link->MapCapacity(), 0);
}

TEST_F(GridDataLinkTest, DefaultColumnsMapTheVisibleFieldsAndFieldAtChecksBounds)
{
    ASSERT_EQ(Link->MappedCount(), 4);
    EXPECT_EQ(Link->FieldAt(0), Data->FieldByName(QStringLiteral("NAME")));
    EXPECT_EQ(Link->FieldAt(3), Data->FieldByName(QStringLiteral("AMOUNT")));
    EXPECT_EQ(Link->FieldAt(-1), nullptr);
    EXPECT_EQ(Link->FieldAt(Link->MappedCount()), nullptr);
    EXPECT_FALSE(Link->GetMapFromColumns());

    // Default columns take their names from the dataset: a name it lacks is an error.
    EXPECT_EQ(ErrorMessageOf<Exception>([&] { Link->MapField(QStringLiteral("MISSING")); }),
              QStringLiteral("Field 'MISSING' not found"));
}

TEST_F(GridDataLinkTest, CustomizedColumnNamingAMissingFieldMapsToNothing)
{
    Grid->GetColumns()->Add()->SetFieldName(QStringLiteral("NAME"));
    TColumnEh* missing = Grid->GetColumns()->Add();
    missing->SetFieldName(QStringLiteral("MISSING"));

    // The unknown field keeps its slot as a null entry, so map indexes stay in step with the
    // columns.
    ASSERT_EQ(Link->MappedCount(), 2);
    EXPECT_TRUE(Link->GetMapFromColumns());
    EXPECT_EQ(Link->FieldAt(0), Data->FieldByName(QStringLiteral("NAME")));
    EXPECT_EQ(Link->FieldAt(1), nullptr);
    EXPECT_EQ(missing->GetField(), nullptr);
    EXPECT_FALSE(Link->IsDefaultFieldMap());
}

TEST_F(GridDataLinkTest, CellModifiedLastsUntilTheRecordOrDatasetChanges)
{
    struct Case {
        const char* name;
        std::function<void()> notify;
        bool stillModified;
    };
    const std::vector<Case> cases{
        {"scrolled", [&] { Data->Next(); }, true},
        {"record changed",
         [&] {
             Data->Edit();
             Data->FieldByName(QStringLiteral("NUM"))->SetValue(Variant(7));
         },
         false},
        {"dataset changed",
         [&] {
             Data->First();
             Data->Refresh();
         },
         false},
        {"closed", [&] { Data->Close(); }, false},
    };
    for (const Case& c : cases) {
        // Undoes what the previous case left, such as the open edit of "record changed". This
        // comes before MarkModified so that the reset cannot clear the mark under test.
        if (!Data->GetActive())
            Data->Open();
        if (Data->GetState() != dsBrowse)
            Data->Cancel();
        Data->First();
        Link->MarkModified();
        c.notify();
        EXPECT_EQ(Link->GetCellModified(), c.stillModified) << c.name;
    }
}

TEST_F(GridDataLinkTest, PostWritesTheCellOnlyWhenItWasModified)
{
    Data->Edit();
    Data->Post();
    EXPECT_EQ(Grid->UpdateDataCalls, 0);

    Data->Edit();
    Link->MarkModified();
    Data->Post();
    EXPECT_EQ(Grid->UpdateDataCalls, 1);
    EXPECT_FALSE(Link->GetCellModified());
}

TEST_F(GridDataLinkTest, UpdateDataCalledFromTheGridsWriteReturnsAtOnce)
{
    // The hook re-enters the link during its own write; without a guard the two would call each
    // other endlessly.
    Grid->InUpdateData = [&] { Link->UpdateRecord(); };
    Data->Edit();
    Link->MarkModified();
    Link->UpdateRecord();
    EXPECT_EQ(Grid->UpdateDataCalls, 1);
    EXPECT_FALSE(Link->GetCellModified());
}

TEST_F(GridDataLinkTest, FailedWriteKeepsTheCellModifiedAndAllowsTheNextWrite)
{
    Grid->InUpdateData = [] { throw EInvalidGridOperation(QStringLiteral("refused")); };
    Data->Edit();
    Link->MarkModified();
    EXPECT_THROW(Link->UpdateRecord(), EInvalidGridOperation);
    EXPECT_TRUE(Link->GetCellModified());

    // The second call reaches the grid again, so the throw did not leave the link believing that a
    // write was still running.
    Grid->InUpdateData = nullptr;
    Link->UpdateRecord();
    EXPECT_EQ(Grid->UpdateDataCalls, 2);
    EXPECT_FALSE(Link->GetCellModified());
}

TEST_F(GridDataLinkTest, LayoutChangeFromTheDatasetIsMarkedAndTheMarkRestoredOnFailure)
{
    TField* num = Data->FieldByName(QStringLiteral("NUM"));
    num->SetDisplayWidth(12);
    EXPECT_TRUE(Grid->LayoutFlagSeen);
    EXPECT_FALSE(Grid->GetLayoutFromDataLink());

    Grid->FailLayout = true;
    // 13 differs from the 12 set above, so there is a new change to report.
    EXPECT_THROW(num->SetDisplayWidth(13), EInvalidGridOperation);
    EXPECT_FALSE(Grid->GetLayoutFromDataLink());
}

TEST_F(GridDataLinkTest, ResetChangesCancelsTheDatasetUnlessACellWasEdited)
{
    Data->First();
    Data->Edit();
    Data->FieldByName(QStringLiteral("NUM"))->SetValue(Variant(9));
    Link->MarkModified();
    // The first reset drops only the cell's edit and leaves the 9 in the record; the second finds
    // no modified cell and cancels the record, bringing back 2.
    Link->ResetChanges();
    EXPECT_EQ(Data->GetState(), dsEdit);
    EXPECT_FALSE(Link->GetCellModified());

    Link->ResetChanges();
    EXPECT_EQ(Data->GetState(), dsBrowse);
    EXPECT_EQ(Data->FieldByName(QStringLiteral("NUM"))->GetValue().AsInteger(), 2);
    EXPECT_EQ(Grid->UpdateDataCalls, 0);
}

TEST_F(GridDataLinkTest, FocusRequestMakesTheLastColumnOfTheFieldCurrent)
{
    Grid->SetOptions(Grid->GetOptions() - TDBGridOptions{dgIndicator});
    for (const char* name : {"NAME", "NUM", "AMOUNT", "NUM", "FLAG"})
        Grid->GetColumns()->Add()->SetFieldName(QString::fromLatin1(name));
    Form->Show();
    Pump();
    Data->FieldByName(QStringLiteral("NUM"))->FocusControl();
    // NUM is bound to columns 1 and 3, and the later one wins.
    EXPECT_EQ(Grid->CurrentDataColumn(), 3);
    // The grid took the focus and handed it to its cell editor.
    ASSERT_TRUE(Grid->EditorVisible());
    EXPECT_TRUE(Grid->InplaceEditor()->Focused());
}

} // namespace
