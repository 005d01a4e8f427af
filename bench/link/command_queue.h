#pragma once
// The command queue of the link: TTrans items waiting to be sent, and the one being sent or
// awaiting its reply. Texts are the installation's bytes (an 8-bit code page), never decoded.
#include <QByteArray>
#include <QList>

namespace bench {

// One queue item: the command to send and the text its reply must contain, or a directive:
// Expected "go", "pause", "pause3000", "pause5000" passes without waiting for a reply; Command
// "mode" sends nothing and waits for the reply Expected (an empty Expected drops the queue).
struct TTrans {
    QByteArray Command;
    QByteArray Expected;
    bool operator==(const TTrans&) const = default;
};

// The keys the installation takes for a command text: "-" is ";", "." is ":", "*" is dropped.
QByteArray EncodeCommandText(const QByteArray& Text);

class TCommandQueue {
public:
    // Appends a copy of the item.
    void QueueCommand(const TTrans& Item) { FQueue.append(Item); }
    // Empties the queue and clears Current.
    void ClearQueue();
    // Moves the first queued item into Current and returns true; with an empty queue clears
    // Current and returns false.
    bool NextCommand();

    const TTrans& Current() const { return FCurrent; }
    const QList<TTrans>& Queue() const { return FQueue; }
    bool Empty() const { return FQueue.isEmpty() && FCurrent.Command.isEmpty(); }

private:
    QList<TTrans> FQueue;
    TTrans FCurrent;
};

} // namespace bench
