#pragma once
// The reply dispatcher: every complete frame of the link goes through it. It decodes display
// texts, keeps the error line, notes the flags the set-up sequences read, routes results to the
// statistics and the status byte to the status display, handles the installation's errors, and
// decides whether the frame is the reply the current command waits for.
#include "bench/link/modes.h"

#include <QByteArray>
#include <QString>
#include <memory>

class TIntervalTimer;

namespace bench {

class TLinkEngine;
class TLinkHost;

// The text of each installation error 1 to 18 on the error line ("" for error 3).
QString ErrorText(int Number);

class TReplyDispatcher {
public:
    // Takes the engine's frames.
    TReplyDispatcher(TLinkEngine& Engine, TLinkHost& Host);
    ~TReplyDispatcher();
    TReplyDispatcher(const TReplyDispatcher&) = delete;
    TReplyDispatcher& operator=(const TReplyDispatcher&) = delete;

    // One frame, as the engine hands it over. A failure while it is handled (a malformed number
    // in a result) is shown on the error line and ends only this frame, never the link.
    void HandleFrame(int Source, const QByteArray& Text);
    void DispatchReply(int Source, QByteArray Text);
    // The text of one error frame, decoded.
    void HandleDeviceError(const QByteArray& Text);

    // The measurement mode the installation confirmed last; it decides how results are read.
    TMeasureMode CurMode() const { return FCurMode; }
    void SetCurMode(TMeasureMode Value) { FCurMode = Value; }
    int SCEIflag() const { return FSCEIflag; }
    int ExtSyncReported() const { return FExtSyncReported; }
    int SensCreepDone() const { return FSensCreepDone; }
    void SetSensCreepDone(int Value) { FSensCreepDone = Value; }
    // The countdown of a sensitivity or creep test has run out: its verdict is owed from now on,
    // and watched like a reply.
    void TimedTestEnded();
    // The test has its verdict: further results of it are ignored.
    void TimedTestDone();

private:
    void ParseResults(const QByteArray& Text);
    void ModeConfirmed(const QByteArray& Expected);
    void ActOnError(int Number);
    // Shows an error on the error line; it clears 5 s after the first frame that follows.
    void ShowError(const QString& Text);
    void StopWithMessage(const QString& Text);
    void ErrorTimerTick();

    TLinkEngine& FEngine;
    TLinkHost& FHost;
    TMeasureMode FCurMode = TMeasureMode::None;
    int FSCEIflag = 0;
    int FExtSyncReported = 0;
    int FSensCreepDone = 0;
    bool FErrorPending = false;
    std::unique_ptr<TIntervalTimer> FError;
};

} // namespace bench
