#pragma once
// A pseudo-terminal whose slave side looks like a serial port in raw mode. The simulator holds
// the master side and also keeps the slave open, so the line survives the host closing and
// reopening its port, and the raw settings stay in force.
#include <QString>

namespace simulator {

class PseudoTerminal {
public:
    // Throws EFOpenError when the system gives no pseudo-terminal.
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int MasterHandle() const { return FMaster; }
    const QString& SlavePath() const { return FSlavePath; }

    // Makes `path` a symbolic link to the slave side; removed again with the terminal. An
    // existing symbolic link there is replaced, anything else is refused (EFCreateError).
    void LinkAs(const QString& path);

private:
    int FMaster = -1;
    int FSlave = -1;
    QString FSlavePath;
    QString FLinkPath;
};

} // namespace simulator
