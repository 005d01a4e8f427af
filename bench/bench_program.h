#pragma once
// The bench program's start: the single-instance guard, the title, the point as decimal
// separator, and the data module and the windows created in their order.
#include <QString>

namespace bench {

// The name that keeps a second copy from running, and the refusal it shows.
extern const QString InstanceName;
extern const QString SecondCopyText;

// The windows' forms and pictures (windows.qrc); a window that may be made alone, without the
// program's registration, calls it itself.
void InitBenchWindowsResource();

// Registers every class the bench program's resources name, and lets a resource refer to a
// component of another window or of the data module ("DM.DSHand").
void RegisterBenchClasses();

// Creates the data module and then the windows in their order, and starts the link once all of
// them exist. When the data module fails (it has said why and asked the application to end) no
// window is made and false returned.
bool CreateBenchWindows();
// Frees the windows and the data module; the link goes with the main window.
void FreeBenchWindows();

// Runs the program until its main window closes; the process's exit code.
int RunBenchProgram();

} // namespace bench
