#include "platform/winapi/detail/file_lock.h"

#include "platform/rtl/system_error.h"
#include "platform/winapi/stop_signal.h"

#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

namespace {

// How often a held lock is tried again: short against the bound, long against the CPU.
constexpr long RetryNanoseconds = 20'000'000;

// 0, or the errno of the last try.
int TryLock(int handle)
{
    int result;
    do
        result = ::flock(handle, LOCK_EX | LOCK_NB);
    while (result < 0 && errno == EINTR);
    return result < 0 ? errno : 0;
}

} // namespace

FileLock::FileLock(const QString& fileName, int waitMilliseconds)
{
    const int handle =
        ::open(QFile::encodeName(fileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (handle < 0) {
        FError = SystemErrorText(errno);
        return;
    }
    QElapsedTimer waited;
    waited.start();
    int error = TryLock(handle);
    const timespec pause{0, RetryNanoseconds};
    while (error == EWOULDBLOCK && waited.elapsed() < waitMilliseconds && !StopSignalNoted()) {
        nanosleep(&pause, nullptr);
        error = TryLock(handle);
    }
    if (error != 0) {
        FHeldElsewhere = error == EWOULDBLOCK;
        FError = SystemErrorText(error);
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
