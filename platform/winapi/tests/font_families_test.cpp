/*
 * Checks how Windows font names are turned into installed families, and how the chosen font is
 * then sized. The steps go in a fixed order: the family is mapped first, the pixel height set
 * next, and the width fitted last, which may lower the height.
 */
#include "platform/winapi/font_families.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

TEST(FontFamilies, WindowsFamiliesMapToInstalledOnes)
{
    const QStringList dejaVuOnly = {QStringLiteral("DejaVu Sans"),
                                    QStringLiteral("DejaVu Sans Mono"),
                                    QStringLiteral("DejaVu Serif")};
    const QStringList withLiberation = dejaVuOnly + QStringList{QStringLiteral("Liberation Sans"),
                                                                QStringLiteral("Liberation Mono"),
                                                                QStringLiteral("Liberation Serif")};
    // One requested face with the family expected when DejaVu alone is installed, and when
    // Liberation is there too.
    struct Case {
        const char* Name;
        const char* Plain;
        const char* Liberation;
    };
    // Lower case and the Cyr suffix make no difference to the match, and a face without a known
    // substitute comes back as it was.
    for (const Case& c : {Case{"MS Sans Serif", "DejaVu Sans", "DejaVu Sans"},
                          Case{"tahoma", "DejaVu Sans", "DejaVu Sans"},
                          Case{"Arial", "DejaVu Sans", "Liberation Sans"},
                          Case{"Arial Cyr", "DejaVu Sans", "Liberation Sans"},
                          Case{"Courier New", "DejaVu Sans Mono", "Liberation Mono"},
                          Case{"Times New Roman", "DejaVu Serif", "Liberation Serif"},
                          Case{"Some Other Face", "Some Other Face", "Some Other Face"}}) {
        EXPECT_EQ(MapFontFamily(QLatin1String(c.Name), dejaVuOnly), QLatin1String(c.Plain))
            << c.Name;
        EXPECT_EQ(MapFontFamily(QLatin1String(c.Name), withLiberation), QLatin1String(c.Liberation))
            << c.Name;
    }
    // With an empty list the answer is still a family, even for a serif face.
    EXPECT_EQ(MapFontFamily(QStringLiteral("Times New Roman"), {}), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(MapFontFamily(QStringLiteral("MS Sans Serif")),
              QStringLiteral("DejaVu Sans")); // bundled in tests
}

// The forms were laid out for the dialog faces, whose Latin letters average 5.77 pixels at a
// height of 11: the family drawing them keeps within that, scaled with the height, and shrinks
// no further.
TEST(FontFamilies, DialogFacesKeepTheirAverageCharacterWidth)
{
    const QString latin = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const auto average = [&](const QFont& Font) {
        return QFontMetricsF(Font).horizontalAdvance(latin) / latin.size();
    };
    // The limit grows with the height: 5.77 at 11 pixels, 11.54 at 22.
    for (int height : {11, 12, 13, 22}) {
        QFont font(MapFontFamily(QStringLiteral("MS Sans Serif")));
        font.setPixelSize(height);
        FitFontWidth(font, QStringLiteral("MS Sans Serif"));
        EXPECT_LE(average(font), 5.77 * height / 11) << height;
        // One pixel more must break the limit, which proves the fitted size is the largest whole
        // one that keeps it.
        font.setPixelSize(font.pixelSize() + 1);
        EXPECT_GT(average(font), 5.77 * height / 11) << height;
    }
    // Families that match the faces they stand for keep their size.
    for (const char* face : {"Arial", "Verdana"}) {
        QFont font(MapFontFamily(QLatin1String(face)));
        font.setPixelSize(11);
        FitFontWidth(font, QLatin1String(face));
        EXPECT_EQ(font.pixelSize(), 11) << face;
    }
}

} // namespace
