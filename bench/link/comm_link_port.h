#pragma once
// The link's line on the bench program's serial port component.
#include "bench/link/link_port.h"

namespace bench {

class TMyComm;

class TCommLinkPort : public TLinkPort {
public:
    explicit TCommLinkPort(TMyComm& Comm) : FComm(Comm) {}

    // The bytes in the driver's input queue; its line errors are not reported. 0 on any failure.
    int InputCount() override;
    uint8_t ReadByte() override;
    void WriteByte(uint8_t Byte) override;
    int InputDescriptor() override;
    bool LineLost() override;

private:
    TMyComm& FComm;
};

} // namespace bench
