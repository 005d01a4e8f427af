// Pictures of the two reference editors for review, taken on a virtual X server by
// screenshot/reference_editors_screenshot_test.sh: the types on the meter page and on the
// converter page, and the programs with the points of one. Without LT_ARCHIVE_SCREENSHOT_DIR the
// test is skipped.
#include "archive/tests/reference_editor_fixture.h"

#include "platform/db/ado_dataset.h"
#include "platform/forms/pages.h"
#include "platform/winapi/screen_capture.h"
#include "testing/forms_fixture.h"

#include <QDir>
#include <QThread>
#include <QWidget>

using namespace archive;
using archive::test_support::ReferenceEditorTest;

namespace {

using ReferenceEditorScreenshots = ReferenceEditorTest;

// The main window as the screen shows it, once the window system has drawn it.
void ShootMainWindow(const QString& Folder, const QString& Name)
{
    for (int i = 0; i < 10; ++i) {
        Pump();
        QThread::msleep(50);
    }
    const QRect frame = FExpert->Host()->frameGeometry();
    const QImage picture =
        GrabScreenRect(TRect(frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1));
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(picture.save(QDir(Folder).filePath(Name)));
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
}

} // namespace
