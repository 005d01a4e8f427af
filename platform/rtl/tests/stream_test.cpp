/*
 * Tests the memory, string and file streams through their shared operations: reading, writing,
 * seeking, resizing and copying. Most memory tests set a position, act, and then compare the whole
 * content and the new position, because each operation starts where the last one ended. Sharing of
 * bytes with a QByteArray is checked from both sides, so that a change to one never shows in the
 * other. The file tests go through real files in a temporary folder and also compare the error
 * types and messages.
 */
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

QByteArray ContentOf(TMemoryStream& Stream)
{
    // The size is passed because the content may hold zero bytes. The array is a copy, so later
    // writes to the stream do not reach it.
    return QByteArray(Stream.Memory(), qsizetype(Stream.Size()));
}

} // namespace

TEST(MemoryStream, GrowsAsWrittenAndZeroFillsGaps)
{
    TMemoryStream Stream;
    QByteArray Expected;
    for (int I = 0; I < 100; ++I) {
        // Chunk lengths run from 0 to 99, 4950 bytes in all, so the empty write is covered as well
        // as repeated growth.
        const QByteArray Chunk(I, char('a' + I % 26));
        Stream.WriteBuffer(Chunk.constData(), Chunk.size());
        Expected += Chunk;
    }
    EXPECT_EQ(Stream.Size(), Expected.size());
    EXPECT_EQ(Stream.Position(), Expected.size());
    EXPECT_EQ(ContentOf(Stream), Expected);

    Stream.Clear();
    EXPECT_EQ(Stream.Seek(3, soBeginning), 3);
    Stream.WriteBuffer("xy", 2);
    // The explicit length 5 is needed: without it the literal would end at its first zero byte.
    EXPECT_EQ(ContentOf(Stream), QByteArray("\0\0\0xy", 5));
    // Shrinking pulls the position back from 5 to the new end at 2. Growing again to 4 must then
    // bring zeros, not the old "x" and "y".
    Stream.SetSize(2);
    EXPECT_EQ(Stream.Position(), 2);
    Stream.SetSize(4);
    EXPECT_EQ(ContentOf(Stream), QByteArray(4, '\0'));
}

TEST(MemoryStream, GapOverMemoryOnceWrittenReadsAsZeros)
{
    TMemoryStream Stream;
    Stream.WriteBuffer("abcdefgh", 8);
    Stream.SetSize(2);
    Stream.Seek(5, soBeginning);
    // The shrink dropped "cdefgh", but its memory may still hold those letters. Bytes 2 to 4 must
    // read as zeros, not as "cde", before the "x" at 5.
    Stream.WriteBuffer("x", 1);
    EXPECT_EQ(ContentOf(Stream), QByteArray("ab\0\0\0x", 6));
}

TEST(MemoryStream, BytesTakenStayAsTheyWereWhenTheStreamChanges)
{
    TMemoryStream Stream;
    Stream.WriteBuffer("abc", 3);
    const QByteArray Taken = Stream.Bytes();
    Stream.SetPosition(0);
    Stream.WriteBuffer("xy", 2);
    // The position is 2 after "xy", so "z" replaces the "c" and "12" makes the stream grow. Both
    // an overwrite and a growth are thus tried while Taken holds the earlier bytes.
    Stream.WriteBuffer("z12", 3);
    EXPECT_EQ(Taken, QByteArray("abc"));
    EXPECT_EQ(ContentOf(Stream), QByteArray("xyz12"));
}

TEST(MemoryStream, BytesWrittenWholeAreSharedOnlyByAnEmptyStreamAndStayApart)
{
    const QByteArray Given("given");
    TMemoryStream Empty;
    Empty.WriteBytes(Given);
    // Two const char pointers are compared by address here, and constData does not detach, so
    // equality proves that the bytes are shared rather than merely alike.
    EXPECT_EQ(Empty.Bytes().constData(), Given.constData())
        << "an empty stream takes the bytes as they are";
    EXPECT_EQ(Empty.Position(), 5);
    // Changing either side leaves the other as it was.
    Empty.SetPosition(0);
    Empty.WriteBuffer("G", 1);
    Empty.SetPosition(5);
    Empty.WriteBytes(QByteArray("!"));
    EXPECT_EQ(ContentOf(Empty), QByteArray("Given!"));
    EXPECT_EQ(Given, QByteArray("given"));

    // A stream with content, or standing past its start, writes the bytes where it stands.
    TMemoryStream Filled;
    Filled.WriteBuffer("abcdef", 6);
    Filled.SetPosition(2);
    Filled.WriteBytes(Given);
    // Five bytes written at 2 replace "cdef" and run one byte past the old end, giving seven.
    EXPECT_EQ(ContentOf(Filled), QByteArray("abgiven"));
    TMemoryStream Ahead;
    Ahead.SetPosition(2);
    Ahead.WriteBytes(Given);
    EXPECT_EQ(ContentOf(Ahead), QByteArray("\0\0given", 7));
    EXPECT_EQ(Ahead.Position(), 7);
}

