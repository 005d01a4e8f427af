/*
 * Drives InstallationModel directly, without a thread, a serial line or timers. Command sequences
 * are written as lists of steps; Play sends their keys through HostKeys, compares the returned
 * frames with the awaited texts and calls StartMeasuring itself where the mode reply is due. The
 * helper functions build longer sequences from shorter ones, so the order inside them matters: a
 * step is understood from the state that the steps before it left. Further tests start from such a
 * sequence and then look at the stored source values, the delays, the decoding of odd keys and the
 * result frames.
 */
#include "platform/rtl/exceptions.h"
#include "tools/simulator/installation_model.h"
#include "tools/simulator/tests/host_side.h"

#include <gtest/gtest.h>

using namespace simulator;
using simulator::testing::DecodeDisplay;
using simulator::testing::HostKeys;

namespace {

// One item of the host's command queue: a command and the reply it waits for, a directive
// ("go", "pause", "pause3000", "pause5000"), or ("mode", the mode reply).
struct Step {
    // Written with "." and "-" as a person would type numbers; HostKeys turns them into the keys
    // on the line. The word "mode" is not sent at all.
    QByteArray Command;
    // Part of a shown text is enough, because Shows searches with contains.
    QString Expected;
};
using Steps = std::vector<Step>;

// "pause" is matched as a prefix so that "pause3000" and "pause5000" count as well.
bool IsDirective(const QString& expected)
{
    return expected == "go" || expected.startsWith("pause");
}

// Takes the source byte off the front and the zero byte off the end, then decodes the rest.
// Sources from 9 up are left out: the status frame starts with "<", which is 12, and its status
// byte is no display text.
QStringList Shown(const QList<QByteArray>& frames)
{
    QStringList texts;
    for (const QByteArray& frame : frames)
        if (frame.size() >= 2 && frame[0] - '0' < 9)
            texts.append(DecodeDisplay(frame.mid(1, frame.size() - 2)));
    return texts;
}

bool Shows(const QList<QByteArray>& frames, const QString& text)
{
    for (const QString& shown : Shown(frames))
        if (shown.contains(text))
            return true;
    return false;
}

// Skips directives, since nothing is awaited for them. A "mode" step does count, because its
// Expected is a reply text. Returns an empty string when no reply is awaited any more, and the
// caller must test for that, as each string contains the empty one.
QString NextAwaited(const Steps& steps, size_t from)
{
    for (size_t i = from; i < steps.size(); ++i)
        if (!IsDirective(steps[i].Expected))
            return steps[i].Expected;
    return {};
}

// Plays the host's queue against the model and checks what the host relies on: every awaited
// reply comes, a directive's answers never hold the next awaited text, a mode wait follows a key
// that starts the measurement, and the model decodes exactly the commands that were sent.
void Play(InstallationModel& model, const Steps& steps)
{
    QList<QByteArray> sent;
    QList<QByteArray> decoded;
    // Tells whether the latest key asked for a mode reply. It outlives the step, because a "mode"
    // step checks what the step before it left.
    bool armed = false;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(QStringLiteral("step %1: %2 / %3")
                         .arg(i + 1)
                         .arg(QString::fromLatin1(step.Command), step.Expected)
                         .toStdString());
        if (step.Command == "mode") {
            EXPECT_TRUE(armed);
            // The delay is not waited for here; calling StartMeasuring stands for its end and
            // returns the mode reply frame.
            EXPECT_TRUE(Shows({model.StartMeasuring()}, step.Expected));
            continue;
        }
        sent.append(step.Command);
        QList<QByteArray> frames;
        for (const char key : HostKeys(step.Command)) {
            const KeyOutcome outcome = model.Key(key);
            decoded += outcome.Commands;
            frames += outcome.Frames;
            // Overwritten by each key, so a later key that arms nothing cancels an earlier
            // request. For "60=" the outcome of "=" is what counts.
            armed = outcome.ArmAfterMs.has_value();
        }
        if (IsDirective(step.Expected)) {
            // Looks past further directives to the next real reply. If that text already came now,
            // a host that starts waiting after the directive could take the early frame for its
            // answer.
            const QString next = NextAwaited(steps, i + 1);
            EXPECT_TRUE(next.isEmpty() || !Shows(frames, next))
                << Shown(frames).join('|').toStdString();
        } else if (!Shows(frames, step.Expected)) {
            // The awaited text may be the mode reply that the key starts.
            EXPECT_TRUE(armed && Shows({model.StartMeasuring()}, step.Expected))
                << Shown(frames).join('|').toStdString();
        }
    }
    // Compares whole commands, not keys, so it also checks where the model splits the key stream.
    // "1.6=" travels as "1:6=" and must come back as "1.6=", and "10" followed by "=" must stay
    // two commands when they were sent as two steps.
    EXPECT_EQ(decoded, sent);
}

