#pragma once
// The commands the simulator decoded, in the host's own text, for tests to compare with the
// sequences the host queues. Safe to read from another thread than the simulator's.
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QWaitCondition>

namespace simulator {

class CommandLog {
public:
    void Append(const QByteArray& command);
    QList<QByteArray> Commands() const;
    void Clear();
    // Waits until at least `count` commands are logged; false when `timeoutMs` ran out first.
    bool WaitForCount(int count, int timeoutMs) const;

private:
    mutable QMutex FMutex;
    mutable QWaitCondition FGrown;
    QList<QByteArray> FCommands;
};

} // namespace simulator
