// The source set-ups and the measurement-kind sequences, compared item by item with the queues
// the installation expects.
#include "bench/link/kind_sequences.h"
#include "bench/link/tests/trans_printer.h"

#include <gtest/gtest.h>

using namespace bench;

namespace {

using Items = QList<TTrans>;

const QByteArray TransducerMode = "\xCF"
                                  "H\xD7";
// The literal is split because a hex escape takes in each hex digit that follows it: written in
// one piece, the C and the 1 would be read as part of the escape.
const QByteArray SensitivityMode = "\xD7"
                                   "C1";

// 220 V at 100 %, 5 A at 10 %, all phases, 50 Hz, power factor 0.5 L; meter constant 1.6, 60 s.
TPointParams Base()
{
    // The common starting point that the cases copy and alter. Fields not set here keep the
    // defaults of TPointParams, and the expected queues rely on them: an unaltered point starts a
    // power measurement with "=" and not with the ";=" of ten seconds.
    TPointParams p;
    p.CurrentA = 5;
    p.CurrentPercent = 10;
    p.PowerFactor = 0.5;
    p.LC = 1;
    p.Voltage = 220;
    p.VoltagePercent = 100;
    p.Frequency = 50;
    p.PhaseMask = 0x80;
    p.TimeS = 60;
    p.MeterConstant = 1.6;
    p.MaxLimit = 1.5;
    p.MinLimit = -1.5;
    return p;
}

// The full set-up of Base() with internal synchronisation already reported.
const Items BaseSetup = {{">", "U"},     {"\x80", "go"}, {"F", "F"},     {"50=", "U"},
                         {"220=", "UP"}, {"100=", "@@"}, {"@", "pause"}, {"5=", "IP"},
                         {"10=C", "CC"}, {"0.5=I=", "T"}};

Items CurrentBlock(const QByteArray& current, const QByteArray& percent)
{
    // The whole block is expected for any change of range or percentage. Its percentage ends in a
    // plain "=", where the full set-up sends "=C", and its last item waits with pause3000, so the
    // two forms cannot stand in for each other.
    return {
        {"C", "go"}, {"=", "I"}, {current + "=", "IP"}, {percent + "=", "CC"}, {"C", "pause3000"}};
}

// Collects what a sequence does in place of an installation: queued items land in Queued, refusals
// in Messages, and the last-sent values in Last. Contexts are made per case, but they refer to the
// fixture's one cache, so a test that loops over cases has to reset Last itself when a case must
// not see the one before.
class SequencesTest : public ::testing::Test {
protected:
    TSequenceContext Context()
    {
        // Fills the first three members in their declared order and leaves the rest at their
        // defaults: no mode confirmed, external synchronisation not reported, no work mode. Last
        // is bound by reference, so a test sees the cache change through its own member.
        return TSequenceContext{Last, [this](const TTrans& item) { Queued.append(item); },
                                [this](const QString& text) { Messages.append(text); }};
    }
    // What a sequence queues, after the queue so far was taken away.
    Items Take()
    {
        Items items = Queued;
        Queued.clear();
        return items;
    }

