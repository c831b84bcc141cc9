#ifndef SIMNETWORK_H
#define SIMNETWORK_H

// The simulated modem's network and SIM lock, as ModemInfo and SimUnlock show them (part of
// the simulator's control API; thread-safe). The simulator's signal level is the host's own
// (its status bar's menu), so ModemInfo carries none for it.

#include <QString>

#include "SimUnlock.h"

namespace SdkSim {

// Defaults: operator "SimNet", technology "LTE", no lock, 3 PIN and 10 PUK tries.
void setNetwork(const QString& operatorName, const QString& technology);
// The SIM asks for pin: PIN status 1 until it is entered; tries wrong PINs block it.
void requirePin(const QString& pin, int tries = 3);
// The SIM is blocked (PIN status 2): only the operator's PUK helps, which is never simulated.
void blockSim();
// Back to the defaults, PIN status 8.
void resetModemInfo();
// Publishes the simulated state to ModemInfo (done when the simulator is chosen).
void publishModemInfo();
// What the simulated SIM answers to pin.
SimUnlock::Result enterPin(const QString& pin);

} // namespace SdkSim

#endif // SIMNETWORK_H
