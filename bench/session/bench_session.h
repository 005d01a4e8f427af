#pragma once
// TBenchSession: the bench's run without its windows. It owns the serial port, the link to the
// installation (the engine and the reply dispatcher, whose own timers watch the replies), the
// run's state (TRunState), the kind of the current point and the last-sent cache; it is the
// link's host, runs the set-up and measurement sequences on that state and keeps the
// installation's mode as the last status frame told it.
//
// The windows show it and send it the operator's commands (the port chosen, a work mode, a
// sequence, a stop): the main window through TMainView (its error line, the message boxes, the
// installation's mode, the warm-up time), the test window through TRunView (its error line, the
// run control, the result cells). The session parses the result frames into the run's
// statistics; the test window only shows them. Either may be missing: without a main view nothing
// is shown and every question is answered No; without a run view no run goes on. The session
// reaches no window: its library links no library of forms, controls or windows, which the link
// graph check holds it to. The program makes one (Session) before its windows and frees it after
// them.
#include "bench/link/last_sent.h"
#include "bench/link/link_host.h"
#include "bench/link/serial_port_component.h"
#include "bench/link/source_setup.h"
#include "bench/session/run_state.h"

#include <memory>

namespace bench {

class TCommLinkPort;
class TLinkEngine;
class TReplyDispatcher;
struct TExtraTest;

struct TPlaceCounts {
    int Places = 0;
    int Sum = 0;
};

// How the installation is wired, as its status byte tells it.
enum class TWiring { ThreeWire, FourWire, NewReactiveThreeWire };

// The installation's mode from its last status frame.
struct TInstallationMode {
    bool Reactive = false;
    TWiring Wiring = TWiring::ThreeWire;

    // The fictive load is offered in these modes only.
    bool FictiveAllowed() const
    {
        return Wiring == TWiring::NewReactiveThreeWire ||
               (!Reactive && Wiring == TWiring::ThreeWire);
    }
};

// The mode as both windows' mode labels show it.
QString InstallationModeText(const TInstallationMode& Mode);

// What the main window shows of the session.
class TMainView {
public:
    virtual ~TMainView() = default;
    virtual void ShowErrorLine(const QString& Text) = 0;
    // A message box; returns when the operator closed it (the link keeps running meanwhile).
    virtual void ShowMessage(const QString& Text) = 0;
    // A Yes/No question with an error icon; true for Yes.
    virtual bool AskYesNo(const QString& Text, const QString& Caption) = 0;
    virtual void ShowInstallationMode(const TInstallationMode& Mode) = 0;
    // The warm-up time of the test program, in seconds.
    virtual int WarmUpSeconds() = 0;
};

// The measurement kinds in the order of the test window's kind buttons.
enum TKind { kPower = 0, kMeterError = 1, kTransducer = 2, kCalibrator = 3, kEnergy = 4 };

// What the test window shows of the run and how it controls it.
class TRunView {
public:
    virtual ~TRunView() = default;
    virtual void ShowErrorLine(const QString& Text) = 0;
    virtual void ShowInstallationMode(const TInstallationMode& Mode) = 0;
    // The stop action: enabled exactly while a run is in progress.
    virtual bool StopEnabled() = 0;
    virtual void ExecuteStop() = 0;
    virtual void EnableGo() = 0;
    virtual void UpdateNavigation() = 0;
    virtual void StartCountdown(int Seconds) = 0;
    // A point is being measured.
    virtual bool RunGoingOn() = 0;
    // The kind whose button is checked (-1: none), and whether the telemetry output is chosen:
    // they decide which values are judged and which complete an automatic point.
    virtual int CheckedKind() const = 0;
    virtual bool TelemetryOutput() const = 0;
    // The result grid's large cell (the value layout): a value's or an energy's text.
    virtual void ShowValueText(const QString& Text) = 0;
    // A place's cell of the result grid (the error layout): its error, value or verdict; and its
    // colour, light red when Failed.
    virtual void ShowPlaceText(int Place, const QString& Text) = 0;
    virtual void PaintPlaceCell(int Place, bool Failed) = 0;
    // A place's value, mean and deviation in the point's row of the result view; its value
    // there and in the result grid (the large cell, or the place's cell) light red when Outside
    // its limits, else white.
    virtual void ShowPointResult(int Place, int Point, const TPointStats& Stats, bool Outside,
                                 bool InValueCell) = 0;
    // Hand mode: the place's list and the chart get the value, its mean and deviation; with
    // the limits, the list and the chart's tolerance lines get those too.
    virtual void ShowHandResult(int Place, const TPointStats& Stats, bool WithLimits) = 0;
    // A sensitivity or creep point is over: its verdicts shown, its countdown stopped.
    virtual void ShowExtraTestVerdicts() = 0;
    virtual void StopCountdown() = 0;
    // An automatic run moves on to the next point, or ends after the last one.
    virtual void NextPoint() = 0;
};

// A port choice that did not open the port it chose.
enum class TPortOpening { Opened, AlreadyOpen, Unavailable };

class TBenchSession : public TLinkHost {
public:
    TBenchSession();
    ~TBenchSession() override;
    TBenchSession(const TBenchSession&) = delete;
    TBenchSession& operator=(const TBenchSession&) = delete;

