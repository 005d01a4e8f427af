/*
 * Opens a pseudo-terminal pair, puts the slave side into raw mode and makes the master
 * non-blocking, so that a reader can drain it until nothing is left. The object owns both
 * descriptors and, once LinkAs has succeeded, the symbolic link.
 */
#include "tools/simulator/pseudo_terminal.h"

#include "platform/rtl/exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace simulator {
namespace {

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

PseudoTerminal::PseudoTerminal()
{
    FMaster = posix_openpt(O_RDWR | O_NOCTTY);
    if (FMaster < 0)
        throw EFOpenError(QStringLiteral("Cannot open a pseudo-terminal: %1").arg(SystemError()));
    char name[128] = {};
    if (grantpt(FMaster) != 0 || unlockpt(FMaster) != 0 ||
        ptsname_r(FMaster, name, sizeof name) != 0) {
        // Taken before close(), which may overwrite errno.
        const QString reason = SystemError();
        ::close(FMaster);
        throw EFOpenError(QStringLiteral("Cannot prepare the pseudo-terminal: %1").arg(reason));
    }
    FSlavePath = QString::fromLocal8Bit(name);
    FSlave = ::open(name, O_RDWR | O_NOCTTY);
    termios settings{};
    if (FSlave < 0 || tcgetattr(FSlave, &settings) != 0 ||
        (cfmakeraw(&settings), tcsetattr(FSlave, TCSANOW, &settings)) != 0) {
        // The destructor does not run when the constructor throws, so both descriptors are closed
        // here by hand.
        const QString reason = SystemError();
        if (FSlave >= 0)
            ::close(FSlave);
        ::close(FMaster);
        throw EFOpenError(QStringLiteral("Cannot set %1 to raw mode: %2").arg(FSlavePath, reason));
    }
    ::fcntl(FMaster, F_SETFL, ::fcntl(FMaster, F_GETFL) | O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal()
{
    if (!FLinkPath.isEmpty())
        QFile::remove(FLinkPath);
    ::close(FSlave);
    ::close(FMaster);
}

void PseudoTerminal::LinkAs(const QString& path)
{
    const QFileInfo existing(path);
    // Tested before exists(), which follows the link and returns false for a dangling one, such as
    // a killed run leaves behind.
    if (existing.isSymLink())
        QFile::remove(path);
    else if (existing.exists())
        throw EFCreateError(QStringLiteral("%1 exists and is not a symbolic link").arg(path));
    if (!QFile::link(FSlavePath, path))
        throw EFCreateError(QStringLiteral("Cannot create the link %1").arg(path));
    // Set only after the link was made, so the destructor does not remove a file that LinkAs
    // refused to replace.
    FLinkPath = path;
}

} // namespace simulator
