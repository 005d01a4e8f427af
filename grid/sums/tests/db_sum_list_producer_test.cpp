// The footer aggregates kept from a dataset's events: incremental values against a fresh scan
// over a seeded random sequence of edits, the count, average and sum rules, the external
// recalculation, the filter and master rules, the handlers given back on unhooking, a failing
// scan, and the record positions of virtual records.
#include "grid/sums/db_sum_list_producer.h"
#include "memtable/memory_dataset.h"
#include "platform/db/data_source.h"
#include "platform/db/field_kinds.h"
#include "testing/dataset_fields.h"
#include "testing/qstring_print.h"
#include "testing/vector_dataset.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// One whole unit in the fixed-point scale of the aggregates. Counts use that scale too, so three
// records read as 3 * Unit = 30000.
constexpr int64_t Unit = 10000;

// Gives the tests an owner, a producer and builders for small datasets. The usual order is data
// first, then the sums, then SetDataSet, so that the scan made on attaching finds the aggregates
// already listed.
class SumListTest : public ::testing::Test, public DataSetFields {
protected:
    // NAME string(20), QTY integer, PRICE float; one record per (Qty, Price) pair.
    TRxMemoryData* MakeData(std::initializer_list<std::pair<Variant, Variant>> Rows)
    {
        auto* data = new TRxMemoryData(&Owner);
        AddField<TStringField>(data, QStringLiteral("NAME"), 20);
        AddField<TIntegerField>(data, QStringLiteral("QTY"));
        AddField<TFloatField>(data, QStringLiteral("PRICE"));
        data->Open();
        int n = 0;
        // Names run R1, R2 and so on. None of them reads as a number, which the failing scan test
        // relies on.
        for (const auto& row : Rows)
            AppendRecord(data, {Variant(QStringLiteral("R%1").arg(++n)), row.first, row.second});
        return data;
    }
    TDBSum* AddSum(TGroupOperation Operation, const QString& FieldName)
    {
        TDBSum* sum = Producer.SumCollection()->Add();
        // A new item is a sum without a field and takes no part yet. It joins in once it becomes a
        // count or gets a field name.
        sum->SetGroupOperation(Operation);
        sum->SetFieldName(FieldName);
        return sum;
    }
    // Every item's value and the state behind its average.
    std::vector<int64_t> Values() const
    {
        // Three numbers per item, in collection order. Comparing RunningSum and NonNullCount as
        // well catches a wrong divisor or sum that happens to round to the right average.
        std::vector<int64_t> values;
        for (int i = 0; i < Producer.SumCollection()->Count(); ++i) {
            TDBSum* sum = Producer.SumCollection()->Items(i);
            values.insert(values.end(),
                          {sum->AggregateValue, sum->RunningSum, int64_t(sum->NonNullCount)});
        }
        return values;
    }
    static void Edit(TDataSet* Data, int RecNo, const QString& Field, const Variant& Value)
    {
        // Record numbers start at 1. The move comes before Edit because the edit applies to the
        // current record, and the cursor stays there for the caller.
        Data->SetRecNo(RecNo);
        Data->Edit();
        Data->FieldByName(Field)->SetValue(Value);
        Data->Post();
    }

    // Declared before Producer and therefore destroyed after it: the producer can still unhook
    // from datasets that belong to Owner.
    TComponent Owner{nullptr};
    TDBSumListProducer Producer{&Owner};
};