    void SetMainView(TMainView* View) { FMainView = View; }
    void SetRunView(TRunView* View) { FRunView = View; }

    // The serial port, with the line settings of the installation.
    TMyComm& Port() const { return *FComm; }
    // Opens the port Com; what was open before stays open when it is the same port.
    TPortOpening OpenPort(TComNo Com);
    // Every window exists: the link gets the port and asks the installation for its status.
    void StartLink();
    // Writes a text at once, byte by byte.
    void SendText(const QByteArray& Text);
    // The program closes: a run or an output going on is stopped, and the installation's answer
    // to the stop awaited (for a bounded time), so that the source does not stay on behind it.
    void StopAtClose();
    // The program no longer waits for the installation: its silence is not reported any more.
    void StopWatching();
    // A run going on in the test window is stopped, with the installation.
    void StopRunGoingOn();

    // Runs a set-up or measurement sequence on the run's state: the last-sent cache, the
    // confirmed mode, the synchronisation reported and the work mode; its items go to the
    // engine's queue. RowMode is the current TTestBuf row's PMode (unused in hand mode).
    using TSequence = bool (*)(TPointParams, TSequenceContext&);
    bool RunSequence(TSequence Sequence, const TPointParams& P, int RowMode = 0);

    TLinkEngine* Engine() const { return FEngine.get(); }
    TReplyDispatcher* Dispatcher() const { return FDispatcher.get(); }
    const TInstallationMode& InstallationMode() const { return FMode; }

    // The run, which the windows read and write: the main window fills the set-up when a work
    // mode opens the test window, the test window takes the places and sets the limits, the
    // result parsers keep the statistics and the faulty places, and the saved run and the
    // protocols read them after the run.
    TRunState Run;
    TLastSent Last;
    void SetWorkMode(TWorkMode Value) { Run.WorkMode = Value; }
    void SetPointKind(int Value) { FPointKind = Value; }

    // TLinkHost.
    void ShowErrorLine(const QString& Text) override;
    void ShowMessage(const QString& Text) override;
    bool AskYesNo(const QString& Text, const QString& Caption) override;
    bool StopEnabled() override;
    void ExecuteStop() override;
    void EnableGo() override;
    void UpdateNavigation() override;
    void StartCountdown(int Seconds) override;
    bool RunGoingOn() override;
    TWorkMode WorkMode() override { return Run.WorkMode; }
    int PointKind() override { return FPointKind; }
    int WarmUpSeconds() override;
    int LastTimeS() override { return Last.LastTimeS; }
    bool PlaceInUse(int Place) override;
    void MarkPlaceError(int Place, const QString& Text) override;
    // A result frame, decoded, becomes a value in the current point's statistics or a
    // sensitivity or creep verdict, shown by the run view; in automatic verification it also
    // decides when a point is complete. Throws on a malformed number, before anything changed.
    void ParseResult(TResultParser Parser, const QByteArray& Text) override;
    void ShowInstallationMode(char Status) override;

private:
    // The result parsers (bench_session_results.cpp), one per confirmed measurement mode; they
    // run only with a run view.
    void ParseResultLine(const QString& Text);
    void ParseErrorLine(const QString& Text);
    void ParseExtraTestLine(const QString& Text, const TExtraTest& Test);
    void ParseEnergyLine(const QString& Text);
    // The statistics element of the current point: 0 in hand mode, else the current row's point.
    int CurrentPoint() const;
    // None when the statistics were not made for the point.
    TPointStats* StatsOf(int Point);
    // The statistics of the current point with a place's value added; none, with nothing
    // changed, when the text holds no value, the place is not in use or the point has no
    // statistics.
    TPointStats* AddValue(int Place, const QString& Number);
    bool PointMeasuredEnough(double Measurements) const;
    // The places in use, the flagged ones left out when asked, and their counts summed.
    TPlaceCounts CountPlaces(const TPointStats& Stats, bool WithoutFlagged);
    bool EveryPlaceFound(const TPointStats& Stats);
    bool OutsideLimits(double Value) const;

    TMainView* FMainView = nullptr;
    TRunView* FRunView = nullptr;
    std::unique_ptr<TMyComm> FComm;
    std::unique_ptr<TCommLinkPort> FPort;
    std::unique_ptr<TLinkEngine> FEngine;
    std::unique_ptr<TReplyDispatcher> FDispatcher;
    TInstallationMode FMode;
    int FPointKind = 0;
};

// The program's session, made before its windows and freed after them.
extern TBenchSession* Session;

} // namespace bench
