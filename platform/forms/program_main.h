#pragma once
// The main() of a windowed program outside the platform: the application object of the window
// system for the process, the program's body, and an error that escapes it printed to stderr.
// SIGTERM and SIGINT close the main window as its close box does.
#include <functional>

// Returns Body's exit code, or 1 when it raised an error.
int RunWindowedProgram(int argc, char** argv, const std::function<int()>& Body);