// Runs 400 random operations and compares the values kept from the events with those of a full
// scan after each one. The sums and averages of both fields, the plain count and the count of QTY
// are followed together, so one step exercises them all.
TEST_F(SumListTest, IncrementalValuesEqualAFreshScanAfterEveryStep)
{
    TRxMemoryData* data = MakeData({{Variant(1), Variant(0.5)}, {Variant::Null(), Variant(2.25)}});
    // Defaults arrive during Insert, before the test sets anything, so the aggregates must take in
    // values that no later assignment announces. 1.1255 is exactly 11255 ten-thousandths.
    data->SetOnNewRecord([](TDataSet* DataSet) {
        DataSet->FieldByName(QStringLiteral("QTY"))->SetValue(Variant(5));
        DataSet->FieldByName(QStringLiteral("PRICE"))->SetValue(Variant(1.1255));
    });
    AddSum(goSum, QStringLiteral("QTY"));
    AddSum(goAvg, QStringLiteral("QTY"));
    AddSum(goSum, QStringLiteral("PRICE"));
    AddSum(goAvg, QStringLiteral("PRICE"));
    AddSum(goCount, QString());
    AddSum(goCount, QStringLiteral("QTY"));
    Producer.SetDataSet(data);

    // A fixed seed repeats the same sequence on each run, so the step number in a failure message
    // can be reproduced.
    std::mt19937 random(23);
    auto pick = [&](int N) { return int(random() % unsigned(N)); };
    // Prices of at most four decimals: a value with more would meet ties whose rounding depends
    // on the sum it is added to, and a scan adds in another order than the edits did.
    auto value = [&](TGroupOperation Kind) {
        // About a quarter of the values are null, which moves the non-null counts up and down.
        if (pick(4) == 0)
            return Variant::Null();
        // Kind serves here as a switch between the fields: goSum gives integers from -30 to 69 for
        // QTY, anything else gives prices from -1000 to 1000 in steps of 0.001.
        return Kind == goSum ? Variant(pick(100) - 30)
                             : Variant((pick(2000001) - 1000000) / 1000.0);
    };
    // Either field is left alone about half the time, so some inserts keep their defaults and some
    // edits are posted with nothing changed.
    auto setValues = [&] {
        if (pick(2))
            data->FieldByName(QStringLiteral("QTY"))->SetValue(value(goSum));
        if (pick(2))
            data->FieldByName(QStringLiteral("PRICE"))->SetValue(value(goAvg));
    };
    for (int step = 0; step < 400; ++step) {
        const int count = data->GetRecordCount();
        // Random position from 1 to count. An empty dataset has to skip this, as pick(0) would
        // divide by zero.
        if (count > 0)
            data->SetRecNo(1 + pick(count));
        // With no records, insert is the one operation that can work, so it is forced until there
        // is something to edit or delete.
        const int operation = count == 0 ? 1 : pick(6);
        switch (operation) {
        case 0: // edit and post, nulls included
            data->Edit();
            setValues();
            data->Post();
            break;
        case 1: // insert with the defaults, perhaps changed
            data->Insert();
            setValues();
            data->Post();
            break;
        case 2:
            data->Delete();
            break;
        case 3: // insert cancelled
            data->Insert();
            setValues();
            data->Cancel();
            break;
        case 4: // edit cancelled
            data->Edit();
            setValues();
            data->Cancel();
            break;
        case 5: // deleted in the middle of an edit
            // The record goes while it holds unposted values. Afterwards neither its old nor its
            // changed values may remain in the aggregates.
            data->Edit();
            setValues();
            data->Delete();
            break;
        }
        // Copied before Recalculate, which overwrites the same items.
        const std::vector<int64_t> incremental = Values();
        Producer.Recalculate();
        // ASSERT ends the test at the first difference, so the step it names is the one that went
        // wrong.
        ASSERT_EQ(incremental, Values()) << "step " << step << ", operation " << operation;
    }
}

// A count without a field takes each record, a count with a field just those where it is not null.
// The three records hold two quantities and one price, which gives 3, 2 and 1.
TEST_F(SumListTest, CountsAllRecordsOrThoseWithAValueAndCountsANewRecordWithADefault)
{
    TRxMemoryData* data = MakeData({{Variant(1), Variant::Null()},
                                    {Variant::Null(), Variant(2.0)},
                                    {Variant(3), Variant::Null()}});
    data->SetOnNewRecord([](TDataSet* DataSet) {
        DataSet->FieldByName(QStringLiteral("QTY"))->SetValue(Variant(7));
    });
    TDBSum* all = AddSum(goCount, QString());
    TDBSum* qty = AddSum(goCount, QStringLiteral("QTY"));
    TDBSum* price = AddSum(goCount, QStringLiteral("PRICE"));
    Producer.SetDataSet(data);
    EXPECT_EQ(all->AggregateValue, 3 * Unit);
    EXPECT_EQ(qty->AggregateValue, 2 * Unit);
    EXPECT_EQ(price->AggregateValue, 1 * Unit);

    // The new record gets QTY 7 from the handler and no PRICE, so the plain count and the QTY
    // count rise by one and the PRICE count stays.
    data->Insert();
    data->Post();
    EXPECT_EQ(all->AggregateValue, 4 * Unit);
    EXPECT_EQ(qty->AggregateValue, 3 * Unit) << "the default value counts";
    EXPECT_EQ(price->AggregateValue, 1 * Unit);
}

