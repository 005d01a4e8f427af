#include "platform/winapi/font_families.h"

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
    struct Case {
        const char* Name;
        const char* Plain;
        const char* Liberation;
    };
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
    EXPECT_EQ(MapFontFamily(QStringLiteral("Times New Roman"), {}), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(MapFontFamily(QStringLiteral("MS Sans Serif")),
              QStringLiteral("DejaVu Sans")); // bundled in tests
}

} // namespace
