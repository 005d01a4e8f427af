#include "platform/rtl/large_byte_array.h"

#include <QFile>
#include <QRegularExpression>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Whether this system grants large pages to a program that asks for them.
bool LargePagesOnRequest()
{
    QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!setting.open(QIODevice::ReadOnly))
        return false;
    const QByteArray chosen = setting.readAll();
    return chosen.contains("[always]") || chosen.contains("[madvise]");
}

// The kilobytes of large pages in the mapping of this process that holds Address.
qint64 LargePageKilobytesAt(const void* Address)
{
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    const auto address = uintptr_t(Address);
    bool inside = false;
    static const QRegularExpression range(QStringLiteral("^([0-9a-f]+)-([0-9a-f]+) "));
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QRegularExpressionMatch match = range.match(QString::fromLatin1(line));
        if (match.hasMatch()) {
            inside = match.captured(1).toULongLong(nullptr, 16) <= address &&
                     address < match.captured(2).toULongLong(nullptr, 16);
        } else if (inside && line.startsWith("AnonHugePages:")) {
            return line.mid(14).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}

} // namespace

TEST(LargeByteArray, HoldsItsSizeInBothRanges)
{
    for (const qsizetype size : {qsizetype(0), qsizetype(100), qsizetype(12) << 20}) {
        QByteArray bytes = NewLargeByteArray(size);
        ASSERT_EQ(bytes.size(), size);
        std::memset(bytes.data(), 'x', size_t(size));
        EXPECT_EQ(bytes.count('x'), size);
    }
}

TEST(LargeByteArray, AMegabyteBlockIsBackedByLargePages)
{
    if (!LargePagesOnRequest())
        GTEST_SKIP() << "this system grants no large pages on request";
    QByteArray bytes = NewLargeByteArray(qsizetype(16) << 20);
    std::memset(bytes.data(), 'x', size_t(bytes.size()));
    // The middle of the block lies in the range that asked for them.
    EXPECT_GT(LargePageKilobytesAt(bytes.constData() + bytes.size() / 2), 0);
}