// Each case builds a one-column dataset, checks the scanned value, edits one record and checks the
// value again, this time as kept from the events.
TEST_F(SumListTest, EditsMoveSumsAndAveragesByTheChangedValue)
{
    struct Case {
        const char* name;
        TGroupOperation operation;
        std::initializer_list<int> values; // 0 stands for null
        int edited;                        // record number
        Variant newValue;
        int64_t before, after;
    };
    // Nulls leave an average's divisor as well as its sum: 2 and 4 average 3, and with the 2 set
    // to null it is 4 / 1 = 4. With no values at all the average is 0 rather than a division by
    // zero. In the last case 50000 / 3 rounds to 16667, and after the edit 40000 / 3 rounds to
    // 13333.
    const Case cases[] = {
        {"5 to 7 in a sum of 10", goSum, {5, 5}, 1, Variant(7), 10 * Unit, 12 * Unit},
        {"5 to null in a sum of 10", goSum, {5, 5}, 2, Variant::Null(), 10 * Unit, 5 * Unit},
        {"2 to null in an average of 2 and 4",
         goAvg,
         {2, 4},
         1,
         Variant::Null(),
         3 * Unit,
         4 * Unit},
        {"all null averages 0, then the first value", goAvg, {0, 0}, 2, Variant(9), 0, 9 * Unit},
        {"an average rounds half to even", goAvg, {1, 2, 2}, 3, Variant(1), 16667, 13333},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* data = new TRxMemoryData(&Owner);
        AddField<TIntegerField>(data, QStringLiteral("QTY"));
        data->Open();
        for (int v : c.values)
            AppendRecord(data, {v == 0 ? Variant::Null() : Variant(v)});
        // A producer per case starts with an empty collection; the fixture's would keep the items
        // of earlier cases.
        TDBSumListProducer producer(&Owner);
        TDBSum* sum = producer.SumCollection()->Add();
        sum->SetGroupOperation(c.operation);
        sum->SetFieldName(QStringLiteral("QTY"));
        producer.SetDataSet(data);
        EXPECT_EQ(sum->AggregateValue, c.before);
        Edit(data, c.edited, QStringLiteral("QTY"), c.newValue);
        EXPECT_EQ(sum->AggregateValue, c.after);
        // The dataset belongs to Owner and outlives this local producer, so it is let go before
        // the producer goes out of scope.
        producer.SetDataSet(nullptr);
    }
}

// Both cases are needed: rounding halves up would also turn 1.5 into 2, but would give 1 instead
// of 0 for 0.5.
TEST_F(SumListTest, AveragesRoundTiesToEven)
{
    struct Case {
        double second;
        int64_t average; // ten-thousandths
    };
    // 0.0001 and 0.0002 average 1.5 ten-thousandths, 0.0001 and 0 average 0.5.
    for (const Case& c : {Case{0.0002, 2}, Case{0.0, 0}}) {
        SCOPED_TRACE(c.second);
        TRxMemoryData* data =
            MakeData({{Variant(0), Variant(0.0001)}, {Variant(0), Variant(c.second)}});
        TDBSumListProducer producer(&Owner);
        TDBSum* sum = producer.SumCollection()->Add();
        sum->SetGroupOperation(goAvg);
        sum->SetFieldName(QStringLiteral("PRICE"));
        producer.SetDataSet(data);
        EXPECT_EQ(sum->AggregateValue, c.average);
        producer.SetDataSet(nullptr);
    }
}

