#pragma once
// A scripted installation for exact tests: "expect these bytes, then send these frames".
//
// Text form, one step a line ('#' starts a comment; texts in double quotes with the escapes
// \\ \" \n \0 and \xHH, display and result texts in UTF-8):
//   expect "0:5=I="     the bytes the host must send next, exactly
//   display "CE"        a display frame (source 1) in display code
//   result "C1 0.15"    a result frame (source 8) in display code
//   status 0x37         the status frame with this byte
//   raw "8C1\x00"       bytes sent exactly as written
//   wait 200            milliseconds before the next step
#include <QByteArray>
#include <QList>
#include <QString>

namespace simulator {

struct ScriptStep {
    enum Kind { Expect, Send, Wait };
    Kind StepKind = Expect;
    QByteArray Bytes;
    int Ms = 0;
};

class SimulatorScript {
public:
    // Throws EConvertError naming the line of the first step it cannot read.
    static SimulatorScript Parse(const QString& text);

    SimulatorScript& Expect(const QByteArray& keys);
    SimulatorScript& Send(const QByteArray& frame);
    SimulatorScript& Wait(int ms);

    const QList<ScriptStep>& Steps() const { return FSteps; }

private:
    QList<ScriptStep> FSteps;
};

// Plays a script against the bytes the host sends.
class ScriptPlayer {
public:
    explicit ScriptPlayer(SimulatorScript script);

    // The sends and waits before the first expectation.
    QList<ScriptStep> Start();
    // Matches one received byte; returns the sends and waits that fall due after it. A byte that
    // is not the expected one ends the script with a failure.
    QList<ScriptStep> Received(char byte);

    bool Finished() const { return FFailure.isEmpty() && FStep >= FSteps.size(); }
    const QString& Failure() const { return FFailure; }

private:
    QList<ScriptStep> ActionsFrom(int step);

    QList<ScriptStep> FSteps;
    int FStep = 0;
    int FMatched = 0;
    QString FFailure;
};

} // namespace simulator
