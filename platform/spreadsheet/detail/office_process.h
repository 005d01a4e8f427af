#pragma once
// The office's processes: `soffice` started in a process group of its own, with a private user
// profile in a temporary folder and a pipe of a name no other office uses, so that it never hands
// the start over to (or takes documents from) an office the user runs.
#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

class TOfficeProcess {
public:
    // Starts the office; headless unless Shown. ESpreadsheetError when it cannot be started.
    explicit TOfficeProcess(bool shown);
    // Ends the process group unless LeaveRunning was called.
    ~TOfficeProcess();
    TOfficeProcess(const TOfficeProcess&) = delete;
    TOfficeProcess& operator=(const TOfficeProcess&) = delete;

    // The UNO connection string of the office's pipe.
    QString ConnectionString() const;
    bool Shown() const { return FShown; }
    bool IsRunning();
    // Waits up to Milliseconds for the process to end by itself; true when it has.
    bool WaitForExit(int milliseconds);
    // Ends every process of the group at once.
    void Kill();
    // The office stays when this object goes (shown to the user with open documents); its
    // profile goes when the office ends.
    void LeaveRunning() { FLeaveRunning = true; }
    pid_t ProcessId() const { return FPid; }

private:
    bool Reap(int options);
    // The socket file of the office's pipe.
    QString PipeSocket() const;
    void StartWatchdog();
    void StopWatchdog(char word);

    bool FShown;
    QTemporaryDir FProfile;
    QString FPipeName;
    pid_t FPid = -1;
    bool FExited = false;
    bool FLeaveRunning = false;
    // A process of ours that ends the office's group when this program dies without doing so
    // (a crash, a kill), or waits for the end of an office left to the user, and then removes
    // the office's profile: it waits on a pipe whose writing end only this program holds.
    pid_t FWatchdog = -1;
    int FWatchdogPipe = -1;
};
