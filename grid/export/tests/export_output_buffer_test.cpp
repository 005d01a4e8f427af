// The export's output buffer: pieces across its growth, and the front gap a document's header
// fills when the body is written.
#include "grid/export/export_output_buffer.h"

#include <gtest/gtest.h>

TEST(ExportOutputBuffer, KeepsEveryPieceAcrossItsGrowth)
{
    TExportOutputBuffer buffer;
    QByteArray expected;
    for (int i = 0; i < 5000; ++i) {
        const QByteArray piece = QByteArray::number(i) + ',';
        buffer.Append(piece.constData(), piece.size());
        buffer.Append(';');
        expected += piece + ';';
    }
    // An estimate taken in the middle keeps what is there.
    buffer.Reserve(buffer.Size() + (qsizetype(5) << 20));
    buffer.Append("end", 3);
    expected += "end";
    EXPECT_EQ(buffer.From(0), expected);
    EXPECT_EQ(buffer.Take(), expected);
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(buffer.Take(), QByteArray());
}

TEST(ExportOutputBuffer, TheFrontGapTakesBytesShorterEqualOrLongerThanItself)
{
    struct TFrontCase {
        qsizetype Gap;
        QByteArray Front;
        QByteArray Body;
    };
    const TFrontCase cases[] = {
        {8, "head", "body"}, {4, "head", "body"}, {2, "header", "body"},
        {8, "", "body"},     {8, "head", ""},     {8, "", ""},
    };
    for (const TFrontCase& c : cases) {
        SCOPED_TRACE(c.Front.toStdString() + "|" + c.Body.toStdString());
        TExportOutputBuffer buffer;
        buffer.LeaveFrontGap(c.Gap);
        buffer.Append(c.Body.constData(), c.Body.size());
        buffer.FillFront(c.Front);
        EXPECT_EQ(buffer.Size(), c.Front.size() + c.Body.size());
        // Written on after the front was filled, as a writer may.
        buffer.Append('!');
        EXPECT_EQ(buffer.Take(), c.Front + c.Body + '!');
    }
}
