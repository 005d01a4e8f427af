#pragma once
// The main() of a windowed program outside the platform: the application object of the window
// system for the process and the program's body, whose errors the operator sees in a message box
// with the error icon: an error of an event handler when it happens, and one that escapes the body
// before the program ends with exit code 1. While the body runs, SIGTERM and SIGINT close the main
// window as its close box does, with the application's stop requested: nobody is there to answer;
// and Qt's own dialogs speak Russian, as the programs' windows do, under any locale.
#include <functional>

// Returns Body's exit code, or 1 when it raised an error.
int RunWindowedProgram(int argc, char** argv, const std::function<int()>& Body);

// The same for a body run where the application object already exists; the error hook in place
// before is back once it returns.
int RunProgramBody(const std::function<int()>& Body);
