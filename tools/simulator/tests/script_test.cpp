/*
 * Checks the script parser and the player that runs its steps. Parse turns lines of text into
 * steps whose bytes are ready to be sent or compared, and reports a bad line by its number.
 * ScriptPlayer is then fed received bytes one at a time and returns the steps that have become
 * due.
 */
#include "platform/rtl/exceptions.h"
#include "tools/simulator/frames.h"
#include "tools/simulator/script.h"

#include <gtest/gtest.h>

using namespace simulator;

TEST(SimulatorScript, ReadsEveryKindOfStep)
{
    const SimulatorScript script = SimulatorScript::Parse("# the status exchange\n"
                                                          "expect \">\"\n"
                                                          "status 0x37\n"
                                                          "display \"U\"\n"
                                                          "\n"
                                                          "  expect \"0:5=I=\\x80\"\n"
                                                          "wait 20\n"
                                                          "result \"\u0427C1 \u041FP E\"\n"
                                                          "raw \"8C1 0.5\\0\\\\\\\"\"\n");
    const QList<ScriptStep>& steps = script.Steps();
    // Nine lines give seven steps: the comment and the blank line add none. ASSERT guards the
    // indexing below.
    ASSERT_EQ(steps.size(), 7);
    EXPECT_EQ(steps[0].StepKind, ScriptStep::Expect);
    EXPECT_EQ(steps[0].Bytes, ">");
    EXPECT_EQ(steps[1].Bytes, MakeStatusFrame(0x37));
    EXPECT_EQ(steps[2].Bytes, MakeDisplayFrame("U"));
    EXPECT_EQ(steps[3].Bytes, QByteArray("0:5=I=\x80"));
    EXPECT_EQ(steps[4].StepKind, ScriptStep::Wait);
    EXPECT_EQ(steps[4].Ms, 20);
    // A result is encoded for the display and framed: "8" in front, blanks as "@", "E" as ">", and
    // a zero byte at the end.
    EXPECT_EQ(steps[5].Bytes, QByteArray("8WC1@KF@>\0", 10));
    // Raw bytes are not encoded and get no frame, so the blank stays a blank and the zero byte is
    // in the middle.
    EXPECT_EQ(steps[6].Bytes, QByteArray("8C1 0.5\0\\\"", 10));
}

TEST(SimulatorScript, NamesTheLineItCannotRead)
{
    const struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"expect \"=\"\nsend \"x\"", "Script line 2: unknown step \"send\""},
        {"expect =", "Script line 1: a text in double quotes is expected"},
        {"expect \"\"", "Script line 1: an expectation needs at least one byte"},
        {"raw \"\\x4\"", "Script line 1: \\x takes two hexadecimal digits"},
        {"raw \"\\q\"", "Script line 1: unknown escape \\q"},
        {"status 256", "Script line 1: a number from 0 to 255 is expected"},
        {"wait soon", "Script line 1: a number from 0 to 600000 is expected"},
        {"display \"G\"", "Script line 1: The installation's display cannot show \"G\""},
    };
    for (const auto& c : cases) {
        try {
            SimulatorScript::Parse(QString::fromUtf8(c.Text));
            // Reached when Parse accepts the text; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << c.Text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
        }
    }
}

TEST(ScriptPlayer, SendsWhatFollowsEachExpectation)
{
    ScriptPlayer player(SimulatorScript().Send("a").Expect("=T").Send("b").Wait(5).Send("c"));
    // "a" stands before the first expectation and is due at once.
    EXPECT_EQ(player.Start().size(), 1);
    EXPECT_TRUE(player.Received('=').isEmpty());
    const QList<ScriptStep> due = player.Received('T');
    // "T" completes the two-byte expectation and releases the sends and the wait up to the
    // script's end, in order.
    ASSERT_EQ(due.size(), 3);
    EXPECT_EQ(due[0].Bytes, "b");
    EXPECT_EQ(due[1].StepKind, ScriptStep::Wait);
    EXPECT_TRUE(player.Finished());
    player.Received('x');
    // A byte after the end turns a finished script into a failed one.
    EXPECT_FALSE(player.Finished());
    EXPECT_EQ(player.Failure(), "byte 0x78 received after the end of the script");
}