TEST(MemoryStream, InsertedBytesMoveTheRestAndThePositionStandingOnIt)
{
    struct Case {
        int64_t Position;
        int64_t StandingAt;
        QByteArray Content;
        int64_t PositionAfter;
    };
    // A position at or after the insertion point moves on by the two bytes, so inserting at 3
    // turns 3 into 5 but leaves 2 alone. Inserting at 6, the end, appends. Points outside 0 to 6,
    // such as 7 and -1, change nothing.
    const Case Cases[] = {
        {0, 0, "XYabcdef", 2}, {0, 6, "XYabcdef", 8}, {3, 2, "abcXYdef", 2}, {3, 3, "abcXYdef", 5},
        {6, 6, "abcdefXY", 8}, {6, 1, "abcdefXY", 1}, {7, 6, "abcdef", 6},   {-1, 6, "abcdef", 6},
    };
    for (const Case& C : Cases) {
        TMemoryStream Stream;
        Stream.WriteBuffer("abcdef", 6);
        Stream.SetPosition(C.StandingAt);
        Stream.InsertBuffer(C.Position, "XY", 2);
        EXPECT_EQ(ContentOf(Stream), C.Content) << "at " << C.Position;
        EXPECT_EQ(Stream.Position(), C.PositionAfter) << "at " << C.Position;
    }
    // Bytes shared with a taker stay as they were.
    TMemoryStream Stream;
    Stream.WriteBuffer("abc", 3);
    const QByteArray Taken = Stream.Bytes();
    Stream.InsertBuffer(0, "<", 1);
    EXPECT_EQ(Taken, QByteArray("abc"));
    EXPECT_EQ(ContentOf(Stream), QByteArray("<abc"));
}

TEST(MemoryStream, SeeksFromEachOriginAndReadsWhatThereIs)
{
    constexpr int64_t Max = std::numeric_limits<int64_t>::max();
    constexpr int64_t Min = std::numeric_limits<int64_t>::min();
    TMemoryStream Stream;
    Stream.WriteBuffer("0123456789", 10);
    // The rows depend on their order, as each seek starts where the previous row's read ended. The
    // first row reads from 2 to 6, so 3 from the current position gives 9, where one byte is left.
    // A position past the end or before the start is kept, and reading there yields 0 bytes.
    const struct {
        int64_t Offset;
        TSeekOrigin Origin;
        int64_t Position;
        int64_t Read; // of 4 bytes asked
    } Cases[] = {
        {2, soBeginning, 2, 4},
        {3, soCurrent, 9, 1},
        {-4, soEnd, 6, 4},
        {5, soEnd, 15, 0},
        {-20, soCurrent, -5, 0},
        {0, soBeginning, 0, 4},
        // A seek beyond 64 bits stops at the limit instead of wrapping round to the other end.
        {Max, soCurrent, Max, 0},
        {1, soCurrent, Max, 0},
        {Max, soEnd, Max, 0},
        {-5, soBeginning, -5, 0},
        {Min, soCurrent, Min, 0},
        {-1, soCurrent, Min, 0},
        {0, soBeginning, 0, 4},
    };
    Stream.SetPosition(4);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Position);
        EXPECT_EQ(Stream.Seek(Case.Offset, Case.Origin), Case.Position);
        char Buffer[4] = {};
        EXPECT_EQ(Stream.Read(Buffer, 4), Case.Read);
        if (Case.Read > 0) {
            EXPECT_EQ(QByteArray(Buffer, int(Case.Read)),
                      QByteArray("0123456789").mid(Case.Position, Case.Read));
        }
    }
    char Buffer[8];
    EXPECT_EQ(Stream.Read(Buffer, -1), 0);
    Stream.SetPosition(8);
    try {
        // Only two bytes remain after position 8. Read would return that shorter count, while
        // ReadBuffer must raise an error.
        Stream.ReadBuffer(Buffer, 4);
        ADD_FAILURE() << "short read passed";
    } catch (const EReadError& E) {
        EXPECT_EQ(E.Message(), "Stream read error");
    }
}

