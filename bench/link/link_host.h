#pragma once
// What the link engine and the reply dispatcher touch outside themselves: the windows' error
// lines and message boxes, the run control of the test window and the statistics of the results.
// The bench session fills it in; the unit tests record the calls.
#include "bench/link/modes.h"

#include <QByteArray>
#include <QString>

namespace bench {

// The parser of a result frame, by the measurement mode the installation confirmed.
enum class TResultParser { ResultLine, ErrorLine, SensitivityLine, CreepLine, EnergyLine };

class TLinkHost {
public:
    virtual ~TLinkHost() = default;

    // The error lines of the main and the test window; an empty text empties them.
    virtual void ShowErrorLine(const QString& Text) = 0;
    // A message box; returns when the operator closed it (the link keeps running meanwhile).
    virtual void ShowMessage(const QString& Text) = 0;
    // A Yes/No question with an error icon, owned by the test window; true for Yes.
    virtual bool AskYesNo(const QString& Text, const QString& Caption) = 0;

    // The test window's stop action.
    virtual bool StopEnabled() = 0;
    virtual void ExecuteStop() = 0;
    // The start action, enabled when the installation confirmed a mode in hand mode.
    virtual void EnableGo() = 0;
    virtual void UpdateNavigation() = 0;
    // Starts the countdown of a timed test.
    virtual void StartCountdown(int Seconds) = 0;

    // A run is going on (the test window's parameter panel is disabled).
    virtual bool RunGoingOn() = 0;
    virtual TWorkMode WorkMode() = 0;
    // The kind of the current point (5: warm-up).
    virtual int PointKind() = 0;
    // The warm-up time of the test program, in seconds.
    virtual int WarmUpSeconds() = 0;
    // The measuring time last sent, in minutes.
    virtual int LastTimeS() = 0;

    // Places 1 to 3.
    virtual bool PlaceInUse(int Place) = 0;
    // Shows the error in the place's result cell and marks the place as failed.
    virtual void MarkPlaceError(int Place, const QString& Text) = 0;

    // A result frame for the statistics, decoded. May throw on a malformed number.
    virtual void ParseResult(TResultParser Parser, const QByteArray& Text) = 0;
    // The status byte of a status frame, raw; 0 when the frame came empty (the status byte 0
    // ends its own frame).
    virtual void ShowInstallationMode(char Status) = 0;
};

} // namespace bench
