#include "testing/forms_fixture.h"

#include "platform/forms/detail/message_box_width.h"

#include <QFontMetrics>
#include <QMessageBox>

namespace {

using MessageBoxWidthTest = FormsTest;

// The width a box takes when shown, with or without room made for its caption.
int ShownWidth(const QString& Caption, const QString& Text, bool Fitted)
{
    QMessageBox box(QMessageBox::Information, Caption, Text);
    if (Fitted)
        FitCaptionWidth(box);
    box.show();
    QCoreApplication::processEvents();
    return box.width();
}

// Under a window manager the caption shares the title bar with an icon and three buttons: a box
// sized for a short text only left it a few pixels.
TEST_F(MessageBoxWidthTest, ABoxLeavesItsCaptionRoomBesideTheTitleBarButtons)
{
    const QString longText = QStringLiteral("Нет связи с установкой. ").repeated(4);
    struct Case {
        QString Caption;
        QString Text;
    } cases[] = {{QStringLiteral("Информация"), QStringLiteral("Тест завершен")},
                 {QStringLiteral("Ошибка"), QStringLiteral("OK")},
                 {QStringLiteral("Информация"), longText}};
    for (const Case& c : cases) {
        QFont bold = QMessageBox().font();
        bold.setBold(true);
        const int caption = QFontMetrics(bold).horizontalAdvance(c.Caption);
        const int fitted = ShownWidth(c.Caption, c.Text, true);
        EXPECT_GE(fitted, caption + 4 * 20) << c.Caption.toStdString();
        // A box its text makes wide enough keeps its width.
        EXPECT_GE(fitted, ShownWidth(c.Caption, c.Text, false)) << c.Caption.toStdString();
    }
}

} // namespace
