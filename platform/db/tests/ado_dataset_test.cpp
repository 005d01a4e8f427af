/*
 * Runs datasets over a small SQLite database: each test opens a statement or table, moves, edits,
 * sorts or filters through the dataset, and then often reads the table again with plain SQL to see
 * what was really stored. Master and detail datasets share a link, so moving the master changes
 * the rows the detail holds. Keys are assigned by the database, and a posted row has to learn its
 * key before it can be edited again. Recordset properties and bookmarks belong to one opening or
 * fetch, so tests set or take them after the rows are loaded.
 */
#include "ado_fixture.h"

#include "platform/db/ado_command.h"
#include "platform/rtl/date_time.h"
#include "testing/application_errors.h"

#include <functional>

namespace {

using AdoDataSetTest = AdoTest;

// Field types come from the column types the table declares, not from the values stored. An
// expression has no declared column behind it, so the last part checks that such a field can still
// be found and read as a number.
TEST_F(AdoDataSetTest, OpensWithFieldTypesFromTheDeclaredColumnTypes)
{
    TADODataSet* tips = DataSet(QStringLiteral("select * from TTip"));
    tips->Open();
    struct Case {
        const char* Name;
        TFieldType Type;
        int Size;
    };
    // The size is the declared length and matters for text alone: PTip holds up to 20 characters,
    // while the counter and the numeric fields report 0.
    const Case cases[] = {{"PIndex", ftAutoInc, 0},
                          {"PTip", ftWideString, 20},
                          {"PUnom", ftFloat, 0},
                          {"PInstrument", ftSmallint, 0},
                          {"PPhase", ftWord, 0}};
    for (const Case& c : cases) {
        TField* field = tips->FieldByName(QString::fromLatin1(c.Name));
        EXPECT_EQ(field->GetDataType(), c.Type) << c.Name;
        EXPECT_EQ(field->GetSize(), c.Size) << c.Name;
    }
    EXPECT_EQ(tips->GetRecordCount(), 5);
    EXPECT_EQ(tips->FieldByName("PTip")->GetAsString(), QStringLiteral("Сатурн"));
    EXPECT_TRUE(tips->FieldByName("PTip")->GetValue().AsString() == QStringLiteral("Сатурн"));

    TADODataSet* tests = DataSet(QStringLiteral("select * from TTest"));
    tests->Open();
    EXPECT_TRUE(tests->FieldByName("PSensitivityCB")->GetAsBoolean()); // stored -1
    tests->Next();
    EXPECT_FALSE(tests->FieldByName("PSensitivityCB")->GetAsBoolean());

    // The bracketed alias [1] becomes a field named by the digit 1, without the brackets.
    // FieldByName therefore looks for a name here and not for a column position.
    TADODataSet* max = DataSet(QStringLiteral("Select max(PIndex) as [1] from TTip"));
    max->Open();
    EXPECT_EQ(max->FieldByName("1")->GetAsInteger(), 5);
}

TEST_F(AdoDataSetTest, EditsInsertsAndDeletesAreWrittenThroughByKey)
{
    TADODataSet* tips = DataSet(QStringLiteral("select * from TTip"));
    tips->Open();
    tips->Next();
    tips->Edit();
    tips->FieldByName("PUnom")->SetAsFloat(230);
    tips->Post();
    // The value is read with a separate statement, so a post that changed the dataset's own copy
    // alone would fail here.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PUnom FROM TTip WHERE PIndex = 2")), QStringList{"230"});

    tips->Append();
    tips->FieldByName("PTip")->SetAsString(QStringLiteral("Новый"));
    tips->FieldByName("PInstrument")->SetAsInteger(1);
    tips->Post();
    // The new key is known at once, and the row is where it was appended.
    EXPECT_EQ(tips->FieldByName("PIndex")->GetAsInteger(), 6);
    // Five rows were loaded, so the appended one is record 6. Its key is 6 as well, but by a
    // different route: the database numbered it.
    EXPECT_EQ(tips->GetRecNo(), 6);
    EXPECT_EQ(Rows(QStringLiteral("SELECT PTip, PInstrument FROM TTip WHERE PIndex = 6")),
              QStringList{"Новый|1"});
    // Editing the row just appended works only because its key came back with the post; the UPDATE
    // finds its row by that key.
    tips->Edit();
    tips->FieldByName("PPhase")->SetAsInteger(2);
    tips->Post();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PPhase FROM TTip WHERE PIndex = 6")), QStringList{"2"});

    tips->First();
    // Deleting the first row leaves the cursor in place, so the row that followed, key 2, becomes
    // current. The count goes from 6 back to 5.
    tips->Delete();
    EXPECT_EQ(tips->FieldByName("PIndex")->GetAsInteger(), 2);
    EXPECT_EQ(tips->GetRecordCount(), 5);
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM TTip WHERE PIndex = 1")), QStringList{"0"});

    // A key never returns: the next insert gets 7, not 1.
    tips->Insert();
    tips->FieldByName("PTip")->SetAsString(QStringLiteral("Вставка"));
    tips->Post();
    EXPECT_EQ(tips->FieldByName("PIndex")->GetAsInteger(), 7);
    // Insert places the new row at the cursor, which stood on the first record after the delete.
    // Record number and key are thus unrelated: record 1 now has key 7.
    EXPECT_EQ(tips->GetRecNo(), 1);
}

TEST_F(AdoDataSetTest, TextsAreCutToTheirDeclaredLengthAndDatesStayNumbers)
{
    TADODataSet* positions = DataSet(QStringLiteral("select * from TPositionCH"));
    positions->Open();
    positions->Edit();
    // Twenty characters are assigned to a column of 15, and the first 15 are kept, up to the E.
    // SQLite does not enforce declared lengths itself, so the cut has to happen before the value
    // is written.
    positions->FieldByName("PNumber")->SetAsString(QStringLiteral("1234567890ABCDEFGHIJ"));
    positions->Post();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PNumber FROM TPositionCH WHERE PIndex = 1")),
              QStringList{"1234567890ABCDE"});

