#ifndef SDKBACKEND_H
#define SDKBACKEND_H

// Which modem the SDK's C functions drive. The choice is made once per process, at the first
// SDK call: the name given to select() before that call, else the environment variable
// DIALUP_MODEM ("sim", "modemmanager", "networkmanager" or "auto"), else the simulator.
// "auto" is the real modem: from that first call on it looks at the system bus in the
// background, without making anyone wait, until it finds NetworkManager (when it runs and
// manages a modem) or ModemManager; it never falls back to the simulator.

#include <QString>
#include <QStringList>

#include "DialTimeout.h"

namespace SdkBackend {

// Names that select() and DIALUP_MODEM accept; "auto" last.
QStringList names();

// Chooses the backend by name. True when the name is known and either no SDK call has been
// made yet or the same backend (or "auto" again) is already in use; false otherwise (the
// backend in use stays). Thread-safe.
bool select(const QString& name);

// Name of the backend in use; makes the choice now when no SDK call has made it yet. "auto"
// while it has not found a daemon yet, then the daemon's backend. Never waits.
QString current();

// Why the backend in use has no modem to offer, where it knows more than that none is
// plugged in: the daemon it drives does not run, or there is no system bus to reach it on, or
// the daemon has not answered its first look yet (Waiting: the backend starts in the
// background and a daemon may take minutes). Answered from what the backend already knows;
// it never waits for the bus. NoDaemon: "auto" finds neither daemon running (it keeps
// looking).
enum class Reason { None, NoSystemBus, DaemonNotRunning, Waiting, NoDaemon };
Reason noModemReason();

// What the host shows beside a connection that is up but not usable as it is: the message
// key of the words (as the message events carry them, translated in the plug-in's context),
// empty when there is nothing to say. ModemManager alone brings a bearer up and configures no
// address. Answered from what the backend knows; never waits.
QString connectionNotice();

// The user data directory UTPS_GetUserDataDirectory answers, whichever backend runs: the host
// names the folder of its data (the statistics file lives beside it). Empty: each backend's
// own default. Thread-safe; may be called before or after the backend is chosen.
void setUserDataDirectory(const QString& path);
QString userDataDirectory();

} // namespace SdkBackend

#endif // SDKBACKEND_H