// Takes the left side by value and appends to that copy, so the building blocks can be reused in
// many scenarios.
Steps operator+(Steps a, const Steps& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The percentage is a parameter because the kind of test that follows depends on it: with the same
// later keys, "10" leads to the mode reply "CE", "0.5" to the sensitivity test and "0" to "CC1".
Steps FullSetup(const QByteArray& currentPercent = "10")
{
    return {{">", "U"},     {"\x80", "go"}, {"F", "F"},
            {"50=", "U"},   {"220=", "UP"}, {"100=", "@@"},
            {"@", "pause"}, {"5=", "IP"},   {currentPercent + "=C", "CC"},
            {"0.5=I=", "T"}};
}

Steps CurrentChange(const QByteArray& percent)
{
    // The first "C" opens the change and the last one closes it. The mode reply is requested by
    // the closing key, so the steps between them must not be followed by a "mode" step.
    return {{"C", "go"}, {"=", "I"}, {"5=", "IP"}, {percent + "=", "CC"}, {"C", "pause3000"}};
}

// The mode text of the sensitivity test, with a Cyrillic first letter. It is written as an escape
// because it must match the character in the display table, not a Latin look-alike.
const QString Sensitivity = QStringLiteral("\u0427C1");

Steps MeterErrorStart()
{
    // After the setup the keys choose the meter output, give the meter constant 1.6 and the time
    // 60, and the last "=" requests the mode reply.
    return FullSetup() +
           Steps{{"=", "go"}, {"=", "C"}, {"1.6=", "T"}, {"60=", "go"}, {"mode", "CE"}};
}

Steps PowerStart()
{
    return FullSetup() + Steps{{"=", "go"}, {"mode", "CP"}};
}

Steps EnterSensitivity()
{
    // Begins in a running meter error measurement and lowers the current to 0.5 percent, so the
    // model must move from "CE" to the sensitivity test. The lone "=" steps keep values entered
    // before, such as the meter constant 1.6.
    return MeterErrorStart() + CurrentChange("0.5") + Steps{{"=1", "go"},  {"=", "FP"},
                                                            {"=", "C"},    {"=", "T"},
                                                            {"10=", "go"}, {"mode", Sensitivity}};
}

Steps CalibratorStart()
{
    return FullSetup() + Steps{{"0", "go"}, {"mode", "CLB"}, {"?", "go"}};
}

Steps EnergyStart()
{
    // The amount 10 is typed without "=", and the "=" that starts the measurement is a step of its
    // own. The model must therefore report "10" and "=" as two commands here, unlike "10="
    // elsewhere.
    return FullSetup() + Steps{{"1", "E"}, {".", "go"}, {"10", "go"}, {"=", "go"}, {"mode", "EL"}};
}

struct Scenario {
    const char* Name;
    Steps Queue;
};

} // namespace

