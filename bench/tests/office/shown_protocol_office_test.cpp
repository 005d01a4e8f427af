// The group protocol shown in the desktop office: run by testing/shown_protocol_test.sh on a
// virtual X server, where the program's office has a display. After a whole automatic run and its
// save, a click on "Групповой протокол в MSExcel" opens the protocol as a Calc window of its own
// (found from outside), the built sheet read back through the office; the screen is left in the
// script's folder. The protocol stays open when the test ends, as it does for the operator.
#include "bench/tests/road_fixture.h"
#include "components/toolbar_button.h"
#include "sheetreport/events_sink.h"
#include "testing/forms_fixture.h"
#include "testing/qstring_print.h"
#include "testing/shown_office_window.h"

namespace {

using namespace bench;
using namespace bench::test_support;

class ShownProtocolOfficeTest : public RoadTest {
protected:
    void SetUp() override
    {
        if (ShownProtocolFolder().isEmpty())
            GTEST_SKIP() << "run on a virtual X server by testing/shown_protocol_test.sh";
        RoadTest::SetUp();
    }
};

TEST_F(ShownProtocolOfficeTest, TheGroupProtocolOpensAsACalcWindow)
{
    Installation installation;
    TDialogScript script;
    RunToTheEnd(installation, script);
    SaveRun();
    ASSERT_EQ(script.Calls().size(), 1) << "stored without an error";
    FdataReport->ENumProt->SetText(QStringLiteral("12"));

    TMessageScript numbers;
    AnswerNumbers(numbers, {QStringLiteral("0012345"), QStringLiteral("0012346"), QString()});
    ClickToolButton(FTest->BReportG);
    EXPECT_EQ(numbers.Remaining(), 0) << "the meter-number dialog was shown";
    EXPECT_EQ(script.Calls().size(), 1) << "no message: the protocol is shown, not saved";

    const QString window = ShownCalcWindow();
    ASSERT_FALSE(window.isEmpty());
    ExpectShownProtocol(*TxlEventsSink::Instance()->Application(),
                        QStringLiteral("ГРУППОВОЙ  ПРОТОКОЛ  ПОВЕРКИ  № 12"),
                        QStringLiteral("ДЕМО-3Ф"));
    ShootScreenWithWindow(window, QDir(ShownProtocolFolder()).filePath("bench_group_protocol.png"),
                          20000);
}

} // namespace
