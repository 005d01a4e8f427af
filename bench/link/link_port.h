#pragma once
// The serial line as the link engine uses it: the session hands it its port, the unit tests
// a fake one.
#include <cstdint>

namespace bench {

class TLinkPort {
public:
    virtual ~TLinkPort() = default;
    // Bytes waiting in the input queue; 0 when the port is closed.
    virtual int InputCount() = 0;
    // One waiting byte; call only when InputCount is above 0.
    virtual uint8_t ReadByte() = 0;
    // Writes one byte; a closed port loses it.
    virtual void WriteByte(uint8_t Byte) = 0;
    // The port reports a hang-up or a read error (the device unplugged, the far end gone).
    virtual bool LineLost() = 0;
    // The descriptor to watch for input, or -1 when there is none (closed, or a fake line whose
    // test tells the engine itself that input arrived).
    virtual int InputDescriptor() = 0;
};

} // namespace bench