TEST_F(SumListTest, ExternalRecalcLeavesTheValuesToTheApplication)
{
    TRxMemoryData* data = MakeData({{Variant(4), Variant(1.0)}});
    TDBSum* sum = AddSum(goSum, QStringLiteral("QTY"));
    int afterCalls = 0;
    // Set after AddSum and before SetDataSet, so the count of 1 below belongs to the scan made on
    // attaching.
    Producer.FOnAfterRecalcAll = [&](TObject*) { ++afterCalls; };
    Producer.SetDataSet(data);
    EXPECT_EQ(sum->AggregateValue, 4 * Unit);
    EXPECT_EQ(afterCalls, 1);

    // Switching over clears the scanned 4. The recalculation handler is set afterwards, so the 0
    // can't have come from it.
    Producer.SetExternalRecalc(true);
    EXPECT_EQ(sum->AggregateValue, 0);
    // With ExternalRecalc on, this handler is the source of the values: the 42 bears no relation
    // to the record's QTY of 4 and must survive Recalculate.
    Producer.FOnRecalcAll = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &Producer);
        sum->AggregateValue = 42 * Unit;
    };
    Producer.Recalculate();
    EXPECT_EQ(sum->AggregateValue, 42 * Unit);
    EXPECT_EQ(afterCalls, 1) << "no after-recalculation call with ExternalRecalc";
}

TEST_F(SumListTest, AChangedFilterRecalculatesOnlyWhileFiltered)
{
    TRxMemoryData* data = MakeData({{Variant(1), Variant(1.0)}, {Variant(2), Variant(2.0)}});
    // Accepts every record, so the handler itself hides none once filtering is on.
    data->SetOnFilterRecord([](TDataSet*, bool& Accept) { Accept = true; });
    AddSum(goSum, QStringLiteral("QTY"));
    Producer.SetDataSet(data);
    int recalcs = 0;
    // Counts ordinary recalculations too, as the event is not limited to ExternalRecalc. It is set
    // after SetDataSet to leave the first scan out.
    Producer.FOnRecalcAll = [&](TObject*) { ++recalcs; };

    data->SetFilter(QStringLiteral("QTY > 1"));
    // Moving forth and back raises scroll events, which give the producer the chance to compare
    // the filter with the one it remembers.
    data->Next();
    data->Prior();
    EXPECT_EQ(recalcs, 0) << "Filter changed while not filtered";

    data->SetFiltered(true);
    EXPECT_EQ(recalcs, 1) << "Filtered switched on";
    data->SetFilter(QStringLiteral("QTY > 0"));
    // Two scrolls but one recalculation: by the second, the new filter text must already have been
    // remembered.
    data->Next();
    data->Prior();
    EXPECT_EQ(recalcs, 2) << "Filter changed while filtered: one recalculation";
}

// Detail rows are tied to the master by OWNERID = ID. Master record 1 has the amounts 10 and 20,
// record 2 has 5, so the sum goes from 30 to 5 when the master moves, with no edit in the detail.
TEST_F(SumListTest, TheMastersScrollRecalculatesTheDetailSums)
{
    auto* master = new TVectorDataSet(&Owner);
    master->GetFieldDefs()->Add(QStringLiteral("ID"), ftInteger);
    master->AddRow({1});
    master->AddRow({2});
    auto* detail = new TVectorDataSet(&Owner);
    detail->GetFieldDefs()->Add(QStringLiteral("OWNERID"), ftInteger);
    detail->GetFieldDefs()->Add(QStringLiteral("AMOUNT"), ftInteger);
    detail->AddRow({1, 10});
    detail->AddRow({1, 20});
    detail->AddRow({2, 5});
    auto* masterSource = new TDataSource(&Owner);
    masterSource->SetDataSet(master);
    detail->SetMasterSource(masterSource);
    detail->SetMasterFields(QStringLiteral("ID"));
    detail->SetDetailFields(QStringLiteral("OWNERID"));
    master->Open();
    detail->Open();
    int masterScrolls = 0;
    // Set before the producer attaches, so the producer's hook replaces it and has to pass the
    // event on.
    master->SetAfterScroll([&](TDataSet*) { ++masterScrolls; });

    TDBSum* sum = AddSum(goSum, QStringLiteral("AMOUNT"));
    Producer.SetDataSet(detail);
    EXPECT_EQ(Producer.MasterDataSet(), master);
    EXPECT_EQ(sum->AggregateValue, 30 * Unit);
    master->Next();
    EXPECT_EQ(sum->AggregateValue, 5 * Unit);
    EXPECT_EQ(masterScrolls, 1) << "the master's own handler still runs";

    Producer.SetDataSet(nullptr);
    // After detaching, the count still rises by exactly one: the handler is neither lost nor
    // called twice.
    master->Prior();
    EXPECT_EQ(masterScrolls, 2);
}

