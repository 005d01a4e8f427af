/*
 * Resolves a port name to the device file it opens and changes that assignment. A stored value
 * wins over the built-in default, and each call goes to the settings store, as nothing is cached
 * here.
 */
#include "platform/winapi/comm_devices.h"

#include "platform/winapi/registry.h"

namespace {

const QString DeviceMapKey = QStringLiteral("Hardware\\DeviceMap");

// Case is ignored, so "COM1" gives /dev/ttyS0. An unlisted name gives an empty string.
QString DefaultDevicePath(const QString& portName)
{
    static const std::pair<const char*, const char*> Defaults[] = {{"Com1", "/dev/ttyS0"},
                                                                   {"Com2", "/dev/ttyS1"},
                                                                   {"Com3", "/dev/ttyS2"},
                                                                   {"Lpt1", "/dev/lp0"}};
    for (const auto& [name, path] : Defaults)
        if (portName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(path);
    return QString();
}

} // namespace

QString CommDevicePath(const QString& PortName)
{
    TRegIniFile registry{QString()};
    return registry.ReadString(DeviceMapKey, PortName, DefaultDevicePath(PortName));
}

void SetCommDevicePath(const QString& PortName, const QString& DevicePath)
{
    TRegIniFile registry{QString()};
    // Removing the value, instead of storing an empty one, lets DefaultDevicePath answer again.
    if (DevicePath.isEmpty())
        registry.DeleteKey(DeviceMapKey, PortName);
    else
        registry.WriteString(DeviceMapKey, PortName, DevicePath);
}
