/*
 * Keeps waiting commands in first-in, first-out order, one of them current, and translates command
 * text into keys.
 */
#include "bench/link/command_queue.h"

namespace bench {

QByteArray EncodeCommandText(const QByteArray& Text)
{
    QByteArray keys;
    keys.reserve(Text.size());
    // For example, "1.5-2*" becomes "1:5;2".
    for (const char c : Text) {
        if (c == '*')
            continue;
        keys.append(c == '-' ? ';' : c == '.' ? ':' : c);
    }
    return keys;
}

void TCommandQueue::ClearQueue()
{
    FQueue.clear();
    FCurrent = TTrans();
}

bool TCommandQueue::NextCommand()
{
    if (FQueue.isEmpty()) {
        FCurrent = TTrans();
        return false;
    }
    FCurrent = FQueue.takeFirst();
    return true;
}

} // namespace bench
