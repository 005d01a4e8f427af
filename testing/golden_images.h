#pragma once
// Renderings compared with the pictures kept beside a folder's tests (a few pixels may differ
// slightly). LT_UPDATE_GOLDEN=1 writes the pictures anew; every rendering is also written to
// $TMPDIR/<Scratch>/ for a person to look at.
#include <QDir>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace golden_images {

// Pixels whose channels differ by more than ChannelTolerance count; at most MaxDifferentShare
// of them may.
constexpr int ChannelTolerance = 8;
constexpr double MaxDifferentShare = 0.005;

inline int DifferentPixels(const QImage& A, const QImage& B)
{
    int different = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x) {
            const QRgb a = A.pixel(x, y);
            const QRgb b = B.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > ChannelTolerance ||
                std::abs(qGreen(a) - qGreen(b)) > ChannelTolerance ||
                std::abs(qBlue(a) - qBlue(b)) > ChannelTolerance)
                ++different;
        }
    return different;
}

} // namespace golden_images

// Compares Image with GoldenDir/Name.png.
inline void ExpectMatchesGolden(const QImage& Image, const QString& Name, const QString& GoldenDir,
                                const QString& Scratch)
{
    using namespace golden_images;
    const QString file = Name + QStringLiteral(".png");
    const QString scratch = QDir::temp().filePath(Scratch);
    QDir().mkpath(scratch);
    Image.save(QDir(scratch).filePath(file));
    const QString golden = QDir(GoldenDir).filePath(file);
    if (qEnvironmentVariableIntValue("LT_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(GoldenDir);
        ASSERT_TRUE(Image.save(golden)) << golden.toStdString();
        std::printf("wrote %s\n", qPrintable(golden));
        return;
    }
    QImage expected(golden);
    ASSERT_FALSE(expected.isNull()) << "missing " << golden.toStdString();
    expected = expected.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(expected.size(), Image.size()) << file.toStdString();
    const int different = DifferentPixels(Image, expected);
    EXPECT_LE(different, int(Image.width() * Image.height() * MaxDifferentShare))
        << file.toStdString() << ": " << different << " pixels differ; see "
        << QDir(scratch).filePath(file).toStdString();
}
