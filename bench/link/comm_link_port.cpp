/*
 * Passes the link's bytes through to the serial component and queries the driver through its
 * handle only while the port is connected.
 */
#include "bench/link/comm_link_port.h"

#include "bench/link/serial_port_component.h"

namespace bench {

int TCommLinkPort::InputCount()
{
    COMSTAT stat;
    DWORD errors = 0;
    if (!FComm.Connected() || !ClearCommError(FComm.GetHandle(), &errors, &stat))
        return 0;
    return int(stat.cbInQue);
}

uint8_t TCommLinkPort::ReadByte()
{
    return FComm.ReadByte();
}

void TCommLinkPort::WriteByte(uint8_t Byte)
{
    FComm.WriteByte(Byte);
}

int TCommLinkPort::InputDescriptor()
{
    return FComm.Connected() ? CommDescriptor(FComm.GetHandle()) : -1;
}

// A closed port does not count as lost; only a connected one whose status query fails does.
bool TCommLinkPort::LineLost()
{
    return FComm.Connected() && !ClearCommError(FComm.GetHandle(), nullptr, nullptr);
}

} // namespace bench
