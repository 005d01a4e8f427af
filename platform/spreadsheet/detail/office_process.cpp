#include "platform/spreadsheet/detail/office_process.h"

#include "platform/spreadsheet/spreadsheet_errors.h"

#include <QDateTime>
#include <QElapsedTimer>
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
        throw ESpreadsheetError(QStringLiteral("No temporary folder for the office's profile."));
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
        throw ESpreadsheetError(QStringLiteral("The office could not be started."));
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
}

TOfficeProcess::~TOfficeProcess()
{
    if (!FLeaveRunning)
        Kill();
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
    if (result == FPid || (result < 0 && errno == ECHILD))
        FExited = true;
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
}