    TADODataSet* measures = DataSet(QStringLiteral("select * from TMeasure"));
    measures->Open();
    EXPECT_EQ(measures->FieldByName("PDate")->GetDataType(), ftDateTime);
    EXPECT_DOUBLE_EQ(measures->FieldByName("PDate")->GetAsDateTime(), 37681.5);
    measures->Edit();
    // Dates are day counts with the time as a fraction: 12 December 2026 is day 46368 and 0.75 is
    // 18:00, giving 46368.75. The check below also asks for the storage type, since a date written
    // as text would no longer compare with numbers.
    measures->FieldByName("PDate")->SetAsDateTime(EncodeDate(2026, 12, 12) + 0.75);
    measures->Post();
    EXPECT_EQ(Rows(QStringLiteral("SELECT typeof(PDate), PDate FROM TMeasure WHERE PIndex = 1")),
              QStringList{"real|46368.75"});
    // The edited row was counted here while it held 37681.5. At 46368.75 it is past the limit,
    // which leaves one row.
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM TMeasure WHERE PDate < 37683")),
              QStringList{"1"});
}

TEST_F(AdoDataSetTest, SortIsStableCaseInsensitiveCyrillicAwareAndKeepsBookmarks)
{
    TADODataSet* tips = DataSet(QStringLiteral("select * from TTip"));
    tips->Open();
    // The bookmark is taken before any sort, so everything checked with it later shows that it
    // follows its record and not its position.
    tips->Locate(QStringLiteral("PIndex"), 3, {});
    const TBookmark beta = tips->GetBookmark();
    tips->SetSort(QStringLiteral("PTip ASC"));
    EXPECT_EQ(tips->FieldByName("PIndex")->GetAsInteger(), 3); // the current row stays current
    // Empty first; "альфа" and "Альфа" are equal without case and keep their load order.
    EXPECT_EQ(Column(tips, QStringLiteral("PIndex")).join(u','), QStringLiteral("5,2,4,3,1"));
    // DESC belongs to PInstrument alone. Rows 5 and 3 have the higher instruments and come first;
    // rows 1, 2 and 4 share instrument 1 and are ordered among themselves by PUnom ascending,
    // giving 2, 1, 4.
    tips->SetSort(QStringLiteral("PInstrument DESC, PUnom"));
    EXPECT_EQ(Column(tips, QStringLiteral("PIndex")).join(u','), QStringLiteral("5,3,2,1,4"));
    tips->First();
    tips->GotoBookmark(beta);
    EXPECT_EQ(tips->FieldByName("PIndex")->GetAsInteger(), 3);
    EXPECT_EQ(tips->GetRecNo(), 2);
    // A bookmark's record number follows the sort; bookmarks themselves compare in load order.
    EXPECT_EQ(tips->BookmarkRecNo(beta), 2);
    tips->First();
    EXPECT_EQ(tips->BookmarkRecNo(tips->GetBookmark()), 1);
    // The sort shows key 5 first and key 3 second, yet key 5 was loaded fifth and key 3 third, so
    // the first record's bookmark compares as the greater one.
    EXPECT_GT(tips->CompareBookmarks(tips->GetBookmark(), beta), 0);
    // A bookmark that fits no record gives -1 and raises no error.
    EXPECT_EQ(tips->BookmarkRecNo(TBookmark("nonsense")), -1);
    tips->SetSort(QString());
    EXPECT_EQ(Column(tips, QStringLiteral("PIndex")).join(u','), QStringLiteral("1,2,3,4,5"));
    // A sort naming an unknown field raises before the order is touched: the rows stay in load
    // order, as the check after it shows.
    EXPECT_NE(ErrorOf([&] { tips->SetSort(QStringLiteral("Nope")); }), "");
    EXPECT_EQ(Column(tips, QStringLiteral("PIndex")).join(u','), QStringLiteral("1,2,3,4,5"));
}