// A handler that knows which one it is.
struct TTaggedHandler {
    int Tag;
    void operator()(TDataSet*) const {}
};

// std::function hands out its target only when asked for the exact stored type. The result is the
// tag of a TTaggedHandler, -1 for any other callable and 0 for an empty event, so tags must be
// neither 0 nor -1.
int TagOf(const std::function<void(TDataSet*)>& Event)
{
    const auto* handler = Event.target<TTaggedHandler>();
    return handler ? handler->Tag : Event ? -1 : 0;
}

// Covers the eight hooked events in three states: three had a handler before hooking, one gets a
// handler while hooked, and four are empty and must be empty again, not left with a forwarding
// wrapper.
TEST_F(SumListTest, UnhookingGivesBackTheHandlersExactly)
{
    TRxMemoryData* first = MakeData({{Variant(1), Variant(1.0)}});
    TRxMemoryData* second = MakeData({{Variant(2), Variant(2.0)}});
    first->SetAfterEdit(TTaggedHandler{1});
    first->SetAfterPost(TTaggedHandler{2});
    first->SetBeforeDelete(TTaggedHandler{3});
    TDBSum* sum = AddSum(goSum, QStringLiteral("QTY"));

    Producer.SetDataSet(first);
    EXPECT_TRUE(Producer.EventsHooked());
    EXPECT_EQ(TagOf(first->GetAfterEdit()), -1) << "the producer's handler is in place";
    // An application handler set while hooked stays after unhooking.
    first->SetAfterOpen(TTaggedHandler{4});

    Producer.SetDataSet(second);
    EXPECT_EQ(TagOf(first->GetAfterEdit()), 1);
    EXPECT_EQ(TagOf(first->GetAfterPost()), 2);
    EXPECT_EQ(TagOf(first->GetBeforeDelete()), 3);
    EXPECT_EQ(TagOf(first->GetAfterOpen()), 4);
    for (const auto& event : {first->GetAfterInsert(), first->GetAfterScroll(),
                              first->GetAfterClose(), first->GetAfterCancel()})
        EXPECT_EQ(TagOf(event), 0);
    EXPECT_EQ(sum->AggregateValue, 2 * Unit) << "the new dataset is followed";
    // Both datasets stay open, so an event hook left behind on the first would show here as a
    // changed sum.
    Edit(first, 1, QStringLiteral("QTY"), Variant(100));
    EXPECT_EQ(sum->AggregateValue, 2 * Unit) << "the old one is not";
}

