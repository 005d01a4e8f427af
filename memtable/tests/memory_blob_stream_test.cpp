/*
 * Checks blob streams and blob fields of an in-memory dataset: writing at offsets, what each
 * stream mode does to the old value, what Post, Cancel and CloseBlob keep, and when storing is
 * refused. Every test starts with an open, empty dataset that has a string, a memo and a picture
 * field. Streams that write live in an inner scope, so that they are closed before the record is
 * posted. Most checks then read the field again to see what the record really holds.
 */
#include "memory_dataset_fixture.h"

#include "memtable/memory_blob_stream.h"
#include "platform/rtl/invalid_cast.h"

#include <cstring>

namespace {

class BlobTest : public MemoryDataTest {
protected:
    void SetUp() override
    {
        Data = NewDataSet();
        AddField<TStringField>(Data, QStringLiteral("NAME"), 10);
        Memo = AddField<TMemoField>(Data, QStringLiteral("MEMO"));
        Picture = AddField<TGraphicField>(Data, QStringLiteral("PICTURE"));
        Data->Open();
    }

    static QByteArray ReadAll(TStream* Stream)
    {
        QByteArray bytes(int(Stream->Size()), '\0');
        Stream->SetPosition(0);
        // Cuts the buffer to the count that Read returned, so a short read shows as missing bytes
        // and not as trailing zeros.
        bytes.resize(int(Stream->Read(bytes.data(), bytes.size())));
        return bytes;
    }

    std::unique_ptr<TStream> Open(TField* Field, TBlobStreamMode Mode)
    {
        return Data->CreateBlobStream(Field, Mode);
    }