TEST_F(AdoDataSetTest, FilterSelectsRowsAndABadFilterChangesNothing)
{
    TADODataSet* tips = DataSet(QStringLiteral("select * from TTip"));
    tips->Open();
    // The pattern uses the Jet wildcard * and ignores case in Cyrillic too. Row 1, Сатурн, passes
    // by its PUnom, rows 2 and 4 by the pattern, and rows 3 and 5 fail on PInstrument.
    tips->SetFilter(QStringLiteral("PInstrument = 1 AND (PUnom > 200 OR PTip LIKE 'АЛЬ*')"));
    tips->SetFiltered(true);
    EXPECT_EQ(Column(tips, QStringLiteral("PIndex")).join(u','), QStringLiteral("1,2,4"));
    EXPECT_EQ(tips->GetRecordCount(), 3);
    // The broken expression is refused while the filter is on. The previous one must stay in
    // force, so the same three rows are still shown.
    EXPECT_NE(ErrorOf([&] { tips->SetFilter(QStringLiteral("PInstrument = ")); }), "");
    EXPECT_EQ(Column(tips, QStringLiteral("PIndex")).join(u','), QStringLiteral("1,2,4"));
    // The handler is applied on top of the filter text, not instead of it: 1, 2, 4 without 2
    // leaves 1, 4. With the handler alone, rows 3 and 5 would be there too. Setting it takes
    // effect at once because filtering is already on.
    tips->SetOnFilterRecord([](TDataSet* DataSet, bool& Accept) {
        Accept = DataSet->FieldByName("PIndex")->GetAsInteger() != 2;
    });
    EXPECT_EQ(Column(tips, QStringLiteral("PIndex")).join(u','), QStringLiteral("1,4"));
    // One switch governs both the filter text and the handler, so all five rows return while both
    // are still set.
    tips->SetFiltered(false);
    EXPECT_EQ(tips->GetRecordCount(), 5);
}

