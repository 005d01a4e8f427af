/*
 * Turns script text into a list of steps and plays that list against the bytes received. Parse
 * reduces display, result, status and raw lines to plain sends, so the player knows just three
 * kinds of step. The player keeps one position, which after Start and after a completed
 * expectation rests on the next expectation or at the end. Received moves it on, and the caller
 * carries out the sends and waits it returns. Start must run before the first Received, which
 * takes the current step for an expectation.
 */
#include "tools/simulator/script.h"

#include "platform/rtl/exceptions.h"
#include "tools/simulator/frames.h"

#include <QStringList>

namespace simulator {
namespace {

QString ByteName(char byte)
{
    return QStringLiteral("0x%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0'));
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 marks a character that is not a hex digit; Unquote relies on it being negative.
    return -1;
}

// The bytes of a double-quoted text with its escapes.
QByteArray Unquote(const QByteArray& quoted)
{
    // The size test catches a lone quote, which both starts and ends with one.
    if (quoted.size() < 2 || !quoted.startsWith('"') || !quoted.endsWith('"'))
        throw EConvertError(QStringLiteral("a text in double quotes is expected"));
    QByteArray bytes;
    for (int i = 1; i < quoted.size() - 1; ++i) {
        char c = quoted[i];
        if (c == '"')
            throw EConvertError(QStringLiteral("a quote inside the text must be written \\\""));
        if (c == '\\') {
            // The last index holds the closing quote, so an escape may not reach it: in "a\" the
            // backslash would swallow that quote.
            if (++i >= quoted.size() - 1)
                throw EConvertError(QStringLiteral("the text ends inside an escape"));
            switch (quoted[i]) {
            case 'n':
                c = '\n';
                break;
            case '0':
                c = '\0';
                break;
            case 'x': {
                // The bounds keep the closing quote out of the digits. For "\x4" the high digit is
                // 4, the low one falls on the quote and gives -1, and the text is refused.
                const int high = i + 1 < quoted.size() - 1 ? HexDigit(quoted[i + 1]) : -1;
                const int low = i + 2 < quoted.size() - 1 ? HexDigit(quoted[i + 2]) : -1;
                if (high < 0 || low < 0)
                    throw EConvertError(QStringLiteral("\\x takes two hexadecimal digits"));
                c = static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            case '\\':
            case '"':
                c = quoted[i];
                break;
            default:
                throw EConvertError(QStringLiteral("unknown escape \\%1").arg(quoted[i]));
            }
        }
        bytes.append(c);
    }
    return bytes;
}

int Number(const QByteArray& text, int limit)
{
    bool ok = false;
    // Base 0 takes the base from the prefix: 0x37 gives 55, and a leading zero means octal, so 010
    // gives 8.
    const int value = text.toInt(&ok, 0);
    if (!ok || value < 0 || value > limit)
        throw EConvertError(QStringLiteral("a number from 0 to %1 is expected").arg(limit));
    return value;
}

ScriptStep ParseStep(const QByteArray& word, const QByteArray& argument)
{
    if (word == "expect")
        return {ScriptStep::Expect, Unquote(argument), 0};
    if (word == "display")
        return {ScriptStep::Send, MakeDisplayFrame(QString::fromUtf8(Unquote(argument))), 0};
    if (word == "result")
        return {ScriptStep::Send, MakeResultFrame(QString::fromUtf8(Unquote(argument))), 0};
    if (word == "status")
        return {ScriptStep::Send, MakeStatusFrame(static_cast<std::uint8_t>(Number(argument, 255))),
                0};
    if (word == "raw")
        return {ScriptStep::Send, Unquote(argument), 0};
    if (word == "wait")
        return {ScriptStep::Wait, {}, Number(argument, 600000)};
    throw EConvertError(QStringLiteral("unknown step \"%1\"").arg(QString::fromUtf8(word)));
}

} // namespace

SimulatorScript SimulatorScript::Parse(const QString& text)
{
    SimulatorScript script;
    const QStringList lines = text.split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        // Trimming also drops the carriage return of files with CRLF line ends.
        const QByteArray line = lines[n].toUtf8().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Only a space ends the word; with a tab in its place the whole line becomes the word and
        // is refused as an unknown step.
        const int blank = line.indexOf(' ');
        const QByteArray word = blank < 0 ? line : line.left(blank);
        const QByteArray argument = blank < 0 ? QByteArray() : line.mid(blank + 1).trimmed();
        try {
            const ScriptStep step = ParseStep(word, argument);
            // Received reads a byte of the current expectation without testing its length, so an
            // empty one must not get into the list.
            if (step.StepKind == ScriptStep::Expect && step.Bytes.isEmpty())
                throw EConvertError(QStringLiteral("an expectation needs at least one byte"));
            script.FSteps.append(step);
        } catch (const Exception& e) {
            // Wraps errors from the helpers, which do not know the line. Blank and comment lines
            // count, so the number matches the file.
            throw EConvertError(QStringLiteral("Script line %1: %2").arg(n + 1).arg(e.Message()));
        }
    }
    return script;
}

SimulatorScript& SimulatorScript::Expect(const QByteArray& keys)
{
    FSteps.append({ScriptStep::Expect, keys, 0});
    return *this;
}

SimulatorScript& SimulatorScript::Send(const QByteArray& frame)
{
    FSteps.append({ScriptStep::Send, frame, 0});
    return *this;
}

SimulatorScript& SimulatorScript::Wait(int ms)
{
    FSteps.append({ScriptStep::Wait, {}, ms});
    return *this;
}

ScriptPlayer::ScriptPlayer(SimulatorScript script) : FSteps(script.Steps()) {}

QList<ScriptStep> ScriptPlayer::Start()
{
    return ActionsFrom(0);
}

QList<ScriptStep> ScriptPlayer::Received(char byte)
{
    // Once failed, the player ignores further bytes, so Failure() keeps describing the first
    // mismatch.
    if (!FFailure.isEmpty())
        return {};
    if (FStep >= FSteps.size()) {
        FFailure =
            QStringLiteral("byte %1 received after the end of the script").arg(ByteName(byte));
        return {};
    }
    const QByteArray& expected = FSteps[FStep].Bytes;
    if (expected[FMatched] != byte) {
        // The number counts steps, not lines of the script file, because blank and comment lines
        // leave no step.
        FFailure = QStringLiteral("step %1 expects byte %2 of \"%3\" (%4), received %5")
                       .arg(FStep + 1)
                       .arg(FMatched + 1)
                       .arg(QString::fromLatin1(expected))
                       .arg(ByteName(expected[FMatched]), ByteName(byte));
        return {};
    }
    if (++FMatched < expected.size())
        return {};
    FMatched = 0;
    return ActionsFrom(FStep + 1);
}

// Collects steps up to the next expectation and leaves FStep there. With expect, send, wait,
// expect, a call with 1 returns the send and the wait and sets FStep to 3; with no expectation
// left, FStep ends at the list's size, which Finished() tests.
QList<ScriptStep> ScriptPlayer::ActionsFrom(int step)
{
    QList<ScriptStep> actions;
    for (FStep = step; FStep < FSteps.size() && FSteps[FStep].StepKind != ScriptStep::Expect;
         ++FStep)
        actions.append(FSteps[FStep]);
    return actions;
}

} // namespace simulator
