// lt5192-devicemap PORT [DEVICE]: points PORT ("Com1", "Com2", "Com3", "Lpt1") at DEVICE in the
// device map of the user's settings store; without DEVICE the port opens its default device
// again. Prints the device the port opens afterwards.
#include "platform/rtl/exceptions.h"
#include "platform/winapi/comm_devices.h"
#include "platform/winapi/settings_store.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2 || arguments.size() > 3) {
        std::fprintf(stderr, "Usage: %s PORT [DEVICE]\n", argv[0]);
        return 2;
    }
    const QString port = arguments[1];
    // A settings file the tool cannot use ends it with the reason.
    SettingsStore::SetFailureHook(
        [](const QString& message) { throw ERegistryException(message); });
    try {
        if (CommDevicePath(port).isEmpty()) {
            std::fprintf(stderr, "Unknown port \"%s\": Com1, Com2, Com3 or Lpt1\n",
                         qPrintable(port));
            return 2;
        }
        SetCommDevicePath(port, arguments.size() == 3 ? arguments[2] : QString());
        std::printf("%s %s\n", qPrintable(port), qPrintable(CommDevicePath(port)));
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
