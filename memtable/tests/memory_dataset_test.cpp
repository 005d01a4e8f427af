/*
 * Exercises a memory dataset from opening to destruction: inserting and appending, identifiers and
 * bookmarks, filters, stored values, calculated, lookup and detail data, and reordering of the
 * record list. The tests fill a small dataset, change it through its public calls and read it back
 * by navigation or by bookmark. Many rest on one fact: a record keeps the identifier it got when
 * created, while its place in the list changes with sorts, inserts and deletes. Identifiers start
 * again when the list empties, which is why holders of old bookmarks need the fetch generation.
 */
#include "memory_dataset_fixture.h"

#include "memtable/memory_record.h"
#include "platform/db/data_link.h"
#include "platform/rtl/type_registry.h"

#include <cstring>

namespace {

// A bookmark is the record's identifier as four raw bytes; memcpy reads it without requiring the
// byte array to be aligned for int32_t.
int32_t IdOf(const TBookmark& Bookmark)
{
    int32_t id = 0;
    EXPECT_EQ(Bookmark.size(), 4);
    std::memcpy(&id, Bookmark.constData(), sizeof(id));
    return id;
}

TEST_F(MemoryDataTest, NewOpenDatasetIsEmpty)
{
    TRxMemoryData* data = MakeNames({});
    EXPECT_EQ(data->GetRecNo(), 0);
    EXPECT_EQ(data->GetRecordCount(), 0);
    EXPECT_TRUE(data->IsEmpty());
    data->First();
    // With no rows the cursor is at the beginning and at the end at once, so a loop that runs
    // until GetEof() does nothing.
    EXPECT_TRUE(data->GetBof());
    EXPECT_TRUE(data->GetEof());
    EXPECT_TRUE(data->FieldByName("NAME")->IsNull());
}

TEST_F(MemoryDataTest, InsertPutsTheRecordAtTheCursorAndAppendAtTheEnd)
{
    struct Case {
        const char* name;
        int recNo; // 0: start from an empty dataset
        bool append;
        QStringList names;
        int recNoAfter;
    };
    // Insert takes the place of the current record and pushes it down: at 3, X gets number 3 and C
    // moves to 4. Append ignores the position, so starting at 2, X still becomes number 5.
    const Case cases[] = {
        {"insert at 3", 3, false, {"A", "B", "X", "C", "D"}, 3},
        {"insert at 1", 1, false, {"X", "A", "B", "C", "D"}, 1},
        {"insert at 4", 4, false, {"A", "B", "C", "X", "D"}, 4},
        {"append", 2, true, {"A", "B", "C", "D", "X"}, 5},
        {"insert into empty", 0, false, {"X"}, 1},
        {"append to empty", 0, true, {"X"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRxMemoryData* data = c.recNo == 0 ? MakeNames({}) : MakeNames({"A", "B", "C", "D"});
        data->SetRecNo(c.recNo);
        c.append ? data->Append() : data->Insert();
        data->FieldByName("NAME")->SetAsString(QStringLiteral("X"));
        data->Post();
        // Column returns to the bookmark it took, so the two checks after it still see the new
        // record.
        EXPECT_EQ(Column(data, QStringLiteral("NAME")), c.names);
        EXPECT_EQ(Current(data), "X");
        EXPECT_EQ(data->GetRecNo(), c.recNoAfter);
        data->Free();
    }
}

TEST_F(MemoryDataTest, AutoIncrementGoesOnAfterClearRecordsAndRestartsAfterReopen)
{
    TRxMemoryData* data = NewDataSet();
    TField* id = AddField<TAutoIncField>(data, QStringLiteral("ID"));
    AddField<TStringField>(data, QStringLiteral("NAME"), 10);
    data->Open();
    enum Step { Add, Clear, Reopen, AppendValues, InsertValues };
    struct Case {
        Step step;
        int expected; // the value the record added by this step gets
    };
    // Each step adds one record, Clear and Reopen included. The first two records take 1 and 2;
    // after ClearRecords the next is 3, while reopening starts again at 1.
    const Case steps[] = {{Add, 1},    {Add, 2},          {Clear, 3},        {Add, 4},
                          {Reopen, 1}, {AppendValues, 2}, {InsertValues, 3}, {Add, 4}};
    for (const Case& c : steps) {
        SCOPED_TRACE(c.expected);
        if (c.step == Clear)
            data->ClearRecords();
        if (c.step == Reopen) {
            data->Close();
            data->Open();
        }
        // The identifier is left unassigned: the dataset numbers it.
        if (c.step == AppendValues) {
            data->AppendRecord({Variant(), Variant("appended")});
        } else if (c.step == InsertValues) {
            data->InsertRecord({Variant(), Variant("inserted")});
        } else {
            data->Insert();
            // The number is not there yet after Insert; it is assigned by the time Post returns.
            EXPECT_TRUE(id->IsNull());
            data->Post();
        }
        EXPECT_EQ(id->GetAsInteger(), c.expected);
    }
}

TEST_F(MemoryDataTest, RecordIdentifiersRestartWhenTheListEmpties)
{
    // INT32_MIN itself means no record, so the first identifier is one above it.
    const int32_t first = INT32_MIN + 1;
    TRxMemoryData* data = MakeNames({"A", "B"});
    data->First();
    EXPECT_EQ(IdOf(data->GetBookmark()), first);
    data->Last();
    EXPECT_EQ(IdOf(data->GetBookmark()), first + 1);

    // The cursor is on B, and deleting it leaves A current, so two calls empty the list and the
    // numbering starts over.
    data->Delete();
    data->Delete();
    AppendRecord(data, {Variant("C")});
    EXPECT_EQ(IdOf(data->GetBookmark()), first) << "after deleting every record";

    AppendRecord(data, {Variant("D")});
    data->ClearRecords();
    EXPECT_TRUE(data->IsEmpty());
    AppendRecord(data, {Variant("E")});
    EXPECT_EQ(IdOf(data->GetBookmark()), first) << "after ClearRecords";
}

// Identifiers starting again make an old bookmark name a new record: a bookmark holder sees that
// in the fetch generation, which changes then and only then.
TEST_F(MemoryDataTest, FetchGenerationChangesWhenRecordIdentifiersRestart)
{
    struct Case {
        const char* Name;
        void (*Step)(TRxMemoryData* Data);
        bool NewGeneration;
    };
    // Sorting, filtering, editing and deleting one of several records leave the identifiers in use
    // as they are, so old bookmarks keep their meaning. Emptying the list by deletes, by
    // ClearRecords or by closing restarts the identifiers.
    const Case cases[] = {
        {"append", [](TRxMemoryData* Data) { AppendRecord(Data, {Variant("X")}); }, false},
        {"delete one of several", [](TRxMemoryData* Data) { Data->Delete(); }, false},
        {"sort",
         [](TRxMemoryData* Data) { Data->SortByFields(QStringLiteral("NAME"), false, true); },
         false},
        {"filter",
         [](TRxMemoryData* Data) {
             Data->SetOnFilterRecord([](TDataSet*, bool& Accept) { Accept = true; });
             Data->SetFiltered(true);
         },
         false},
        {"edit",
         [](TRxMemoryData* Data) {
             Data->Edit();
             Data->FieldByName("NAME")->SetAsString(QStringLiteral("Z"));
             Data->Post();
         },
         false},
        {"delete the last record",
         [](TRxMemoryData* Data) {
             while (!Data->IsEmpty())
                 Data->Delete();
         },
         true},
        {"ClearRecords", [](TRxMemoryData* Data) { Data->ClearRecords(); }, true},
        {"reopen",
         [](TRxMemoryData* Data) {
             Data->Close();
             Data->Open();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRxMemoryData* data = MakeNames({"A", "B"});
        const uint32_t generation = data->GetFetchGeneration();
        c.Step(data);
        EXPECT_EQ(data->GetFetchGeneration() != generation, c.NewGeneration);
        data->Free();
    }
}

TEST_F(MemoryDataTest, BookmarkOfADeletedRecordIsValidButLeadsNowhere)
{
    TRxMemoryData* data = MakeNames({"A", "B", "C"});
    data->SetRecNo(2);
    TBookmark deleted = data->GetBookmark();
    data->Delete();
    EXPECT_EQ(Current(data), "C");
    EXPECT_TRUE(data->BookmarkValid(deleted));
    data->First();
    // The identifier was once given out, so the bookmark counts as valid, but no record carries it
    // and the cursor stays on A.
    data->GotoBookmark(deleted);
    EXPECT_EQ(Current(data), "A");

    struct Case {
        const char* name;
        TBookmark bookmark;
        bool valid;
    };
    const int32_t none = INT32_MIN;
    // A, B and C took INT32_MIN + 1 to INT32_MIN + 3, so this is the next identifier and no record
    // has had it.
    const int32_t future = INT32_MIN + 4;
    const Case cases[] = {
        {"empty", TBookmark(), false},
        {"no record", TBookmark(reinterpret_cast<const char*>(&none), 4), false},
        {"not created yet", TBookmark(reinterpret_cast<const char*>(&future), 4), false},
        {"wrong size", TBookmark("abc"), false},
        {"deleted", deleted, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(data->BookmarkValid(c.bookmark), c.valid) << c.name;
    data->Close();
    EXPECT_FALSE(data->BookmarkValid(deleted)) << "closed";
}

TEST_F(MemoryDataTest, BookmarksCompareByCreationNotByPosition)
{
    TRxMemoryData* data = MakeNames({"A", "B"});
    data->First();
    TBookmark a = data->GetBookmark();
    data->Next();
    TBookmark b = data->GetBookmark();
    // A is older, has the smaller identifier and so stays below B, although the descending sort
    // shows it second. An empty bookmark ranks below A's and equals another empty one.
    data->SortByFields(QStringLiteral("NAME"), false, true);
    EXPECT_EQ(Column(data, QStringLiteral("NAME")), QStringList({"B", "A"}));
    EXPECT_EQ(data->CompareBookmarks(a, b), -1);
    EXPECT_EQ(data->CompareBookmarks(b, a), 1);
    EXPECT_EQ(data->CompareBookmarks(a, a), 0);
    EXPECT_EQ(data->CompareBookmarks(a, TBookmark()), 1);
    EXPECT_EQ(data->CompareBookmarks(TBookmark(), a), -1);
    EXPECT_EQ(data->CompareBookmarks(TBookmark(), TBookmark()), 0);
}

TEST_F(MemoryDataTest, FilterThatRejectsEverythingLeavesTheDatasetEmptyButCounted)
{
    TRxMemoryData* data = MakeNames({"A", "B", "C"});
    data->SetOnFilterRecord([](TDataSet*, bool& Accept) { Accept = false; });
    data->SetFiltered(true);
    EXPECT_TRUE(data->IsEmpty());
    EXPECT_TRUE(data->GetBof());
    EXPECT_TRUE(data->GetEof());
    // The count is of stored records, not of visible ones, so an empty view can go with a count of
    // 3; IsEmpty() is what tells whether a row is shown.
    EXPECT_EQ(data->GetRecordCount(), 3);
    EXPECT_FALSE(data->IsSequenced());
    EXPECT_FALSE(data->Locate(QStringLiteral("NAME"), Variant("A"), {}));
    data->Last();
    EXPECT_TRUE(data->IsEmpty());
    data->SetFiltered(false);
    EXPECT_EQ(Column(data, QStringLiteral("NAME")), QStringList({"A", "B", "C"}));
}

TEST_F(MemoryDataTest, FilterShowsOnlyAcceptedRecordsAndDeleteStepsBackToOne)
{
    TRxMemoryData* data = MakeNames({"A", "b", "C", "d", "E"});
    data->SetRecNo(2);
    TBookmark hidden = data->GetBookmark();
    // The filter is on before it has a handler; setting the handler afterwards must take effect at
    // once, or Column would still list b and d.
    data->SetFiltered(true);
    data->SetOnFilterRecord([](TDataSet* DataSet, bool& Accept) {
        QString name = DataSet->FieldByName("NAME")->GetAsString();
        // A name in capitals equals its upper-case form and is accepted; "b" differs from "B" and
        // is hidden.
        Accept = name == name.toUpper();
    });
    EXPECT_EQ(Column(data, QStringLiteral("NAME")), QStringList({"A", "C", "E"}));
    // Record numbers count the hidden rows as well: 3 is C, the second row shown.
    data->SetRecNo(3);
    data->GotoBookmark(hidden);
    EXPECT_EQ(Current(data), "C") << "a bookmark of a filtered-out record leads nowhere";
    data->Last();
    // E is the last row and d before it is hidden, so the cursor steps back over d to C, the
    // nearest accepted one.
    data->Delete();
    EXPECT_EQ(Current(data), "C");
    data->SetFiltered(false);
    EXPECT_EQ(Column(data, QStringLiteral("NAME")), QStringList({"A", "b", "C", "d"}));
}

TEST_F(MemoryDataTest, FilterErrorGoesToTheApplicationAndTheVerdictSoFarCounts)
{
    TApplicationErrors errors;
    TRxMemoryData* data = NewDataSet();
    AddField<TStringField>(data, QStringLiteral("NAME"), 10);
    data->Open();
    for (const char* name : {"keep", "drop", "fail"})
        AppendRecord(data, {Variant(name)});
    data->SetOnFilterRecord([](TDataSet* DataSet, bool& Accept) {
        QString name = DataSet->FieldByName("NAME")->GetAsString();
        // Accept is set before the throw, and its value at that moment decides: drop is refused
        // and fail is shown, though both raise an error. The error ends neither the navigation nor
        // the filtering.
        Accept = name != "drop";
        if (name != "keep")
            throw Exception(QStringLiteral("bad ") + name);
    });
    data->SetFiltered(true);
    EXPECT_EQ(Column(data, QStringLiteral("NAME")), QStringList({"keep", "fail"}));
    EXPECT_TRUE(errors.Messages.contains("bad drop"));
    EXPECT_TRUE(errors.Messages.contains("bad fail"));
    EXPECT_EQ(errors.Senders.value(0), data);
}

TEST_F(MemoryDataTest, AnErrorWhileTheDestructorClosesGoesToTheApplication)
{
    TApplicationErrors errors;
    TRxMemoryData* data = MakeNames({"A"});
    auto* source = new TDataSource(&Owner);
    source->SetDataSet(data);
    // Set after the dataset is attached, so the throw waits for the state change that closing
    // brings.
    source->SetOnStateChange([](TObject*) { throw Exception(QStringLiteral("closing failed")); });
    data->Free();
    // An exception leaving a destructor would end the program; the error is handed to the
    // application instead, exactly once, and the destructor goes on to detach the source.
    EXPECT_EQ(errors.Messages, QStringList({"closing failed"}));
    EXPECT_EQ(source->GetDataSet(), nullptr);
}

TEST_F(MemoryDataTest, WritingOutsideEditingOrIntoReadOnlyFieldsFailsAndChangesNothing)
{
    TRxMemoryData* data = MakeNames({"A"});
    TField* num = data->FieldByName("NUM");
    num->SetDisplayLabel(QStringLiteral("Номер"));
    struct Case {
        const char* name;
        std::function<void()> action;
        QString error;
    };
    const Case cases[] = {
        {"browse", [&] { data->FieldByName("NAME")->SetAsString("Z"); },
         "Dataset not in edit or insert mode"},
        {"read-only",
         [&] {
             num->SetReadOnly(true);
             // Edit() succeeds with a read-only field; it is the assignment that fails, which
             // leaves the dataset in edit mode until the Cancel() in the loop.
             data->Edit();
             num->SetAsInteger(7);
         },
         "Field 'Номер' cannot be modified"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DatabaseErrorOf(c.action), c.error);
        data->Cancel();
        EXPECT_EQ(Current(data), "A");
        EXPECT_EQ(num->GetAsInteger(), 1);
    }
}

TEST_F(MemoryDataTest, OpeningWithADataFieldOfAnUnsupportedTypeFails)
{
    TRxMemoryData* data = NewDataSet();
    AddField<TStringField>(data, QStringLiteral("NAME"), 10);
    // The plain base class has no storable type. Adding such a field is allowed; the refusal comes
    // at Open, which leaves the dataset closed.
    TField* odd = AddField<TField>(data, QStringLiteral("ODD"));
    odd->SetDisplayLabel(QStringLiteral("Odd one"));
    EXPECT_EQ(DatabaseErrorOf([&] { data->Open(); }), "Field 'Odd one' is of an unknown type");
    EXPECT_FALSE(data->GetActive());
}

TEST_F(MemoryDataTest, StringsReadEmptyAsNullAndAreCutToTheirSize)
{
    TRxMemoryData* data = NewDataSet();
    TField* code = AddField<TStringField>(data, QStringLiteral("CODE"), 3);
    TField* wide = AddField<TWideStringField>(data, QStringLiteral("WIDE"), 4);
    data->Open();
    // An empty string is stored as no value. Size counts characters, not bytes: four Cyrillic
    // letters fit in a size of 4.
    AppendRecord(data, {Variant(QString()), Variant(QStringLiteral("Длинный"))});
    EXPECT_TRUE(code->IsNull());
    EXPECT_EQ(wide->GetAsString(), "Длин");
    data->Edit();
    code->SetAsString(QStringLiteral("abcdef"));
    data->Post();
    EXPECT_EQ(code->GetAsString(), "abc");
}

TEST_F(MemoryDataTest, EveryStoredTypeKeepsItsValue)
{
    struct Case {
        const char* name;
        TField* field;
        Variant value;
    };
    TRxMemoryData* data = NewDataSet();
    QByteArray guid = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
    // The list is built in order, so F1 is field 0 and F17 is field 16, which the SetSize call
    // after it relies on. Some values test a limit: 65535 is the largest word, 1 << 40 needs more
    // than 32 bits, and the bytes with a leading zero would be lost if the zero were taken for an
    // end.
    const Case cases[] = {
        {"smallint", AddField<TSmallintField>(data, "F1"), Variant(-1234)},
        {"integer", AddField<TIntegerField>(data, "F2"), Variant(123456789)},
        {"word", AddField<TWordField>(data, "F3"), Variant(65535)},
        {"largeint", AddField<TLargeintField>(data, "F4"), Variant(qint64(1) << 40)},
        {"float", AddField<TFloatField>(data, "F5"), Variant(3.25)},
        {"currency", AddField<TCurrencyField>(data, "F6"), Variant(12.5)},
        {"bcd", AddField<TBCDField>(data, "F7"), Variant(Currency::FromDouble(7.1234))},
        {"boolean", AddField<TBooleanField>(data, "F8"), Variant(true)},
        {"date", AddField<TDateField>(data, "F9"), Variant::FromDateTime(45000)},
        {"time", AddField<TTimeField>(data, "F10"), Variant::FromDateTime(0.5)},
        {"datetime", AddField<TDateTimeField>(data, "F11"), Variant::FromDateTime(45000.25)},
        {"bytes", AddField<TBytesField>(data, "F12", 3), Variant(QByteArray("\1\2\3"))},
        {"varbytes", AddField<TVarBytesField>(data, "F13", 8), Variant(QByteArray("\0ab", 3))},
        {"widestring", AddField<TWideStringField>(data, "F14", 5), Variant(QStringLiteral("Ёжик"))},
        {"guid", AddField<TGuidField>(data, "F15"), Variant(QString::fromLatin1(guid))},
        {"variant", AddField<TVariantField>(data, "F16"), Variant(QStringLiteral("any"))},
        {"string of no size", AddField<TStringField>(data, "F17"), Variant(QString(300, 'x'))},
    };
    // Size 0 sets no limit: the 300 characters must come back uncut. The size is set before Open.
    data->GetFields()->Fields(16)->SetSize(0);
    data->Open();
    data->Append();
    for (const Case& c : cases)
        c.field->SetValue(c.value);
    data->Post();
    // A record with no values, right after a full one: leftovers of its neighbour would show as
    // fields that are not null.
    AppendRecord(data, {});
    data->First();
    for (const Case& c : cases) {
        EXPECT_EQ(VarCompareValue(c.field->GetValue(), c.value), vrEqual) << c.name;
        // Equality alone would let a number return as another numeric type; the variant type must
        // match too.
        EXPECT_EQ(c.field->GetValue().VarType(), c.value.VarType()) << c.name;
    }
    data->Next();
    for (const Case& c : cases)
        EXPECT_TRUE(c.field->IsNull()) << c.name;
}

TEST_F(MemoryDataTest, NeighbouringValuesAndTheirAbsenceStayApart)
{
    // More fields than one byte of presence marks, a text longer than 255 characters, boxed
    // values and blobs: each record has its own pattern of empty fields and values.
    TRxMemoryData* data = NewDataSet();
    AddField<TIntegerField>(data, "I");
    AddField<TBooleanField>(data, "B");
    AddField<TFloatField>(data, "F");
    AddField<TStringField>(data, "LONG", 1000);
    AddField<TSmallintField>(data, "S");
    AddField<TVariantField>(data, "V");
    AddField<TDateTimeField>(data, "D");
    AddField<TMemoField>(data, "M");
    AddField<TLargeintField>(data, "L");
    AddField<TVarBytesField>(data, "VB", 4);
    AddField<TStringField>(data, "NAME", 3);
    AddField<TBlobField>(data, "BL");
    AddField<TWordField>(data, "W");
    const int fieldCount = data->GetFields()->Count();
    // Values are derived from the field and record index, so that a value read from a wrong place
    // is recognised: in record 1, S is 401 and W is 1201. LONG is one letter repeated 300 + Record
    // times, with another letter for each record.
    auto valueOf = [](int Field, int Record) {
        switch (Field) {
        case 1:
            return Variant(Record % 2 == 0);
        case 2:
            return Variant(Record + 0.5);
        case 3:
            return Variant(QString(300 + Record, QChar(0x0410 + Record)));
        case 5:
            return Variant(QStringLiteral("v%1").arg(Record));
        case 6:
            return Variant::FromDateTime(45000 + Record);
        case 7:
        case 11:
            return Variant(QStringLiteral("blob %1 %2").arg(Field).arg(Record));
        case 8:
            return Variant(qint64(Record) << 33);
        case 9:
            return Variant(QByteArray(1 + Record % 4, char('a' + Record)));
        case 10:
            return Variant(QStringLiteral("n%1").arg(Record));
        default:
            return Variant(Field * 100 + Record);
        }
    };
    // Record 0 lacks fields 0, 3, 6, 9 and 12, record 1 lacks 2, 5, 8 and 11, record 2 lacks 1, 4,
    // 7 and 10; then the pattern repeats. Gaps thus fall at other places in neighbouring records.
    auto present = [](int Field, int Record) { return (Field + Record) % 3 != 0; };
    data->Open();
    constexpr int records = 6;
    for (int r = 0; r < records; ++r) {
        data->Append();
        for (int f = 0; f < fieldCount; ++f)
            if (present(f, r))
                data->GetFields()->Fields(f)->SetValue(valueOf(f, r));
        data->Post();
    }
    // Emptying one field leaves its neighbours as they were.
    data->SetRecNo(3);
    data->Edit();
    data->FieldByName("LONG")->Clear();
    data->FieldByName("I")->Clear();
    data->Post();
    int r = 0;
    for (data->First(); !data->GetEof(); data->Next(), ++r) {
        for (int f = 0; f < fieldCount; ++f) {
            TField* field = data->GetFields()->Fields(f);
            SCOPED_TRACE(field->GetFieldName().toStdString() + " of record " + std::to_string(r));
            const bool cleared = r == 2 && (f == 0 || f == 3);
            // Fatal, unlike the comparisons after it: a value that is missing or unexpected would
            // make them meaningless.
            ASSERT_EQ(field->IsNull(), !present(f, r) || cleared);
            if (field->IsNull())
                continue;
            if (field->IsBlob())
                EXPECT_EQ(field->GetAsString(), valueOf(f, r).AsString());
            else
                EXPECT_EQ(VarCompareValue(field->GetValue(), valueOf(f, r)), vrEqual);
        }
    }
}

TEST_F(MemoryDataTest, DeletingTheLastRecordMakesTheNewLastOneCurrent)
{
    TRxMemoryData* data = MakeNames({"A", "B", "C"});
    data->Last();
    // No record follows C, so the cursor goes back to B; later, deleting A at the front lets B
    // move up instead.
    data->Delete();
    EXPECT_EQ(Current(data), "B");
    EXPECT_EQ(data->GetRecNo(), 2);
    data->First();
    data->Delete();
    EXPECT_EQ(Current(data), "B");
    data->Delete();
    EXPECT_TRUE(data->IsEmpty());
}

TEST_F(MemoryDataTest, MovingToAnotherRecordPostsThePendingEdit)
{
    struct Case {
        const char* name;
        std::function<void(TRxMemoryData*)> move;
    };
    const Case cases[] = {
        {"RecNo", [](TRxMemoryData* Data) { Data->SetRecNo(3); }},
        {"Next", [](TRxMemoryData* Data) { Data->Next(); }},
        {"Locate", [](TRxMemoryData* Data) { Data->Locate("NAME", Variant("C"), {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRxMemoryData* data = MakeNames({"A", "B", "C"});
        data->First();
        data->Edit();
        data->FieldByName("NAME")->SetAsString(QStringLiteral("edited"));
        c.move(data);
        // Checked before Column, whose own moves would post a pending edit and hide that the step
        // did not.
        EXPECT_EQ(data->GetState(), dsBrowse);
        EXPECT_EQ(Column(data, QStringLiteral("NAME")), QStringList({"edited", "B", "C"}));
        data->Free();
    }
}

TEST_F(MemoryDataTest, RecNoAndLongMovesGoStraightToTheRecord)
{
    TRxMemoryData* data = NewDataSet();
    TField* num = AddField<TIntegerField>(data, QStringLiteral("NUM"));
    data->Open();
    for (int i = 1; i <= 1000; ++i)
        AppendRecord(data, {Variant(i)});
    data->SetRecNo(500);
    EXPECT_EQ(num->GetAsInteger(), 500);
    // MoveBy reports the distance really covered: 300 back from 500 gives 200, and 5000 forward
    // stops at 1000 after 800, with Eof set.
    EXPECT_EQ(data->MoveBy(-300), -300);
    EXPECT_EQ(num->GetAsInteger(), 200);
    EXPECT_EQ(data->GetRecNo(), 200);
    EXPECT_EQ(data->MoveBy(5000), 800);
    EXPECT_TRUE(data->GetEof());
    data->SetRecNo(0);
    data->SetRecNo(1001);
    EXPECT_EQ(data->GetRecNo(), 1000) << "numbers outside the records are ignored";
}

// Bookmarks find their record by its identifier, not by a walk, so they must keep finding it
// however the list was reordered in between.
TEST_F(MemoryDataTest, BookmarksFindTheirRecordsAfterEveryKindOfReordering)
{
    TRxMemoryData* data = NewDataSet();
    TField* num = AddField<TIntegerField>(data, QStringLiteral("NUM"));
    data->Open();
    for (int i = 1; i <= 200; ++i)
        AppendRecord(data, {Variant(i)});
    std::vector<std::pair<int, TBookmark>> marks;
    for (int recNo : {1, 50, 199, 200}) {
        data->SetRecNo(recNo);
        marks.push_back({num->GetAsInteger(), data->GetBookmark()});
    }
    auto expectAllFound = [&](const char* after) {
        SCOPED_TRACE(after);
        for (const auto& [value, mark] : marks) {
            // Starting from the first row keeps a bookmark that leads nowhere from passing on the
            // position left by the one before.
            data->First();
            data->GotoBookmark(mark);
            EXPECT_EQ(num->GetAsInteger(), value);
            EXPECT_EQ(data->RecordAt(data->GetRecNo() - 1)->GetIndex(), data->GetRecNo() - 1);
        }
    };
    expectAllFound("appending");
    data->SortByFields(QStringLiteral("NUM"), false, true);
    expectAllFound("a descending sort");
    data->SetRecNo(3);
    // Every insert goes before the one just made, so record 3 is 1004 at the end, followed by 1003
    // down to 1000 and then 198.
    for (int i = 0; i < 5; ++i) {
        data->Insert();
        num->SetAsInteger(1000 + i);
        data->Post();
    }
    expectAllFound("inserts before most of them");
    data->SetRecNo(3);
    data->Delete();
    data->Delete();
    EXPECT_EQ(data->GetRecordCount(), 203);
    expectAllFound("deletes before most of them");
    // The last record is the marked one with value 1; putting it first shifts the index of all the
    // others.
    data->RecordAt(data->GetRecordCount() - 1)->SetIndex(0);
    expectAllFound("moving the last record to the front");
}

TEST_F(MemoryDataTest, CalculatedAndLookupFieldsFollowTheRecord)
{
    TRxMemoryData* places = MakeNames({"Москва", "Тверь"});
    TRxMemoryData* data = NewDataSet();
    AddField<TIntegerField>(data, QStringLiteral("PLACE"));
    TField* count = AddField<TIntegerField>(data, QStringLiteral("COUNT"));
    TField* twice = AddField<TIntegerField>(data, QStringLiteral("TWICE"));
    twice->SetFieldKind(fkCalculated);
    TField* city = AddField<TStringField>(data, QStringLiteral("CITY"), 20);
    city->SetFieldKind(fkLookup);
    city->SetLookupDataSet(places);
    // PLACE holds a NUM of places, and CITY shows that row's NAME: 2 finds Тверь, the second name,
    // which MakeNames numbered 2.
    city->SetKeyFields(QStringLiteral("PLACE"));
    city->SetLookupKeyFields(QStringLiteral("NUM"));
    city->SetLookupResultField(QStringLiteral("NAME"));
    data->SetOnCalcFields([count, twice](TDataSet*) {
        if (!count->IsNull())
            twice->SetAsInteger(2 * count->GetAsInteger());
    });
    data->Open();
    AppendRecord(data, {Variant(2), Variant(21)});
    AppendRecord(data, {Variant(1), Variant(5)});
    EXPECT_EQ(Column(data, QStringLiteral("CITY")), QStringList({"Тверь", "Москва"}));
    EXPECT_EQ(Column(data, QStringLiteral("TWICE")), QStringList({"42", "10"}));
    data->Edit();
    // Both derived fields follow the edited values before Post: 8 makes TWICE 16, and PLACE 2
    // turns Москва into Тверь.
    count->SetAsInteger(8);
    EXPECT_EQ(twice->GetAsInteger(), 16) << "recalculated while editing";
    data->FieldByName("PLACE")->SetAsInteger(2);
    EXPECT_EQ(city->GetAsString(), "Тверь");
    data->Post();
    EXPECT_EQ(twice->GetAsInteger(), 16);
}

TEST_F(MemoryDataTest, DetailFollowsItsMasterThroughAMasterLink)
{
    TRxMemoryData* master = MakeNames({"A", "B"});
    TRxMemoryData* detail = NewDataSet();
    TField* owner = AddField<TIntegerField>(detail, QStringLiteral("OWNER"));
    AddField<TStringField>(detail, QStringLiteral("ITEM"), 10);
    detail->Open();
    for (auto [num, item] : {std::pair{1, "a1"}, {2, "b1"}, {1, "a2"}})
        AppendRecord(detail, {Variant(num), Variant(item)});

    auto* source = new TDataSource(&Owner);
    source->SetDataSet(master);
    TMasterDataLink link(detail);
    link.SetDataSource(source);
    // NUM is a field of the master; the link finds it there, and the filter compares it with the
    // detail's OWNER.
    link.SetFieldNames(QStringLiteral("NUM"));
    // The filter reads the master as it stands when asked, but a move of the master does not by
    // itself move the detail. First() makes the detail search again; without it the cursor would
    // stay on a1, a row of the old master.
    link.SetOnMasterChange([detail](TObject*) { detail->First(); });
    detail->SetOnFilterRecord([&link, owner](TDataSet*, bool& Accept) {
        // The list is empty while the link has no resolved field; first() must not be called then,
        // so the detail shows nothing.
        Accept = !link.GetFields().isEmpty() &&
                 owner->GetAsInteger() == link.GetFields().first()->GetAsInteger();
    });
    detail->SetFiltered(true);

    master->First();
    EXPECT_EQ(Column(detail, QStringLiteral("ITEM")), QStringList({"a1", "a2"}));
    master->Next();
    EXPECT_EQ(Current(detail, "ITEM"), "b1") << "the detail moved with its master";
    EXPECT_EQ(Column(detail, QStringLiteral("ITEM")), QStringList({"b1"}));
}

TEST_F(MemoryDataTest, ARecordMovesInTheListByItsIndexKeepingItsIdentity)
{
    TRxMemoryData* data = MakeNames({"A", "B", "C", "D"});
    TMemoryRecord* b = data->RecordAt(1);
    EXPECT_EQ(b->GetIndex(), 1);
    // A B C D becomes A C D B; moving A from 0 to 2 then gives C D A B. The index is the place
    // after the move.
    b->SetIndex(3);
    EXPECT_EQ(b->GetIndex(), 3);
    data->RecordAt(0)->SetIndex(2);
    data->First();
    EXPECT_EQ(Column(data, QStringLiteral("NAME")), QStringList({"C", "D", "A", "B"}));
    EXPECT_EQ(b->GetId(), INT32_MIN + 2);
}

TEST_F(MemoryDataTest, CapacityIsAPublishedPropertyThatReservesRoom)
{
    TRxMemoryData* data = NewDataSet();
    SetPropValue(data, QStringLiteral("Capacity"), Variant(100));
    // At least 100: the list may reserve more than it is asked for.
    EXPECT_GE(GetPropValue(data, QStringLiteral("Capacity")).AsInteger(), 100);
    EXPECT_TRUE(GetPropInfo(data, QStringLiteral("Filtered")));
}

TEST_F(MemoryDataTest, PeekedValuesAreTheRecordsOwnAsGetDataReadsThem)
{
    TRxMemoryData* data = MakeNames({"abc", ""});
    AppendRecord(data, {Variant::Null(), Variant::Null()});
    struct Case {
        int recNo;
        const char* field;
        Variant expected; // Unassigned: no value
    };
    const Case cases[] = {
        {1, "NAME", Variant(QStringLiteral("abc"))},
        {1, "NUM", Variant(1)},
        {2, "NAME", Variant()},
        {2, "NUM", Variant(2)},
        {3, "NAME", Variant()},
        {3, "NUM", Variant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("record %1 %2").arg(c.recNo).arg(QLatin1String(c.field)).toStdString());
        data->SetRecNo(c.recNo);
        TField* field = data->FieldByName(QLatin1String(c.field));
        Variant scratch;
        const Variant* peeked = field->PeekData(scratch);
        Variant read;
        // Null from PeekData must mean the same as false from GetData: no value. The "" in record
        // 2 falls under it, as empty strings read as null.
        ASSERT_EQ(peeked != nullptr, field->GetData(read));
        EXPECT_TRUE(VarIsClear(scratch)) << "read in place, not into the scratch value";
        if (peeked)
            EXPECT_TRUE(*peeked == c.expected);
        else
            EXPECT_TRUE(VarIsClear(c.expected));
    }
    // While a record is edited the edited value is peeked, not the stored one.
    data->SetRecNo(1);
    data->Edit();
    data->FieldByName(QStringLiteral("NUM"))->SetValue(Variant(7));
    Variant scratch;
    const Variant* edited = data->FieldByName(QStringLiteral("NUM"))->PeekData(scratch);
    ASSERT_NE(edited, nullptr);
    EXPECT_TRUE(*edited == Variant(7));
    data->Cancel();
    // An empty dataset has nothing to peek.
    TRxMemoryData* empty = MakeNames({});
    EXPECT_EQ(empty->FieldByName(QStringLiteral("NUM"))->PeekData(scratch), nullptr);
}

} // namespace
