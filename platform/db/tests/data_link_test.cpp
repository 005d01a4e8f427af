/*
 * Checks what data links and data sources hear from a dataset, and in what order. Changes travel
 * from the dataset through a TDataSource to the links connected to it; a recording link turns them
 * into a log, which a test compares with the exact list it expects. Many tests start with Connect,
 * which opens the table and then empties the log, so that only the test's own actions are in it.
 * The window tests also move the link's active record over its buffered rows to read which records
 * the window holds. The last tests switch, disconnect and free sources and datasets, where a link
 * must not keep a field of a dataset it has left.
 */
#include "testing/dataset_fixture.h"

#include "platform/db/data_link.h"

namespace {

// Writes down every notification it hears, as "scrolled 1", "record NAME", "editing on"...
class TRecordingLink : public TDataLink {
public:
    QStringList Log;
    // What UpdateData writes into the NAME field, when set.
    QString PendingName;

protected:
    void ActiveChanged() override { Log << (GetActive() ? "active" : "inactive"); }
    void DataSetChanged() override { Log << QStringLiteral("changed"); }
    void DataSetScrolled(int Distance) override
    {
        Log << QStringLiteral("scrolled %1").arg(Distance);
    }
    void LayoutChanged() override { Log << QStringLiteral("layout"); }
    void EditingChanged() override { Log << (GetEditing() ? "editing on" : "editing off"); }
    // A null Field stands for the whole record, as when an edit begins; otherwise it is the one
    // field that was written.
    void RecordChanged(TField* Field) override
    {
        Log << (Field ? QStringLiteral("record ") + Field->GetFieldName()
                      : QStringLiteral("record"));
    }
    void FocusControl(TField*& Field) override
    {
        Log << QStringLiteral("focus ") + Field->GetFieldName();
        // Field refers to the caller's own pointer, so its name has to be logged before this line
        // clears it.
        Field = nullptr;
    }
    void UpdateData() override
    {
        Log << QStringLiteral("update");
        // Post calls this before it stores the record, so the write still lands in the row being
        // posted. An empty PendingName writes nothing, so the link cannot be used to blank the
        // field.
        if (!PendingName.isEmpty())
            GetDataSet()->FieldByName("NAME")->SetAsString(PendingName);
    }
};

// A control's link to one field: it binds the field while the link is active and shows its value.
class TFieldLink : public TDataLink {
public:
    explicit TFieldLink(QString FieldName) : FFieldName(std::move(FieldName)) {}
    // Null while the link is inactive. The field belongs to the dataset, so the pointer holds only
    // from one ActiveChanged to the next.
    TField* Field = nullptr;
    QString Shown;
    QStringList Log;

protected:
    void ActiveChanged() override
    {
        Log << (GetActive() ? "active" : "inactive");
        // Looked up again at each activation, because a kept pointer could belong to the former
        // dataset or to default fields that closing has dropped.
        Field = GetActive() ? GetDataSet()->FieldByName(FFieldName) : nullptr;
        // Called by hand so that Shown is filled or emptied together with Field; the argument is
        // not looked at.
        RecordChanged(nullptr);
    }
    void RecordChanged(TField*) override { Shown = Field ? Field->GetAsString() : QString(); }

private:
    QString FFieldName;
};

class DataLinkTest : public DataSetTest {
protected:
    // Sizes the window and attaches the link before opening, so the link is already in place when
    // the records are first read.
    void Connect(int Rows, int BufferCount)
    {
        People = MakePeople(Rows);
        Source = new TDataSource(&Owner);
        Source->SetDataSet(People);
        Link.SetBufferCount(BufferCount);
        Link.SetDataSource(Source);
        People->Open();
        // Drops the "active" entry that opening has just logged.
        Link.Log.clear();
    }

