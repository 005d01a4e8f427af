// Pictures of the two reference editors for review, taken on a virtual X server by
// screenshot/reference_editors_screenshot_test.sh: the types as the window opens on a meter type,
// on the meter page and on the converter page, the programs with the points of one, and the
// question the close box asks over a change not yet stored. Without LT_ARCHIVE_SCREENSHOT_DIR the
// test is skipped.
#include "archive/test_program_window.h"
#include "archive/tests/reference_editor_fixture.h"
#include "archive/type_window.h"

#include "platform/db/ado_dataset.h"
#include "platform/forms/pages.h"
#include "platform/winapi/screen_capture.h"
#include "testing/forms_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QWidget>

using namespace archive;
using archive::test_support::ReferenceEditorTest;

namespace {

using ReferenceEditorScreenshots = ReferenceEditorTest;

// The screen's rectangle Frame once the window system has drawn it.
void ShootFrame(const QRect& Frame, const QString& Folder, const QString& Name)
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    const QImage picture =
        GrabScreenRect(TRect(Frame.left(), Frame.top(), Frame.right() + 1, Frame.bottom() + 1));
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(picture.save(QDir(Folder).filePath(Name)));
}

// The main window as the screen shows it.
void ShootMainWindow(const QString& Folder, const QString& Name)
{
    Pump();
    ShootFrame(FExpert->Host()->frameGeometry(), Folder, Name);
}

// The close box clicked over a change not yet stored: the question is shot over the main window
// once it shows, then answered "Отмена".
void ShootCloseQuestion(const QString& Folder, const QString& Name)
{
    bool shot = false;
    std::function<void()> shootWhenShown = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            QTimer::singleShot(50, shootWhenShown);
            return;
        }
        ShootFrame(FExpert->Host()->frameGeometry().united(box->frameGeometry()), Folder, Name);
        shot = true;
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QStringLiteral("Отмена"))
                button->click();
    };
    QTimer::singleShot(50, shootWhenShown);
    FExpert->Host()->close();
    Pump();
    EXPECT_TRUE(shot);
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(ReferenceEditorScreenshots, TheEditorsWithTheirPages)
{
    const QString folder = qEnvironmentVariable("LT_ARCHIVE_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "pictures are taken on a virtual X server only";
    FExpert->SetBounds(0, 0, 792, 560);
    FTip->Show();
    FTip->SetWindowState(wsMaximized);
    FTip->DBTip->SetFocus();
    // As the window opens, on the first type, a meter: its page is there.
    ASSERT_EQ(DM->ADOTip->FieldByName(QStringLiteral("PInstrument"))->GetAsInteger(), 1);
    ShootMainWindow(folder, QStringLiteral("types_opened_on_meter.png"));
    // Browsing between a converter and a meter switches the pages: the kind's combo follows
    // the row.
    ASSERT_TRUE(DM->ADOTip->Locate(QStringLiteral("PTip"), QStringLiteral("ПРЕОБР-3"), {}));
    EXPECT_EQ(FTip->Notebook1->GetPageIndex(), 1);
    ShootMainWindow(folder, QStringLiteral("types_converter_page.png"));
    ASSERT_TRUE(DM->ADOTip->Locate(QStringLiteral("PTip"), QStringLiteral("ДЕМО-3Ф"), {}));
    EXPECT_EQ(FTip->Notebook1->GetPageIndex(), 0);
    ShootMainWindow(folder, QStringLiteral("types_meter_page.png"));

    FTest->Show();
    FTest->SetWindowState(wsMaximized);
    FTest->DBTest->SetFocus();
    ASSERT_TRUE(
        DM->ADOTest->Locate(QStringLiteral("PNameTable"), QStringLiteral("Поверка 3ф"), {}));
    ShootMainWindow(folder, QStringLiteral("tests_with_points.png"));

    // The maker of the type shown, extended and not stored.
    FTip->Show();
    FTip->SetWindowState(wsMaximized);
    auto* maker = static_cast<TWinControl*>(FTip->FindComponent(QStringLiteral("EMaker")));
    ClickHostAt(maker->Host(), 5, maker->GetHeight() / 2);
    PressKey(maker->Host(), Qt::Key_End, QString());
    TypeText(maker->Host(), QStringLiteral(" Н2 ИЗМ"));
    ASSERT_EQ(DM->ADOTip->GetState(), dsEdit);
    ShootCloseQuestion(folder, QStringLiteral("close_question.png"));
    DM->ADOTip->Cancel();
}

} // namespace
