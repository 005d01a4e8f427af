/*
 * Ties the serial port, the link engine and the reply dispatcher together and stands between them
 * and the two windows. Sequences run on a context filled from the session's state, and their
 * changes are copied back afterwards. Calls from the link are passed to the main or the run view;
 * with no view set they do nothing or give a neutral answer such as false or 0. The engine has no
 * port until StartLink, and the parts are taken down in the reverse order of their making.
 */
#include "bench/session/bench_session.h"

#include "bench/link/comm_link_port.h"
#include "bench/link/link_engine.h"
#include "bench/link/reply_dispatcher.h"
#include "platform/winapi/interval_timer.h"

namespace bench {

TBenchSession* Session = nullptr;

namespace {

// How long a closing program waits for the installation to confirm the source is off.
constexpr int SourceOffReplyMs = 2000;

} // namespace

QString InstallationModeText(const TInstallationMode& Mode)
{
    // Tested first because this mode also has Reactive set and is not FourWire, so the code below
    // would show it as the ordinary reactive three-wire mode.
    if (Mode.Wiring == TWiring::NewReactiveThreeWire)
        return QStringLiteral("Режим: Новый реактивный - 3х. проводный  ");
    return (Mode.Reactive ? QStringLiteral("Режим: Реактивный - ")
                          : QStringLiteral("Режим: Активный - ")) +
           (Mode.Wiring == TWiring::FourWire ? QStringLiteral("4х. проводный  ")
                                             : QStringLiteral("3х. проводный  "));
}

// The installation's line: 4800 baud, 8 data bits, no parity, one stop bit.
TBenchSession::TBenchSession() : FComm(std::make_unique<TMyComm>(nullptr))
{
    FComm->SetBaudRate(BR___4800);
    FComm->SetStopBits(SB_ONESTOPBIT);
    FComm->SetComNo(Com1);
    FComm->SetParity(paNone);
    FComm->SetByteSize(8);
    FComm->SetBufferLen(300);
    FComm->SetReadTimeout(1000);
    FComm->SetWriteTimeout(1000);
    // Each part refers to the ones made before it: the port wrapper to FComm, the dispatcher to
    // the engine.
    FPort = std::make_unique<TCommLinkPort>(*FComm);
    FEngine = std::make_unique<TLinkEngine>(*this);
    FDispatcher = std::make_unique<TReplyDispatcher>(*FEngine, *this);
}

// The link goes before the port it reads.
TBenchSession::~TBenchSession()
{
    FEngine->SetPort(nullptr);
    FDispatcher.reset();
    FEngine.reset();
    FPort.reset();
}

TPortOpening TBenchSession::OpenPort(TComNo Com)
{
    FComm->SetComNo(Com);
    FComm->Flush();
    // The engine is told twice: after the port number changed, and again after the attempt to
    // open, whether or not it succeeded.
    FEngine->PortChanged();
    if (FComm->Connected())
        return TPortOpening::AlreadyOpen;
    FComm->Open();
    FEngine->PortChanged();
    return FComm->Connected() ? TPortOpening::Opened : TPortOpening::Unavailable;
}

void TBenchSession::StartLink()
{
    FEngine->SetPort(FPort.get());
    SendText(QByteArrayLiteral(">"));
}

void TBenchSession::SendText(const QByteArray& Text)
{
    FEngine->SendText(Text);
}

void TBenchSession::StopAtClose()
{
    // Without a run view this is false, so the program closes at once, with no stop and no wait.
    if (StopEnabled()) {
        ExecuteStop();
        FEngine->SendAndAwait(">", "U", SourceOffReplyMs);
    }
}

void TBenchSession::StopWatching()
{
    FEngine->Dog()->SetEnabled(false);
}

void TBenchSession::StopRunGoingOn()
{
    // Unlike StopAtClose, this does not wait for the installation's answer.
    if (StopEnabled())
        ExecuteStop();
}

bool TBenchSession::RunSequence(TSequence Sequence, const TPointParams& P, int RowMode)
{
    TSequenceContext context{Last, [this](const TTrans& Item) { FEngine->QueueCommand(Item); },
                             [this](const QString& Text) { ShowMessage(Text); }};
    context.CurMode = FDispatcher->CurMode();
    context.ExtSyncReported = FDispatcher->ExtSyncReported() != 0;
    context.WorkMode = Run.WorkMode;
    context.RowMode = RowMode;
    context.MaxLim = Run.MaxLim;
    context.MinLim = Run.MinLim;
    context.PointKind = FPointKind;
    const bool result = Sequence(P, context);
    // Copied back whatever the result, so a sequence that returns false still leaves its mode,
    // limits and point kind behind. Changes to WorkMode or RowMode in the context are dropped.
    FDispatcher->SetCurMode(context.CurMode);
    Run.MaxLim = context.MaxLim;
    Run.MinLim = context.MinLim;
    FPointKind = context.PointKind;
    return result;
}

// Both windows' error lines: the operator may be looking at either.
void TBenchSession::ShowErrorLine(const QString& Text)
{
    if (FMainView)
        FMainView->ShowErrorLine(Text);
    if (FRunView)
        FRunView->ShowErrorLine(Text);
}

void TBenchSession::ShowMessage(const QString& Text)
{
    if (FMainView)
        FMainView->ShowMessage(Text);
}

bool TBenchSession::AskYesNo(const QString& Text, const QString& Caption)
{
    return FMainView && FMainView->AskYesNo(Text, Caption);
}

bool TBenchSession::StopEnabled()
{
    return FRunView && FRunView->StopEnabled();
}

void TBenchSession::ExecuteStop()
{
    if (FRunView)
        FRunView->ExecuteStop();
}

void TBenchSession::EnableGo()
{
    if (FRunView)
        FRunView->EnableGo();
}

void TBenchSession::UpdateNavigation()
{
    if (FRunView)
        FRunView->UpdateNavigation();
}

void TBenchSession::StartCountdown(int Seconds)
{
    if (FRunView)
        FRunView->StartCountdown(Seconds);
}

bool TBenchSession::RunGoingOn()
{
    return FRunView && FRunView->RunGoingOn();
}

int TBenchSession::WarmUpSeconds()
{
    return FMainView ? FMainView->WarmUpSeconds() : 0;
}

bool TBenchSession::PlaceInUse(int Place)
{
    const int use[] = {Run.Use1, Run.Use2, Run.Use3};
    // Places count from 1, so place 2 reads use[1]; the range tests come first and keep 0 or 4
    // from indexing outside the array.
    return Place >= 1 && Place <= 3 && use[Place - 1] != 0;
}

void TBenchSession::MarkPlaceError(int Place, const QString& Text)
{
    // Pointers, so that the flag lands in Run itself. It is set even without a run view, and
    // CountPlaces can then leave the place out.
    int* error[] = {&Run.PlaceError1, &Run.PlaceError2, &Run.PlaceError3};
    if (Place < 1 || Place > 3)
        return;
    *error[Place - 1] = 1;
    if (FRunView)
        FRunView->ShowPlaceText(Place, Text);
}

void TBenchSession::ShowInstallationMode(char Status)
{
    const auto bits = uint8_t(Status);
    // A clear bit 0x02 means reactive. For example, 0x05 gives reactive four-wire and 0x06 active
    // three-wire.
    FMode.Reactive = !(bits & 0x02);
    FMode.Wiring = bits & 0x01 ? TWiring::FourWire : TWiring::ThreeWire;
    // Has to follow the two lines above, since it overrides both: with bit 0x04 clear, 0x03
    // becomes the new reactive three-wire mode, not active four-wire.
    if (!(bits & 0x04)) {
        FMode.Reactive = true;
        FMode.Wiring = TWiring::NewReactiveThreeWire;
    }
    if (FMainView)
        FMainView->ShowInstallationMode(FMode);
    if (FRunView)
        FRunView->ShowInstallationMode(FMode);
}

} // namespace bench
