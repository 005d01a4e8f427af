/*
 * Sorts memory datasets by field lists and checks the row order, the current record, the record
 * numbers behind bookmarks and the index-field marks. The tests build rows in a known creation
 * order, call SortByFields and read the rows back by navigation, so that misplaced rows and ties
 * show. Two tests sort the same rows in a plain dataset and in a derived class and demand equal
 * results, and one makes a comparison throw to see that the earlier order survives.
 */
#include "memory_dataset_fixture.h"

#include "memtable/memory_record.h"

namespace {

// A dataset whose order fails part way through a sort, as a failing allocation would.
class TFailingSortData : public TRxMemoryData {
public:
    using TRxMemoryData::TRxMemoryData;
    // Comparisons still allowed: with 30, thirty calls succeed and the next one throws; the
    // default 0 throws on the first.
    int ComparisonsBeforeFailure = 0;

protected:
    int CompareRecords(const TMemoryRecord* A, const TMemoryRecord* B) override
    {
        if (--ComparisonsBeforeFailure < 0)
            throw std::bad_alloc();
        return TRxMemoryData::CompareRecords(A, B);
    }
};

// Rows of a protocol: a point number (or none) and a name; the name tells the creation order.
class SortTest : public MemoryDataTest {
protected:
    // A negative number stands for no value and is stored as Null, so {-1, "x"} gives a row whose
    // NumPoint is empty. Rows are appended in list order, which the sort falls back on for ties.
    TRxMemoryData* MakeRows(std::initializer_list<std::pair<int, const char*>> Rows)
    {
        TRxMemoryData* data = NewDataSet();
        AddField<TIntegerField>(data, QStringLiteral("NumPoint"));
        AddField<TStringField>(data, QStringLiteral("NAME"), 20);
        data->Open();
        for (auto [num, name] : Rows)
            AppendRecord(data, {num < 0 ? Variant::Null() : Variant(num), Variant(name)});
        return data;
    }
};

TEST_F(SortTest, SortOrdersByTheFieldsWithNullsFirstAndTiesInCreationOrder)
{
    struct Case {
        const char* name;
        const char* fields;
        bool caseInsensitive;
        bool descending;
        QStringList order;
    };
    // -1: no point number.
    const auto rows = {std::pair{3, "c"}, {-1, "x"}, {1, "a1"}, {2, "b"}, {1, "a2"}, {-1, "y"}};
    // Descending is the exact reverse of ascending, ties included: a1 and a2 share the number 1
    // and come out as a2, a1, and the rows without a number go last as y, x. An empty field list
    // keeps the creation order.
    const Case cases[] = {
        {"ascending", "NumPoint", false, false, {"x", "y", "a1", "a2", "b", "c"}},
        {"descending", "NumPoint", false, true, {"c", "b", "a2", "a1", "y", "x"}},
        {"two fields", "NumPoint;NAME", false, true, {"c", "b", "a2", "a1", "y", "x"}},
        {"no fields", "", false, false, {"c", "x", "a1", "b", "a2", "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRxMemoryData* data = MakeRows(rows);
        data->SortByFields(QString::fromLatin1(c.fields), c.caseInsensitive, c.descending);
        EXPECT_EQ(Column(data, QStringLiteral("NAME")), c.order);
        data->Free();
    }
}

TEST_F(SortTest, TextSortFollowsTheRussianCollationWithOrWithoutCase)
{
    struct Case {
        TFieldType type;
        bool caseInsensitive;
        QStringList order;
    };
    // Created in this order; texts equal but for case stay in it unless case counts. Ё sorts as
    // Е, Cyrillic before Latin.
    const QStringList names = {"яблоко", "Ёлка", "ель", "Арбуз", "ёлка", "apple", "Ель"};
    // Ёлка was created before ёлка and keeps that place when case is ignored; when case counts,
    // the lower-case text goes first and the two swap. ель and Ель were created in that order
    // already, so they stand alike in both.
    const Case cases[] = {
        {ftString, true, {"Арбуз", "Ёлка", "ёлка", "ель", "Ель", "яблоко", "apple"}},
        {ftWideString, true, {"Арбуз", "Ёлка", "ёлка", "ель", "Ель", "яблоко", "apple"}},
        {ftFixedChar, true, {"Арбуз", "Ёлка", "ёлка", "ель", "Ель", "яблоко", "apple"}},
        {ftString, false, {"Арбуз", "ёлка", "Ёлка", "ель", "Ель", "яблоко", "apple"}},
        {ftWideString, false, {"Арбуз", "ёлка", "Ёлка", "ель", "Ель", "яблоко", "apple"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FieldTypeName(c.type).toStdString() + (c.caseInsensitive ? " ci" : " cs"));
        TRxMemoryData* data = NewDataSet();
        TStringField* field = c.type == ftWideString
                                  ? AddField<TWideStringField>(data, QStringLiteral("NAME"), 20)
                                  : AddField<TStringField>(data, QStringLiteral("NAME"), 20);
        field->SetFixedChar(c.type == ftFixedChar);
        data->Open();
        for (const QString& name : names)
            AppendRecord(data, {Variant(name)});
        data->SortByFields(QStringLiteral("NAME"), c.caseInsensitive);
        EXPECT_EQ(Column(data, QStringLiteral("NAME")), c.order);
        data->Free();
    }
}

TEST_F(SortTest, FieldsThatDoNotCompareLeaveTheCreationOrder)
{
    TRxMemoryData* data = NewDataSet();
    TField* bcd = AddField<TBCDField>(data, QStringLiteral("AMOUNT"));
    TField* any = AddField<TVariantField>(data, QStringLiteral("ANY"));
    TField* name = AddField<TStringField>(data, QStringLiteral("NAME"), 5);
    data->Open();
    for (int i : {3, 1, 2}) {
        data->Append();
        bcd->SetAsFloat(i);
        any->SetValue(Variant(i));
        name->SetAsString(QString::number(i));
        data->Post();
    }
    // Were either field compared, the names would come out as 1, 2, 3; since its values do not
    // count, the rows stay in creation order 3, 1, 2.
    for (const char* fields : {"AMOUNT", "ANY"}) {
        data->SortByFields(QString::fromLatin1(fields));
        EXPECT_EQ(Column(data, QStringLiteral("NAME")), QStringList({"3", "1", "2"})) << fields;
    }
}

TEST_F(SortTest, TheCurrentRecordStaysCurrent)
{
    TRxMemoryData* data = MakeRows({{3, "c"}, {1, "a"}, {2, "b"}});
    data->First();
    // c goes from record 1 to record 3, and the cursor goes with it instead of staying on the
    // first row.
    data->SortByFields(QStringLiteral("NumPoint"));
    EXPECT_EQ(Current(data), "c");
    EXPECT_EQ(data->GetRecNo(), 3);
    // A bookmark's record number follows the sort, not the creation order.
    const TBookmark c = data->GetBookmark();
    data->First();
    EXPECT_EQ(data->BookmarkRecNo(data->GetBookmark()), 1);
    EXPECT_EQ(data->BookmarkRecNo(c), 3);
    // An empty bookmark names no record, which is reported as -1, not 0.
    EXPECT_EQ(data->BookmarkRecNo(TBookmark()), -1);
    data->Last();
    data->Edit();
    // 0 is below a's 1 and b's 2, so c must move from last to first once the edit is in; a sort
    // that ran on the stored 3 would leave it last.
    data->FieldByName("NumPoint")->SetAsInteger(0);
    data->SortByFields(QStringLiteral("NumPoint"));
    EXPECT_EQ(data->GetState(), dsBrowse) << "the pending edit was posted first";
    EXPECT_EQ(Current(data), "c");
    EXPECT_EQ(data->GetRecNo(), 1);
}

TEST_F(SortTest, SortFieldsAreIndexFieldsUntilTheDatasetCloses)
{
    TRxMemoryData* data = MakeRows({{2, "b"}, {1, "a"}});
    TField* num = data->FieldByName("NumPoint");
    TField* name = data->FieldByName("NAME");
    EXPECT_FALSE(num->IsIndexField());
    data->SortByFields(QStringLiteral("NumPoint"));
    EXPECT_TRUE(num->IsIndexField());
    EXPECT_FALSE(name->IsIndexField());
    data->Close();
    data->Open();
    EXPECT_FALSE(num->IsIndexField());
}

TEST_F(SortTest, ABadFieldNameChangesNeitherTheOrderNorTheIndexFields)
{
    TRxMemoryData* data = NewDataSet();
    AddField<TIntegerField>(data, QStringLiteral("NumPoint"));
    AddField<TStringField>(data, QStringLiteral("NAME"), 20);
    AddField<TIntegerField>(data, QStringLiteral("CALC"))->SetFieldKind(fkCalculated);
    AddField<TMemoField>(data, QStringLiteral("MEMO"));
    data->Open();
    AppendRecord(data, {Variant(2), Variant("b")});
    AppendRecord(data, {Variant(1), Variant("a")});
    // A good sort first: it gives the order a, b, unlike the creation order b, a, and marks NAME,
    // so a failed sort that dropped either would show.
    data->SortByFields(QStringLiteral("NAME"));
    TField* name = data->FieldByName("NAME");
    struct Case {
        const char* fields;
        QString error;
    };
    // NumPoint is valid and comes first in each list, so the error arises on the second name; by
    // then nothing may have been changed, or NumPoint would already be marked as an index field.
    const Case cases[] = {
        {"NumPoint;MISSING", "Field 'MISSING' not found"},
        {"NumPoint;CALC", "Type mismatch for field 'CALC', expecting: Data actual: Calculated"},
        {"NumPoint;MEMO", "Type mismatch for field 'MEMO', expecting: Stored actual: Memo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        EXPECT_EQ(DatabaseErrorOf([&] { data->SortByFields(QString::fromLatin1(c.fields)); }),
                  c.error);
        EXPECT_EQ(Column(data, QStringLiteral("NAME")), QStringList({"a", "b"}));
        EXPECT_TRUE(name->IsIndexField());
        EXPECT_FALSE(data->FieldByName("NumPoint")->IsIndexField());
    }
}

TEST_F(SortTest, SortingAnEmptyOrClosedDatasetDoesNothing)
{
    TRxMemoryData* data = MakeRows({});
    data->SortByFields(QStringLiteral("NumPoint"));
    EXPECT_TRUE(data->IsEmpty());
    data->Close();
    data->SortByFields(QStringLiteral("NumPoint"));
    EXPECT_FALSE(data->GetActive());
    // Names are checked even on a closed dataset, so a wrong one is reported though there is
    // nothing to sort.
    EXPECT_EQ(DatabaseErrorOf([&] { data->SortByFields(QStringLiteral("NOPE")); }),
              "Field 'NOPE' not found");
}

// The dataset's own sort orders by the first field's number kept beside each record; a
// descendant's sort asks CompareRecords every time. Both give one and the same order.
TEST_F(SortTest, NumericFirstFieldsOrderAsCompareRecordsDoes)
{
    class TDescendant : public TRxMemoryData {
    public:
        using TRxMemoryData::TRxMemoryData;
    };
    // Fills 300 rows, sorts them by K and N and returns a text per row with its number, both keys
    // and its identifier. The identifier gives away the order of rows whose keys are equal, which
    // the keys alone would hide.
    auto sortedNames = [this](TRxMemoryData* data, auto makeField, int seed, bool descending) {
        TField* key = makeField(data);
        AddField<TIntegerField>(data, QStringLiteral("N"));
        data->Open();
        for (int i = 0; i < 300; ++i) {
            // Scatters the keys repeatably: with seed 17, row 0 gets r = 17 and key 17 % 23 - 11 =
            // 6, row 1 gets r = 6 and key -5. Keys thus run from -11 to 11 with many repeats;
            // float keys are a third of that, to bring in fractions.
            const int r = (i * 7919 + seed) % 61;
            data->Append();
            if (r % 9 != 0) // every ninth row has no key
                key->SetValue(
                    Variant(double(r % 23 - 11) / (key->GetDataType() == ftFloat ? 3 : 1)));
            // K has at most 23 values besides none, and N has five. That makes at most 120 pairs
            // for 300 rows, so some rows tie on both fields.
            data->FieldByName("N")->SetAsInteger(i % 5);
            data->Post();
        }
        data->SortByFields(QStringLiteral("K;N"), false, descending);
        QStringList order;
        for (data->First(); !data->GetEof(); data->Next())
            order << QString::number(data->GetRecNo()) + ":" + key->GetAsString() + ":" +
                         data->FieldByName("N")->GetAsString() + ":" +
                         QString::number(data->RecordAt(data->GetRecNo() - 1)->GetId());
        return order;
    };
    const std::pair<const char*, std::function<TField*(TRxMemoryData*)>> types[] = {
        {"integer", [this](TRxMemoryData* d) { return AddField<TIntegerField>(d, "K"); }},
        {"float", [this](TRxMemoryData* d) { return AddField<TFloatField>(d, "K"); }},
        {"date-time", [this](TRxMemoryData* d) { return AddField<TDateTimeField>(d, "K"); }},
        {"large integer", [this](TRxMemoryData* d) { return AddField<TLargeintField>(d, "K"); }},
    };
    for (const auto& [name, makeField] : types) {
        for (bool descending : {false, true}) {
            SCOPED_TRACE(std::string(name) + (descending ? " descending" : " ascending"));
            const QStringList own = sortedNames(NewDataSet(), makeField, 17, descending);
            // The same seed builds the same rows, so a difference can come from the sort path
            // alone.
            const QStringList descendant =
                sortedNames(new TDescendant(&Owner), makeField, 17, descending);
            EXPECT_EQ(own, descendant);
        }
    }
    // Booleans: false before true, nulls first.
    TRxMemoryData* flags = NewDataSet();
    TField* flag = AddField<TBooleanField>(flags, QStringLiteral("K"));
    TField* name = AddField<TStringField>(flags, QStringLiteral("NAME"), 5);
    flags->Open();
    // t1 and t2 tie on true and keep their creation order even though f was created between them.
    for (auto [value, text] : {std::pair{Variant(true), "t1"},
                               {Variant::Null(), "n"},
                               {Variant(false), "f"},
                               {Variant(true), "t2"}}) {
        flags->Append();
        flag->SetValue(value);
        name->SetAsString(QString::fromLatin1(text));
        flags->Post();
    }
    flags->SortByFields(QStringLiteral("K"));
    EXPECT_EQ(Column(flags, QStringLiteral("NAME")), QStringList({"n", "f", "t1", "t2"}));
}

TEST_F(SortTest, LeadingNumericFieldsWithGapsOrderAsCompareRecordsDoes)
{
    class TDescendantOrder : public TRxMemoryData {
    public:
        using TRxMemoryData::TRxMemoryData;
    };
    // Both numeric fields lack a value now and then, and a text decides among equal numbers only
    // when it is named.
    auto sortedRows = [this](TRxMemoryData* data, const char* fields, bool descending) {
        TField* first = AddField<TFloatField>(data, QStringLiteral("A"));
        TField* second = AddField<TIntegerField>(data, QStringLiteral("B"));
        TField* text = AddField<TStringField>(data, QStringLiteral("T"), 5);
        data->Open();
        for (int i = 0; i < 240; ++i) {
            data->Append();
            // The gaps have periods 7 and 5, so over 240 rows there are rows lacking A, B, both or
            // neither. i = 2 gives A = 1, B = 1 and T = "4"; i = 3 has no A.
            if (i % 7 != 3)
                first->SetAsFloat(double(i * 31 % 5) / 2);
            if (i % 5 != 1)
                second->SetAsInteger(i * 17 % 4 - 1);
            text->SetAsString(QString::number(i * 13 % 11));
            data->Post();
        }
        data->SortByFields(QString::fromLatin1(fields), false, descending);
        QStringList rows;
        for (data->First(); !data->GetEof(); data->Next())
            rows << first->GetAsString() + ":" + second->GetAsString() + ":" + text->GetAsString() +
                        ":" + QString::number(data->RecordAt(data->GetRecNo() - 1)->GetId());
        return rows;
    };
    // The lists put the two numbers in both orders, then end with a text or place it between them,
    // so that a number after a text is compared too.
    for (const char* fields : {"A;B", "B;A", "A;B;T", "A;T;B"}) {
        for (bool descending : {false, true}) {
            SCOPED_TRACE(std::string(fields) + (descending ? " descending" : " ascending"));
            EXPECT_EQ(sortedRows(NewDataSet(), fields, descending),
                      sortedRows(new TDescendantOrder(&Owner), fields, descending));
        }
    }
}

TEST_F(SortTest, AFailingSortKeepsTheDatasetOpenWithItsRecordsAsTheyWere)
{
    auto* data = new TFailingSortData(&Owner);
    AddField<TIntegerField>(data, QStringLiteral("NumPoint"));
    AddField<TStringField>(data, QStringLiteral("NAME"), 20);
    data->Open();
    // 37 and 50 share no factor, so the fifty numbers are all different and out of order: 0, 37,
    // 24 and so on.
    for (int i = 0; i < 50; ++i)
        AppendRecord(data, {Variant((i * 37) % 50), Variant(QString::number(i))});
    const QStringList before = Column(data, QStringLiteral("NAME"));
    data->SetRecNo(20);
    // Ordering 50 records takes at least 49 comparisons, so a limit of 30 is sure to stop the sort
    // midway.
    data->ComparisonsBeforeFailure = 30;
    EXPECT_THROW(data->SortByFields(QStringLiteral("NumPoint")), std::bad_alloc);
    EXPECT_TRUE(data->GetActive());
    EXPECT_EQ(data->GetRecordCount(), 50);
    EXPECT_EQ(Current(data), QStringLiteral("19")) << "the current record stays current";
    EXPECT_EQ(Column(data, QStringLiteral("NAME")), before);
    EXPECT_FALSE(data->FieldByName("NumPoint")->IsIndexField());
}

} // namespace