TEST(InstallationModel, AnswersTheHostsCommandSequences)
{
    // The percentages around the extra tests mark a boundary: 0.5 and 0 stay inside them, while
    // 100 and exactly 1 lead out again and end in "CE". The 1 percent row is there to hold that
    // edge.
    const Scenario scenarios[] = {
        {"meter error start", MeterErrorStart()},
        {"external synchronisation, small current, power start", Steps{{">", "U"},
                                                                       {"\x80", "go"},
                                                                       {"G", "U"},
                                                                       {"220=", "UP"},
                                                                       {"100=", "@@"},
                                                                       {"@", "pause"},
                                                                       {"0.5=", "IP"},
                                                                       {"10=C", "CC"},
                                                                       {"==", "T"},
                                                                       {";=", "go"},
                                                                       {"mode", "CP"},
                                                                       {"0", "go"}}},
        {"high-frequency output", FullSetup() + Steps{{"=", "go"},
                                                      {"=", "C"},
                                                      {"?", "C"},
                                                      {"1.6=", "T"},
                                                      {"60=", "go"},
                                                      {"mode", "CE"}}},
        {"hand output",
         FullSetup() + Steps{{"=", "go"}, {"=", "C"}, {"1.6=", "T"}, {";", "P"}, {"60=", "SCEI"}}},
        {"sensitivity start",
         FullSetup("0.5") +
             Steps{{"=", "go"}, {"=", "C"}, {"1.6=", "T"}, {"10=", "go"}, {"mode", Sensitivity}}},
        {"creep start",
         FullSetup("0") +
             Steps{{"=", "go"}, {"=", "C"}, {"1.6=", "T"}, {"10=", "go"}, {"mode", "CC1"}}},
        {"transducer start", FullSetup() + Steps{{";=", "go"},
                                                 {"?", "go"},
                                                 {"?", "go"},
                                                 {"?", "go"},
                                                 {"?", "go"},
                                                 {"=", "go"},
                                                 {"mode", QStringLiteral("\u041FH\u0427")}}},
        {"calibrator start", CalibratorStart()},
        {"energy start", EnergyStart()},
        {"power continue", PowerStart() + CurrentChange("20") +
                               Steps{{";", "C"}, {"==", "T"}, {";=", "go"}, {"mode", "CP"}}},
        {"frequency and voltage change", PowerStart() + Steps{{"F", "F"},
                                                              {"60=", "pause5000"},
                                                              {"@=", "U"},
                                                              {"230=", "UP"},
                                                              {"100=", "@@"},
                                                              {"@", "pause3000"},
                                                              {"mode", "CP"}}},
        {"synchronisation back to internal and out again", Steps{{">", "U"},
                                                                 {"\x80", "go"},
                                                                 {"G", "U"},
                                                                 {"220=", "UP"},
                                                                 {"100=", "@@"},
                                                                 {"@", "pause"},
                                                                 {"5=", "IP"},
                                                                 {"10=C", "CC"},
                                                                 {"=", "T"},
                                                                 {"=", "go"},
                                                                 {"mode", "CP"},
                                                                 {"G", "F"},
                                                                 {"50=", "pause5000"},
                                                                 {"mode", "CP"},
                                                                 {"G", "pause5000"},
                                                                 {"mode", "CP"}}},
        {"meter error continue", MeterErrorStart() + Steps{{"=", "C"},
                                                           {"0.8=H=", "T"},
                                                           {"=", "go"},
                                                           {"=", "C"},
                                                           {"=", "T"},
                                                           {"30=", "go"},
                                                           {"mode", "CE"}}},
        {"into a sensitivity test", EnterSensitivity()},
        {"next extra test, nothing changed", EnterSensitivity() + Steps{{"=", "C"},
                                                                        {"=", "T"},
                                                                        {"=", "go"},
                                                                        {"=", "C"},
                                                                        {"=", "T"},
                                                                        {"=", "go"},
                                                                        {"mode", Sensitivity}}},
        {"next extra test after a change",
         EnterSensitivity() + CurrentChange("0") +
             Steps{{"=", "go"}, {"=", "C"}, {"=", "T"}, {"=", "go"}, {"mode", "CC1"}}},
        {"leaving the extra tests", EnterSensitivity() + CurrentChange("100") +
                                        Steps{{"=", "go"},
                                              {"=", "go"},
                                              {"=", "pause"},
                                              {"=", "C"},
                                              {"0.5=I=", "pause3000"},
                                              {"=", "CP"},
                                              {"=", "C"},
                                              {"=", "T"},
                                              {"60=", "go"},
                                              {"mode", "CE"}}},
        {"leaving the extra tests at exactly 1 %", EnterSensitivity() + CurrentChange("1") +
                                                       Steps{{"=", "go"},
                                                             {"=", "go"},
                                                             {"=", "pause"},
                                                             {"=", "C"},
                                                             {"0.5=I=", "pause3000"},
                                                             {"=", "CP"},
                                                             {"=", "C"},
                                                             {"=", "T"},
                                                             {"60=", "go"},
                                                             {"mode", "CE"}}},
        {"calibrator continue",
         CalibratorStart() + Steps{{";", "C"}, {"0.8=H=", "CLB"}, {"?", "CLB"}}},
        {"energy continue", EnergyStart() + Steps{{"=", "go"},
                                                  {";", "C"},
                                                  {"-0.8=H=", "E"},
                                                  {"20", "go"},
                                                  {"=", "go"},
                                                  {"mode", "EL"}}},
        {"hand output back to the meter output",
         FullSetup() + Steps{{"=", "go"},
                             {"=", "C"},
                             {"1.6=", "T"},
                             {";", "P"},
                             {"60=", "SCEI"},
                             {":", "CEI"},
                             {"=", "C"},
                             {"0.8=H=", "T"},
                             {"=", "go"},
                             {"=", "C"},
                             {"=", "T"},
                             {"=", "go"},
                             {"mode", "CE"}}},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.Name);
        // A new model for each scenario, because the meaning of "=" depends on the state that
        // earlier commands left behind.
        InstallationModel model({});
        Play(model, scenario.Queue);
    }
}

