#include "platform/spreadsheet/detail/office_process.h"

#include "platform/spreadsheet/message_texts.h"
#include "platform/spreadsheet/office_profile.h"
#include "platform/spreadsheet/spreadsheet_errors.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// What the program tells the watchdog before it lets go of it.
constexpr char OfficeEnded = 1;    // the office is gone and its profile with it
constexpr char OfficeLeftOpen = 2; // the office stays with the user: remove its profile after it

QString UniquePipeName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("lt5192_office_%1_%2_%3")
        .arg(getpid())
        .arg(++counter)
        .arg(QDateTime::currentMSecsSinceEpoch() % 1000000);
}

// Whether the office with this leader has ended, asked from outside its parent: its group is
// gone, or its leader is a zombie its parent (a program still running) has not reaped; the
// leader ends only after the office itself. Async-signal-safe, for the watchdog.
bool OfficeGroupEnded(pid_t leader, const char* leaderStat)
{
    if (kill(-leader, 0) != 0)
        return true;
    const int file = open(leaderStat, O_RDONLY);
    if (file < 0)
        return true;
    char text[512];
    const ssize_t size = read(file, text, sizeof text - 1);
    close(file);
    if (size <= 0)
        return true;
    text[size] = 0;
    const char* name = strrchr(text, ')'); // the state follows the parenthesised name
    return name && name[1] == ' ' && name[2] == 'Z';
}

// The pointers to Texts' bytes, as exec takes them.
std::vector<char*> NullTerminated(std::vector<QByteArray>& texts)
{
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The program's environment with the office's temporary files in TempFolder: inside the profile,
// they go with it, also those of an office that was killed.
std::vector<QByteArray> OfficeEnvironment(const QString& tempFolder)
{
    QDir().mkpath(tempFolder);
    std::vector<QByteArray> environment;
    for (char** variable = environ; *variable; ++variable)
        if (std::strncmp(*variable, "TMPDIR=", 7) != 0)
            environment.emplace_back(*variable);
    environment.push_back("TMPDIR=" + QFile::encodeName(tempFolder));
    return environment;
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
    std::vector<char*> argv = NullTerminated(args);
    std::vector<QByteArray> environment = OfficeEnvironment(FProfile.filePath("tmp"));
    std::vector<char*> envp = NullTerminated(environment);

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
        execve(argv[0], argv.data(), envp.data());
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
    const QByteArray leaderStat = QStringLiteral("/proc/%1/stat").arg(FPid).toLatin1();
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
        if (got == 1 && word == OfficeEnded)
            _exit(0);
        if (got == 1 && word == OfficeLeftOpen) {
            // The user closes it when done with its documents; its group is gone then.
            const timespec pause{0, 250'000'000};
            while (!OfficeGroupEnded(FPid, leaderStat.constData()))
                nanosleep(&pause, nullptr);
        } else {
            // The writing end closed without a word: the program is gone, and so is the office.
            kill(-FPid, SIGKILL);
        }
        // Nobody else removes what the office leaves behind.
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

void TOfficeProcess::StopWatchdog(char word)
{
    if (FWatchdog < 0)
        return;
    (void)!write(FWatchdogPipe, &word, 1);
    close(FWatchdogPipe);
    // A watchdog waiting for the user's office would hold the program up: it is left to end
    // by itself.
    if (word == OfficeEnded)
        waitpid(FWatchdog, nullptr, 0);
    FWatchdog = -1;
}

TOfficeProcess::~TOfficeProcess()
{
    if (FLeaveRunning && FWatchdog >= 0) {
        // Still in use by the office the user looks at: the watchdog removes it after.
        FProfile.setAutoRemove(false);
        StopWatchdog(OfficeLeftOpen);
        return;
    }
    if (!FLeaveRunning)
        Kill();
    StopWatchdog(OfficeEnded);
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
        // Nothing is left to watch or keep: the office ended, by itself or killed.
        StopWatchdog(OfficeEnded);
        FProfile.remove();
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
