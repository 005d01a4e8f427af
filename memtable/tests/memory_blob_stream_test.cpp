#include "memory_dataset_fixture.h"

#include "memtable/memory_blob_stream.h"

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
        QByteArray stored = Picture->GetAsBytes();
        EXPECT_EQ(stored.size(), c.size);
        EXPECT_TRUE(stored.startsWith(c.start));
        EXPECT_TRUE(Data->GetFields()->Fields(0)->IsNull());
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
    const Case cases[] = {{"cancel", false, "первый"}, {"post", true, "второй"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Data->Edit();
        Memo->SetAsString(QStringLiteral("второй"));
        EXPECT_EQ(Memo->GetAsString(), "второй");
        EXPECT_TRUE(Data->GetModified());
        c.post ? Data->Post() : Data->Cancel();
        EXPECT_EQ(Memo->GetAsString(), c.expected);
    }
    Data->Insert();
    Memo->SetAsString(QStringLiteral("новый"));
    Data->Cancel();
    EXPECT_EQ(Data->GetRecordCount(), 1);
    EXPECT_EQ(Memo->GetAsString(), "второй");
}

TEST_F(BlobTest, CloseBlobRestoresTheStoredValueOrEmptiesANewRecord)
{
    Data->Append();
    Memo->SetAsString(QStringLiteral("stored"));
    Data->Post();
    Data->Edit();
    Memo->SetAsString(QStringLiteral("changed"));
    Data->CloseBlob(Memo);
    EXPECT_EQ(Memo->GetAsString(), "stored");
    Data->Cancel();
    Data->Append();
    Memo->SetAsString(QStringLiteral("typed"));
    Data->CloseBlob(Memo);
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
    stream->Seek(10, soBeginning);
    EXPECT_EQ(stream->Read(&byte, 1), 0) << "past the end reads nothing";
    stream->Seek(-20, soEnd);
    EXPECT_EQ(stream->Read(&byte, 1), 0) << "before the start reads nothing";
    EXPECT_EQ(stream->Write("x", 1), 0) << "a read stream writes nothing";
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
    const Case cases[] = {
        {"browse", false, false, "Dataset not in edit or insert mode"},
        {"read-only", true, true, "Field 'MEMO' cannot be modified"},
        {"editing", false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Memo->SetReadOnly(c.readOnly);
        if (c.edit)
            Data->Edit();
        EXPECT_EQ(DatabaseErrorOf([&] { Open(Memo, bmReadWrite); }), c.error);
        Data->Cancel();
    }
    EXPECT_THROW(Data->CreateBlobStream(Data->FieldByName("NAME"), bmRead), EConvertError);
}

TEST_F(BlobTest, AStreamOnAnEmptyBrowsingDatasetIsClosed)
{
    std::unique_ptr<TStream> stream = Open(Memo, bmRead);
    EXPECT_EQ(stream->Size(), 0);
    char byte = 0;
    EXPECT_EQ(stream->Read(&byte, 1), 0);
    EXPECT_EQ(stream->Write("x", 1), 0);
}

} // namespace
