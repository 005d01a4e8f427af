#include "platform/spreadsheet/detail/office_process.h"

#include "platform/spreadsheet/message_texts.h"
#include "platform/spreadsheet/office_profile.h"
#include "platform/spreadsheet/spreadsheet_errors.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

QString UniquePipeName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("lt5192_office_%1_%2_%3")
        .arg(getpid())
        .arg(++counter)
        .arg(QDateTime::currentMSecsSinceEpoch() % 1000000);
}

} // namespace

TOfficeProcess::TOfficeProcess(bool shown) : FShown(shown), FPipeName(UniquePipeName())
{
    if (!FProfile.isValid())
        throw ESpreadsheetError(QString::fromUtf8(SOfficeNoProfileFolder));
    SeedOfficeProfile(FProfile.path());
    // A write to the pipe of an office or a watchdog that has died must fail with EPIPE, not end
    // the program.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<QByteArray> args{
        QByteArrayLiteral(LT_OFFICE_PROGRAM "/soffice"),
        QByteArrayLiteral("--invisible"),
        QByteArrayLiteral("--nologo"),
        QByteArrayLiteral("--norestore"),
        QByteArrayLiteral("--nodefault"),
        QByteArrayLiteral("--nolockcheck"),
        "-env:UserInstallation=" + QUrl::fromLocalFile(FProfile.path()).toEncoded(),
        "--accept=pipe,name=" + FPipeName.toUtf8() + ";urp;StarOffice.ComponentContext",
    };
    if (!shown)
        args.insert(args.begin() + 1, QByteArrayLiteral("--headless"));
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    FPid = fork();
    if (FPid < 0)
        throw ESpreadsheetError(QString::fromUtf8(SOfficeNotStarted));
    if (FPid == 0) {
        // Its own group: the office and its helpers are ended together, and a signal meant for
        // the program's group does not reach them.
        setpgid(0, 0);
        // Nothing of the program's: no terminal, no pipes it reads, no other open files.
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        close_range(3, ~0U, 0);
        execv(argv[0], argv.data());
        _exit(127);
    }
    setpgid(FPid, FPid); // both sides set it, so no kill can come before the child did
    StartWatchdog();
}

void TOfficeProcess::StartWatchdog()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return; // no watchdog: the office is still ended by this object as usual
    const QByteArray profile = QFile::encodeName(FProfile.path());
    const QByteArray socket = QFile::encodeName(PipeSocket());
    FWatchdog = fork();
    if (FWatchdog == 0) {
        // Only async-signal-safe calls from here on. A group of its own outlives a kill of the
        // program's group; no file of the program's stays open in it.
        setpgid(0, 0);
        dup2(ends[0], 3);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        close_range(4, ~0U, 0);
        char word = 0;
        ssize_t got;
        do
            got = read(3, &word, 1);
        while (got < 0 && errno == EINTR);
        if (got != 0)
            _exit(0);
        // The writing end closed without a word: the program is gone, and so is the office,
        // with the profile the program would have removed.
        kill(-FPid, SIGKILL);
        unlink(socket.constData());
        char* const remove[] = {const_cast<char*>("rm"), const_cast<char*>("-rf"),
                                const_cast<char*>(profile.constData()), nullptr};
        execv("/bin/rm", remove);
        _exit(0);
    }
    close(ends[0]);
    if (FWatchdog < 0) {
        close(ends[1]);
        return;
    }
    FWatchdogPipe = ends[1];
}

void TOfficeProcess::StopWatchdog()
{
    if (FWatchdog < 0)
        return;
    const char word = 1; // "done": this program has ended the office or left it to the user
    (void)!write(FWatchdogPipe, &word, 1);
    close(FWatchdogPipe);
    waitpid(FWatchdog, nullptr, 0);
    FWatchdog = -1;
}

TOfficeProcess::~TOfficeProcess()
{
    if (!FLeaveRunning)
        Kill();
    StopWatchdog();
}

QString TOfficeProcess::PipeSocket() const
{
    return QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(getuid()).arg(FPipeName);
}

QString TOfficeProcess::ConnectionString() const
{
    return QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(FPipeName);
}

bool TOfficeProcess::Reap(int options)
{
    if (FExited)
        return true;
    int status = 0;
    const pid_t result = waitpid(FPid, &status, options);
    if (result == FPid || (result < 0 && errno == ECHILD)) {
        FExited = true;
        // Nothing is left to watch: the office ended, by itself or killed.
        StopWatchdog();
    }
    return FExited;
}

bool TOfficeProcess::IsRunning()
{
    return !Reap(WNOHANG);
}

bool TOfficeProcess::WaitForExit(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (IsRunning()) {
        if (timer.elapsed() >= milliseconds)
            return false;
        QThread::msleep(10);
    }
    return true;
}

void TOfficeProcess::Kill()
{
    // The group outlives its leader when oosplash is gone but the office itself hangs on.
    kill(-FPid, SIGKILL);
    Reap(0);
    QFile::remove(PipeSocket()); // a killed office leaves it behind
}