TEST(InstallationModel, KeepsTheSourceItWasTold)
{
    // Expected values come from the steps of MeterErrorStart: "50=" is the frequency, "220=" and
    // "100=" the voltage and its percentage, "5=" and "10=C" the current and its percentage,
    // "0.5=I=" the power factor and load.
    InstallationModel model({});
    Play(model, MeterErrorStart());
    const SourceState& source = model.Source();
    EXPECT_EQ(source.Phases, 0x80);
    EXPECT_EQ(source.Frequency, 50);
    EXPECT_EQ(source.Voltage, 220);
    EXPECT_EQ(source.VoltagePercent, 100);
    EXPECT_EQ(source.Current, 5);
    EXPECT_EQ(source.CurrentPercent, 10);
    EXPECT_EQ(source.PowerFactor, 0.5);
    EXPECT_EQ(source.Load, 'I');
    EXPECT_EQ(source.MeterConstant, 1.6);
    EXPECT_EQ(source.MeasureTime, 60);
    EXPECT_EQ(model.Mode(), MeasureMode::MeterError);
}

TEST(InstallationModel, WaitsLongerAfterSourceChangesThanTheHostPauses)
{
    InstallationSettings settings;
    // Three different delays, so that the number returned shows which of them the model chose.
    settings.ModeReplyDelayMs = 100;
    settings.SettleMs = 2000;
    settings.FrequencySettleMs = 5500;
    InstallationModel model(settings);
    Play(model, PowerStart());
    // Gives the request left by the last key of the command. An earlier key's request would be
    // overwritten, just as in Play.
    const auto armAfter = [&](const QByteArray& command) {
        std::optional<int> armed;
        for (const char key : HostKeys(command))
            armed = model.Key(key).ArmAfterMs;
        return armed;
    };
    // From a running measurement "0" changes nothing in the source, so the short mode reply delay
    // applies.
    EXPECT_EQ(armAfter("0"), 100);
    for (const char* command : {"C", "=", "5=", "20="})
        EXPECT_FALSE(armAfter(command).has_value()) << command;
    // This "C" closes the change opened in the loop above and must come after it; sent alone it
    // would open a new one. Closing a current change uses SettleMs.
    EXPECT_EQ(armAfter("C"), 2000);
    EXPECT_FALSE(armAfter("F").has_value());
    // A frequency change ends with the value itself and takes the longer FrequencySettleMs.
    EXPECT_EQ(armAfter("60="), 5500);
}

TEST(InstallationModel, UnknownKeysAreLoggedAndIgnored)
{
    InstallationModel model({});
    Play(model, MeterErrorStart());
    QList<QByteArray> decoded;
    for (const char key : QByteArray("ZK"))
        decoded += model.Key(key).Commands;
    // Each unknown key is reported as a command of its own and must not be joined with the next
    // one.
    EXPECT_EQ(decoded, (QList<QByteArray>{"Z", "K"}));
    EXPECT_EQ(model.Mode(), MeasureMode::MeterError);
    // Continues the interrupted dialogue, which works if the unknown keys moved neither the mode
    // nor the expected next input.
    Play(model, {{"=", "C"}, {"0.8=H=", "T"}});
}

TEST(InstallationModel, StatusRequestDropsAHalfTypedCommand)
{
    InstallationModel model({});
    Play(model, MeterErrorStart() + Steps{{"=", "C"}});
    QList<QByteArray> decoded;
    // A power factor without its load letter, which a complete entry such as "0.5=I=" has. Nothing
    // is reported for it until another key decides what becomes of it.
    for (const char key : QByteArray("0:5="))
        decoded += model.Key(key).Commands;
    const KeyOutcome outcome = model.Key('>');
    decoded += outcome.Commands;
    // The dropped keys are still logged, ahead of the ">" and as they came over the line, with ":"
    // for the point.
    EXPECT_EQ(decoded, (QList<QByteArray>{"0:5=", ">"}));
    // The status frame and the display reply. ASSERT stops the test here, since the next check
    // indexes the list.
    ASSERT_EQ(outcome.Frames.size(), 2);
    EXPECT_EQ(outcome.Frames[0][0], '<');
    EXPECT_EQ(model.Mode(), MeasureMode::None);
    Play(model, FullSetup());
}