// The detail is opened before its master on purpose: the link has to work in that order, starting
// empty and filling when the master opens. After that each move of the master brings the detail
// rows whose PSecIndex equals the master's PIndex.
TEST_F(AdoDataSetTest, DetailFollowsItsMasterThroughMasterFieldsAndIndexFieldNames)
{
    TADODataSet* measures = DataSet(QStringLiteral("select * from TMeasure"));
    TADODataSet* positions = PlacesOf(measures);
    positions->Open(); // the master is closed: no rows
    EXPECT_TRUE(positions->IsEmpty());
    measures->Open();
    EXPECT_EQ(Column(positions, QStringLiteral("PNumber")).join(u','), QStringLiteral("A1,A2"));
    measures->Next();
    EXPECT_EQ(Column(positions, QStringLiteral("PNumber")).join(u','), QStringLiteral("B1"));
    measures->Last();
    EXPECT_EQ(Column(positions, QStringLiteral("PNumber")).join(u','), QStringLiteral("C3"));
    // A new detail row takes the master's key.
    positions->Append();
    positions->FieldByName("PNumber")->SetAsString(QStringLiteral("C4"));
    positions->Post();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PSecIndex FROM TPositionCH WHERE PNumber = 'C4'")),
              QStringList{"3"});
    // A new master row has no key yet and no details; once posted, its details are its own.
    measures->Append();
    EXPECT_TRUE(positions->IsEmpty());
    measures->FieldByName("PPointerTip")->SetAsInteger(1);
    measures->Post();
    EXPECT_EQ(measures->FieldByName("PIndex")->GetAsInteger(), 4);
    positions->Append();
    positions->FieldByName("PNumber")->SetAsString(QStringLiteral("D1"));
    positions->Post();
    // PSecIndex was not assigned here; it came from the master's key 4, which exists only since
    // the master's post. Posting the detail before the master would have had no key to take.
    EXPECT_EQ(positions->FieldByName("PSecIndex")->GetAsInteger(), 4);
    measures->First();
    EXPECT_EQ(Column(positions, QStringLiteral("PNumber")).join(u','), QStringLiteral("A1,A2"));
}

TEST_F(AdoDataSetTest, QueryParametersFollowTheMasterByName)
{
    TADODataSet* tips = DataSet(QStringLiteral("select * from TTip"));
    auto* source = new TDataSource(&Owner);
    source->SetDataSet(tips);
    auto* runs = new TADOQuery(&Owner);
    runs->SetConnection(Connection);
    runs->GetSQL()->Add(QStringLiteral("select PIndex from TMeasure"));
    // PIndex is also a field of the master, so its value is taken from the master's current row.
    // Since matches no master field and keeps the value set by hand.
    runs->GetSQL()->Add(QStringLiteral("where PPointerTip = :PIndex and PDate > :Since"));
    // Parameters are found as the SQL lines are added, before the query is opened, which is what
    // lets Since be given its value beforehand.
    ASSERT_EQ(runs->GetParameters()->Count(), 2);
    runs->GetParameters()->ParamByName(QStringLiteral("Since"))->SetValue(0.0);
    runs->SetDataSource(source);
    tips->Open();
    runs->Open();
    EXPECT_EQ(Column(runs, QStringLiteral("PIndex")).join(u','), QStringLiteral("1,3"));
    // Moving the master runs the query again with the new key: tip 1 has runs 1 and 3, tip 2 has
    // run 2, and tip 3 has none.
    tips->Next();
    EXPECT_EQ(Column(runs, QStringLiteral("PIndex")).join(u','), QStringLiteral("2"));
    tips->Next();
    EXPECT_TRUE(runs->IsEmpty());
}

