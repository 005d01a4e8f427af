/*
 * Checks Locate on in-memory datasets: which records match for each option and field type, where
 * the cursor and a link's window end up, and which scroll events are raised. LocateRecord, which
 * walks the cursor, is the reference that the search over stored values must agree with. In the
 * datasets from MakeNames, NUM is the record's position counted from 1, so tests use it to tell
 * records with equal names apart.
 */
#include "memory_dataset_fixture.h"

#include "memtable/locate_record.h"
#include "platform/db/data_link.h"

namespace {

using LocateTest = MemoryDataTest;

// Counts the data-set changes its data source passes on.
class TChangeCounter : public TDataLink {
public:
    int Changes = 0;

protected:
    void DataSetChanged() override { ++Changes; }
};

TEST_F(LocateTest, OptionsApplyToEveryStringType)
{
    struct Option {
        const char* key;
        TLocateOptions options;
        bool found;
    };
    // The value sought is "Абв". "аб" needs both options, because a partial match alone still
    // respects case, and "Абвг" fails because a key longer than the value cannot be its beginning.
    const Option options[] = {
        {"Абв", {}, true},
        {"абв", {}, false},
        {"абв", {loCaseInsensitive}, true},
        {"Аб", {}, false},
        {"Аб", {loPartialKey}, true},
        {"аб", {loPartialKey}, false},
        {"аб", {loPartialKey, loCaseInsensitive}, true},
        {"Абвг", {loPartialKey}, false},
    };
    for (TFieldType type : {ftString, ftFixedChar, ftWideString, ftGuid}) {
        TRxMemoryData* data = NewDataSet();
        TStringField* key = type == ftWideString ? AddField<TWideStringField>(data, "KEY", 10)
                            : type == ftGuid     ? AddField<TGuidField>(data, "KEY")
                                                 : AddField<TStringField>(data, "KEY", 10);
        // ftString and ftFixedChar share one field class here; this flag is what tells them apart,
        // and it is set before the dataset opens.
        key->SetFixedChar(type == ftFixedChar);
        data->Open();
        AppendRecord(data, {Variant("Где")});
        AppendRecord(data, {Variant("Абв")});
        for (const Option& o : options) {
            SCOPED_TRACE(FieldTypeName(key->GetDataType()).toStdString() + " " + o.key);
            // Each search starts on "Где", so a miss shows as the cursor still standing there and
            // a hit as a move to the second record.
            data->First();
            EXPECT_EQ(data->Locate("KEY", Variant(o.key), o.options), o.found);
            EXPECT_EQ(key->GetAsString(), o.found ? "Абв" : "Где");
        }
        data->Free();
    }
}

TEST_F(LocateTest, OtherTypesAndSeveralKeysCompareByValue)
{
    TRxMemoryData* data = MakeNames({"A", "B", "B"});
    // The string options have no effect on a numeric key: 2 is still found by value.
    EXPECT_TRUE(data->Locate("NUM", Variant(2), {loPartialKey, loCaseInsensitive}));
    EXPECT_EQ(data->GetRecNo(), 2);
    EXPECT_TRUE(data->Locate("NAME;NUM", VarArrayOf({Variant("B"), Variant(3)}), {}));
    EXPECT_EQ(data->GetRecNo(), 3);
    // "A" is in record 1 and 3 is in record 3, but both keys must match in the same record.
    EXPECT_FALSE(data->Locate("NAME;NUM", VarArrayOf({Variant("A"), Variant(3)}), {}));
    EXPECT_EQ(data->GetRecNo(), 3);
}

TEST_F(LocateTest, LocateScrollsEvenWhenTheCurrentRecordMatches)
{
    TRxMemoryData* data = MakeNames({"A", "B"});
    auto* source = new TDataSource(&Owner);
    source->SetDataSet(data);
    TChangeCounter link;
    link.SetDataSource(source);
    int before = 0;
    int after = 0;
    data->SetBeforeScroll([&](TDataSet*) { ++before; });
    data->SetAfterScroll([&](TDataSet*) { ++after; });
    data->First();
    // The setup and First raise events of their own, so the counters restart just before the call
    // under test.
    before = after = link.Changes = 0;

    EXPECT_TRUE(data->Locate("NAME", Variant("A"), {}));
    EXPECT_EQ(data->GetRecNo(), 1);
    EXPECT_GE(before, 1);
    EXPECT_EQ(after, 1);
    // The current record already matches, so the search ends without moving the cursor; the one
    // change comes from Locate itself.
    EXPECT_EQ(link.Changes, 1);

    before = after = link.Changes = 0;
    EXPECT_FALSE(data->Locate("NAME", Variant("Z"), {}));
    EXPECT_EQ(Current(data), "A");
    // Locate raises BeforeScroll before it searches, so a miss leaves one without its partner.
    // Comparing the difference, not fixed counts, allows for paired scrolls during a search.
    EXPECT_EQ(after, before - 1) << "no AfterScroll for the Locate that found nothing";
}

TEST_F(LocateTest, FailingLocateLeavesTheCursorWhereItWas)
{
    TRxMemoryData* data = MakeNames({"A", "B", "C"});
    data->SetRecNo(2);
    EXPECT_FALSE(data->Locate("NAME", Variant("Z"), {}));
    EXPECT_EQ(Current(data), "B");
    EXPECT_EQ(DatabaseErrorOf([&] { data->Locate("NOPE", Variant("A"), {}); }),
              "Field 'NOPE' not found");
    EXPECT_EQ(Current(data), "B");
    // The text cannot be converted for comparison with a number, so here the search ends in an
    // exception and not in a plain false.
    EXPECT_THROW(data->Locate("NUM", Variant("not a number"), {}), EVariantError);
    EXPECT_EQ(Current(data), "B");
    // A DisableControls without its EnableControls would leave attached controls frozen after a
    // failed search.
    EXPECT_FALSE(data->ControlsDisabled());
}

TEST_F(LocateTest, LocateSkipsRecordsTheFilterRejectsAndEndsAPendingEdit)
{
    TRxMemoryData* data = MakeNames({"A", "B", "A"});
    data->SetOnFilterRecord([](TDataSet* DataSet, bool& Accept) {
        // Hides the first "A", so the search below has to pass over it and stop at NUM 3. An
        // active filter also sends Locate to the walk with the cursor.
        Accept = DataSet->FieldByName("NUM")->GetAsInteger() != 1;
    });
    data->SetFiltered(true);
    data->Edit();
    data->FieldByName("NAME")->SetAsString(QStringLiteral("B2"));
    EXPECT_TRUE(data->Locate("NAME", Variant("A"), {}));
    EXPECT_EQ(data->FieldByName("NUM")->GetAsInteger(), 3);
    EXPECT_EQ(data->GetState(), dsBrowse);
    // Finding "B2" proves that Locate posted the pending edit and did not drop it.
    EXPECT_TRUE(data->Locate("NAME", Variant("B2"), {}));
}

// The window a link shows: the NUM of each row, and the row of the current record.
struct TLocateWindow {
    QStringList Rows;
    int Active = 0;
    bool Bof = false;
    // Compares the active row as well as the contents, so the same record shown on a different row
    // counts as a difference.
    bool operator==(const TLocateWindow&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TLocateWindow& Window)
{
    // GoogleTest prints both windows through this operator when a comparison fails.
    return Out << Window.Rows.join(',').toStdString() << " at row " << Window.Active
               << (Window.Bof ? " (beginning)" : "");
}

TLocateWindow WindowOf(TDataLink& Link, TDataSet* DataSet)
{
    TLocateWindow window;
    window.Active = Link.GetActiveRecord();
    window.Bof = DataSet->GetBof();
    for (int row = 0; row < Link.GetRecordCount(); ++row) {
        // Fields read the row that is active in the link, so each row is made active in turn; the
        // real one was saved above.
        Link.SetActiveRecord(row);
        window.Rows.append(DataSet->FieldByName("NUM")->GetAsString());
    }
    // Puts the active row back, because the caller goes on using the same link and cursor.
    Link.SetActiveRecord(window.Active);
    return window;
}

TEST_F(LocateTest, FoundRecordStandsInTheWindowWhereTheWalkFromTheFirstLeavesIt)
{
    TRxMemoryData* data = MakeNames({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"});
    auto* source = new TDataSource(&Owner);
    source->SetDataSet(data);
    TChangeCounter link;
    link.SetDataSource(source);
    for (int buffers : {1, 2, 5}) {
        link.SetBufferCount(buffers);
        // The keys lie on both sides of the window's edge. With five buffers, E (index 4) is
        // reached by four steps from the first record, while F (index 5) first needs SetRecNo(5 -
        // 4 + 1 = 2) and then four steps, which leaves it on the bottom row.
        for (const char* key : {"A", "B", "D", "E", "F", "G", "K"}) {
            SCOPED_TRACE(std::to_string(buffers) + " buffers, key " + key);
            data->Last();
            ASSERT_TRUE(LocateRecord(data, "NAME", Variant(key), {}));
            const TLocateWindow walked = WindowOf(link, data);
            // Both searches start from the last record, "L". It is not among the keys, so Locate
            // cannot stop early at the current record and has to rebuild the window.
            data->Last();
            ASSERT_TRUE(data->Locate("NAME", Variant(key), {}));
            EXPECT_EQ(WindowOf(link, data), walked);
            EXPECT_EQ(Current(data), key);
            EXPECT_FALSE(data->ControlsDisabled());
        }
    }
}

TEST_F(LocateTest, CalculatedKeysAreFoundToo)
{
    TRxMemoryData* data = NewDataSet();
    TField* num = AddField<TIntegerField>(data, QStringLiteral("NUM"));
    TField* twice = AddField<TIntegerField>(data, QStringLiteral("TWICE"));
    // A calculated field has no stored value to compare, so any key list with TWICE in it takes
    // the walk with the cursor, where OnCalcFields supplies the value.
    twice->SetFieldKind(fkCalculated);
    data->SetOnCalcFields(
        [num, twice](TDataSet*) { twice->SetAsInteger(2 * num->GetAsInteger()); });
    data->Open();
    for (int i = 1; i <= 5; ++i)
        AppendRecord(data, {Variant(i)});
    data->First();
    // The records hold TWICE values 2, 4, 6, 8 and 10, so 8 belongs to NUM 4.
    EXPECT_TRUE(data->Locate("TWICE", Variant(8), {}));
    EXPECT_EQ(num->GetAsInteger(), 4);
    EXPECT_TRUE(data->Locate("NUM;TWICE", VarArrayOf({Variant(2), Variant(4)}), {}));
    EXPECT_EQ(num->GetAsInteger(), 2);
    // NUM 3 has TWICE 6, so no record fits both keys and the cursor stays on NUM 2.
    EXPECT_FALSE(data->Locate("NUM;TWICE", VarArrayOf({Variant(3), Variant(4)}), {}));
    EXPECT_EQ(num->GetAsInteger(), 2);
}

} // namespace
