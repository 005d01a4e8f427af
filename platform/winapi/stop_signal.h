#pragma once
// The system asked the program to end (SIGTERM, SIGINT). The signal handler notes it here at
// once, so that a wait outside the program's message loop (another program's lock, a call into
// the office) ends on it although the loop cannot run to hear of it.

// Only an atomic store: safe inside a signal handler.
void NoteStopSignal();
bool StopSignalNoted();
// Takes the note back (a new run in the same process, as tests do).
void ForgetStopSignal();