TEST_F(AdoDataSetTest, UniqueTableLimitsChangesOfAJoinAndResyncCommandRereadsTheRow)
{
    TADODataSet* runs = DataSet(QStringLiteral(
        "select TMeasure.PIndex, TMeasure.PDate, TMeasure.PPointerTip, TMeasure.PPointerTest, "
        "TTip.PTip, TTest.PNameTable  from TTip, TTest,TMeasure where (TMeasure.PPointerTip = "
        "TTip.PIndex)   and (TMeasure.PPointerTest=TTest.PIndex)"));
    runs->Open();
    // Until Unique Table is set, the dataset is not told which table of the join a change belongs
    // to, so the change is refused.
    EXPECT_NE(ErrorOf([&] {
                  runs->Edit();
                  runs->FieldByName("PPointerTip")->SetAsInteger(2);
                  runs->Post();
              }),
              "");
    // Drops the refused change, so that the edit further down starts from the stored row.
    runs->Cancel();
    runs->GetRecordset()->SetProperty(QStringLiteral("Unique Table"), QStringLiteral("TMeasure"));
    // The question mark takes the key of the posted row. The command repeats the columns of the
    // original select, so the joined texts can be replaced along with the table's own values.
    runs->GetRecordset()->SetProperty(
        QStringLiteral("Resync Command"),
        QStringLiteral("select TMeasure.PIndex, TMeasure.PDate, TMeasure.PPointerTip, "
                       "TMeasure.PPointerTest,TTip.PTip, TTest.PNameTable  from TTip, "
                       "TTest,TMeasure where (TMeasure.PPointerTip = TTip.PIndex)   and "
                       "(TMeasure.PPointerTest=TTest.PIndex) and (TMeasure.PIndex=?)"));
    runs->Edit();
    runs->FieldByName("PPointerTip")->SetAsInteger(2);
    runs->Post();
    // PTip was never assigned. It belongs to TTip and changes only because the row is read again:
    // pointer 2 now joins the name of tip 2.
    EXPECT_EQ(runs->FieldByName("PTip")->GetAsString(), QStringLiteral("альфа")); // re-read
    EXPECT_EQ(Rows(QStringLiteral("SELECT PPointerTip FROM TMeasure WHERE PIndex = 1")),
              QStringList{"2"});
    // The delete reaches the unique table alone: TMeasure goes from 3 rows to 2, and the joined
    // TTip and TTest keep theirs.
    runs->Delete();
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM TMeasure")), QStringList{"2"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM TTip")), QStringList{"5"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM TTest")), QStringList{"2"});
    EXPECT_NE(ErrorOf([&] { runs->GetRecordset()->SetProperty(QStringLiteral("Bogus"), 1); }), "");
    runs->Close();
    // A known property name fails as well once the dataset is closed, since properties exist only
    // while it is open.
    EXPECT_NE(ErrorOf([&] { runs->GetRecordset()->GetProperty(QStringLiteral("Unique Table")); }),
              "");
}

// Where a post writes is worked out once per opening: opened again over another table, the
// dataset writes and re-reads that table.
TEST_F(AdoDataSetTest, APostAfterReopeningOverAnotherTableWritesThatTable)
{
    struct Case {
        const char* Sql;
        const char* Field;
        const char* Table;
    };
    // The second statement reads another table and names the key after the text, so what was
    // worked out for the first statement cannot serve it.
    const Case cases[] = {
        {"select * from TTip", "PTip", "TTip"},
        {"select PNameTable, PIndex from TTest", "PNameTable", "TTest"},
    };
    TADODataSet* rows = DataSet(QStringLiteral("select * from TTip"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Table);
        rows->Close();
        rows->SetCommandText(QString::fromLatin1(c.Sql));
        rows->Open();
        // Set in each round, after Open, because opening puts the recordset's properties back to
        // their defaults.
        rows->GetRecordset()->SetProperty(QStringLiteral("Update Resync"), 15);
        rows->Edit();
        rows->FieldByName(QString::fromLatin1(c.Field))->SetAsString(QStringLiteral("новое"));
        rows->Post();
        EXPECT_EQ(rows->FieldByName(QString::fromLatin1(c.Field))->GetAsString(),
                  QStringLiteral("новое"));
        EXPECT_EQ(Rows(QStringLiteral("SELECT %1 FROM %2 WHERE PIndex = %3")
                           .arg(QString::fromLatin1(c.Field), QString::fromLatin1(c.Table))
                           .arg(rows->FieldByName(QStringLiteral("PIndex"))->GetAsInteger())),
                  QStringList{"новое"});
    }
}

TEST_F(AdoDataSetTest, UpdateResyncReadsBackTheInsertedRow)
{
    Connection->Execute(
        QStringLiteral("CREATE TABLE TDefaults (PIndex INTEGER PRIMARY KEY "
                       "AUTOINCREMENT, PName VARCHAR(10), PCount INTEGER DEFAULT 7)"));
    TADODataSet* rows = DataSet(QStringLiteral("select * from TDefaults"));
    rows->Open();
    // The empty first value leaves the key to the database. PCount is not given, so by default the
    // dataset shows it as null even after the post, because only the new key is read back.
    rows->AppendRecord({Variant(), QStringLiteral("a")});
    EXPECT_EQ(rows->FieldByName("PIndex")->GetAsInteger(), 1);
    EXPECT_TRUE(rows->FieldByName("PCount")->IsNull());
    rows->GetRecordset()->SetProperty(QStringLiteral("Update Resync"), adResyncAll);
    rows->AppendRecord({Variant(), QStringLiteral("b")});
    EXPECT_EQ(rows->FieldByName("PIndex")->GetAsInteger(), 2);
    // The whole row is now read back, so the 7 the database filled in appears. It also shows that
    // the insert leaves an unassigned column out: an explicit null would have suppressed the
    // default.
    EXPECT_EQ(rows->FieldByName("PCount")->GetAsInteger(), 7);
    // Reopening sets the recordset's properties back.
    rows->Close();
    rows->Open();
    EXPECT_EQ(rows->GetRecordset()->GetProperty(QStringLiteral("Update Resync")).AsInteger(),
              adResyncAutoIncrement);
}

