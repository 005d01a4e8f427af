// lt5192-simulator: plays the meter test installation on a pseudo-terminal, for a bench without
// hardware. Prints the slave side's path, then every command it decodes.
#include "platform/rtl/exceptions.h"
#include "tools/simulator/command_line.h"
#include "tools/simulator/simulator.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Read end, then write end; both stay -1 until main creates the pipe. The pair is global because a
// signal handler receives no context of its own.
int QuitPipe[2] = {-1, -1};

// Ends the event loop from a signal through a pipe, so the link is removed on the way out.
void OnSignal(int)
{
    const char byte = 0;
    // write() may be called in a signal handler, whereas quitting the Qt loop from here may not.
    // The byte makes the read end readable, which fires the notifier in main; its value is not
    // looked at.
    [[maybe_unused]] const ssize_t written = ::write(QuitPipe[1], &byte, 1);
}

// Keeps printable ASCII and writes other bytes as two hex digits, so that control bytes do not
// upset the console: "0=" stays as it is, byte 0x0A becomes \x0a.
QString Printable(const QByteArray& command)
{
    QString text;
    for (const char c : command) {
        const auto byte = static_cast<unsigned char>(c);
        text += byte >= 0x20 && byte < 0x7F ? QString(QChar(byte))
                                            : QStringLiteral("\\x%1").arg(byte, 2, 16, QChar(u'0'));
    }
    return text;
}

void Configure(simulator::InstallationSimulator& installation,
               const simulator::SimulatorOptions& options)
{
    if (!options.LinkPath.isEmpty())
        installation.LinkAs(options.LinkPath);
    installation.SetSilent(options.Silent);
    installation.SetDashes(options.Dashes);
    installation.SetResultsDuringSetup(options.ResultsDuringSetup);
    if (options.LateMs > 0)
        installation.SetLateReply(options.LateText, options.LateMs);
    if (!options.ScriptPath.isEmpty()) {
        QFile file(options.ScriptPath);
        if (!file.open(QIODevice::ReadOnly))
            throw EFOpenError(QStringLiteral("Cannot open the script %1").arg(options.ScriptPath));
        // Comes last because SetScript starts playing at once: leading sends go out here, so the
        // silent flag must already be set. It also stops the results timer that
        // SetResultsDuringSetup may have started.
        installation.SetScript(
            simulator::SimulatorScript::Parse(QString::fromUtf8(file.readAll())));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        const simulator::SimulatorOptions options =
            simulator::ParseSimulatorOptions(QCoreApplication::arguments());
        if (!options.HelpText.isEmpty()) {
            std::fputs(qPrintable(options.HelpText), stdout);
            return 0;
        }
        simulator::InstallationSimulator installation(options.Settings);
        Configure(installation, options);
        if (::pipe(QuitPipe) != 0)
            throw Exception(QStringLiteral("Cannot create a pipe"));
        QSocketNotifier quit(QuitPipe[0], QSocketNotifier::Read);
        QObject::connect(&quit, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        // The handlers go in after the pipe exists, so OnSignal finds a valid descriptor.
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        if (!options.Quiet)
            QObject::connect(&installation, &simulator::InstallationSimulator::CommandDecoded,
                             [](const QByteArray& command) {
                                 std::printf("%s\n", qPrintable(Printable(command)));
                                 std::fflush(stdout);
                             });
        std::printf("%s\n", qPrintable(installation.SlavePath()));
        // stdout is block-buffered when it is not a terminal, so without the flush a program
        // waiting for the path through a pipe would get nothing while the loop runs.
        std::fflush(stdout);
        const int result = app.exec();
        if (installation.ScriptFailure().size())
            std::fprintf(stderr, "%s\n", qPrintable(installation.ScriptFailure()));
        return result;
    } catch (const Exception& e) {
        std::fprintf(stderr, "lt5192-simulator: %s\n", qPrintable(e.Message()));
        return 1;
    }
}
