#include "bench/link/reply_dispatcher.h"

#include "bench/link/delay.h"
#include "bench/link/display_codes.h"
#include "bench/link/link_engine.h"
#include "bench/link/link_host.h"
#include "bench/link/message_texts.h"
#include "platform/winapi/interval_timer.h"

namespace bench {

namespace {

constexpr int SourceResults = 8;
constexpr int SourceStatus = 12;
constexpr int WarmUpPoint = 5;

// The place an error frame names: 1 to 3, 0 for none.
int ErrorPlace(const QByteArray& text)
{
    for (int place = 1; place <= 3; ++place)
        if (text.contains("C" + QByteArray::number(place)))
            return place;
    return 0;
}

// The error number an error frame names, 0 for none; "ERR1" must not hide "ERR12".
int ErrorNumber(const QByteArray& text)
{
    for (int number = 10; number <= 18; ++number)
        if (text.contains("ERR" + QByteArray::number(number)))
            return number;
    for (int number = 1; number <= 9; ++number)
        if (text.contains("ERR" + QByteArray::number(number)))
            return number;
    return 0;
}

} // namespace

QString ErrorText(int Number)
{
    return Number >= 1 && Number <= int(SInstallationErrors.size())
               ? QString::fromUtf8(SInstallationErrors[size_t(Number - 1)])
               : QString();
}

TReplyDispatcher::TReplyDispatcher(TLinkEngine& Engine, TLinkHost& Host)
    : FEngine(Engine), FHost(Host),
      FError(std::make_unique<TIntervalTimer>([this] { ErrorTimerTick(); }))
{
    FError->SetInterval(5000);
    FEngine.SetOnFrame([this](int source, const QByteArray& text) { HandleFrame(source, text); });
}

TReplyDispatcher::~TReplyDispatcher()
{
    FEngine.SetOnFrame(nullptr);
}

void TReplyDispatcher::HandleFrame(int Source, const QByteArray& Text)
{
    try {
        DispatchReply(Source, Text);
    } catch (const std::exception& e) {
        // One bad frame must not end the link: show why and wait for the next frame.
        ShowError(QString::fromUtf8(e.what()));
    }
}

void TReplyDispatcher::DispatchReply(int Source, QByteArray Text)
{
    if (Source < 9)
        Text = DecodeDisplayText(Text);
    if (FErrorPending) {
        FError->SetEnabled(false);
        FError->SetEnabled(true);
        FErrorPending = false;
    }
    if (Text.contains("SCEI"))
        FSCEIflag = 1;
    else if (Text.contains("CEI"))
        FSCEIflag = 0;
    if (Text.contains("SIS"))
        FExtSyncReported = 0;
    else if (Text.contains("SPS"))
        FExtSyncReported = 1;

    if (Source == SourceResults) {
        if (Text.contains("ERR") && !Text.contains("CC")) {
            HandleDeviceError(Text); // an error never counts as the awaited reply
            return;
        }
        if (FHost.RunGoingOn() || FHost.WorkMode() == HandMode)
            ParseResults(Text);
    } else if (Source == SourceStatus) {
        // A status byte 0 is the zero byte that ends its frame (and a "Y" is dropped on the
        // way): the frame arrives empty, and its first character is that zero byte.
        FHost.ShowInstallationMode(Text.isEmpty() ? '\0' : Text[0]);
    }

    // Only a command that went out (or a mode wait) can be answered: an item that a directive
    // has just made current must not be passed over by a frame that happens to hold its text.
    const QByteArray expected = FEngine.Current().Expected;
    if (!FEngine.AwaitingReply() || !Text.contains(expected))
        return;
    ModeConfirmed(expected);
    FEngine.ReplyMatched();
}

void TReplyDispatcher::TimedTestEnded()
{
    if (IsTimedTest(FCurMode) && FSensCreepDone == 0)
        FEngine.AwaitAnswer();
}

void TReplyDispatcher::TimedTestDone()
{
    FSensCreepDone = 1;
    FEngine.AnswerCame();
}

void TReplyDispatcher::ParseResults(const QByteArray& Text)
{
    switch (FCurMode) {
    case TMeasureMode::Power:
    case TMeasureMode::HandOutputError:
    case TMeasureMode::TransducerError:
        FHost.ParseResult(TResultParser::ResultLine, Text);
        break;
    case TMeasureMode::MeterError:
        FHost.ParseResult(TResultParser::ErrorLine, Text);
        break;
    case TMeasureMode::Sensitivity:
        FHost.ParseResult(TResultParser::SensitivityLine, Text);
        break;
    case TMeasureMode::Creep:
        FHost.ParseResult(TResultParser::CreepLine, Text);
        break;
    case TMeasureMode::Calibrator:
        FHost.ParseResult(TResultParser::ResultLine, Text.mid(1));
        break;
    case TMeasureMode::Energy:
        FHost.ParseResult(TResultParser::EnergyLine, Text);
        break;
    case TMeasureMode::None:
    case TMeasureMode::EnergyDone:
        break;
    }
}

void TReplyDispatcher::ModeConfirmed(const QByteArray& Expected)
{
    const bool hand = FHost.WorkMode() == HandMode;
    const auto goOrNavigate = [&] {
        if (hand)
            FHost.EnableGo();
        else
            FHost.UpdateNavigation();
    };
    const auto timedTest = [&](TMeasureMode mode) {
        FCurMode = mode;
        FSensCreepDone = 0;
        if (hand)
            FHost.EnableGo();
        FHost.StartCountdown(FHost.LastTimeS() * 60);
    };
    if (Expected == "CP") {
        FCurMode = TMeasureMode::Power;
        if (hand)
            FHost.EnableGo();
    } else if (Expected == "CE") {
        FCurMode = TMeasureMode::MeterError;
        goOrNavigate();
        if (FHost.PointKind() == WarmUpPoint)
            FHost.StartCountdown(FHost.WarmUpSeconds());
    } else if (Expected == "SCEI") {
        FCurMode = TMeasureMode::HandOutputError;
        goOrNavigate();
    } else if (Expected == SensitivityModeReply) {
        timedTest(TMeasureMode::Sensitivity);
    } else if (Expected == "CC1") {
        timedTest(TMeasureMode::Creep);
    } else if (Expected == TransducerModeReply) {
        FCurMode = TMeasureMode::TransducerError;
        goOrNavigate();
    } else if (Expected == "CLB") {
        FCurMode = TMeasureMode::Calibrator;
        if (hand)
            FHost.EnableGo();
        else if (FHost.WorkMode() == Regulation)
            FHost.UpdateNavigation();
    } else if (Expected == "EL") {
        FCurMode = TMeasureMode::Energy;
        if (hand)
            FHost.EnableGo();
    }
}

void TReplyDispatcher::HandleDeviceError(const QByteArray& Text)
{
    const int place = ErrorPlace(Text);
    const int number = ErrorNumber(Text);
    if (number == 0)
        return;
    ShowError(ErrorText(number));
    if (place && FHost.PlaceInUse(place))
        FHost.MarkPlaceError(place, QStringLiteral("Err%1").arg(number));
    ActOnError(number);
}

void TReplyDispatcher::ActOnError(int Number)
{
    switch (Number) {
    case 1:
    case 2:
    case 6:
    case 9:
        StopWithMessage(QString::fromUtf8(SCheckSignalLevels));
        break;
    case 5:
        StopWithMessage(QString::fromUtf8(SBadMeterConstant));
        break;
    case 10:
    case 11:
        // The installation recovers from an overload by itself; the run goes on.
        FEngine.WaitUnwatched([] { Delay(7000); });
        break;
    case 12:
        if (FHost.StopEnabled()) {
            StopWithMessage(QString::fromUtf8(SVoltageSwitchExceeded));
        } else {
            // The installation answers once the operator has reset it.
            FEngine.WaitUnwatched([this] { FHost.ShowMessage(QString::fromUtf8(SPressReset)); });
        }
        break;
    case 13:
        StopWithMessage(QString::fromUtf8(SSwitchRightPhases));
        break;
    case 15:
        // The installation answers the command once it has the operator's answer.
        FEngine.WaitUnwatched([this] {
            FEngine.SendText(FHost.AskYesNo(QString::fromUtf8(SChangeRegulationLimit),
                                            QString::fromUtf8(SRegulationLimitCaption))
                                 ? "0"
                                 : "=");
        });
        break;
    case 17:
        if (FHost.StopEnabled())
            StopWithMessage(QString::fromUtf8(SThreePhaseActiveRefused));
        break;
    case 18:
        StopWithMessage(QString::fromUtf8(SReactivePhaseVoltageTooHigh));
        break;
    default:
        break;
    }
}

void TReplyDispatcher::ShowError(const QString& Text)
{
    // The clearing that an earlier error started would empty this one before a frame followed
    // it: this error waits for a frame of its own.
    FError->SetEnabled(false);
    FErrorPending = true;
    FHost.ShowErrorLine(Text);
}

void TReplyDispatcher::StopWithMessage(const QString& Text)
{
    FHost.ExecuteStop();
    FHost.ShowMessage(Text);
}

void TReplyDispatcher::ErrorTimerTick()
{
    FHost.ShowErrorLine(QString());
    FError->SetEnabled(false);
}

} // namespace bench
