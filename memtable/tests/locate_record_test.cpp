#include "memory_dataset_fixture.h"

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
        key->SetFixedChar(type == ftFixedChar);
        data->Open();
        AppendRecord(data, {Variant("Где")});
        AppendRecord(data, {Variant("Абв")});
        for (const Option& o : options) {
            SCOPED_TRACE(FieldTypeName(key->GetDataType()).toStdString() + " " + o.key);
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
    EXPECT_TRUE(data->Locate("NUM", Variant(2), {loPartialKey, loCaseInsensitive}));
    EXPECT_EQ(data->GetRecNo(), 2);
    EXPECT_TRUE(data->Locate("NAME;NUM", VarArrayOf({Variant("B"), Variant(3)}), {}));
    EXPECT_EQ(data->GetRecNo(), 3);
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
    before = after = link.Changes = 0;

    EXPECT_TRUE(data->Locate("NAME", Variant("A"), {}));
    EXPECT_EQ(data->GetRecNo(), 1);
    EXPECT_GE(before, 1);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(link.Changes, 1);

    before = after = link.Changes = 0;
    EXPECT_FALSE(data->Locate("NAME", Variant("Z"), {}));
    EXPECT_EQ(Current(data), "A");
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
    EXPECT_THROW(data->Locate("NUM", Variant("not a number"), {}), EVariantError);
    EXPECT_EQ(Current(data), "B");
    EXPECT_FALSE(data->ControlsDisabled());
}

TEST_F(LocateTest, LocateSkipsRecordsTheFilterRejectsAndEndsAPendingEdit)
{
    TRxMemoryData* data = MakeNames({"A", "B", "A"});
    data->SetOnFilterRecord([](TDataSet* DataSet, bool& Accept) {
        Accept = DataSet->FieldByName("NUM")->GetAsInteger() != 1;
    });
    data->SetFiltered(true);
    data->Edit();
    data->FieldByName("NAME")->SetAsString(QStringLiteral("B2"));
    EXPECT_TRUE(data->Locate("NAME", Variant("A"), {}));
    EXPECT_EQ(data->FieldByName("NUM")->GetAsInteger(), 3);
    EXPECT_EQ(data->GetState(), dsBrowse);
    EXPECT_TRUE(data->Locate("NAME", Variant("B2"), {}));
}

} // namespace