TEST_F(AdoDataSetTest, RequeryAndRefreshSeeOtherWritersAndRefreshKeepsTheRow)
{
    TADODataSet* tests = DataSet(QStringLiteral("select * from TTest"));
    tests->Open();
    // Starts from the last row, record 2, so that keeping the place (Refresh) can be told from
    // returning to the first record (Requery).
    tests->Last();
    Connection->Execute(QStringLiteral("INSERT INTO TTest (PNameTable) VALUES ('Третий')"));
    Connection->Execute(QStringLiteral("UPDATE TTest SET PNameTable = 'Два' WHERE PIndex = 2"));
    tests->Refresh();
    EXPECT_EQ(tests->FieldByName("PNameTable")->GetAsString(), QStringLiteral("Два"));
    EXPECT_EQ(tests->GetRecordCount(), 3);
    tests->Requery();
    EXPECT_EQ(tests->GetRecNo(), 1);
    EXPECT_TRUE(
        tests->Locate(QStringLiteral("PNameTable"), QStringLiteral("третий"), {loCaseInsensitive}));
    EXPECT_EQ(tests->GetRecNo(), 3);
    tests->SetRecNo(2);
    EXPECT_EQ(tests->FieldByName("PIndex")->GetAsInteger(), 2);
}

// A bookmark is a row's place in the rows of one fetch. Whatever runs the statement again may put
// another record there: the old bookmark is then invalid, leads nowhere and equals nothing.
TEST_F(AdoDataSetTest, BookmarksOfAnEarlierFetchAreStale)
{
    TADODataSet* measures = DataSet(QStringLiteral("select * from TMeasure"));
    TADODataSet* positions = PlacesOf(measures);
    measures->Open();
    positions->Open();
    // A failed ASSERT_TRUE leaves only this lambda, not the test, so the case would go on from
    // whatever row is current.
    const auto goTo = [&](int Key) {
        ASSERT_TRUE(positions->Locate(QStringLiteral("PIndex"), Key, {}));
    };
    struct Case {
        const char* Name;
        std::function<void()> Step;
        bool Stale;
    };
    const Case cases[] = {
        {"Refresh", [&] { positions->Refresh(); }, true},
        {"Requery", [&] { positions->Requery(); }, true},
        {"master moves away and back",
         [&] {
             // The detail is fetched for another master and then for the first one again. The rows
             // look the same as before, but they come from a new fetch, so the old bookmark must
             // not be accepted.
             measures->Next();
             measures->Prior();
         },
         true},
        {"reopen",
         [&] {
             positions->Close();
             positions->Open();
         },
         true},
        {"Sort", [&] { positions->SetSort(QStringLiteral("PNumber DESC")); }, false},
        {"Filter",
         [&] {
             // Sorting and filtering rearrange or hide rows already fetched and run no statement,
             // so the bookmark survives. Rows 1 and 2 both pass this filter, which the goTo calls
             // after the step rely on.
             positions->SetFilter(QStringLiteral("PPositionCh > 0"));
             positions->SetFiltered(true);
         },
         false},
        {"edit and append",
         [&] {
             goTo(1);
             positions->Edit();
             positions->FieldByName("PNumber")->SetAsString(QStringLiteral("Z1"));
             positions->Post();
             // The new row goes after the existing ones, so the places that earlier bookmarks
             // refer to do not shift.
             positions->AppendRecord({Variant(), Variant(), 3, QStringLiteral("A3")});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The sort and filter of earlier cases would otherwise carry over, as the dataset is
        // shared by all cases.
        positions->SetSort(QString());
        positions->SetFiltered(false);
        goTo(2);
        const TBookmark second = positions->GetBookmark();
        const uint32_t generation = positions->GetFetchGeneration();
        c.Step();
        // Only a difference is checked, not a step of one, since a case may fetch more than once.
        EXPECT_EQ(positions->GetFetchGeneration() != generation, c.Stale);
        EXPECT_EQ(positions->BookmarkValid(second), !c.Stale);
        // Moves off the bookmarked row first, so that the jump can be seen: a valid bookmark leads
        // to key 2, a stale one leaves the cursor on key 1 without an error.
        goTo(1);
        positions->GotoBookmark(second);
        EXPECT_EQ(positions->FieldByName("PIndex")->GetAsInteger(), c.Stale ? 1 : 2);
        goTo(2);
        // Both bookmarks are for the record with key 2, the second one taken just now. They are
        // equal only if no fetch lies between them.
        EXPECT_EQ(positions->CompareBookmarks(second, positions->GetBookmark()) == 0, !c.Stale);
    }
}

TEST_F(AdoDataSetTest, AnEditOfARowDeletedElsewhereFailsAndKeepsTheEdit)
{
    TADODataSet* tests = DataSet(QStringLiteral("select * from TTest"));
    tests->Open();
    // The dataset still holds its loaded copy of the row, so Edit succeeds and the loss is noticed
    // only at Post, when the UPDATE finds no row with key 1. What was typed must survive that
    // failure.
    Connection->Execute(QStringLiteral("DELETE FROM TTest WHERE PIndex = 1"));
    tests->Edit();
    tests->FieldByName("PNameTable")->SetAsString(QStringLiteral("X"));
    EXPECT_NE(ErrorOf([&] { tests->Post(); }), "");
    EXPECT_EQ(tests->GetState(), dsEdit);
    EXPECT_EQ(tests->FieldByName("PNameTable")->GetAsString(), QStringLiteral("X"));
}

// Statements that return no rows: a query's ExecSQL, a command, each with parameters; and a
// table dataset over every row of its table.
TEST_F(AdoDataSetTest, StatementsRunWithParametersAndCountTheRowsTheyChanged)
{
    auto* query = new TADOQuery(&Owner);
    query->SetConnection(Connection);
    query->GetSQL()->SetText(
        QStringLiteral("UPDATE TTip SET PUnom = :unom\nWHERE PInstrument = :instrument"));
    query->GetParameters()->ParamByName(QStringLiteral("unom"))->SetValue(230.0);
    query->GetParameters()->ParamByName(QStringLiteral("instrument"))->SetValue(1);
    // Rows 1, 2 and 4 have instrument 1, hence 3. The parameters are found on both sides of the
    // line break.
    EXPECT_EQ(query->ExecSQL(), 3);
    EXPECT_EQ(query->GetRowsAffected(), 3);
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM TTip WHERE PUnom = 230")),
              QStringList{"3"});

    auto* command = new TADOCommand(&Owner);
    command->SetConnection(Connection);
    // The star after Delete is Jet syntax that SQLite does not accept, so the text has to be
    // adapted before it runs.
    command->SetCommandText(QStringLiteral("Delete * from TPositionCH where PSecIndex = :run"));
    command->GetParameters()->ParamByName(QStringLiteral("run"))->SetValue(1);
    EXPECT_EQ(command->Execute(), 2);
    EXPECT_EQ(command->GetRowsAffected(), 2);
    // The same command runs again with a new value. Matching no row is a result of 0, not an
    // error.
    command->GetParameters()->ParamByName(QStringLiteral("run"))->SetValue(99);
    EXPECT_EQ(command->Execute(), 0);

    auto* table = new TADOTable(&Owner);
    table->SetConnection(Connection);
    table->SetTableName(QStringLiteral("TPositionCH"));
    table->Open();
    // A1 and A2 belonged to run 1 and were deleted by the command above.
    EXPECT_EQ(Column(table, QStringLiteral("PNumber")), (QStringList{"B1", "C3"}));
}

TEST_F(AdoDataSetTest, AColumnSelectedTwiceOpensWithANumberedSecondField)
{
    TADODataSet* places = DataSet(QStringLiteral(
        "select  DISTINCT TMeasure.PIndex, TPositionCH.PNumber, TPositionCH.PPositionCh,"
        "TPositionCH.PNumber, TPositionCH.PNumber "
        "from (TMeasure INNER JOIN TPositionCH ON TMeasure.PIndex = TPositionCH.PSecIndex) "
        "where (TMeasure.PIndex=1)"));
    places->Open();
    QStringList names;
    for (TField* field : *places->GetFields())
        names << field->GetFieldName();
    // The first occurrence keeps its name, and repeats are numbered from 1 in select order, so
    // every field can be reached by a name of its own, in filters as well.
    EXPECT_EQ(names, (QStringList{"PIndex", "PNumber", "PPositionCh", "PNumber_1", "PNumber_2"}));
    EXPECT_EQ(Column(places, QStringLiteral("PNumber")), (QStringList{"A1", "A2"}));
    EXPECT_EQ(Column(places, QStringLiteral("PNumber_1")), (QStringList{"A1", "A2"}));
    places->SetFilterText(QStringLiteral("PNumber_2 = 'A2'"));
    places->SetFiltered(true);
    EXPECT_EQ(Column(places, QStringLiteral("PPositionCh")), (QStringList{"2"}));
}

TEST_F(AdoDataSetTest, AStatementThatFailsToOpenLeavesTheQueryClosedAndReusable)
{
    struct Case {
        const char* name;
        const char* sql;
        QString error;
    };
    // The two cases fail at different stages: SQLite rejects the first statement, while the second
    // names a real column and fails on the empty field name. In both, the query must end closed
    // and open normally with the next text.
    const Case cases[] = {
        {"no such table", "select * from TNothing", "no such table: TNothing"},
        {"a column without a name", "select PTip as [] from TTip", "Field name missing"},
    };
    auto* query = new TADOQuery(&Owner);
    query->SetConnection(Connection);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        query->GetSQL()->SetText(QString::fromLatin1(c.sql));
        EXPECT_TRUE(ErrorOf([&] { query->Open(); }).contains(c.error));
        EXPECT_FALSE(query->GetActive());
        query->GetSQL()->SetText(QStringLiteral("select PIndex, PTip from TTip where PIndex < 3"));
        query->Open();
        EXPECT_EQ(Column(query, QStringLiteral("PTip")), (QStringList{"Сатурн", "альфа"}));
        query->Close();
    }
}