// The scan starts inside SetFieldName, so its exception leaves through that setter. By then the
// controls must be enabled again, the scan flag reset and the listeners told.
TEST_F(SumListTest, AFailingScanGivesTheControlsBackAndTheCursorToTheFirstRecord)
{
    struct Case {
        const char* name;
        const char* field;
    };
    for (const Case& c :
         {Case{"unknown field", "MISSING"}, Case{"text that is no number", "NAME"}}) {
        SCOPED_TRACE(c.name);
        TRxMemoryData* data = MakeData({{Variant(1), Variant(1.0)}, {Variant(2), Variant(2.0)}});
        // The first name reads as a number: the text scan fails on the second record.
        Edit(data, 1, QStringLiteral("NAME"), Variant(QStringLiteral("5")));
        // Starts on record 2, so finding record 1 afterwards shows that the cursor was moved and
        // not merely left alone.
        data->Last();
        TDBSumListProducer producer(&Owner);
        int changes = 0;
        producer.FSumListChanged = [&](TObject*) { ++changes; };
        producer.SetDataSet(data);
        TDBSum* sum = producer.SumCollection()->Add();
        sum->SetGroupOperation(goSum);
        // Drops the notices from attaching and adding, so that the check below counts those of the
        // failing call.
        changes = 0;
        EXPECT_ANY_THROW(sum->SetFieldName(QString::fromLatin1(c.field)));
        EXPECT_FALSE(data->ControlsDisabled());
        EXPECT_FALSE(producer.ScanInProgress());
        EXPECT_EQ(data->GetRecNo(), 1);
        EXPECT_GE(changes, 1) << "the footers hear of the cleared values";
        producer.SetDataSet(nullptr);
    }
}

// The filter hides QTY 2 and leaves 1, 3 and 4, numbered 1 to 3. It also makes the dataset
// unsequenced, so positions have to come from the producer's bookmarks, which must keep up with
// deleting, appending and cancelling.
TEST_F(SumListTest, VirtualRecordsNumberTheRecordsOfAnUnsequencedDataset)
{
    TRxMemoryData* data = MakeData({{Variant(1), Variant(1.0)},
                                    {Variant(2), Variant(2.0)},
                                    {Variant(3), Variant(3.0)},
                                    {Variant(4), Variant(4.0)}});
    data->SetOnFilterRecord([](TDataSet* DataSet, bool& Accept) {
        Accept = DataSet->FieldByName(QStringLiteral("QTY"))->GetAsInteger() != 2;
    });
    data->SetFiltered(true);
    ASSERT_FALSE(data->IsSequenced());
    Producer.SetDataSet(data);
    EXPECT_FALSE(Producer.RecordNumbersAvailable());

    Producer.SetVirtualRecords(true);
    EXPECT_TRUE(Producer.RecordNumbersAvailable());
    EXPECT_EQ(Producer.GetRecordCount(), 3);
    data->Last();
    EXPECT_EQ(Producer.GetRecordNumber(), 3);
    // Number 2 is the second visible record, the one with QTY 3, and not the second stored one.
    Producer.SetRecordNumber(2);
    EXPECT_EQ(data->FieldByName(QStringLiteral("QTY"))->GetAsInteger(), 3);

    data->Delete();
    EXPECT_EQ(Producer.GetRecordCount(), 2);
    data->Append();
    // 9 passes the filter, so the posted record stays visible and gets a bookmark.
    data->FieldByName(QStringLiteral("QTY"))->SetValue(Variant(9));
    data->Post();
    EXPECT_EQ(Producer.GetRecordCount(), 3);
    EXPECT_EQ(Producer.GetRecordNumber(), 3) << "appended after every record";
    data->First();
    EXPECT_EQ(Producer.GetRecordNumber(), 1);
    // Inserts in front of the first record, then gives up: no bookmark may be left behind for the
    // record that was not posted.
    data->Insert();
    data->Cancel();
    EXPECT_EQ(Producer.GetRecordCount(), 3) << "a cancelled insert leaves the list as it was";
}

// Operation and name must both match: the same name under goAvg finds nothing, and an empty name
// finds the count without a field. No dataset is needed for the lookup.
TEST_F(SumListTest, FindSumIgnoresTheCaseOfTheFieldName)
{
    TDBSum* amount = AddSum(goSum, QStringLiteral("Amount"));
    TDBSum* count = AddSum(goCount, QString());
    EXPECT_EQ(Producer.SumCollection()->FindSum(goSum, QStringLiteral("AMOUNT")), amount);
    EXPECT_EQ(Producer.SumCollection()->FindSum(goAvg, QStringLiteral("AMOUNT")), nullptr);
    EXPECT_EQ(Producer.SumCollection()->FindSum(goCount, QString()), count);
}

} // namespace
