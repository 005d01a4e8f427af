/*
 * Checks how ParseSimulatorOptions turns an argument list, with the program name first, into
 * SimulatorOptions. One test passes a long command line and compares the resulting fields,
 * including settings that must keep their defaults. The other passes short lists that cannot be
 * used and expects EConvertError for each.
 */
#include "platform/rtl/exceptions.h"
#include "tools/simulator/command_line.h"

#include <gtest/gtest.h>

using namespace simulator;

TEST(SimulatorCommandLine, ReadsTheInstallationAndItsFaults)
{
    const SimulatorOptions options = ParseSimulatorOptions({"lt5192-simulator",
                                                            "--link",
                                                            "/tmp/com1",
                                                            "--wiring",
                                                            "three",
                                                            "--energy",
                                                            "reactive",
                                                            "--meters",
                                                            "1,3",
                                                            "--error",
                                                            "3=0.5,-0.25",
                                                            "--value",
                                                            "12.5",
                                                            "--verdicts",
                                                            "1,2,3",
                                                            "--interval",
                                                            "250",
                                                            "--settle",
                                                            "2500",
                                                            "--late",
                                                            "T:1500",
                                                            "--silent",
                                                            "--dashes",
                                                            "--results-during-setup",
                                                            "--script",
                                                            "run.txt"});
    EXPECT_EQ(options.LinkPath, "/tmp/com1");
    EXPECT_EQ(options.Settings.Connection, Wiring::ThreeWire);
    EXPECT_FALSE(options.Settings.ActiveEnergy);
    EXPECT_EQ(options.Settings.Meters, (std::array<bool, 3>{true, false, true}));
    // Places count from one on the command line and from zero in the array, so "3=" fills index 2.
    // The comma separates successive values of that place.
    EXPECT_EQ(options.Settings.MeterErrors[2], (QStringList{"0.5", "-0.25"}));
    // No "--error" names place 1, so its default list must survive the change to place 3.
    EXPECT_EQ(options.Settings.MeterErrors[0], QStringList{"0.10"});
    EXPECT_EQ(options.Settings.MeasuredValues, QStringList{"12.5"});
    EXPECT_EQ(options.Settings.Verdicts, (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(options.Settings.ResultIntervalMs, 250);
    EXPECT_EQ(options.Settings.SettleMs, 2500);
    // "--settle" must change the settling time alone. Comparing with a default-built object keeps
    // this check valid when the default itself changes.
    EXPECT_EQ(options.Settings.ModeReplyDelayMs, InstallationSettings().ModeReplyDelayMs);
    // "T:1500" is split at the colon into the awaited text and its delay in milliseconds.
    EXPECT_EQ(options.LateText, "T");
    EXPECT_EQ(options.LateMs, 1500);
    EXPECT_TRUE(options.Silent && options.Dashes && options.ResultsDuringSetup);
    EXPECT_EQ(options.ScriptPath, "run.txt");
}

TEST(SimulatorCommandLine, RefusesWhatItCannotUse)
{
    // The rows cover unknown words, a place beyond the three, a missing "=", text instead of a
    // number, a negative interval, a "--late" without its delay, an unknown option and a stray
    // argument.
    const std::vector<QStringList> cases = {
        {"--wiring", "five"}, {"--energy", "both"},  {"--meters", "4"},    {"--error", "1:0.5"},
        {"--error", "2=abc"}, {"--verdicts", "1,7"}, {"--interval", "-1"}, {"--late", "T"},
        {"--unknown"},        {"positional"}};
    // Taken by value because the program name is put in front of the list, while the table is
    // const.
    for (QStringList arguments : cases) {
        arguments.prepend("lt5192-simulator");
        EXPECT_THROW(ParseSimulatorOptions(arguments), EConvertError)
            << arguments.join(' ').toStdString();
    }
}
