// Error frames while a point is being set up, on the road of an automatic verification
// (road_fixture.h, points 1 and 3): an overload or the regulation-limit question during the pause
// after a current, while a late reply is awaited, or right behind a reply. The program reads
// them before it sends another key, answers the question with the installation's next key, and
// the run goes to its end without a word of silence.
#include "bench/tests/road_fixture.h"

namespace {

using namespace bench;
using namespace bench::test_support;
using simulator::InstallationSimulator;

struct ErrorFrame {
    const char* Name;
    std::function<void(InstallationSimulator&)> Fault;
    // Armed from the start (point 1's full set-up), or once point 1 measures (point 3's changes).
    bool AtPoint3;
    // The question's answer, mrNone where no question comes.
    TModalResult Answer;
    // The keys the installation decodes from the error's command on, up to the measurement.
    QList<QByteArray> Keys;
    friend void PrintTo(const ErrorFrame& Case, std::ostream* Out) { *Out << Case.Name; }
};

class ErrorFramesRoadTest : public NegativeRoadTest,
                            public ::testing::WithParamInterface<ErrorFrame> {
protected:
    // A bound, not a timing: a few seconds unloaded, the 7 s of an overload included.
    static constexpr int BoundMs = 60000;
};

TEST_P(ErrorFramesRoadTest, ThePointIsSetUpAndMeasures)
{
    const ErrorFrame& c = GetParam();
    TDialogScript script;
    if (c.Answer != mrNone)
        script.Answer(c.Answer);
    qsizetype armed = 0;
    if (!c.AtPoint3)
        FSimulator->Run(c.Fault);
    StartRun(false, 50, KeepsMeasuring);
    if (c.AtPoint3) {
        ASSERT_TRUE(MeasuringFirstPoint());
        armed = SimulatorLog().size();
        FSimulator->Run(c.Fault);
        ASSERT_TRUE(FTest->ANext->GetEnabled());
        FTest->ANext->Execute();
    }
    // The statistics of the run's first and second row.
    const int row = c.AtPoint3 ? 2 : 1;
    ASSERT_TRUE(RunUntil([&] { return Session->Run.PointStats[row].Count[0] > 0; }, BoundMs))
        << "the point measures; " << SimulatorLog().join(' ').toStdString();
    EXPECT_EQ(MessagesSaying(script, SourceNotAnsweringText), 0);
    EXPECT_EQ(script.Calls().size(), c.Answer != mrNone ? 1 : 0);
    const QList<QByteArray> log = SimulatorLog().mid(armed);
    EXPECT_EQ(log.mid(log.indexOf(c.Keys.first()), c.Keys.size()), c.Keys)
        << log.join(' ').toStdString();
    EXPECT_TRUE(FTest->AStop->GetEnabled()) << "the run goes on";
}

const QList<QByteArray> Point1SetUp = {"10=C", "=", "=", "=", "1=", "10="};

INSTANTIATE_TEST_SUITE_P(
    Road, ErrorFramesRoadTest,
    ::testing::Values(
        ErrorFrame{"AnOverloadDuringThePauseAfterTheCurrent",
                   [](InstallationSimulator& s) { s.SetErrorAfterCommand("50=", 10, 500); },
                   true,
                   mrNone,
                   {"50=", "C"}},
        ErrorFrame{"AnOverloadWhileALateReplyIsAwaited",
                   [](InstallationSimulator& s) {
                       s.SetLateReply(QStringLiteral("T"), 1500);
                       s.SetErrorAfterCommand("10=C", 11, 300);
                   },
                   false, mrNone, Point1SetUp},
        ErrorFrame{"AnOverloadRightBehindAReply",
                   [](InstallationSimulator& s) { s.SetErrorAfterCommand("10=C", 10, 0); }, false,
                   mrNone, Point1SetUp},
        ErrorFrame{"TheQuestionDuringThePauseAnsweredYes",
                   [](InstallationSimulator& s) { s.SetErrorAfterCommand("50=", 15, 500, 2); },
                   true,
                   mrYes,
                   {"50=", "C", "0"}},
        ErrorFrame{"TheQuestionDuringThePauseAnsweredNo",
                   [](InstallationSimulator& s) { s.SetErrorAfterCommand("50=", 15, 500, 2); },
                   true,
                   mrNo,
                   {"50=", "C", "="}},
        ErrorFrame{"TheQuestionRightBehindAReply",
                   [](InstallationSimulator& s) { s.SetErrorAfterCommand("50=", 15, 0, 1); },
                   true,
                   mrYes,
                   {"50=", "0", "C"}}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