    TVectorDataSet* People = nullptr;
    TDataSource* Source = nullptr;
    TRecordingLink Link;
};

TEST_F(DataLinkTest, OpeningAndClosingTellTheLinkItIsActive)
{
    People = MakePeople(3);
    Source = new TDataSource(&Owner);
    Source->SetDataSet(People);
    Link.SetDataSource(Source);
    EXPECT_FALSE(Link.GetActive());
    People->Open();
    People->Close();
    // The list starts with "active": connecting to a source whose dataset is still closed is not
    // reported.
    EXPECT_EQ(Link.Log, (QStringList{"active", "inactive"}));
}

TEST_F(DataLinkTest, ScrollingInsideTheWindowMovesTheActiveRecordOnly)
{
    Connect(10, 4);
    // The link counts its buffered rows, four here, and not the ten records of the table.
    EXPECT_EQ(Link.GetRecordCount(), 4);
    EXPECT_EQ(Link.GetActiveRecord(), 0);
    People->Next();
    People->Next();
    EXPECT_EQ(Link.GetActiveRecord(), 2);
    // A distance of 0 says that the window kept its records and only the active row moved, here
    // from 0 to 2.
    EXPECT_EQ(Link.Log, (QStringList{"scrolled 0", "scrolled 0"}));
}

TEST_F(DataLinkTest, ScrollingPastTheWindowShiftsItByTheDistance)
{
    Connect(10, 4);
    // Goes from record 1 to 4, the bottom row of a window that holds 1 to 4, so that the next step
    // has to shift it.
    People->MoveBy(3);
    Link.Log.clear();
    People->Next();
    People->Next();
    EXPECT_EQ(Link.GetActiveRecord(), 3);
    EXPECT_EQ(CurrentId(People), 6);
    // From record 6 in the bottom row back to 3 in the top row: still inside the window, hence
    // "scrolled 0". The Prior after it leaves the window at the top and shifts it by -1, to
    // records 2 to 5.
    People->MoveBy(-3);
    EXPECT_EQ(Link.GetActiveRecord(), 0);
    People->Prior();
    EXPECT_EQ(Link.Log, (QStringList{"scrolled 1", "scrolled 1", "scrolled 0", "scrolled -1"}));
    // The window shows the records around the current one, in order.
    QList<int> window;
    for (int row = 0; row < Link.GetRecordCount(); ++row) {
        // CurrentId reads the record in the link's active row, so walking the rows lists the
        // window without moving the dataset.
        Link.SetActiveRecord(row);
        window.append(CurrentId(People));
    }
    EXPECT_EQ(window, (QList<int>{2, 3, 4, 5}));
}

TEST_F(DataLinkTest, JumpsAndFirstAndLastRepaintTheWholeWindow)
{
    Connect(100, 4);
    People->Last();
    // From record 100 to 50, far outside a window of four rows, so the link hears "changed" and no
    // scroll distance.
    People->MoveBy(-50);
    People->First();
    EXPECT_EQ(Link.Log, (QStringList{"changed", "changed", "changed"}));
    EXPECT_EQ(CurrentId(People), 1);
}

TEST_F(DataLinkTest, EditPostAndCancelAreHeardInOrder)
{
    Connect(3, 3);
    Link.PendingName = QStringLiteral("Edited");
    EXPECT_TRUE(Link.Edit());
    People->FieldByName("AGE")->SetAsInteger(99);
    // Post first has the link write "Edited" into NAME and then stores the record, so that text
    // and the age of 99 reach the row together.
    People->Post();
    // The link's own write during UpdateData is not echoed back to it.
    EXPECT_EQ(Link.Log, (QStringList{"editing on", "record", "record AGE", "update", "editing off",
                                     "changed"}));
    EXPECT_EQ(People->FieldByName("NAME")->GetAsString(), "Edited");
    // Rows and columns count from 0: ID is column 0, NAME is 1 and AGE is 2.
    EXPECT_EQ(People->RowValue(0, 2).AsInteger(), 99);

    Link.Log.clear();
    Link.PendingName.clear();
    People->Edit();
    People->Cancel();
    // There is no "update" here: Cancel does not ask the link for its pending text, and "changed"
    // makes it show the old values again.
    EXPECT_EQ(Link.Log, (QStringList{"editing on", "record", "editing off", "changed"}));
}

TEST_F(DataLinkTest, DeleteRepaintsAndTheNextRecordBecomesCurrent)
{
    Connect(3, 3);
    People->Next();
    Link.Log.clear();
    // Deletes record 2 of 3. Record 3 moves up to be the current one and the link's row count
    // falls to 2.
    People->Delete();
    EXPECT_EQ(Link.Log, (QStringList{"changed"}));
    EXPECT_EQ(CurrentId(People), 3);
    EXPECT_EQ(Link.GetRecordCount(), 2);
}

TEST_F(DataLinkTest, DisabledControlsHearOneChangeWhenEnabled)
{
    Connect(10, 3);
    People->DisableControls();
    // Calls to DisableControls nest, so it takes two calls to EnableControls to let notifications
    // through again.
    People->DisableControls();
    EXPECT_TRUE(People->ControlsDisabled());
    People->Next();
    People->Edit();
    People->FieldByName("AGE")->SetAsInteger(1);
    People->Post();
    People->Last();
    People->EnableControls();
    // One DisableControls is still open, so nothing may be heard yet, although the dataset has
    // moved, edited and posted.
    EXPECT_TRUE(Link.Log.isEmpty());
    People->EnableControls();
    EXPECT_EQ(Link.Log, (QStringList{"changed"}));
}

TEST_F(DataLinkTest, ClosingWhileDisabledIsHeardOnEnable)
{
    Connect(3, 3);
    People->DisableControls();
    // Closing and reopening while disabled reaches the link as a single "layout" on enabling, not
    // as "inactive" and "active".
    People->Close();
    People->Open();
    People->EnableControls();
    EXPECT_EQ(Link.Log, (QStringList{"layout"}));
}

TEST_F(DataLinkTest, ResizingTheWindowKeepsTheCurrentRecordInIt)
{
    Connect(10, 2);
    // Goes from record 1 to 6, which leaves 7 to 10 after it: just enough to fill the four other
    // rows of a window of five.
    People->MoveBy(5);
    Link.SetBufferCount(5);
    EXPECT_EQ(Link.GetRecordCount(), 5);
    EXPECT_EQ(CurrentId(People), 6);
    QList<int> window;
    int active = Link.GetActiveRecord();
    for (int row = 0; row < Link.GetRecordCount(); ++row) {
        Link.SetActiveRecord(row);
        window.append(CurrentId(People));
    }
    // The loop left the active record on the last row; without this the checks below would start
    // from the wrong record.
    Link.SetActiveRecord(active);
    // Records after the current one fill the new rows first.
    EXPECT_EQ(window, (QList<int>{6, 7, 8, 9, 10}));
    People->Last();
    Link.SetBufferCount(7);
    // Nothing follows record 10, so the other six rows are filled with the records before it, 4 to
    // 9, and 10 stands in the last row, 6.
    EXPECT_EQ(Link.GetActiveRecord(), 6);
    EXPECT_EQ(CurrentId(People), 10);
    // When the window shrinks to one row, that row has to keep record 10 and not the one that was
    // at the top.
    Link.SetBufferCount(1);
    EXPECT_EQ(Link.GetRecordCount(), 1);
    EXPECT_EQ(CurrentId(People), 10);
    People->Prior();
    EXPECT_EQ(CurrentId(People), 9);
}

TEST_F(DataLinkTest, AFieldThatNeedsAValueAsksForTheFocus)
{
    Connect(2, 2);
    People->FieldByName("AGE")->SetRequired(true);
    People->Append();
    // Drops what Append itself reported, so the log holds only the failed Post.
    Link.Log.clear();
    EXPECT_EQ(DatabaseErrorOf([&] { People->Post(); }), "Поле «AGE» должно иметь значение");
    // The "update" comes before the check, so a link has a chance to fill the field first. AGE is
    // still null after it, and the focus is asked for.
    EXPECT_EQ(Link.Log, (QStringList{"update", "focus AGE"}));
    // A failed Post keeps the insert going, so the value can still be supplied and posted again.
    EXPECT_EQ(People->GetState(), dsInsert);
}

TEST_F(DataLinkTest, ReadOnlyLinkDoesNotEdit)
{
    Connect(3, 3);
    Link.SetReadOnly(true);
    // The refusal comes as a false answer and not as an exception, and the dataset stays out of
    // edit state.
    EXPECT_FALSE(Link.Edit());
    EXPECT_EQ(People->GetState(), dsBrowse);
}

TEST_F(DataLinkTest, DataSourceReportsStateAndDataChanges)
{
    People = MakePeople(3);
    Source = new TDataSource(&Owner);
    QStringList log;
    Source->SetOnStateChange(
        [&](TObject*) { log << QStringLiteral("state %1").arg(Source->GetState()); });
    Source->SetOnDataChange([&](TObject*, TField* Field) {
        log << (Field ? QStringLiteral("data ") + Field->GetFieldName() : QStringLiteral("data"));
    });
    Source->SetDataSet(People);
    People->Open();
    People->Edit();
    People->FieldByName("AGE")->SetAsInteger(5);
    // A disabled source reports itself inactive, hence "state 0", even though the dataset is still
    // being edited. The Cancel that follows is therefore not heard.
    Source->SetEnabled(false);
    People->Cancel();
    EXPECT_EQ(log, (QStringList{"state 1", "state 2", "data", "data AGE", "state 0"}));
    EXPECT_EQ(Source->GetState(), dsInactive);
    Source->SetEnabled(true);
    // The edit was cancelled while the source was disabled, so it comes back to dsBrowse and not
    // to dsEdit.
    EXPECT_EQ(Source->GetState(), dsBrowse);
    // The handlers write to this test's own list: the source goes before the list does.
    Source->Free();
}

// A handler that disconnects one source and connects another while the dataset tells its
// sources of a change: only the sources connected before it and still connected hear it, with
// few sources or many.
TEST_F(DataLinkTest, ASourceHearsAChangeOnlyWhileItIsConnected)
{
    for (const int count : {3, 12}) {
        SCOPED_TRACE(count);
        People = MakePeople(2);
        std::vector<TDataSource*> sources;
        // One counter for each source, and one more at index count for the source that connects
        // late.
        std::vector<int> heard(size_t(count) + 1);
        bool armed = false;
        auto* late = new TDataSource(&Owner);
        // Adding the flag counts 1 while armed and 0 otherwise, so opening and starting the edit
        // leave the counters alone.
        late->SetOnDataChange([&](TObject*, TField*) { heard[size_t(count)] += armed; });
        for (int i = 0; i < count; ++i) {
            sources.push_back(new TDataSource(&Owner));
            sources.back()->SetOnDataChange([&, i](TObject*, TField*) {
                if (!armed)
                    return;
                ++heard[size_t(i)];
                // The first source acts while the dataset is still telling the others: it cuts off
                // the second, which has not been told yet, and connects one that was not there
                // when the change began.
                if (i == 0) {
                    sources[1]->SetDataSet(nullptr);
                    late->SetDataSet(People);
                }
            });
            sources.back()->SetDataSet(People);
        }
        People->Open();
        People->Edit();
        armed = true;
        People->FieldByName("AGE")->SetAsInteger(5);
        armed = false;
        // For three sources the counters must be 1, 0, 1 and 0: the second was cut off in time,
        // and the late one came after the change had started.
        std::vector<int> expected(size_t(count), 1);
        expected[1] = 0;
        expected.push_back(0);
        EXPECT_EQ(heard, expected);
        // The handlers count into this test's own list: the sources go before it does.
        for (TDataSource* source : sources)
            source->Free();
        late->Free();
    }
}

TEST_F(DataLinkTest, ADataSourceBeingDestroyedFiresNoStateChange)
{
    Connect(2, 1);
    QStringList log;
    Source->SetOnStateChange([&](TObject*) { log << QStringLiteral("state"); });
    // Destroying the source disconnects the link, which goes inactive, but the state handler must
    // not be called with a source that is half destroyed.
    delete Source;
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(Link.GetActive());
}

// A source that moves from one open people table to another, with a link to the NAME field.
class DataSourceSwitchTest : public DataSetTest {
protected:
    void SetUp() override
    {
        Former = MakePeople(1);
        Latter = MakePeople(2);
        Former->Open();
        Latter->Open();
        // Both tables start with the name N1, so the second one is put on N2; a link still bound
        // to the first table would then show the wrong name.
        Latter->Last();
        Source = new TDataSource(&Owner);
        Source->SetDataSet(Former);
        NameLink.SetDataSource(Source);
    }

