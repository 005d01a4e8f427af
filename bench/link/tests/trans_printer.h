#pragma once
// Failures show a link item as text: its command in hex and as written, and the answer it expects.
#include "bench/link/command_queue.h"

#include <ostream>

namespace bench {

inline void PrintTo(const TTrans& item, std::ostream* out)
{
    *out << "(" << item.Command.toHex().toStdString() << " \"" << item.Command.toStdString()
         << "\" / \"" << item.Expected.toStdString() << "\")";
}

} // namespace bench
