#pragma once
// The device map: which device file a port name ("Com1", "Com2", "Com3", "Lpt1") opens. The map
// is kept in the user's settings store under the key "Hardware\DeviceMap", one string value per
// port name, so that a port can be pointed at another device (a pseudo-terminal for the tests or
// a bench without hardware) without changing the programs. A port name without a value opens its
// default device: /dev/ttyS0, /dev/ttyS1, /dev/ttyS2, /dev/lp0.
#include <QString>

// The device path of a port name (case-insensitive); "" for a name that the map does not know.
// Raises ERegistryException when the stored value is not a string.
QString CommDevicePath(const QString& PortName);
// Points PortName at DevicePath; "" gives the port its default device again.
void SetCommDevicePath(const QString& PortName, const QString& DevicePath);