TEST(Stream, CopyFromTakesCountOrTheWholeSource)
{
    TStringStream Source("Проверка связи");
    TMemoryStream Target;
    // Positions count UTF-8 bytes, two for each of these Cyrillic letters: 4 skips "Пр" and the 6
    // bytes copied are "ове".
    Source.SetPosition(4);
    EXPECT_EQ(Target.CopyFrom(&Source, 6), 6);
    EXPECT_EQ(ContentOf(Target), Source.DataString().toUtf8().mid(4, 6));

    Target.Clear();
    // A count of 0 means the whole source from its start, wherever it stands; the previous copy
    // left it at 10.
    EXPECT_EQ(Target.CopyFrom(&Source, 0), Source.Size());
    TStringStream Copy;
    Copy.CopyFrom(&Target, 0);
    EXPECT_EQ(Copy.DataString(), "Проверка связи");

    Source.SetPosition(Source.Size() - 2);
    EXPECT_THROW(Target.CopyFrom(&Source, 5), EReadError);
}

TEST(FileStream, WritesReadsAndResizesFiles)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("data.bin");
    {
        TFileStream Stream(Name, fmCreate | fmShareExclusive);
        Stream.WriteBuffer("hello world", 11);
        Stream.SetSize(5);
        EXPECT_EQ(Stream.Size(), 5);
        // This also shows that SetSize moved the position back from 11, since 11 minus 10 would be
        // a valid place.
        EXPECT_EQ(Stream.Seek(-10, soCurrent), -1); // refused; position unchanged
        EXPECT_EQ(Stream.Seek(0, soEnd), 5);
    }
    TFileStream Stream(Name, fmOpenRead | fmShareDenyNone);
    // The zero fill ends the five bytes read, which lets QByteArray find their length below.
    char Buffer[16] = {};
    EXPECT_EQ(Stream.Read(Buffer, sizeof Buffer), 5);
    EXPECT_EQ(QByteArray(Buffer), "hello");
    EXPECT_EQ(Stream.Read(Buffer, 1), 0);
    EXPECT_THROW(Stream.WriteBuffer("x", 1), EWriteError);

    TMemoryStream Memory;
    Memory.LoadFromFile(Name);
    EXPECT_EQ(ContentOf(Memory), "hello");
    Memory.SaveToFile(Dir.filePath("copy.bin"));
    QFile Copy(Dir.filePath("copy.bin"));
    ASSERT_TRUE(Copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(Copy.readAll(), "hello");
}

// The file and the system's reason, both in the operator's language.
TEST(FileStream, OpenAndCreateErrorsNameTheFileAndTheReason)
{
    QTemporaryDir Dir;
    const QString Missing = Dir.filePath("missing.txt");
    const QString InMissingDir = Dir.filePath("no/such/dir/new.txt");
    const QString NoFile = QStringLiteral("нет такого файла или папки");
    const QString Open = QStringLiteral("Не удалось открыть файл «%1»: %2");
    const struct {
        QString Name;
        uint16_t Mode;
        QString Message;
    } Cases[] = {
        {Missing, fmOpenRead, Open.arg(Missing, NoFile)},
        {Missing, fmOpenWrite, Open.arg(Missing, NoFile)},
        {Missing, fmOpenReadWrite | fmShareDenyWrite, Open.arg(Missing, NoFile)},
        {Dir.path(), fmOpenRead, Open.arg(Dir.path(), QStringLiteral("это папка, а не файл"))},
        {InMissingDir, fmCreate,
         QStringLiteral("Не удалось создать файл «%1»: %2").arg(InMissingDir, NoFile)},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Mode);
        try {
            TFileStream Stream(Case.Name, Case.Mode);
            ADD_FAILURE() << "opened";
        } catch (const EStreamError& E) {
            EXPECT_EQ(E.Message(), Case.Message);
            // Only the fmCreate row may raise EFCreateError; a failed open must raise some other
            // EStreamError.
            EXPECT_EQ(Case.Mode == fmCreate, dynamic_cast<const EFCreateError*>(&E) != nullptr);
        }
    }
    EXPECT_FALSE(QFile::exists(Missing)); // opening for writing never creates
}