    TVectorDataSet* Former = nullptr;
    TVectorDataSet* Latter = nullptr;
    TDataSource* Source = nullptr;
    TFieldLink NameLink{QStringLiteral("NAME")};
};

TEST_F(DataSourceSwitchTest, SwitchingToAnotherOpenDataSetRebindsTheLinks)
{
    EXPECT_EQ(NameLink.Shown, "N1");
    QStringList states;
    Source->SetOnStateChange(
        [&](TObject*) { states << QStringLiteral("state %1").arg(Source->GetState()); });
    // The switch passes through an inactive state. That makes the link let go of the former
    // table's field before it looks up the one in the new table.
    Source->SetDataSet(Latter);
    // The handler writes to a local list while the source lives on after the test body, so it is
    // removed before the list goes.
    Source->SetOnStateChange(nullptr);
    EXPECT_EQ(NameLink.Log, (QStringList{"active", "inactive", "active"}));
    EXPECT_EQ(states, (QStringList{"state 0", "state 1"}));
    EXPECT_EQ(NameLink.Field->GetDataSet(), Latter);
    EXPECT_EQ(NameLink.Shown, "N2");
    NameLink.Edit();
    NameLink.Field->SetAsString(QStringLiteral("Written"));
    Latter->Post();
    EXPECT_EQ(Latter->RowValue(1, 1).AsString(), "Written");
    // The write through the link went to the second table only; a field left over from the first
    // would have changed this row.
    EXPECT_EQ(Former->RowValue(0, 1).AsString(), "N1");
}

TEST_F(DataSourceSwitchTest, FreeingTheFormerDataSetAfterASwitchLeavesTheLinkSound)
{
    Source->SetDataSet(Latter);
    // From here on a field pointer kept from the former dataset would dangle, so the moves below
    // show that the link has rebound.
    Former->Free();
    // The link reads its field again on every move.
    Latter->First();
    EXPECT_EQ(NameLink.Shown, "N1");
    Latter->Last();
    EXPECT_EQ(NameLink.Shown, "N2");
}

TEST_F(DataLinkTest, DataSourceRefusesACircle)
{
    TVectorDataSet* master = MakePeople(1);
    TVectorDataSet* detail = MakePeople(1);
    auto* masterSource = new TDataSource(&Owner);
    auto* detailSource = new TDataSource(&Owner);
    masterSource->SetDataSet(master);
    detailSource->SetDataSet(detail);
    detail->SetMasterSource(masterSource);
    EXPECT_EQ(DatabaseErrorOf([&] { master->SetMasterSource(detailSource); }), QString());
    EXPECT_TRUE(masterSource->IsLinkedTo(detail));
    // The detail table takes masterSource as its master, so showing it through that same source
    // would make it its own master.
    EXPECT_EQ(DatabaseErrorOf([&] { masterSource->SetDataSet(detail); }),
              "Circular datalinks are not allowed");
}

TEST_F(DataLinkTest, FreeingTheDataSetDisconnectsItsSources)
{
    Connect(3, 3);
    People->Free();
    // The source outlives the dataset, so its pointer has to be cleared and not left on a freed
    // object.
    EXPECT_EQ(Source->GetDataSet(), nullptr);
    EXPECT_FALSE(Link.GetActive());
}

} // namespace
