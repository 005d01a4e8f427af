#include "platform/winapi/detail/file_lock.h"

#include "platform/rtl/system_error.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileLock::FileLock(const QString& fileName, Mode mode)
{
    const int handle =
        ::open(QFile::encodeName(fileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (handle < 0) {
        FError = SystemErrorText(errno);
        return;
    }
    const int operation = LOCK_EX | (mode == TryOnce ? LOCK_NB : 0);
    int result;
    do
        result = ::flock(handle, operation);
    while (result < 0 && errno == EINTR);
    if (result < 0) {
        FHeldElsewhere = errno == EWOULDBLOCK;
        FError = SystemErrorText(errno);
        ::close(handle);
        return;
    }
    FHandle = handle;
}

FileLock::~FileLock()
{
    if (FHandle >= 0)
        ::close(FHandle); // closing the last descriptor releases the lock
}
