#ifndef AUTOBACKEND_H
#define AUTOBACKEND_H

// "auto": the daemon backend found on the system bus. Internal to the sdk library.
//
// The bus is looked at on a thread of its own, from the first call on, so that no caller waits
// for it; while neither daemon runs it keeps looking, and it never falls back to the simulator.
// Until a daemon is found the C functions answer 1 (not ready yet) and the registered callback
// is kept; once found, that backend gets the callback and every call.

#include <QString>

#include "SdkBackendOps.h"

namespace AutoBackend {

const SdkBackendOps& ops();

// "networkmanager" or "modemmanager" once found; empty before.
QString chosen();

} // namespace AutoBackend

#endif // AUTOBACKEND_H