TEST(InstallationModel, SendsTheResultsOfEachKind)
{
    InstallationSettings settings;
    // Place 2 is switched off, so no "C2" text may turn up in the rounds below. Place 3 has no
    // errors set and shows its default "0.30".
    settings.Meters = {true, false, true};
    settings.MeterErrors[0] = {"0.10", "-0.15"};
    settings.MeasuredValues = {"99.5"};
    // One verdict per place. The 3 at place 1 shows as two letters in the sensitivity test and as
    // "ERR" in the creep test; the 1 at place 3 shows as "Z" in both. The 0 belongs to the
    // disabled place 2.
    settings.Verdicts = {3, 0, 1};
    // The second round is the last, so its final frame carries an extra " E" and Finished becomes
    // true.
    settings.ExtraTestRounds = 2;
    // The requested energy of 10 is reached in two equal steps: 10 / 2 gives 5.000, then 10.000.
    // The point after "E" marks the last one.
    settings.EnergySteps = 2;
    const QString sens = Sensitivity;
    const struct {
        const char* Name;
        Steps Start;
        std::vector<QStringList> Rounds; // the last one ends the measurement when it is finished
        bool Finishes;
    } cases[] = {
        {"meter error",
         MeterErrorStart(),
         {{"C1 0.10", "C3 0.30"}, {"C1 -0.15", "C3 0.30"}},
         false},
        {"power", PowerStart(), {{"99.5"}, {"99.5"}}, false},
        {"calibrator", CalibratorStart(), {{"P 99.5"}}, false},
        {"sensitivity",
         FullSetup("0.5") + Steps{{"=", "go"}, {"=", "C"}, {"1.6=", "T"}, {"10=", "go"}},
         {{sens + " \u041FP", "\u0427C3 Z"}, {sens + " \u041FP", "\u0427C3 Z E"}},
         true},
        {"creep",
         FullSetup("0") + Steps{{"=", "go"}, {"=", "C"}, {"1.6=", "T"}, {"10=", "go"}},
         {{"CC1 ERR", "CC3 Z"}, {"CC1 ERR", "CC3 Z E"}},
         true},
        {"energy", EnergyStart(), {{"E 5.000"}, {"E. 10.000"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        InstallationModel model(settings);
        Play(model, c.Start);
        // The sensitivity and creep rows have no "mode" step, so this call starts them. The other
        // rows are started a second time, and their results must still begin with the first value.
        model.StartMeasuring();
        for (size_t r = 0; r < c.Rounds.size(); ++r) {
            const ResultRound round = model.NextResults();
            QStringList texts;
            for (const QByteArray& frame : round.Frames) {
                EXPECT_EQ(frame[0], '8');
                texts.append(DecodeDisplay(frame.mid(1, frame.size() - 2)));
            }
            EXPECT_EQ(texts, c.Rounds[r]);
            // An endless kind must stay unfinished even in the last listed round; the others may
            // finish there and no sooner.
            EXPECT_EQ(round.Finished, c.Finishes && r + 1 == c.Rounds.size());
        }
    }
}

TEST(InstallationModel, DashesStandInsteadOfNumbers)
{
    InstallationModel model({});
    Play(model, MeterErrorStart());
    model.SetDashes(true);
    model.StartMeasuring();
    // "@" shows as a blank and "B" as a dash, so this reads "C1 ----". The length 9 takes in the
    // literal's own terminating zero, which is the frame's end byte.
    EXPECT_EQ(model.NextResults().Frames.first(), QByteArray("8C1@BBBB", 9));
}

TEST(InstallationModel, RefusesValuesTheDisplayCannotShow)
{
    InstallationSettings settings;
    settings.MeterErrors[1] = {"0.1", "0,2G"};
    // The second value holds the "G" that the display lacks. It must be refused on construction,
    // before any measurement reaches that value.
    EXPECT_THROW(InstallationModel{settings}, EConvertError);
    InstallationModel model({});
    // Back to defaults, so that the ":" in the measured value is the sole reason for the next
    // refusal.
    settings = {};
    settings.MeasuredValues = {"12:5"};
    EXPECT_THROW(model.SetSettings(settings), EConvertError);
}
