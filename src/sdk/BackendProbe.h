#ifndef BACKENDPROBE_H
#define BACKENDPROBE_H

// One look at the system bus for the daemon backend that "auto" stands for. Internal to the
// sdk library. Blocking (each call bounded by timeoutMs): run it off the GUI thread.

#include <QString>

class QDBusConnection;

namespace BackendProbe {

enum class Found {
    NoBus, // no system bus to look on
    None, // neither daemon runs
    Undecided, // NetworkManager runs but has not answered: look again
    NetworkManager,
    ModemManager,
};

// NetworkManager when it runs and manages a modem device; else ModemManager when it runs; else
// NetworkManager when it runs (a modem may come later); else None.
Found look(const QDBusConnection& bus, int timeoutMs);

// The backend name of a daemon found ("networkmanager", "modemmanager"), else empty.
QString nameOf(Found found);

} // namespace BackendProbe

#endif // BACKENDPROBE_H
