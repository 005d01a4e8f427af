/*
 * Follows a frame of the installation from its display code to the calls the host sees: the text
 * is decoded, then taken as an error, a mode reply, a result, a flag or a status byte. The fixture
 * joins a dispatcher to a real engine, a fake port and a host that records its calls and results;
 * tests hand frames to the dispatcher and compare those records, order included. Where wire bytes
 * matter, they go through the port and the engine instead. Timers run on a stepping clock that
 * Delay moves on. Tables of cases share one fixture, so loops clear the records before the next
 * case.
 */
#include "bench/link/delay.h"
#include "bench/link/display_codes.h"
#include "bench/link/reply_dispatcher.h"
#include "bench/link/tests/link_fakes.h"
#include "platform/rtl/format_settings.h"
#include "tools/simulator/display_code.h"

#include <gtest/gtest.h>

using namespace bench;
using namespace bench::test_support;

namespace {

TEST(DisplayCodesTest, EveryCodeShowsItsCharacterAndTheSimulatorWritesTheInverse)
{
    // The position in this string is the code minus '0': '<' is 60, 60 - 48 = 12, which is "C".
    // The range '0' to 'X' has 88 - 48 + 1 = 41 codes, hence the size check before the loop.
    const QString shown = QStringLiteral("0123456789ABCDEF ,-CLUPYLTRП~_=*@=IRNS-ЧH");
    ASSERT_EQ(shown.size(), 41);
    for (int code = '0'; code <= 'X'; ++code) {
        const QString character = shown.mid(code - '0', 1);
        const QByteArray decoded = DecodeDisplayText(QByteArray(1, char(code)));
        // Characters are compared, not codes, because L, R, "=" and "-" each stand twice in the
        // table. "L" is both 'D' and 'H', so encoding it cannot give back both codes.
        EXPECT_EQ(DisplayTextToString(decoded), character) << code;
        // The installation's side: what it writes for the character reads back the same.
        EXPECT_EQ(DisplayTextToString(DecodeDisplayText(simulator::EncodeDisplayText(character))),
                  character)
            << code;
    }
    // Cyrillic letters decode to single Windows-1251 bytes, Ч to 0xD7 and П to 0xCF. The expected
    // literal is split because a hex escape takes in all hex digits after it, and "C1" would
    // become part of the number.
    EXPECT_EQ(DecodeDisplayText(QByteArray("W<1", 3)), "\xD7"
                                                       "C1");
    EXPECT_EQ(DecodeDisplayText(QByteArray("KXW", 3)), "\xCF"
                                                       "H\xD7");
}

TEST(DisplayCodesTest, OtherBytesPassAndTheTextEndsAtTheZeroByte)
{
    // '.' and 0x01 lie below '0' and 'Z' lies above 'X', so the table has no entry for them. The
    // explicit length 8 puts the zero byte and the "99" behind it into the input; without it the
    // array would end before them and the cut would go untested.
    EXPECT_EQ(DecodeDisplayText(QByteArray("1.5\x01Z\0"
                                           "99",
                                           8)),
              "1.5\x01Z");
    EXPECT_EQ(DecodeDisplayText(QByteArray()), "");
    // The separator is global state shared with other tests, so it is put back. The check between
    // is an EXPECT, which goes on after a failure; an ASSERT would return before the restore.
    const QChar saved = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = u',';
    EXPECT_EQ(DecodeDisplayText("1.5"), "1,5");
    FormatSettings.DecimalSeparator = saved;
}

class ReplyDispatcherTest : public ::testing::Test {
protected:
    ReplyDispatcherTest() { FEngine.SetPort(&FPort); }

    // Encodes the text first because the dispatcher decodes frames of sources below 9; "SCEI"
    // handed over unencoded would read "RCUT". It calls the dispatcher directly, so no bytes pass
    // through the port or the engine's input.
    void Frame(int source, const QByteArray& decodedText)
    {
        FDispatcher.DispatchReply(source, Encode(decodedText));
    }
    // The wire bytes of a decoded Latin text (digits, the letters of the table, space).
    static QByteArray Encode(const QByteArray& text)
    {
        return simulator::EncodeDisplayText(DisplayTextToString(text));
    }

