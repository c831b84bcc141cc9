#ifndef BACKENDPROBE_H
#define BACKENDPROBE_H

// The daemon backend that "auto" stands for: "networkmanager" when NetworkManager runs on the
// system bus and manages a modem device, else "modemmanager" when ModemManager runs, else
// empty (the simulator). Each look at the bus is bounded by timeoutMs. Internal to the sdk.

#include <QString>

namespace BackendProbe {
QString runningDaemon(int timeoutMs);
} // namespace BackendProbe

#endif // BACKENDPROBE_H
