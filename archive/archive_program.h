#pragma once
// The archive program BaseLT5192M: one copy at a time, its main window, data module and windows
// made in their order, the message loop until the main window closes.
namespace archive {

// The classes the program's resources name, and the lookup of its windows by name.
void RegisterArchiveClasses();
// Makes the main window, the data module, the query builder and the four children (a child
// restored maximized stays so once the rest exist). False, with no window, when the data module
// could not open the database: it has said why.
bool CreateArchiveWindows();
void FreeArchiveWindows();
// The program's body: its exit code.
int RunArchiveProgram();

} // namespace archive
