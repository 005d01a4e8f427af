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
    // The office stays when this object goes (shown to the user with open documents).
    void LeaveRunning() { FLeaveRunning = true; }
    pid_t ProcessId() const { return FPid; }

private:
    bool Reap(int options);

    bool FShown;
    QTemporaryDir FProfile;
    QString FPipeName;
    pid_t FPid = -1;
    bool FExited = false;
    bool FLeaveRunning = false;
};