    TRxMemoryData* Data = nullptr;
    TMemoField* Memo = nullptr;
    TGraphicField* Picture = nullptr;
};

TEST_F(BlobTest, WritesAtOffsetsLengthenTheBlob)
{
    struct Write {
        int64_t position;
        QByteArray bytes;
    };
    struct Case {
        const char* name;
        std::vector<Write> writes;
        int64_t size;
        QByteArray start; // the blob's first bytes
    };
    // The size is the furthest byte written: in the gap case 10 + 3 = 13, while the overwrite ends
    // at 1 + 2 = 3, inside the five bytes already there, and leaves the size at 5. Only the first
    // bytes are compared, so the content of the gap is left open.
    const Case cases[] = {
        {"gap", {{0, "abcde"}, {10, "xyz"}}, 13, "abcde"},
        {"overwrite", {{0, "abcde"}, {1, "XY"}}, 5, "aXYde"},
        {"past end", {{0, "ab"}, {2, "cd"}}, 4, "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data->Append();
        {
            std::unique_ptr<TStream> stream = Open(Picture, bmWrite);
            EXPECT_EQ(stream->Size(), 0);
            for (const Write& w : c.writes) {
                EXPECT_EQ(stream->Seek(w.position, soBeginning), w.position);
                EXPECT_EQ(stream->Write(w.bytes.constData(), w.bytes.size()), w.bytes.size());
            }
            EXPECT_EQ(stream->Size(), c.size);
        }
        Data->Post();
        // Read after Post, so this is the value in the stored record and no longer the one in the
        // edit buffer.
        QByteArray stored = Picture->GetAsBytes();
        EXPECT_EQ(stored.size(), c.size);
        EXPECT_TRUE(stored.startsWith(c.start));
        // NAME was never set, and writing the blob beside it must not give it a value.
        EXPECT_TRUE(Data->GetFields()->Fields(0)->IsNull());
    }
}

TEST_F(BlobTest, WriteModeStartsEmptyAndReadWriteKeepsTheBlobUntilTruncated)
{
    struct Case {
        const char* name;
        TBlobStreamMode mode;
        std::function<void(TMemBlobStream&)> action;
        QByteArray blob; // after the action and a post
    };
    auto write = [](TMemBlobStream& Stream, const char* Bytes) {
        // The length comes from strlen, so the terminating zero is not written to the blob.
        Stream.Write(Bytes, int64_t(std::strlen(Bytes)));
    };
    // Every case starts from "hello" with the stream at position 0, so writing "ab" gives "abllo".
    // The seeks work out as 1 + 2 = 3, 4 - 3 = 1 and 5 - 1 = 4, and the capital letter in the
    // result marks the byte that was replaced.
    const Case cases[] = {
        {"write mode empties it at once", bmWrite, [](TMemBlobStream&) {}, ""},
        {"write mode writes a new blob", bmWrite, [&](TMemBlobStream& S) { write(S, "ab"); }, "ab"},
        {"read-write overwrites in place", bmReadWrite, [&](TMemBlobStream& S) { write(S, "ab"); },
         "abllo"},
        {"truncate empties it", bmReadWrite, [](TMemBlobStream& S) { S.Truncate(); }, ""},
        {"truncate, then write", bmReadWrite,
         [&](TMemBlobStream& S) {
             S.Truncate();
             write(S, "x");
         },
         "x"},
        {"seek on from the current position", bmReadWrite,
         [&](TMemBlobStream& S) {
             S.Seek(1, soBeginning);
             EXPECT_EQ(S.Seek(2, soCurrent), 3);
             write(S, "L");
         },
         "helLo"},
        {"seek back from the current position", bmReadWrite,
         [&](TMemBlobStream& S) {
             S.Seek(4, soBeginning);
             EXPECT_EQ(S.Seek(-3, soCurrent), 1);
             write(S, "E");
         },
         "hEllo"},
        {"seek from the end", bmReadWrite,
         [&](TMemBlobStream& S) {
             EXPECT_EQ(S.Seek(-1, soEnd), 4);
             write(S, "O");
         },
         "hellO"},
    };
    Data->Append();
    Memo->SetAsString(QStringLiteral("hello"));
    Data->Post();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data->Edit();
        {
            std::unique_ptr<TStream> stream = Open(Memo, c.mode);
            // Write mode reports an empty blob before anything is written, while read-write mode
            // still sees the five stored bytes.
            EXPECT_EQ(stream->Size(), c.mode == bmWrite ? 0 : 5);
            // The downcast relies on CreateBlobStream returning a TMemBlobStream for a blob field.
            c.action(static_cast<TMemBlobStream&>(*stream));
        }
        Data->Post();
        EXPECT_EQ(Memo->GetAsBytes(), c.blob);
        // Restores "hello" for the next case, whatever this one left behind.
        Data->Edit();
        Memo->SetAsString(QStringLiteral("hello"));
        Data->Post();
    }
}

TEST_F(BlobTest, PostKeepsTheBlobAndCancelDropsIt)
{
    Data->Append();
    Memo->SetAsString(QStringLiteral("первый"));
    Data->Post();
    struct Case {
        const char* name;
        bool post;
        QString expected;
    };
    // The order matters: the cancelled edit must run while "первый" is still stored, and the
    // posted one leaves "второй" for the checks after the loop.
    const Case cases[] = {{"cancel", false, "первый"}, {"post", true, "второй"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data->Edit();
        Memo->SetAsString(QStringLiteral("второй"));
        // During the edit the field already shows the new value, before it is known whether the
        // record will keep it.
        EXPECT_EQ(Memo->GetAsString(), "второй");
        EXPECT_TRUE(Data->GetModified());
        c.post ? Data->Post() : Data->Cancel();
        EXPECT_EQ(Memo->GetAsString(), c.expected);
    }
    Data->Insert();
    Memo->SetAsString(QStringLiteral("новый"));
    Data->Cancel();
    EXPECT_EQ(Data->GetRecordCount(), 1);
    // Cancelling the insert brings back the only record with its own blob, untouched by the text
    // typed into the new one.
    EXPECT_EQ(Memo->GetAsString(), "второй");
}

TEST_F(BlobTest, CloseBlobRestoresTheStoredValueOrEmptiesANewRecord)
{
    Data->Append();
    Memo->SetAsString(QStringLiteral("stored"));
    Data->Post();
    Data->Edit();
    Memo->SetAsString(QStringLiteral("changed"));
    // Drops the change to this blob only; the dataset stays in edit mode until the Cancel below.
    Data->CloseBlob(Memo);
    EXPECT_EQ(Memo->GetAsString(), "stored");
    Data->Cancel();
    Data->Append();
    Memo->SetAsString(QStringLiteral("typed"));
    Data->CloseBlob(Memo);
    // A new record has no stored value to return to, so the field becomes null and does not pick
    // up "stored" from the record before it.
    EXPECT_TRUE(Memo->IsNull());
}

TEST_F(BlobTest, ReadingWhileBrowsingReturnsTheStoredRecord)
{
    for (const char* text : {"one", "two"}) {
        Data->Append();
        Memo->SetAsString(QString::fromLatin1(text));
        Data->Post();
    }
    Data->First();
    std::unique_ptr<TStream> stream = Open(Memo, bmRead);
    EXPECT_EQ(ReadAll(stream.get()), "one");
    char byte = 0;
    // Seeking outside the blob is allowed; it is the read that returns nothing. "one" has three
    // bytes, so the second seek lands at 3 - 20 = -17.
    stream->Seek(10, soBeginning);
    EXPECT_EQ(stream->Read(&byte, 1), 0) << "past the end reads nothing";
    stream->Seek(-20, soEnd);
    EXPECT_EQ(stream->Read(&byte, 1), 0) << "before the start reads nothing";
    EXPECT_EQ(stream->Write("x", 1), 0) << "a read stream writes nothing";
    // The stream opened on the first record is still alive here, and the field must follow the
    // cursor all the same.
    Data->Next();
    EXPECT_EQ(Memo->GetAsString(), "two");
}

TEST_F(BlobTest, WritingNeedsAnEditableFieldInAnEditingDataset)
{
    Data->Append();
    Data->Post();
    struct Case {
        const char* name;
        bool readOnly;
        bool edit;
        QString error;
    };
    // An empty error text means that opening the stream must succeed.
    const Case cases[] = {
        {"browse", false, false, "Dataset not in edit or insert mode"},
        {"read-only", true, true, "Field 'MEMO' cannot be modified"},
        {"editing", false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the field is read-only, so the dataset can still enter edit mode and the refusal
        // comes from the field.
        Memo->SetReadOnly(c.readOnly);
        if (c.edit)
            Data->Edit();
        EXPECT_EQ(DatabaseErrorOf([&] { Open(Memo, bmReadWrite); }), c.error);
        // Ends the edit, so that the next case starts from browse mode.
        Data->Cancel();
    }
    // NAME is not a blob field, which is reported as a failed cast and not as a database error,
    // even for reading.
    EXPECT_THROW(Data->CreateBlobStream(Data->FieldByName("NAME"), bmRead), EInvalidCast);
}

TEST_F(BlobTest, AnErrorInTheChangeEventOfAClosingStreamGoesToTheApplication)
{
    TApplicationErrors errors;
    Memo->SetOnChange([](TField*) { throw Exception(QStringLiteral("change refused")); });
    Data->Append();
    {
        // The inner scope makes the stream's destructor run here, and that raises the change
        // event. An exception leaving a destructor would normally end the program, so the error is
        // handed to the application and the test goes on.
        std::unique_ptr<TStream> stream = Open(Memo, bmWrite);
        stream->Write("abc", 3);
    }
    EXPECT_EQ(errors.Messages, QStringList({"change refused"}));
    EXPECT_EQ(errors.Senders.value(0), Data);
    // Removes the throwing handler, so that nothing after this point can set it off again.
    Memo->SetOnChange(nullptr);
    Data->Post();
    EXPECT_EQ(Memo->GetAsString(), "abc") << "the blob was written all the same";
}

// Exposes the active buffer, where only editing may store a blob.
class TBufferedMemoryData : public TRxMemoryData {
public:
    using TRxMemoryData::ActiveBuffer;
    using TRxMemoryData::TRxMemoryData;
};

TEST_F(BlobTest, AFilterCannotStoreABlob)
{
    auto* data = new TBufferedMemoryData(&Owner);
    auto* memo = AddField<TMemoField>(data, QStringLiteral("MEMO"));
    data->Open();
    AppendRecord(data, {Variant("kept")});
    QString error;
    data->SetOnFilterRecord([&](TDataSet*, bool&) {
        // The call goes straight to the buffer, past the checks made when a stream is opened, to
        // show that storing itself refuses while filtering. The text stays empty if the filter
        // never runs, so the check below would notice that too.
        error = DatabaseErrorOf(
            [&] { data->StoreBlobValueInBuffer(memo, data->ActiveBuffer(), "changed"); });
    });
    data->SetFiltered(true);
    EXPECT_EQ(error, "Dataset not in edit or insert mode");
    // Turns the filter off first, so the value is read from the record as an ordinary browse would
    // show it.
    data->SetFiltered(false);
    EXPECT_EQ(memo->GetAsString(), "kept");
}

TEST_F(BlobTest, AStreamOnAnEmptyBrowsingDatasetIsClosed)
{
    // With no record to read from, the stream still opens; it is empty, and reads and writes
    // transfer nothing and raise no error.
    std::unique_ptr<TStream> stream = Open(Memo, bmRead);
    EXPECT_EQ(stream->Size(), 0);
    char byte = 0;
    EXPECT_EQ(stream->Read(&byte, 1), 0);
    EXPECT_EQ(stream->Write("x", 1), 0);
}

} // namespace