    TLastSent Last;
    Items Queued;
    QStringList Messages;
};

TEST_F(SequencesTest, FullSetupQueuesEverySourceValueAndFillsTheCache)
{
    TSequenceContext c = Context();
    // Set to something other than None so that the reset made by the full set-up shows; with the
    // default the check below would pass without it.
    c.CurMode = TMeasureMode::MeterError;
    c.WorkMode = AutomaticVerification;
    // An arbitrary row mode that has to come through unchanged as the point kind, since the work
    // mode is not hand mode.
    c.RowMode = 7;
    EXPECT_TRUE(QueueSourceSetup(Base(), c));
    EXPECT_EQ(Take(), BaseSetup);
    EXPECT_EQ(c.CurMode, TMeasureMode::None);
    EXPECT_EQ(c.MaxLim, 1.5);
    EXPECT_EQ(c.MinLim, -1.5);
    EXPECT_EQ(c.PointKind, 7);
    EXPECT_EQ(Last.LastPhase, 0x80);
    EXPECT_EQ(Last.LastFreq, 50);
    EXPECT_EQ(Last.LastU, 220);
    EXPECT_EQ(Last.LastPctU, 100);
    EXPECT_EQ(Last.LastI, 5);
    EXPECT_EQ(Last.LastPctI, 10);
    EXPECT_EQ(Last.LastKM, 0.5);
    EXPECT_EQ(Last.LastLC, 1);

    c.WorkMode = HandMode; // hand mode: the point kind is always 3
    // The same point again with the cache already filled: the full set-up does not compare, so it
    // queues its ten items a second time. They are left in Queued because just the point kind
    // matters here.
    QueueSourceSetup(Base(), c);
    EXPECT_EQ(c.PointKind, 3);
}

TEST_F(SequencesTest, TheCacheStartsWithValuesNoPointHas)
{
    EXPECT_EQ(Last.LastI, -1.0);
    EXPECT_EQ(Last.LastU, -1.0);
    EXPECT_EQ(Last.LastFreq, -1.0);
    EXPECT_EQ(Last.LastKM, -2.0);
    EXPECT_EQ(Last.LastLC, -2);
    // The percentages start at 0, which a creep point does have. That does no harm because range
    // and percentage are compared together, and a range of -1 already differs from any range of
    // zero or more.
    EXPECT_EQ(Last.LastPctI, 0);
    EXPECT_EQ(Last.LastPctU, 0);
    EXPECT_EQ(Last.LastPhase, 0);
    EXPECT_EQ(Last.LastTimeS, 0);
    EXPECT_EQ(Last.LastConst, 0);
    EXPECT_FALSE(Last.LastFictive);
}

TEST_F(SequencesTest, FullSetupVariants)
{
    // Reported is what the context says of external synchronisation, Change alters a copy of
    // Base(), and Expected is the entire queue, so an extra or misplaced item fails the case as
    // well as a missing one.
    struct Case {
        const char* Name;
        bool Reported;
        std::function<void(TPointParams&)> Change;
        Items Expected;
    };
    // Shared pieces for the synchronisation cases, where the items in the middle differ or are
    // absent and BaseSetup cannot be cut to fit.
    const Items voltage = {{"220=", "UP"}, {"100=", "@@"}, {"@", "pause"}};
    const Items current = {{"5=", "IP"}, {"10=C", "CC"}};
    const Items head = {{">", "U"}, {"\x80", "go"}};
    // BaseSetup.first(9) drops just the closing power-factor item, and first(7) drops the two
    // current items too, so those cases spell out the tail that differs. An item added to
    // BaseSetup moves both cuts.
    const Case cases[] = {
        {"internal, external requested", false, [](TPointParams& p) { p.ExtSync = true; },
         head + Items{{"G", "U"}} + voltage + current + Items{{"0.5=I=", "T"}}},
        {"external reported, internal requested", true, [](TPointParams&) {},
         head + Items{{"G", "F"}, {"50=", "U"}} + voltage + current + Items{{"0.5=I=", "T"}}},
        {"external reported and requested", true, [](TPointParams& p) { p.ExtSync = true; },
         head + voltage + current + Items{{"0.5=I=", "T"}}},
        {"power factor 1 at 5 A", false, [](TPointParams& p) { p.PowerFactor = 1; },
         BaseSetup.first(9) + Items{{"=", "T"}}},
        {"power factor 1 at exactly 1 A", false,
         [](TPointParams& p) {
             // The lower edge of the range that gets a single "=": the set-up tests for a current
             // of at least 1, so exactly 1 A still belongs to it and the 0.5 A of the next case
             // gets "==".
             p.PowerFactor = 1;
             p.CurrentA = 1;
         },
         BaseSetup.first(7) + Items{{"1=", "IP"}, {"10=C", "CC"}, {"=", "T"}}},
        {"power factor 1 at 0.5 A", false,
         [](TPointParams& p) {
             p.PowerFactor = 1;
             p.CurrentA = 0.5;
         },
         BaseSetup.first(7) + Items{{"0.5=", "IP"}, {"10=C", "CC"}, {"==", "T"}}},
        {"capacitive load", false, [](TPointParams& p) { p.LC = 2; },
         BaseSetup.first(9) + Items{{"0.5=H=", "T"}}},
        {"no load character, negative", false,
         [](TPointParams& p) {
             // Any L/C value other than 1 is written as =H=, so 0 gives the same ending as the 2
             // of the case before, and the sign of the power factor stays in the number.
             p.LC = 0;
             p.PowerFactor = -0.8;
         },
         BaseSetup.first(9) + Items{{"-0.8=H=", "T"}}},
        {"cosine of 90 degrees", false,
         [](TPointParams& p) {
             p.LC = 0;
             // Smaller than 1e-9, so it is written as a plain 0. The next case does the same with
             // a negative value, which works because the size is tested without the sign; it keeps
             // L/C 1 and so ends in =I=.
             p.PowerFactor = 6.123233995736766e-17;
         },
         BaseSetup.first(9) + Items{{"0=H=", "T"}}},
        {"cosine of 270 degrees", false,
         [](TPointParams& p) { p.PowerFactor = -1.8369701987210297e-16; },
         BaseSetup.first(9) + Items{{"0=I=", "T"}}},
        {"phases and fractions", false,
         [](TPointParams& p) {
             // The mask has to arrive as the raw byte \xB6, and the fractional values as plain
             // decimals with a point. Voltage percentage and current range stay those of Base().
             p.PhaseMask = 0xB6;
             p.Frequency = 49.5;
             p.Voltage = 57.7;
             p.CurrentPercent = 0.2;
         },
         Items{{">", "U"},
               {"\xB6", "go"},
               {"F", "F"},
               {"49.5=", "U"},
               {"57.7=", "UP"},
               {"100=", "@@"},
               {"@", "pause"},
               {"5=", "IP"},
               {"0.2=C", "CC"},
               {"0.5=I=", "T"}}},
    };
    for (const Case& k : cases) {
        // The full set-up does not read the cache, but a fresh one keeps the frequency check below
        // from passing on a value left by the case before.
        Last = TLastSent();
        TSequenceContext c = Context();
        c.ExtSyncReported = k.Reported;
        TPointParams p = Base();
        k.Change(p);
        QueueSourceSetup(p, c);
        EXPECT_EQ(Take(), k.Expected) << k.Name;
        // Holds for the external cases too: the frequency is recorded even when no frequency item
        // was queued.
        EXPECT_EQ(Last.LastFreq, p.Frequency) << k.Name;
    }
}

TEST_F(SequencesTest, ChangeOnlySetupSendsWhatDiffersFromTheCache)
{
    struct Case {
        const char* Name;
        // Applied after the full set-up, so a case can have external synchronisation reported
        // although the set-up before it ran with internal synchronisation.
        bool Reported;
        std::function<void(TPointParams&)> Change;
        Items Expected;
    };
    const Case cases[] = {
        {"nothing changed", false, [](TPointParams&) {}, {}},
        {"power factor, L/C, times, constant and fictive are not its business",
         false,
         [](TPointParams& p) {
             // None of these fields is compared here. The measurement sequences deal with them
             // later, so the queue stays empty and the result is false.
             p.PowerFactor = 0.8;
             p.LC = 2;
             p.TimeS = 10;
             p.TimeChoice = 1;
             p.MeterConstant = 2;
             p.Fictive = true;
         },
         {}},
        {"phases", false, [](TPointParams& p) { p.PhaseMask = 0x87; }, {{"\x87", "go"}}},
        {"frequency, internal",
         false,
         [](TPointParams& p) { p.Frequency = 60; },
         {{"F", "F"}, {"60=", "pause5000"}}},
        {"external requested, not reported",
         false,
         [](TPointParams& p) { p.ExtSync = true; },
         {{"G", "pause5000"}}},
        {"external reported and requested",
         true,
         [](TPointParams& p) {
             p.ExtSync = true;
             // With external synchronisation both requested and reported, the new 60 Hz is not
             // sent, yet LastFreq must become 60 as the shared checks below demand.
             p.Frequency = 60;
         },
         {}},
        {"external reported, not requested, same frequency",
         true,
         [](TPointParams&) {},
         {{"G", "F"}, {"50=", "pause5000"}}},
        {"voltage percentage only",
         false,
         [](TPointParams& p) { p.VoltagePercent = 80; },
         {{"@=", "U"}, {"220=", "UP"}, {"80=", "@@"}, {"@", "pause3000"}}},
        {"voltage only",
         false,
         [](TPointParams& p) { p.Voltage = 230; },
         {{"@=", "U"}, {"230=", "UP"}, {"100=", "@@"}, {"@", "pause3000"}}},
        {"current percentage only", false, [](TPointParams& p) { p.CurrentPercent = 20; },
         CurrentBlock("5", "20")},
        {"current only", false, [](TPointParams& p) { p.CurrentA = 1; }, CurrentBlock("1", "10")},
        {"everything, in order", false,
         [](TPointParams& p) {
             // Fixes the order phases, frequency, voltage, current. The two "100=" items are
             // different things: the first is the new voltage of 100 V, the second the unchanged
             // 100 %, which is sent because the voltage block goes out whole.
             p.PhaseMask = 0x81;
             p.Frequency = 60;
             p.Voltage = 100;
             p.CurrentPercent = 50;
         },
         Items{{"\x81", "go"},
               {"F", "F"},
               {"60=", "pause5000"},
               {"@=", "U"},
               {"100=", "UP"},
               {"100=", "@@"},
               {"@", "pause3000"}} +
             CurrentBlock("5", "50")},
    };
    for (const Case& k : cases) {
        Last = TLastSent();
        TSequenceContext c = Context();
        // Fills the cache with the values of Base(). Its items are then taken away, so that the
        // queue examined below holds just the changes.
        QueueSourceSetup(Base(), c);
        Take();
        c.ExtSyncReported = k.Reported;
        c.CurMode = TMeasureMode::MeterError;
        TPointParams p = Base();
        k.Change(p);
        // Altered in every case, also in the one named as unchanged: new limits reach the context
        // but are no reason to queue anything or to return true.
        p.MaxLimit = 0.5;
        // Ties the result to the queue: true exactly when the case expects at least one item.
        EXPECT_EQ(QueueSourceChanges(p, c), !k.Expected.isEmpty()) << k.Name;
        EXPECT_EQ(Take(), k.Expected) << k.Name;
        EXPECT_EQ(Last.LastFreq, p.Frequency) << k.Name;
        EXPECT_EQ(Last.LastPhase, p.PhaseMask) << k.Name;
        EXPECT_EQ(Last.LastU, p.Voltage) << k.Name;
        EXPECT_EQ(Last.LastPctU, p.VoltagePercent) << k.Name;
        EXPECT_EQ(Last.LastI, p.CurrentA) << k.Name;
        EXPECT_EQ(Last.LastPctI, p.CurrentPercent) << k.Name;
        // Stays at Base()'s 0.5 even in the case that asks for 0.8. Recording 0.8 here would make
        // the measurement sequence take it for already sent and leave it out.
        EXPECT_EQ(Last.LastKM, 0.5) << k.Name;
        EXPECT_EQ(c.MaxLim, 0.5) << k.Name;
        EXPECT_EQ(c.CurMode, TMeasureMode::MeterError)
            << k.Name; // only the full set-up forgets the mode
        // The same point again: nothing more, unless the synchronisation reported is not the
        // one requested, which is asked for again every time.
        const bool repeats = k.Reported != p.ExtSync;
        // Nothing here answers the G, so ExtSyncReported stays as the case set it and the second
        // call meets the same mismatch.
        QueueSourceChanges(p, c);
        EXPECT_EQ(Take().isEmpty(), !repeats) << k.Name;
    }
}

TEST(MeterConstant, ConvertsEachUnitToTheInstallations)
{
    // The expected values are thousands of impulses per kWh. 1600 imp/kWh gives 1.6; 0.0005
    // kWh/imp is 2000 imp/kWh and gives 2; 1800 W·s/imp is 3,600,000 / 1800 = 2000 imp/kWh and
    // gives 2 as well.
    const struct {
        double R;
        int Unit;
        double Expected;
    } cases[] = {
        {1000, 1, 1},   // imp/kWh
        {0.001, 2, 1},  // kWh/imp
        {3600, 3, 1},   // W·s/imp
        {1600, 1, 1.6}, //
        {1600, 0, 1.6}, // any other code reads as imp/kWh
        {1600, 9, 1.6}, //
        {0, 1, 0},      // no division: the start sends 0
        {0.0005, 2, 2}, //
        {1800, 3, 2},   //
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(MeterConstant(c.R, c.Unit), c.Expected) << c.R << " " << c.Unit;
        // The comparison above allows for a rounding step. This one makes sure that such a step
        // does not show in the text that is sent.
        EXPECT_EQ(NumberText(MeterConstant(c.R, c.Unit)), NumberText(c.Expected));
    }
    // A missing or zero constant in a dividing unit cannot be sent.
    EXPECT_FALSE(std::isfinite(MeterConstant(0, 2)));
    // Dividing a floating-point number by zero gives infinity and no exception, so the caller has
    // to test for a finite value, as the start of the meter-error measurement is expected to do.
    EXPECT_FALSE(std::isfinite(MeterConstant(0, 3)));
}

TEST_F(SequencesTest, PowerFactorCommandAgainstTheLastSent)
{
    // Each row gives the cached pair, the new pair and the command. A cached 0.5 with L/C 1
    // followed by the same pair gives "==", and 1 followed by 1 gives "=". In the row {1, 0, 1, 1}
    // just the L/C differs, which is enough to send "1=" again. The row with -2 starts from the
    // values of an untouched cache.
    const struct {
        double LastKM;
        int LastLC;
        double PowerFactor;
        int LC;
        QByteArray Expected;
    } cases[] = {
        {0.5, 1, 1, 0, "1="},       {0.5, 1, 0.8, 1, "0.8=I="}, {0.5, 1, 0.8, 0, "0.8=H="},
        {0.5, 1, 0.5, 2, "0.5=H="}, {1, 0, 1, 0, "="},          {0.5, 1, 0.5, 1, "=="},
        {1, 0, 1, 1, "1="},         {-2, -2, 0.5, 1, "0.5=I="},
    };
    for (const auto& c : cases) {
        Last.LastKM = c.LastKM;
        Last.LastLC = c.LastLC;
        TPointParams p;
        p.PowerFactor = c.PowerFactor;
        p.LC = c.LC;
        EXPECT_EQ(PowerFactorCommand(p, Last), c.Expected) << c.Expected.toStdString();
        // Recorded in the unchanged rows too, so the next comparison is against this point in
        // either case.
        EXPECT_EQ(Last.LastKM, c.PowerFactor);
        EXPECT_EQ(Last.LastLC, c.LC);
    }
}

using Change = std::function<void(TPointParams&)>;
using Sequence = bool (*)(TPointParams, TSequenceContext&);

// Stands in where a case measures Base() as it is, so that the loops can call the field without
// testing for an empty function.
void NoChange(TPointParams&) {}

TEST_F(SequencesTest, EveryKindsStart)
{
    // Start is a plain function pointer, which lets one loop run the five kinds. Expected holds
    // just the items after the source set-up, because that part is the same for them all and is
    // checked separately.
    struct Case {
        const char* Name;
        Sequence Start;
        Change Point;
        Items Expected; // after the full set-up
    };
    const Case cases[] = {
        {"power, one second", StartPower, NoChange, {{"=", "go"}, {"mode", "CP"}}},
        {"power, ten seconds, fictive",
         StartPower,
         [](TPointParams& p) {
             // Ten seconds turns the opening "=" into ";=", and the fictive flag adds a "0" after
             // the mode item. The order matters: the toggle is expected last.
             p.TimeChoice = 1;
             p.Fictive = true;
         },
         {{";=", "go"}, {"mode", "CP"}, {"0", "go"}}},
        {"meter error, low-frequency output",
         StartMeterError,
         NoChange,
         {{"=", "go"}, {"=", "C"}, {"1.6=", "T"}, {"60=", "go"}, {"mode", "CE"}}},
        {"meter error, high-frequency output",
         StartMeterError,
         [](TPointParams& p) { p.TelemetryOutput = 1; },
         {{"=", "go"}, {"=", "C"}, {"?", "C"}, {"1.6=", "T"}, {"60=", "go"}, {"mode", "CE"}}},
        {"meter error, hand output: the time's reply is the wait",
         StartMeterError,
         [](TPointParams& p) { p.TelemetryOutput = 2; },
         {{"=", "go"}, {"=", "C"}, {"1.6=", "T"}, {";", "P"}, {"60=", "SCEI"}}},
        {"meter error, unknown output",
         StartMeterError,
         [](TPointParams& p) { p.TelemetryOutput = 3; },
         {{"=", "go"}, {"mode", "CE"}}},
        {"meter error, creep at 0 %",
         StartMeterError,
         [](TPointParams& p) {
             // A percentage of 0 changes the mode waited for to CC1, while 0.5 in the next case
             // selects the sensitivity mode and exactly 1 is back at CE.
             p.CurrentPercent = 0;
             p.TimeS = 10;
         },
         {{"=", "go"}, {"=", "C"}, {"1.6=", "T"}, {"10=", "go"}, {"mode", "CC1"}}},
        {"meter error, sensitivity at 0.5 %",
         StartMeterError,
         [](TPointParams& p) { p.CurrentPercent = 0.5; },
         {{"=", "go"}, {"=", "C"}, {"1.6=", "T"}, {"60=", "go"}, {"mode", SensitivityMode}}},
        {"meter error, exactly 1 % is ordinary",
         StartMeterError,
         [](TPointParams& p) { p.CurrentPercent = 1; },
         {{"=", "go"}, {"=", "C"}, {"1.6=", "T"}, {"60=", "go"}, {"mode", "CE"}}},
        {"meter error, small constant and fictive",
         StartMeterError,
         [](TPointParams& p) {
             // Small enough for a usual number format to switch to an exponent; the command has to
             // carry the digits 0.00001.
             p.MeterConstant = 0.00001;
             p.Fictive = true;
         },
         {{"=", "go"}, {"=", "C"}, {"0.00001=", "T"}, {"60=", "go"}, {"mode", "CE"}, {"0", "go"}}},
        {"transducer, range 4",
         StartTransducer,
         [](TPointParams& p) { p.Range = 4; },
         {{"=", "go"},
          {"?", "go"},
          {"?", "go"},
          {"?", "go"},
          {"?", "go"},
          {"=", "go"},
          {"mode", TransducerMode}}},
        {"transducer, range 1, ten seconds",
         StartTransducer,
         [](TPointParams& p) {
             // Range 1 is expected to send one "?", against four for range 4. Range 0 in the next
             // case also gets one, not none.
             p.Range = 1;
             p.TimeChoice = 1;
         },
         {{";=", "go"}, {"?", "go"}, {"=", "go"}, {"mode", TransducerMode}}},
        {"transducer, range 0",
         StartTransducer,
         [](TPointParams& p) { p.Range = 0; },
         {{"=", "go"}, {"?", "go"}, {"=", "go"}, {"mode", TransducerMode}}},
        {"calibrator, calculated power", StartCalibrator, NoChange, {{"0", "go"}, {"mode", "CLB"}}},
        {"calibrator, measured power",
         StartCalibrator,
         [](TPointParams& p) { p.Kalib = 1; },
         {{"0", "go"}, {"mode", "CLB"}, {"?", "go"}}},
        {"energy, no = after the amount",
         StartEnergy,
         [](TPointParams& p) { p.EnergyAmount = 0.00001; },
         {{"1", "E"}, {".", "go"}, {"0.00001", "go"}, {"=", "go"}, {"mode", "EL"}}},
    };
    for (const Case& k : cases) {
        Last = TLastSent();
        TSequenceContext c = Context();
        TPointParams p = Base();
        k.Point(p);
        EXPECT_TRUE(k.Start(p, c)) << k.Name;
        const Items queued = Take();
        Items setup;
        // Runs the full set-up alone for the same point to learn what the queue must begin with.
        // This works after the start has filled the cache, because the full set-up does not
        // consult it.
        QueueSourceSetup(p, c);
        setup = Take();
        // Splits the queue at the length of the set-up. QList::first needs at least that many
        // items, so a start that queued less would break its precondition and not just fail the
        // comparison.
        EXPECT_EQ(queued.first(setup.size()), setup) << k.Name;
        EXPECT_EQ(queued.mid(setup.size()), k.Expected) << k.Name;
        // Still shows what the start recorded, since the set-up run in between does not write
        // LastFictive.
        EXPECT_EQ(Last.LastFictive, p.Fictive) << k.Name;
    }
}

TEST_F(SequencesTest, StartsRecordWhatTheyTellTheInstallation)
{
    // One context and one cache serve all five starts in turn, so each check reads what the latest
    // start left behind.
    TSequenceContext c = Context();
    TPointParams p = Base();
    p.TimeChoice = 1;
    StartPower(p, c);
    EXPECT_EQ(Last.LastTimeChoice, 1);
    p.TimeChoice = 5; // any choice but ten seconds is one second
    StartTransducer(p, c);
    // The choice is recorded as it was told, 0 for one second, and not as the 5 that was asked
    // for.
    EXPECT_EQ(Last.LastTimeChoice, 0);
    StartMeterError(p, c);
    EXPECT_EQ(Last.LastConst, 1.6);
    EXPECT_EQ(Last.LastTimeS, 60);
    p.Kalib = 1;
    StartCalibrator(p, c);
    EXPECT_EQ(Last.LastKalib, 1);
    p.EnergyAmount = 2.5;
    StartEnergy(p, c);
    EXPECT_EQ(Last.LastEnergy, 2.5);
}

TEST_F(SequencesTest, MeterErrorStartExample)
{
    TSequenceContext c = Context();
    EXPECT_TRUE(StartMeterError(Base(), c));
    // Written out against the fixed BaseSetup, whereas the table of starts takes its set-up part
    // from the code under test. A mistake in the set-up itself would therefore show here.
    const Items expected =
        BaseSetup + Items{{"=", "go"}, {"=", "C"}, {"1.6=", "T"}, {"60=", "go"}, {"mode", "CE"}};
    EXPECT_EQ(Take(), expected);
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(SequencesTest, MeterErrorStartRefusesAConstantThatCannotBeSent)
{
    // Units 2 and 3 divide by the entered value, so a 0 there gives a constant that is not finite.
    // With unit 1 a 0 stays 0 and can be sent.
    for (int unit : {2, 3}) {
        TSequenceContext c = Context();
        c.CurMode = TMeasureMode::MeterError;
        TPointParams p = Base();
        p.MeterConstant = MeterConstant(0, unit);
        // A copy, not a reference, so that the values from before the call can be compared with
        // the cache after it.
        const TLastSent before = Last;
        EXPECT_FALSE(StartMeterError(p, c));
        EXPECT_TRUE(Queued.isEmpty());
        EXPECT_EQ(Messages, QStringList{BadMeterConstantText});
        EXPECT_EQ(Messages.first(), QStringLiteral("Неверный ввод постоянной счетчика. Измените "
                                                   "значение постоянной и запустите тест "
                                                   "повторно."));
        EXPECT_EQ(Last.LastI, before.LastI); // nothing was told to the installation
        EXPECT_EQ(Last.LastKM, before.LastKM);
        // The full set-up would have reset this to None, so the kept mode shows that the refusal
        // came before any set-up.
        EXPECT_EQ(c.CurMode, TMeasureMode::MeterError);
        // The fixture is shared by both rounds; without this the second would find two messages
        // where one is expected.
        Messages.clear();
    }
}

TEST_F(SequencesTest, EveryKindsContinue)
{
    // Each case starts a first point, reports a mode for it and then continues to a second. First
    // and Next both work on a fresh Base(), so Next describes the whole second point and not the
    // difference from the first.
    struct Case {
        const char* Name;
        Sequence Start;
        Change First;
        TMeasureMode CurMode; // reported for the first point
        Change Next;
        Sequence Continue;
        Items Expected;
        bool Result;
    };
    // The power factor, L/C and time are set together with the percentage, so a move from Base()
    // changes all of them at once, and a move from one such test to another changes none.
    const auto sensitivity = [](TPointParams& p) {
        p.CurrentPercent = 0.5;
        p.PowerFactor = 1;
        p.LC = 0;
        p.TimeS = 10;
    };
    const auto creep = [](TPointParams& p) {
        p.CurrentPercent = 0;
        p.PowerFactor = 1;
        p.LC = 0;
        p.TimeS = 10;
    };
    // Expected right after the current block whenever an extra test is left, be it through
    // LeaveExtraTest or through ContinueMeterError from a creep test.
    const Items leave = {{"=", "go"}, {"=", "go"}, {"=", "pause"}};
    const Case cases[] = {
        {"power, nothing changed",
         StartPower,
         NoChange,
         TMeasureMode::Power,
         NoChange,
         ContinuePower,
         {},
         false},
        {"power, current", StartPower, NoChange, TMeasureMode::Power,
         [](TPointParams& p) { p.CurrentPercent = 20; }, ContinuePower, CurrentBlock("5", "20"),
         true},
        {"power, only the time, power factor 1",
         StartPower,
         [](TPointParams& p) {
             p.PowerFactor = 1;
             p.LC = 0;
         },
         TMeasureMode::Power,
         [](TPointParams& p) {
             // Set again because Next does not see the first point. Left out, the power factor
             // would return to 0.5 and the case would no longer be about the time alone.
             p.PowerFactor = 1;
             p.LC = 0;
             p.TimeChoice = 1;
         },
         ContinuePower,
         {{";", "C"}, {"=", "T"}, {";=", "go"}},
         true},
        {"power, only the time",
         StartPower,
         NoChange,
         TMeasureMode::Power,
         [](TPointParams& p) { p.TimeChoice = 1; },
         ContinuePower,
         {{";", "C"}, {"==", "T"}, {";=", "go"}},
         true},
        {"power, power factor",
         StartPower,
         NoChange,
         TMeasureMode::Power,
         [](TPointParams& p) { p.PowerFactor = 0.8; },
         ContinuePower,
         {{";", "C"}, {"0.8=I=", "T"}, {"=", "go"}},
         true},
        {"power, fictive on",
         StartPower,
         NoChange,
         TMeasureMode::Power,
         [](TPointParams& p) { p.Fictive = true; },
         ContinuePower,
         {{"0", "go"}},
         true},
        {"meter error, nothing changed",
         StartMeterError,
         NoChange,
         TMeasureMode::MeterError,
         NoChange,
         ContinueMeterError,
         {},
         false},
        {"meter error, power factor",
         StartMeterError,
         NoChange,
         TMeasureMode::MeterError,
         [](TPointParams& p) {
             // Both halves of the sequence change here: 0.8 with L/C 0 gives "0.8=H=", and 30 s
             // against the cached 60 gives "30=". The constant is unchanged and stays a bare "=".
             p.PowerFactor = 0.8;
             p.LC = 0;
             p.TimeS = 30;
         },
         ContinueMeterError,
         {{"=", "C"}, {"0.8=H=", "T"}, {"=", "go"}, {"=", "C"}, {"=", "T"}, {"30=", "go"}},
         true},
        {"meter error, only the constant: compared, not sent",
         StartMeterError,
         NoChange,
         TMeasureMode::MeterError,
         [](TPointParams& p) { p.MeterConstant = 3.2; },
         ContinueMeterError,
         {{"=", "C"}, {"==", "T"}, {"=", "go"}, {"=", "C"}, {"=", "T"}, {"=", "go"}},
         true},
        {"meter error, fictive switched off",
         StartMeterError,
         [](TPointParams& p) { p.Fictive = true; },
         TMeasureMode::MeterError,
         NoChange,
         ContinueMeterError,
         {{"0", "go"}},
         true},
        {"meter error, fictive toggled",
         StartMeterError,
         NoChange,
         TMeasureMode::MeterError,
         [](TPointParams& p) { p.Fictive = true; },
         ContinueMeterError,
         {{"0", "go"}},
         true},
        {"meter error in hand mode from a creep test at 1 %", StartMeterError, creep,
         TMeasureMode::Creep, [](TPointParams& p) { p.CurrentPercent = 1; }, ContinueMeterError,
         CurrentBlock("5", "1") + leave +
             Items{{"=", "C"}, {"0.5=I=", "T"}, {"=", "go"}, {"=", "C"}, {"=", "T"}, {"60=", "go"}},
         true},
        {"into a sensitivity test", StartMeterError, NoChange, TMeasureMode::MeterError,
         sensitivity, EnterExtraTest,
         CurrentBlock("5", "0.5") +
             Items{{"=1", "go"}, {"=", "FP"}, {"=", "C"}, {"=", "T"}, {"10=", "go"}},
         true},
        {"into a creep test at power factor 1", StartMeterError,
         [](TPointParams& p) {
             // The first point is already at power factor 1, and the expected queue lacks the "="
             // for FP and the "=" for C of the case before, whose first point was at 0.5.
             p.PowerFactor = 1;
             p.LC = 0;
         },
         TMeasureMode::MeterError, creep, EnterExtraTest,
         CurrentBlock("5", "0") + Items{{"=1", "go"}, {"=", "T"}, {"10=", "go"}}, true},
        {"next extra test, nothing changed",
         StartMeterError,
         sensitivity,
         TMeasureMode::Sensitivity,
         sensitivity,
         NextExtraTest,
         {{"=", "C"}, {"=", "T"}, {"=", "go"}, {"=", "C"}, {"=", "T"}, {"=", "go"}},
         true},
        {"next extra test after a change", StartMeterError, sensitivity, TMeasureMode::Sensitivity,
         [&](TPointParams& p) {
             // Reuses the creep settings and then overrides the time, so the expected queue
             // carries the current block for 0 % and a new "20=".
             creep(p);
             p.TimeS = 20;
         },
         NextExtraTest,
         CurrentBlock("5", "0") + Items{{"=", "go"}, {"=", "C"}, {"=", "T"}, {"20=", "go"}}, true},
        {"leaving a sensitivity test", StartMeterError, sensitivity, TMeasureMode::Sensitivity,
         NoChange, LeaveExtraTest,
         CurrentBlock("5", "10") + leave +
             Items{{"=", "C"},
                   {"0.5=I=", "pause3000"},
                   {"=", "CP"},
                   {"=", "C"},
                   {"=", "T"},
                   {"60=", "go"}},
         true},
        {"leaving for a point of the same settings", StartMeterError, sensitivity,
         TMeasureMode::Sensitivity,
         [](TPointParams& p) {
             // Same power factor, L/C and time as the sensitivity point. Just the percentage
             // moves, from 0.5 to 1, so after the leave items nothing is sent for the power factor
             // or the time.
             p.CurrentPercent = 1;
             p.PowerFactor = 1;
             p.LC = 0;
             p.TimeS = 10;
         },
         LeaveExtraTest, CurrentBlock("5", "1") + leave, true},
        {"transducer, source change", StartTransducer, NoChange, TMeasureMode::TransducerError,
         [](TPointParams& p) { p.CurrentPercent = 20; }, ContinueTransducer,
         CurrentBlock("5", "20"), true},
        {"transducer ignores power factor and time",
         StartTransducer,
         NoChange,
         TMeasureMode::TransducerError,
         [](TPointParams& p) {
             // Neither value may be sent or recorded by the transducer sequence, which is why the
             // checks below leave this kind out for these fields.
             p.PowerFactor = 0.8;
             p.TimeChoice = 1;
         },
         ContinueTransducer,
         {},
         false},
        {"calibrator, power factor and displayed power",
         StartCalibrator,
         NoChange,
         TMeasureMode::Calibrator,
         [](TPointParams& p) {
             // Power factor and displayed power change together: 0.8 with L/C 2 gives "0.8=H=",
             // and the new Kalib follows with a "?". Both wait for CLB, so no separate mode item
             // is expected.
             p.PowerFactor = 0.8;
             p.LC = 2;
             p.Kalib = 1;
         },
         ContinueCalibrator,
         {{";", "C"}, {"0.8=H=", "CLB"}, {"?", "CLB"}},
         true},
        {"calibrator, source only: the mode wait",
         StartCalibrator,
         NoChange,
         TMeasureMode::Calibrator,
         [](TPointParams& p) { p.Voltage = 230; },
         ContinueCalibrator,
         {{"@=", "U"}, {"230=", "UP"}, {"100=", "@@"}, {"@", "pause3000"}, {"mode", "CLB"}},
         true},
        {"calibrator, Kalib 0 again sends no ?",
         StartCalibrator,
         NoChange,
         TMeasureMode::Calibrator,
         NoChange,
         ContinueCalibrator,
         {},
         false},
        {"energy, nothing changed",
         StartEnergy,
         [](TPointParams& p) { p.EnergyAmount = 10; },
         TMeasureMode::Energy,
         [](TPointParams& p) { p.EnergyAmount = 10; },
         ContinueEnergy,
         {{"==", "E"}, {"10", "go"}, {"=", "go"}},
         true},
        {"energy, power factor",
         StartEnergy,
         [](TPointParams& p) { p.EnergyAmount = 10; },
         TMeasureMode::Energy,
         [](TPointParams& p) {
             // The sign is kept in the text, giving "-0.8=H=". The amount follows without a "=" of
             // its own; that is sent as the next item.
             p.PowerFactor = -0.8;
             p.LC = 0;
             p.EnergyAmount = 20;
         },
         ContinueEnergy,
         {{";", "C"}, {"-0.8=H=", "E"}, {"20", "go"}, {"=", "go"}},
         true},
        {"energy, power factor 1 unchanged",
         StartEnergy,
         [](TPointParams& p) {
             p.PowerFactor = 1;
             p.LC = 0;
         },
         TMeasureMode::Energy,
         [](TPointParams& p) {
             // With 1 cached and 1 requested the power-factor command is "=", not "==". The amount
             // is left at its default and goes out as "0", and the result is true although nothing
             // changed.
             p.PowerFactor = 1;
             p.LC = 0;
         },
         ContinueEnergy,
         {{"=", "E"}, {"0", "go"}, {"=", "go"}},
         true},
    };
    for (const Case& k : cases) {
        Last = TLastSent();
        TSequenceContext c = Context();
        TPointParams first = Base();
        k.First(first);
        // An assertion and not an expectation: after a refused start the cache would be unfilled
        // and the remaining checks would say nothing.
        ASSERT_TRUE(k.Start(first, c)) << k.Name;
        Take();
        // The start's full set-up left None here. In a run the installation's confirmation sets
        // the mode, so the test has to put it in before continuing.
        c.CurMode = k.CurMode;
        TPointParams next = Base();
        k.Next(next);
        EXPECT_EQ(k.Continue(next, c), k.Result) << k.Name;
        EXPECT_EQ(Take(), k.Expected) << k.Name;
        // The same "0" goes out for switching fictive on and off, so the cached flag alone tells
        // whether a toggle is due. A wrong record would flip it at the next point.
        EXPECT_EQ(Last.LastFictive, next.Fictive) << k.Name;
        EXPECT_EQ(Last.LastKalib, next.Kalib) << k.Name;
        EXPECT_EQ(Last.LastEnergy, next.EnergyAmount) << k.Name;
        // The transducer sequence ignores these fields, so for its case with 0.8 the cache still
        // holds the first point's 0.5.
        if (k.Continue != ContinueTransducer) {
            EXPECT_EQ(Last.LastKM, next.PowerFactor) << k.Name;
            EXPECT_EQ(Last.LastLC, next.LC) << k.Name;
            EXPECT_EQ(Last.LastTimeChoice, next.TimeChoice) << k.Name;
        }
        // The time in seconds is compared for the four meter-error sequences alone; the other
        // kinds are not held to record it.
        const bool meterError = k.Continue == ContinueMeterError || k.Continue == EnterExtraTest ||
                                k.Continue == NextExtraTest || k.Continue == LeaveExtraTest;
        if (meterError) {
            EXPECT_EQ(Last.LastTimeS, next.TimeS) << k.Name;
        }
    }
}

TEST_F(SequencesTest, MeterErrorContinueRecordsTimeButNotTheConstant)
{
    TSequenceContext c = Context();
    StartMeterError(Base(), c);
    c.CurMode = TMeasureMode::MeterError;
    TPointParams p = Base();
    p.MeterConstant = 3.2;
    p.TimeS = 30;
    ContinueMeterError(p, c);
    // The continuation answers the constant with a bare "=", so the installation was never told
    // 3.2 and the cache must keep the 1.6 sent at the start.
    EXPECT_EQ(Last.LastConst, 1.6);
    EXPECT_EQ(Last.LastTimeS, 30);
    // Drops the items of the first continuation, so that the size below counts the second alone.
    Take();
    // So the constant differs again at the next point.
    EXPECT_TRUE(ContinueMeterError(p, c));
    EXPECT_EQ(Take().size(), 6);
}

TEST(ChooseMeterErrorContinue, ByTheModeJustFinishedAndTheNewPercentage)
{
    // Below 1 % an ordinary measurement enters an extra test and an extra test goes on to the
    // next; at 1 % or more an extra test is left and an ordinary one continues. Hand mode, a
    // missing mode and hand output take the plain continuation whatever the percentage. The rows
    // at 0.999 and 1 mark the boundary from both sides.
    const struct {
        TWorkMode WorkMode;
        TMeasureMode CurMode;
        double Percent;
        TMeterErrorContinue Expected;
        const char* Name;
    } cases[] = {
        {AutomaticVerification, TMeasureMode::MeterError, 0.5, EnterExtraTest,
         "ordinary into sensitivity"},
        {AutomaticVerification, TMeasureMode::MeterError, 0, EnterExtraTest, "ordinary into creep"},
        {AutomaticVerification, TMeasureMode::MeterError, 1, ContinueMeterError, "ordinary at 1 %"},
        {AutomaticVerification, TMeasureMode::MeterError, 100, ContinueMeterError,
         "ordinary to ordinary"},
        {AutomaticVerification, TMeasureMode::Sensitivity, 0.5, NextExtraTest,
         "sensitivity to sensitivity"},
        {AutomaticVerification, TMeasureMode::Creep, 0, NextExtraTest, "creep to creep"},
        {AutomaticVerification, TMeasureMode::Sensitivity, 0.999, NextExtraTest,
         "just below 1 % stays"},
        {AutomaticVerification, TMeasureMode::Sensitivity, 1, LeaveExtraTest,
         "exactly 1 % leaves sensitivity"},
        {Regulation, TMeasureMode::Creep, 1, LeaveExtraTest, "exactly 1 % leaves creep"},
        {AutomaticVerification, TMeasureMode::Creep, 50, LeaveExtraTest, "creep to ordinary"},
        {Regulation, TMeasureMode::None, 0.5, ContinueMeterError, "no mode reported"},
        {Regulation, TMeasureMode::HandOutputError, 0.5, ContinueMeterError, "hand output"},
        {HandMode, TMeasureMode::MeterError, 0.5, ContinueMeterError,
         "hand mode, into sensitivity"},
        {HandMode, TMeasureMode::Sensitivity, 100, ContinueMeterError, "hand mode, leaving"},
    };
    // The choice is returned as a function pointer, so the comparison is by address, and the name
    // is streamed because an address would not tell which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(ChooseMeterErrorContinue(c.WorkMode, c.CurMode, c.Percent), c.Expected) << c.Name;
}

} // namespace
