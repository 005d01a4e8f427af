// Shared main() of every test binary. Test discovery runs the binary while building, often with no
// display, so the off-screen platform is chosen unless the caller asked for another. The bundled
// fonts and a fixed time zone keep results independent of the machine the tests run on; the
// bundled sans face is the menu font, which the platform reports as the desktop's.
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(test_fonts);
    for (const char* font :
         {":/testing/fonts/DejaVuSans.ttf", ":/testing/fonts/DejaVuSans-Bold.ttf",
          ":/testing/fonts/DejaVuSansMono.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(font));
    QFont menuFont(QStringLiteral("DejaVu Sans"));
    menuFont.setPixelSize(12);
    QApplication::setFont(menuFont, "QMenu");
    return RUN_ALL_TESTS();
}