    // The order of the members matters: the engine takes a reference to the host, and the
    // dispatcher to both, so they are built after what they use and destroyed before it.
    SteppingClock FClock;
    FakePort FPort;
    RecordingHost FHost;
    TLinkEngine FEngine{FHost};
    TReplyDispatcher FDispatcher{FEngine, FHost};
};

TEST_F(ReplyDispatcherTest, EachErrorShowsItsTextAndActs)
{
    const QString levels =
        "message: Проверте уровни сигналов тока и напряжения на выходе источника.";
    struct Case {
        int Number;
        QStringList Calls; // after the error line
    };
    const std::vector<Case> cases = {
        {1, {"stop", levels}},
        {2, {"stop", levels}},
        {3, {}},
        {4, {}},
        {5,
         {"stop", "message: Неверный ввод постоянной счетчика. Измените значение постоянной и "
                  "запустите тест повторно."}},
        {6, {"stop", levels}},
        {7, {}},
        {8, {}},
        {9, {"stop", levels}},
        // The wait of an overload leaves its error on the line.
        {10, {}},
        {11, {}},
        {12,
         {"stop", "message: Превышение предельного напряжения, заданного переключателем "
                  "\"Uпред,В\"."}},
        {13, {"stop", "message: Включите правильную комбинацию фаз и запустите тест повторно."}},
        {14, {}},
        {15, {"ask: Изменить предел регулирования? / Выход за допустимые пределы регулирования"}},
        {16, {}},
        {17,
         {"stop", "message: При выборе схемы включения включен режим \"3Ф3ПНТ\" и \"АКТ\" "
                  "недопустимая комбинация."}},
        {18,
         {"stop", "message: В режиме \"РЕАКТ\", \"3Ф3ПНТ\" значение фазного напряжения не "
                  "должно превышать 70В."}},
    };
    for (const Case& c : cases) {
        FHost.Calls.clear();
        Frame(8, "ERR" + QByteArray::number(c.Number));
        QStringList expected = {"error line: " + ErrorText(c.Number)};
        expected += c.Calls;
        // The whole list must match, so an extra call fails as well as a missing one, for instance
        // a clearing of the line left over from an earlier case.
        EXPECT_EQ(FHost.Calls, expected) << c.Number;
    }
    EXPECT_EQ(ErrorText(1), "  Err1 - Нет сигнала синхронизации");
    // Error 3 has no text, so its call in the table above is a bare "error line: ", the same as
    // the one that clears the line.
    EXPECT_EQ(ErrorText(3), "");
    EXPECT_EQ(ErrorText(18), "  Err18 - Номинальное напряжений больше 70В");
}

TEST_F(ReplyDispatcherTest, ErrorsThatDependOnTheStopActionWhenItIsDisabled)
{
    // With the stop action disabled, error 12 asks for the reset button instead of naming the
    // voltage limit, and error 17 leaves nothing but its line.
    FHost.Stop = false;
    Frame(8, "ERR12");
    EXPECT_EQ(FHost.Calls.last(), "message: Нажмите кнопку \"Сброс\" на задней панели прибора.");
    FHost.Calls.clear();
    Frame(8, "ERR17");
    EXPECT_EQ(FHost.Calls, QStringList{"error line: " + ErrorText(17)});
}

TEST_F(ReplyDispatcherTest, OverloadWaitsSevenSecondsAndTheRunGoesOn)
{
    const qint64 start = FClock.MonotonicMs();
    Frame(8, "ERR10");
    // The wait happens inside the handling of the frame: Frame returns after 7000 ms have passed
    // on the stepping clock.
    EXPECT_EQ(FClock.MonotonicMs() - start, 7000);
    EXPECT_FALSE(FHost.Calls.contains("stop"));
}

TEST_F(ReplyDispatcherTest, RegulationLimitAnswerIsSentAtOnce)
{
    for (const bool yes : {true, false}) {
        // Assigning a new value empties the written bytes but keeps the object, so the pointer the
        // engine got in the fixture's constructor stays valid.
        FPort = FakePort();
        FHost.Yes = yes;
        Frame(8, "ERR15");
        // No Delay comes between the frame and this check, so the answer has to be on the port by
        // the time Frame returns.
        EXPECT_EQ(FPort.WrittenText(), yes ? "0" : "=");
    }
}

TEST_F(ReplyDispatcherTest, ErrorPlaceAndNumber)
{
    struct Case {
        QByteArray Text;
        QStringList Calls;
    };
    // Places count from 1 and this list from 0: places 1 and 2 are in use, place 3 is not.
    FHost.InUse = {true, true, false};
    const std::vector<Case> cases = {
        {"ERR12 C2", {"error line: " + ErrorText(12), "place 2: Err12"}},
        {"C1 ERR1", {"error line: " + ErrorText(1), "place 1: Err1"}},
        {"C3 ERR4", {"error line: " + ErrorText(4)}},                     // place 3 is not in use
        {"C2 C1 ERR4", {"error line: " + ErrorText(4), "place 1: Err4"}}, // the lowest place
        {"ERR", {}},
        {"ERR0", {}},
    };
    FHost.Stop = false;
    for (const Case& c : cases) {
        FHost.Calls.clear();
        Frame(8, c.Text);
        // Just the start of the list is compared, since errors such as 12 add a message after the
        // place. For an empty expectation this compares two empty lists and proves nothing, hence
        // the separate check below.
        EXPECT_EQ(FHost.Calls.mid(0, c.Calls.size()), c.Calls) << c.Text.toStdString();
        if (c.Calls.isEmpty()) {
            EXPECT_TRUE(FHost.Calls.isEmpty()) << c.Text.toStdString();
        }
    }
}

TEST_F(ReplyDispatcherTest, ErrorNeverAdvancesTheQueueAndItsLineClearsAfterTheNextFrame)
{
    FEngine.QueueCommand({"=", "T"});
    // Gives the engine time to make the queued command the current one. The error frame then holds
    // the awaited "T" too, and still must not count as its reply.
    Delay(100);
    Frame(8, "ERR4 T");
    EXPECT_EQ(FEngine.Current(), (TTrans{"=", "T"}));
    Delay(6000);
    EXPECT_NE(FHost.Calls.last(), "error line: "); // stays until a frame follows
    // The five seconds start here. The checks fall at 3000 + 1900 = 4900 ms, still shown, and at
    // 5100 ms, cleared; had the second frame restarted the time, the line would stay until 8000
    // ms.
    Frame(8, "00");
    Delay(3000);
    Frame(8, "00"); // later frames do not put the clearing off
    Delay(1900);
    EXPECT_NE(FHost.Calls.last(), "error line: ");
    Delay(200);
    EXPECT_EQ(FHost.Calls.last(), "error line: ");
    Delay(10000);
    EXPECT_EQ(FHost.Calls.count("error line: "), 1); // the clearing ran once
}

TEST_F(ReplyDispatcherTest, NewerErrorStaysUntilFiveSecondsAfterAFrameOfItsOwn)
{
    struct Case {
        QByteArray Frame; // in display code, as the engine hands it over
        QString Line;
    };
    const std::vector<Case> cases = {
        {Encode("ERR11"), ErrorText(11)}, // waits 7 s inside its handling
        {Encode("ERR4"), ErrorText(4)},
        {"<1@bad", "'C1 bad' is not a valid number"}, // the parser fails
    };
    // A result mode is needed for the last case: its text has to reach a parser to fail there.
    FDispatcher.SetCurMode(TMeasureMode::MeterError);
    for (const Case& c : cases) {
        FHost.Calls.clear();
        // HandleFrame is used here instead of Frame; through it a failed parse ends as a text on
        // the error line.
        FDispatcher.HandleFrame(8, Encode("ERR7"));
        FDispatcher.HandleFrame(8, "00"); // the older error's clearing starts
        // The older clearing falls due at 5000 ms and the newer error comes at 4200 ms. For error
        // 11, which holds its handling until 11200 ms, that moment lies inside the handling
        // itself.
        Delay(4200);
        FDispatcher.HandleFrame(8, c.Frame);
        Delay(7000); // past the older error's clearing; no frame follows the newer error
        EXPECT_EQ(FHost.Calls.last(), "error line: " + c.Line) << c.Frame.toStdString();
        FDispatcher.HandleFrame(8, "00");
        Delay(4900);
        EXPECT_EQ(FHost.Calls.last(), "error line: " + c.Line) << c.Frame.toStdString();
        Delay(200);
        EXPECT_EQ(FHost.Calls.last(), "error line: ") << c.Frame.toStdString();
    }
}

TEST_F(ReplyDispatcherTest, CreepResultWithErrMarkerGoesToTheCreepParser)
{
    FEngine.QueueCommand({"mode", "CC1"});
    Delay(50);
    Frame(8, "CC1");
    ASSERT_EQ(FDispatcher.CurMode(), TMeasureMode::Creep);
    // In creep mode this text is a result although it contains "ERR". The first "CC1" was the mode
    // reply and gave no result, so exactly one is recorded.
    Frame(8, "CC1 ERR");
    ASSERT_EQ(FHost.Results.size(), 1u);
    EXPECT_EQ(FHost.Results[0].first, TResultParser::CreepLine);
}

TEST_F(ReplyDispatcherTest, ModeRepliesInEveryWorkMode)
{
    const QStringList none;
    const QStringList go = {"go"};
    const QStringList navigate = {"navigate"};
    const QString countdown = "countdown 120"; // the measuring time of 2 minutes
    struct Case {
        QByteArray Expected;
        TMeasureMode Mode;
        // The calls in regulation, automatic verification and hand mode.
        QList<QStringList> Calls;
        std::optional<TResultParser> Parser;
        QByteArray ParsedText; // of the result "H 1"
        bool ResetsSensCreepDone = false;
    };
    // Split for the same reason as above: unsplit, the hex escape would swallow "C1".
    const QByteArray sensitivity = "\xD7"
                                   "C1";
    const QByteArray transducer = "\xCF"
                                  "H\xD7";
    const std::vector<Case> cases = {
        {"CP", TMeasureMode::Power, {none, none, go}, TResultParser::ResultLine, "H 1"},
        {"CE", TMeasureMode::MeterError, {navigate, navigate, go}, TResultParser::ErrorLine, "H 1"},
        {"SCEI",
         TMeasureMode::HandOutputError,
         {navigate, navigate, go},
         TResultParser::ResultLine,
         "H 1"},
        {sensitivity,
         TMeasureMode::Sensitivity,
         {{countdown}, {countdown}, {"go", countdown}},
         TResultParser::SensitivityLine,
         "H 1",
         true},
        {"CC1",
         TMeasureMode::Creep,
         {{countdown}, {countdown}, {"go", countdown}},
         TResultParser::CreepLine,
         "H 1",
         true},
        {transducer,
         TMeasureMode::TransducerError,
         {navigate, navigate, go},
         TResultParser::ResultLine,
         "H 1"},
        {"CLB", TMeasureMode::Calibrator, {navigate, none, go}, TResultParser::ResultLine, " 1"},
        {"EL", TMeasureMode::Energy, {none, none, go}, TResultParser::EnergyLine, "H 1"},
        // No mode reply: the energy output's end stays, and nothing is parsed after it.
        {"T", TMeasureMode::EnergyDone, {none, none, none}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        for (const TWorkMode workMode : {Regulation, AutomaticVerification, HandMode}) {
            const std::string where =
                c.Expected.toStdString() + " in work mode " + std::to_string(workMode);
            // Drops what the previous round left in the engine, so that the new mode command can
            // become current.
            FEngine.ClearQueue();
            FEngine.SetBusy(false);
            // EnergyDone is a mode in which results are not parsed, so a result recorded later
            // proves that the reply changed the mode. The done flag starts at 1 so that a reset to
            // 0 shows.
            FDispatcher.SetCurMode(TMeasureMode::EnergyDone);
            FDispatcher.SetSensCreepDone(1);
            FHost.Mode = workMode;
            FHost.Calls.clear();
            FHost.Results.clear();
            FEngine.QueueCommand({"mode", c.Expected});
            Delay(50);
            // The reply decoded: the mode texts as the display shows them.
            FDispatcher.DispatchReply(0, Encode(c.Expected));
            EXPECT_EQ(FDispatcher.CurMode(), c.Mode) << where;
            // The work modes run from 1, the list of calls from 0.
            EXPECT_EQ(FHost.Calls, c.Calls[workMode - 1]) << where;
            EXPECT_EQ(FDispatcher.SensCreepDone(), c.ResetsSensCreepDone ? 0 : 1) << where;
            EXPECT_FALSE(FEngine.Busy()) << where;
            EXPECT_TRUE(FEngine.Current().Command.isEmpty()) << where;
            // "X@1" is display code for "H 1": 'X' is entry 40, "H", and '@' is entry 16, the
            // space. In calibrator mode the parser gets " 1", without the first character.
            FDispatcher.DispatchReply(8, "X@1");
            if (c.Parser) {
                ASSERT_EQ(FHost.Results.size(), 1u) << where;
                EXPECT_EQ(FHost.Results[0].first, *c.Parser) << where;
                EXPECT_EQ(FHost.Results[0].second, c.ParsedText) << where;
            } else {
                EXPECT_TRUE(FHost.Results.empty()) << where;
            }
        }
    }
}

TEST_F(ReplyDispatcherTest, WarmUpPointStartsItsCountdownWhenMeterErrorsBegin)
{
    // With kind 5 the meter error mode also starts a countdown, 900 s or 15 minutes, after the
    // navigation; the "CE" case of the mode table has no countdown.
    FHost.Kind = 5;
    FEngine.QueueCommand({"mode", "CE"});
    Delay(50);
    Frame(8, "CE");
    EXPECT_EQ(FHost.Calls, (QStringList{"navigate", "countdown 900"}));
}

TEST_F(ReplyDispatcherTest, ResultsOutsideARunAreDroppedExceptInHandMode)
{
    FDispatcher.SetCurMode(TMeasureMode::MeterError);
    FHost.Running = false;
    Frame(8, "C1 0.1");
    EXPECT_TRUE(FHost.Results.empty());
    // Running stays false, so the work mode alone lets the second, identical frame through.
    FHost.Mode = HandMode;
    Frame(8, "C1 0.1");
    EXPECT_EQ(FHost.Results.size(), 1u);
}

TEST_F(ReplyDispatcherTest, FlagsAndStatusFrames)
{
    // "SCEI" contains "CEI", which clears the flag when it comes alone, so the longer text has to
    // win.
    Frame(8, "SCEI");
    EXPECT_EQ(FDispatcher.SCEIflag(), 1);
    Frame(8, "CEI");
    EXPECT_EQ(FDispatcher.SCEIflag(), 0);
    Frame(8, "SPS");
    EXPECT_EQ(FDispatcher.ExtSyncReported(), 1);
    Frame(8, "SIS");
    EXPECT_EQ(FDispatcher.ExtSyncReported(), 0);
    // When both texts stand in one frame, "SIS" decides.
    Frame(8, "SPS SIS");
    EXPECT_EQ(FDispatcher.ExtSyncReported(), 0);
    // Frames of source 9 and above keep their raw bytes; below 9 "SCEI" would read "RCUT".
    for (int source = 7; source <= 12; ++source) {
        // Sets the flag back to 0 first, so that a 1 can come only from the frame of the source
        // under test.
        Frame(8, "CEI");
        FDispatcher.DispatchReply(source, "SCEI");
        EXPECT_EQ(FDispatcher.SCEIflag(), source >= 9 ? 1 : 0) << source;
    }
}

TEST_F(ReplyDispatcherTest, StatusFrameGivesItsFirstByteRawAndAnEmptyOneGivesZero)
{
    // The opening '<' is '0' + 12, matching the source 12 given to WireFrame. The hand-written
    // frames state their length because the constructor would otherwise stop at the zero byte and
    // lose the end of the frame.
    const std::pair<QByteArray, QString> cases[] = {
        // Not decoded: ":" would show as "A".
        {WireFrame(12, ":"), "status 0x3a"},
        {WireFrame(12, "7"), "status 0x37"},
        {WireFrame(12, "\x03\x05"), "status 0x03"},
        // The status byte 0 is the zero byte that ends the frame.
        {QByteArray("<\0", 2), "status 0x00"},
        // A "Y" is dropped on the way: the same empty frame.
        {QByteArray("<Y\0", 3), "status 0x00"},
    };
    for (const auto& [wire, call] : cases) {
        FHost.Calls.clear();
        FPort.Feed(wire);
        // The frame is read, passed to the dispatcher and reported within this call, so no Delay
        // is needed before the check.
        FEngine.InputArrived();
        EXPECT_EQ(FHost.Calls, QStringList{call}) << call.toStdString();
    }
}

} // namespace
