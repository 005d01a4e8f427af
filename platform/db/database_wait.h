#pragma once
// The wait for another program's write lock on a database file: SQLite asks again and again, for
// up to the connection's busy time-out, whether to wait on. The program shows that it waits
// through the indicator it lends (the database layer knows no windows): told true once a wait
// begins and false once the statement that waited goes on or gives up.
#include <functional>

using TDatabaseWaitIndicator = std::function<void(bool Waiting)>;

// None (the default) shows nothing.
void SetDatabaseWaitIndicator(TDatabaseWaitIndicator Indicator);

// SQLite's busy handler for a connection whose time-out in milliseconds is Arg: sleeps a little
// longer each time, as SQLite's own time-out does, and says the wait has begun.
int DatabaseBusyHandler(void* Arg, int Count);
// After a statement step: a wait that had begun is over.
void DatabaseWaitEnded();
