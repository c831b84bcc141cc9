#ifndef SDKBACKENDOPS_H
#define SDKBACKENDOPS_H

// The table of SDK functions each backend fills in; the exported C functions of UtpsSdk.h
// (SdkApi.cpp) and the host's calls of SdkBackend and SimUnlock go to the table chosen at the
// first call. Internal to the SDK's libraries.

#include "SdkBackend.h"
#include "SimUnlock.h"
#include "UtpsSdk.h"

#include <functional>

struct SdkBackendOps {
    int (*registerNetConnectEvent)(UTPS_NETCONNECT_CALLBACK callback);
    int (*unRegisterNetConnectEvent)(UTPS_NETCONNECT_CALLBACK callback);
    int (*isReady)(_UTPS_EN_CONNECT_TYPE type);
    int (*getConnectionStatus)(_UTPS_ST_CONNECTSTATUS** list, int* count);
    int (*releaseConnectionStatus)(_UTPS_ST_CONNECTSTATUS* list);
    int (*connect)(_UTPS_EN_CONNECT_TYPE type, const _UTPS_ST_DIALUPPROFILE& profile);
    int (*disconnect)(const UTPS_WCHAR* name, _UTPS_EN_CONNECT_TYPE type);
    int (*cancelConnect)();
    int (*dsGetDialMode)(int* mode);
    int (*getSimStatus)(int* status);
    int (*getPinStatus)(int index, int* pinStatus, unsigned char* b1, unsigned char* b2, unsigned char* b3);
    int (*getRfSwitch)(_UTPS_ST_RFSWITCH* rfSwitch);
    int (*getImsiInfo)(char* buffer);
    int (*getCustomizeName)(char* buffer);
    int (*getSrvStatus)(int* status);
    int (*getStatisticsReport)(int kind, _UTPS_ST_STATISTICSREPORT* report, int reserved);
    int (*getUserDataDirectory)(UTPS_WCHAR** path);
    // SdkBackend::noModemReason().
    SdkBackend::Reason (*noModemReason)();
    // SdkBackend::connectionNotice(); null: never one.
    QString (*connectionNotice)();
    // SimUnlock::sendPin() with a well-formed PIN.
    void (*sendPin)(const QString& pin, std::function<void(const SimUnlock::Result&)> done);
    // Once, when the backend is chosen; null: nothing to do. The simulator publishes its
    // modem's state to ModemInfo here; a daemon backend's worker does so as it hears.
    void (*chosen)();
};

namespace SdkBackend {
// The table of the backend in use; makes the choice at the first call. Thread-safe.
const SdkBackendOps& ops();
} // namespace SdkBackend

// The simulated modem (sim/SdkSim.cpp).
const SdkBackendOps& simBackendOps();
// ModemManager over the system bus (mm/MmBackend.cpp).
const SdkBackendOps& mmBackendOps();
// NetworkManager over the system bus (nm/NmBackend.cpp).
const SdkBackendOps& nmBackendOps();

#endif // SDKBACKENDOPS_H
