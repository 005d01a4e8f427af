/*
 * Checks how a TVectorDataSet is searched, filtered and tied to a master dataset. Locate moves the
 * cursor to a match and leaves it alone otherwise, Lookup reads values without moving it, and a
 * filter callback hides records from navigation while they still count in GetRecordCount. In the
 * last test a TDataSource carries the master's moves and edits to the detail.
 */
#include "testing/dataset_fixture.h"

#include "platform/db/data_link.h"

namespace {

using LocateFilterTest = DataSetTest;

TEST_F(LocateFilterTest, LocateHonoursItsOptions)
{
    struct Case {
        const char* key;
        TLocateOptions options;
        int foundId; // 0: not found
    };
    const Case cases[] = {
        {"N3", {}, 3},
        {"n3", {}, 0},
        {"n3", {loCaseInsensitive}, 3},
        {"Ж", {loPartialKey}, 4},
        {"ж", {loPartialKey}, 0},
        {"ж", {loPartialKey, loCaseInsensitive}, 4},
        {"Жу", {}, 0},
        {"Жук", {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TVectorDataSet* people = MakePeople(3);
        people->AddRow({4, QStringLiteral("Жук"), 40});
        people->Open();
        // Standing on ID 2, which none of the cases looks for, makes a failed search that moved
        // the cursor visible.
        people->Next();
        bool found = people->Locate(QStringLiteral("NAME"), QString::fromUtf8(c.key), c.options);
        EXPECT_EQ(found, c.foundId != 0);
        EXPECT_EQ(CurrentId(people), c.foundId != 0 ? c.foundId : 2);
        people->Free();
    }
}

TEST_F(LocateFilterTest, LocateBySeveralFieldsAndLookupWithoutMoving)
{
    TVectorDataSet* people = MakePeople(5);
    people->Open();
    EXPECT_TRUE(
        people->Locate(QStringLiteral("NAME;AGE"), VarArrayOf({Variant("N4"), Variant(40)}), {}));
    EXPECT_EQ(CurrentId(people), 4);
    // NAME matches a record but its AGE does not, so one matching field is not enough and the
    // cursor stays on 4.
    EXPECT_FALSE(
        people->Locate(QStringLiteral("NAME;AGE"), VarArrayOf({Variant("N4"), Variant(50)}), {}));
    EXPECT_EQ(CurrentId(people), 4);
    EXPECT_EQ(DatabaseErrorOf([&] { people->Locate(QStringLiteral("WEIGHT"), Variant(1), {}); }),
              "Field 'WEIGHT' not found");

    // Several result fields come back as one array, in the order they were named.
    Variant result = people->Lookup(QStringLiteral("ID"), Variant(2), QStringLiteral("NAME;AGE"));
    EXPECT_EQ(result.Element(0).AsString(), "N2");
    EXPECT_EQ(result.Element(1).AsInteger(), 20);
    EXPECT_TRUE(people->Lookup(QStringLiteral("ID"), Variant(9), QStringLiteral("NAME")).IsNull());
    EXPECT_EQ(CurrentId(people), 4);
}

TEST_F(LocateFilterTest, FilterShowsOnlyAcceptedRecords)
{
    TVectorDataSet* people = MakePeople(6);
    people->SetOnFilterRecord(
        [](TDataSet* d, bool& Accept) { Accept = d->FieldByName("ID")->GetAsInteger() % 2 == 0; });
    people->SetFiltered(true);
    people->Open();
    QList<int> ids;
    for (; !people->GetEof(); people->Next())
        ids.append(CurrentId(people));
    EXPECT_EQ(ids, (QList<int>{2, 4, 6}));
    EXPECT_EQ(people->GetRecordCount(), 6);
    EXPECT_FALSE(people->IsSequenced());
    // A long move on a filtered dataset walks; it may not jump over the filter.
    people->First();
    // From ID 2 only 4 and 6 remain, so the five steps asked for become two and the cursor rests
    // on the last accepted record.
    EXPECT_EQ(people->MoveBy(5), 2);
    EXPECT_EQ(CurrentId(people), 6);

    people->SetFiltered(false);
    EXPECT_EQ(CurrentId(people), 1);
}

TEST_F(LocateFilterTest, FilterThatRejectsEverythingLeavesAnEmptyView)
{
    TVectorDataSet* people = MakePeople(4);
    people->SetOnFilterRecord([](TDataSet*, bool& Accept) { Accept = false; });
    people->SetFiltered(true);
    people->Open();
    EXPECT_TRUE(people->IsEmpty());
    EXPECT_TRUE(people->GetBof());
    EXPECT_TRUE(people->GetEof());
    EXPECT_EQ(people->GetRecordCount(), 4);
    EXPECT_FALSE(people->Locate(QStringLiteral("ID"), Variant(1), {}));
    EXPECT_EQ(DatabaseErrorOf([&] { people->FieldByName("ID")->SetAsInteger(1); }),
              "Dataset not in edit or insert mode");
}

TEST_F(LocateFilterTest, DetailFollowsItsMaster)
{
    TVectorDataSet* master = MakePeople(3);
    auto* masterSource = new TDataSource(&Owner);
    masterSource->SetDataSet(master);
    auto* orders = new TVectorDataSet(&Owner);
    orders->GetFieldDefs()->Add(QStringLiteral("ORDER_ID"), ftInteger);
    orders->GetFieldDefs()->Add(QStringLiteral("PERSON_ID"), ftInteger);
    // By person this makes orders 10 and 12 for 1, 11 and 14 for 2, and 13 for 3.
    for (auto [order, person] : {std::pair{10, 1}, {11, 2}, {12, 1}, {13, 3}, {14, 2}})
        orders->AddRow({order, person});
    // MasterFields and DetailFields pair ID with PERSON_ID, so the detail shows just the orders
    // whose PERSON_ID equals the master's current ID.
    orders->SetMasterSource(masterSource);
    orders->SetMasterFields(QStringLiteral("ID"));
    orders->SetDetailFields(QStringLiteral("PERSON_ID"));
    master->Open();
    orders->Open();

    auto orderIds = [orders] {
        QList<int> ids;
        for (orders->First(); !orders->GetEof(); orders->Next())
            ids.append(orders->FieldByName("ORDER_ID")->GetAsInteger());
        return ids;
    };
    EXPECT_EQ(orderIds(), (QList<int>{10, 12}));
    master->Next();
    // orderIds left the cursor at the end; reading 11 without a call to First shows that the
    // master's move put the detail back on its first record.
    EXPECT_EQ(orders->FieldByName("ORDER_ID")->GetAsInteger(), 11);
    EXPECT_EQ(orderIds(), (QList<int>{11, 14}));
    master->Last();
    EXPECT_EQ(orderIds(), (QList<int>{13}));
    EXPECT_TRUE(orders->IsLinkedTo(masterSource));

    // Editing the master's key moves the detail along.
    master->Edit();
    // The master stands on ID 3 and the new key is not posted, yet the detail already moves to the
    // orders of person 2; Cancel brings back 3 and with it order 13.
    master->FieldByName("ID")->SetAsInteger(2);
    EXPECT_EQ(orders->FieldByName("ORDER_ID")->GetAsInteger(), 11);
    master->Cancel();
    EXPECT_EQ(orders->FieldByName("ORDER_ID")->GetAsInteger(), 13);
}

} // namespace
