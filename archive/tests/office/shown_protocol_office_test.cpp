// The single protocol shown in the desktop office: run by testing/shown_protocol_test.sh on a
// virtual X server, where the program's office has a display. On the demo database, "Протокол в
// MSExcel" chosen from the menu bar for a place of a stored run opens the protocol as a Calc window
// of its own (found from outside), the built sheet read back through the office; the screen is left
// in the script's folder. The protocol stays open when the test ends, as it does for the operator.
#include "archive/tests/archive_program_fixture.h"
#include "archive/tests/office/data_menu.h"

#include "platform/forms/actions.h"
#include "platform/forms/fake/dialog_script.h"
#include "platform/winapi/registry.h"
#include "shared/protocol_settings.h"
#include "sheetreport/events_sink.h"
#include "testing/qstring_print.h"
#include "testing/shown_office_window.h"

#include <QWindow>

namespace {

using namespace archive;
using archive::test_support::ArchiveProgramTest;
using archive::test_support::ClickDataMenuEntry;

class ShownProtocolOfficeTest : public ArchiveProgramTest {
protected:
    void SetUp() override
    {
        if (ShownProtocolFolder().isEmpty())
            GTEST_SKIP() << "run on a virtual X server by testing/shown_protocol_test.sh";
        ArchiveProgramTest::SetUp();
    }
};

TEST_F(ShownProtocolOfficeTest, TheSingleProtocolOpensAsACalcWindow)
{
    TRegIniFile ini{QString()};
    shared::WriteProtocolData(ini, {true, QStringLiteral("12"), QString(), QString(), QString(),
                                    QString(), QString(), QString()});
    CreateShownWindows();
    // A click reaches the menu bar once the window manager has shown the window.
    QWindow* main = FExpert->Host()->windowHandle();
    QElapsedTimer timer;
    timer.start();
    while (!main->isExposed() && timer.elapsed() < 10000)
        Pump();
    ASSERT_TRUE(main->isExposed());
    ASSERT_TRUE(DM->ADOMeasure->Locate(QStringLiteral("PIndex"), Variant(1), {}));
    ASSERT_TRUE(DM->ADOPosition->Locate(QStringLiteral("PIndex"), Variant(2), {}));
    TDialogScript script;
    ClickDataMenuEntry(FExpert->AReportXl);
    EXPECT_TRUE(script.Calls().isEmpty()) << "no message: the protocol is shown, not saved";

    const QString window = ShownCalcWindow();
    ASSERT_FALSE(window.isEmpty());
    ExpectShownProtocol(*TxlEventsSink::Instance()->Application(),
                        QStringLiteral("ПРОТОКОЛ  ПОВЕРКИ  № 12"), QStringLiteral("ДЕМО-1Ф"));
    ShootScreenWithWindow(
        window, QDir(ShownProtocolFolder()).filePath("archive_single_protocol.png"), 20000);
}

} // namespace