TEST_F(AdoDataSetTest, AnErrorWhileTheDestructorClosesGoesToTheApplication)
{
    auto* query = new TADOQuery(&Owner);
    query->GetSQL()->SetText(QStringLiteral("select * from TTip"));
    auto* table = new TADOTable(&Owner);
    table->SetTableName(QStringLiteral("TTip"));
    // The casts give the list one element type; with three different pointer types the loop would
    // not compile.
    for (TCustomADODataSet* dataSet :
         {static_cast<TCustomADODataSet*>(DataSet(QStringLiteral("select * from TTip"))),
          static_cast<TCustomADODataSet*>(query), static_cast<TCustomADODataSet*>(table)}) {
        SCOPED_TRACE(dataSet->ClassName().toStdString());
        // Declared inside the loop and before the delete, so it is in place when the error arrives
        // and holds messages of this dataset alone.
        TApplicationErrors errors;
        dataSet->SetConnection(Connection);
        dataSet->Open();
        auto* source = new TDataSource(&Owner);
        source->SetDataSet(dataSet);
        // Attached after Open, so that opening does not set it off; the first state change it sees
        // is the closing done by the destructor.
        source->SetOnStateChange(
            [](TObject*) { throw Exception(QStringLiteral("closing failed")); });
        // An exception leaving a destructor would normally end the program, so the handler's error
        // has to be passed on as a message instead.
        delete dataSet;
        EXPECT_EQ(errors.Messages, QStringList({"closing failed"}));
        // The error must not cut the destruction short: the source has let go of the dataset and
        // holds no dangling pointer.
        EXPECT_EQ(source->GetDataSet(), nullptr);
        source->Free();
    }
}

} // namespace
