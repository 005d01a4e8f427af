/*
 * Checks how a dataset changes its records: inserting, editing, cancelling, posting and deleting,
 * with the errors and events that go with them. A test makes a small people table, takes it
 * through the edit or insert state and compares the stored rows, the current record, the state or
 * the order of events. Stored rows are read by row and column with RowValue, which shows whether a
 * change was posted or only held in the record being edited. Where a test runs through a list of
 * cases, each case gets a new table, so nothing it leaves behind reaches the next.
 */
#include "testing/dataset_fixture.h"

namespace {

using EditingTest = DataSetTest;

// Reads the stored rows in table order without moving the cursor. A record that has not been
// posted yet is not among them.
QList<int> Ids(TVectorDataSet* DataSet)
{
    QList<int> ids;
    for (int row = 0; row < DataSet->RowCount(); ++row)
        ids.append(DataSet->RowValue(row, 0).AsInteger());
    return ids;
}

TEST_F(EditingTest, InsertPutsTheRecordBeforeTheCurrentOneAndAppendAtTheEnd)
{
    struct Case {
        const char* name;
        int recNo; // 0: empty dataset
        bool append;
        QList<int> ids;
        int recNoAfter;
    };
    const Case cases[] = {
        {"insert at 2", 2, false, {1, 99, 2, 3}, 2}, {"insert at 1", 1, false, {99, 1, 2, 3}, 1},
        {"insert at 3", 3, false, {1, 2, 99, 3}, 3}, {"append", 2, true, {1, 2, 3, 99}, 4},
        {"insert into empty", 0, false, {99}, 1},    {"append to empty", 0, true, {99}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVectorDataSet* people = MakePeople(c.recNo == 0 ? 0 : 3);
        people->Open();
        // An empty dataset has record number 0, so the cases with recNo 0 leave it where it is.
        people->SetRecNo(c.recNo);
        // From record 2, Insert gives 1, 99, 2, 3 with the new record as number 2. Append
        // disregards the position and gives 1, 2, 3, 99 with the new record as number 4.
        c.append ? people->Append() : people->Insert();
        EXPECT_EQ(people->GetState(), dsInsert);
        // A new record starts out blank and takes no values from the one it was inserted before.
        EXPECT_TRUE(people->FieldByName("ID")->IsNull());
        people->FieldByName("ID")->SetAsInteger(99);
        people->Post();
        EXPECT_EQ(people->GetState(), dsBrowse);
        EXPECT_EQ(Ids(people), c.ids);
        EXPECT_EQ(CurrentId(people), 99);
        EXPECT_EQ(people->GetRecNo(), c.recNoAfter);
        people->Free();
    }
}

TEST_F(EditingTest, CancelDropsTheChangesAndReturnsToTheRecord)
{
    TVectorDataSet* people = MakePeople(3);
    people->Open();
    people->Next();
    people->Edit();
    people->FieldByName("NAME")->SetAsString(QStringLiteral("Changed"));
    EXPECT_TRUE(people->GetModified());
    people->Cancel();
    EXPECT_EQ(people->FieldByName("NAME")->GetAsString(), "N2");
    people->Insert();
    people->Cancel();
    // Cancelling an insert goes back to the record it was started from.
    EXPECT_EQ(CurrentId(people), 2);
    people->Append();
    people->Cancel();
    // Append moves to the end of the table first, so cancelling it lands on the last record, 3,
    // and not on record 2 where the cursor stood before.
    EXPECT_EQ(CurrentId(people), 3);
    EXPECT_EQ(people->RowCount(), 3);
}

TEST_F(EditingTest, CheckBrowseModePostsOnlyAModifiedRecord)
{
    TVectorDataSet* people = MakePeople(2);
    people->Open();
    people->Append();
    // Nothing was written to the appended record, so leaving the insert drops it without a post,
    // and the table keeps its two rows.
    people->CheckBrowseMode();
    EXPECT_EQ(people->RowCount(), 2);
    people->Append();
    // This one write marks the record as modified, which is what makes the move below post it as a
    // third row.
    people->FieldByName("ID")->SetAsInteger(7);
    people->Next(); // moving ends the edit
    EXPECT_EQ(people->RowCount(), 3);
    EXPECT_EQ(people->RowValue(2, 0).AsInteger(), 7);
}

TEST_F(EditingTest, DeletingTheLastRecordMakesTheNewLastOneCurrent)
{
    TVectorDataSet* people = MakePeople(3);
    people->Open();
    people->Last();
    // No record follows the last one, so the one before it, 2, becomes current.
    people->Delete();
    EXPECT_EQ(CurrentId(people), 2);
    people->Delete();
    people->Delete();
    EXPECT_TRUE(people->IsEmpty());
    EXPECT_EQ(DatabaseErrorOf([&] { people->Delete(); }),
              "Cannot perform this operation on an empty dataset");
}

TEST_F(EditingTest, StateErrorsCarryTheClassicTexts)
{
    struct Case {
        const char* name;
        std::function<void(TVectorDataSet*)> action;
        QString message;
    };
    const Case cases[] = {
        {"write in browse", [](TVectorDataSet* d) { d->FieldByName("AGE")->SetAsInteger(1); },
         "Dataset not in edit or insert mode"},
        {"post in browse", [](TVectorDataSet* d) { d->Post(); },
         "Dataset not in edit or insert mode"},
        {"unknown field", [](TVectorDataSet* d) { d->FieldByName("WEIGHT"); },
         "Field 'WEIGHT' not found"},
        {"unknown field in a list", [](TVectorDataSet* d) { d->GetFieldValues("ID;WEIGHT"); },
         "Field 'WEIGHT' not found"},
        {"read-only field",
         [](TVectorDataSet* d) {
             d->FieldByName("NAME")->SetReadOnly(true);
             // The message names the field by its display label, so the label is set to a text
             // that differs from the field name.
             d->FieldByName("NAME")->SetDisplayLabel(QStringLiteral("Имя"));
             d->Edit();
             // Edit still succeeds with a read-only field in the record; it is the write to that
             // field that is refused.
             d->FieldByName("NAME")->SetAsString(QStringLiteral("x"));
         },
         "Field 'Имя' cannot be modified"},
        {"read-only dataset edit",
         [](TVectorDataSet* d) {
             d->SetReadOnly(true);
             d->Edit();
         },
         "Cannot modify a read-only dataset"},
        {"read-only dataset insert",
         [](TVectorDataSet* d) {
             d->SetReadOnly(true);
             d->Insert();
         },
         "Cannot modify a read-only dataset"},
        {"required field",
         [](TVectorDataSet* d) {
             d->FieldByName("AGE")->SetRequired(true);
             d->Append();
             d->FieldByName("ID")->SetAsInteger(5);
             d->Post();
         },
         "Поле «AGE» должно иметь значение"},
        {"field moved while open",
         [](TVectorDataSet* d) { d->FieldByName("AGE")->SetDataSet(nullptr); },
         "Cannot perform this operation on an open dataset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVectorDataSet* people = MakePeople(2);
        people->Open();
        EXPECT_EQ(DatabaseErrorOf([&] { c.action(people); }), c.message);
        // The first row and the row count must be untouched after every refusal, also where the
        // action had already begun an edit or insert.
        EXPECT_EQ(people->RowValue(0, 1).AsString(), "N1");
        EXPECT_EQ(people->RowCount(), 2);
        people->Free();
    }
}

TEST_F(EditingTest, EventsOfInsertAndPostComeInOrder)
{
    TVectorDataSet* people = MakePeople(1);
    QStringList log;
    // Builds a handler that logs one name. The name is captured by value because the handler
    // outlives the call that makes it, while the log is shared by reference.
    auto record = [&log](const char* name) { return [&log, name](TDataSet*) { log << name; }; };
    people->SetBeforeInsert(record("BeforeInsert"));
    people->SetAfterInsert(record("AfterInsert"));
    people->SetBeforePost(record("BeforePost"));
    people->SetAfterPost(record("AfterPost"));
    people->SetBeforeScroll(record("BeforeScroll"));
    people->SetAfterScroll(record("AfterScroll"));
    people->SetOnNewRecord([&log](TDataSet* d) {
        log << "OnNewRecord";
        d->FieldByName("AGE")->SetAsInteger(18);
    });
    people->Open();
    // Opening logs an AfterScroll of its own, which is not part of the order checked here.
    log.clear();
    people->Append();
    // A default set by OnNewRecord alone does not count as a change.
    EXPECT_FALSE(people->GetModified());
    people->FieldByName("ID")->SetAsInteger(2);
    people->Post();
    // OnNewRecord runs before AfterInsert, so defaults are in place when that handler is called.
    // Post adds no scroll events, as the new record is already the current one.
    EXPECT_EQ(log, (QStringList{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert",
                                "AfterScroll", "BeforePost", "AfterPost"}));
    // The default does not mark the record as modified, but it is stored with the record once
    // something else is posted.
    EXPECT_EQ(people->RowValue(1, 2).AsInteger(), 18);
}

TEST_F(EditingTest, PostErrorHandlerDecidesBetweenFailAbortAndRetry)
{
    struct Case {
        TDataAction action;
        bool aborts;
        int rows;
    };
    // Failing and aborting leave the two rows there were; only the retry, with AGE filled in,
    // stores a third.
    const Case cases[] = {{daFail, false, 2}, {daAbort, true, 2}, {daRetry, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.action));
        TVectorDataSet* people = MakePeople(2);
        people->Open();
        people->FieldByName("AGE")->SetRequired(true);
        // Action is a reference, and what the handler leaves in it decides how Post goes on.
        people->SetOnPostError([&](TDataSet* d, EDatabaseError&, TDataAction& Action) {
            Action = c.action;
            // A retry runs the same check again, so the handler has to supply the missing value
            // first.
            if (c.action == daRetry)
                d->FieldByName("AGE")->SetAsInteger(1);
        });
        people->Append();
        bool aborted = false;
        QString message;
        try {
            people->Post();
        } catch (const EAbort&) {
            aborted = true;
        } catch (const EDatabaseError& E) {
            message = E.Message();
        }
        EXPECT_EQ(aborted, c.aborts);
        // Only daFail lets the original error through with its text; daAbort ends Post with
        // EAbort, and daRetry ends it without an exception.
        EXPECT_EQ(message, c.action == daFail ? "Поле «AGE» должно иметь значение" : "");
        EXPECT_EQ(people->RowCount(), c.rows);
        people->Free();
    }
}

TEST_F(EditingTest, WholeRecordsAreAddedInOneStep)
{
    TVectorDataSet* people = MakePeople(3);
    people->SetOnNewRecord([](TDataSet* d) { d->FieldByName("AGE")->SetAsInteger(18); });
    people->Open();
    people->Next();
    // Values go to the fields by position: 7 to ID and "Seven" to NAME. AGE gets none and keeps
    // the 18 set by OnNewRecord.
    people->InsertRecord({7, Variant("Seven")});
    EXPECT_EQ(CurrentId(people), 7);
    // An explicit null for AGE is written over the default of 18, unlike a value that is left out.
    // The unassigned Variant leaves NAME empty.
    people->AppendRecord({8, Variant(), Variant::Null()});
    EXPECT_EQ(CurrentId(people), 8);
    // Both calls post by themselves; no insert is left open for the caller to finish.
    EXPECT_EQ(people->GetState(), dsBrowse);
    EXPECT_EQ(Ids(people), (QList<int>{1, 7, 2, 3, 8}));
    EXPECT_EQ(people->RowValue(1, 2).AsInteger(), 18);
    EXPECT_TRUE(VarIsClear(people->RowValue(4, 2)));
    EXPECT_TRUE(VarIsClear(people->RowValue(4, 1)));
}

TEST_F(EditingTest, EditOfAnEmptyDatasetInserts)
{
    TVectorDataSet* people = MakePeople(0);
    people->Open();
    // There is no record to edit, so Edit starts a new one and does not fail.
    people->Edit();
    EXPECT_EQ(people->GetState(), dsInsert);
}

} // namespace
