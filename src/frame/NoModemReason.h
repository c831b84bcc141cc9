#ifndef NOMODEMREASON_H
#define NOMODEMREASON_H

#include <QString>

#include "SdkBackend.h"

// What the frame tells the user while the backend has no modem to offer: "no device" unless
// the backend knows why (its daemon does not run, there is no system bus), which is then said
// instead, so that nobody plugs in a modem that is already there.
namespace NoModemReason {

struct Keys {
    const char* status; // the status bar's short text
    const char* notice; // the sentence above the connection status
};

// Translation keys (context "Host") for a reason of the backend named backend.
Keys keys(SdkBackend::Reason reason, const QString& backend);

// The run record's line for "auto": the daemon backend it uses once found, that it finds no
// daemon (reason NoDaemon), else empty (still looking).
QString autoChoice(SdkBackend::Reason reason);

} // namespace NoModemReason

#endif // NOMODEMREASON_H
