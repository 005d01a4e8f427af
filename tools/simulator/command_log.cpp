/*
 * Keeps the commands under one mutex, and Append wakes the threads waiting for more; Commands
 * hands out a copy.
 */
#include "tools/simulator/command_log.h"

#include <QDeadlineTimer>

namespace simulator {

void CommandLog::Append(const QByteArray& command)
{
    const QMutexLocker lock(&FMutex);
    FCommands.append(command);
    FGrown.wakeAll();
}

QList<QByteArray> CommandLog::Commands() const
{
    const QMutexLocker lock(&FMutex);
    return FCommands;
}

void CommandLog::Clear()
{
    const QMutexLocker lock(&FMutex);
    FCommands.clear();
}

bool CommandLog::WaitForCount(int count, int timeoutMs) const
{
    // One deadline covers all the waits, so wake-ups that do not reach the count cannot prolong
    // the time.
    const QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&FMutex);
    while (FCommands.size() < count)
        if (!FGrown.wait(&FMutex, deadline))
            return FCommands.size() >= count;
    return true;
}

} // namespace simulator
