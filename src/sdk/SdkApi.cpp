// The SDK's C functions, the only symbols this library exports: each goes to the backend
// chosen at the first call.

#include "SdkBackendOps.h"
#include "UtpsSdk.h"

// Marks a function as visible outside the library even when the build hides symbols by default. A
// new SDK function without it could then not be linked by a host.
#define UTPS_EXPORT __attribute__((visibility("default")))

extern "C" {

// Whichever function here is called first makes ops() choose the backend, and the backend's chosen
// hook, if it has one, runs on the caller's thread before the call is forwarded.
UTPS_EXPORT int UTPS_NetConnectSrv_RegisterNetConnectEvent(UTPS_NETCONNECT_CALLBACK callback)
{
    return SdkBackend::ops().registerNetConnectEvent(callback);
}

UTPS_EXPORT int UTPS_NetConnectSrv_UnRegisterNetConnectEvent(UTPS_NETCONNECT_CALLBACK callback)
{
    return SdkBackend::ops().unRegisterNetConnectEvent(callback);
}

UTPS_EXPORT int UTPS_NetConnectSrv_IsReady(_UTPS_EN_CONNECT_TYPE type)
{
    // Table entries used in this file are called without a null check, so a backend must fill in
    // each of them, even if only to answer that it cannot help.
    return SdkBackend::ops().isReady(type);
}

UTPS_EXPORT int UTPS_NetConnectSrv_GetConnectionStatus(_UTPS_ST_CONNECTSTATUS** list, int* count)
{
    return SdkBackend::ops().getConnectionStatus(list, count);
}

// The choice of backend is fixed for the process, so the list returns to the same backend that
// handed it out.
UTPS_EXPORT int UTPS_NetConnectSrv_ReleaseConnectionStatus(_UTPS_ST_CONNECTSTATUS* list)
{
    return SdkBackend::ops().releaseConnectionStatus(list);
}

// The profile arrives by value, so its layout is part of the binary interface. The backend gets a
// reference to this call's copy, which is gone on return: work that goes on later needs its own
// copy.
UTPS_EXPORT int UTPS_NetConnectSrv_Connect(_UTPS_EN_CONNECT_TYPE type, _UTPS_ST_DIALUPPROFILE profile)
{
    return SdkBackend::ops().connect(type, profile);
}

UTPS_EXPORT int UTPS_NetConnectSrv_Disconnect(const UTPS_WCHAR* name, _UTPS_EN_CONNECT_TYPE type)
{
    return SdkBackend::ops().disconnect(name, type);
}

UTPS_EXPORT int UTPS_NetConnectSrv_CancelConnect(void)
{
    return SdkBackend::ops().cancelConnect();
}

UTPS_EXPORT int UTPS_NetConnectSrv_DSGetDialMode(int* mode)
{
    return SdkBackend::ops().dsGetDialMode(mode);
}

UTPS_EXPORT int UTPS_DevSrv_GetSimStatus(int* status)
{
    return SdkBackend::ops().getSimStatus(status);
}

// The index and the four pointers go through unchanged; any checking is up to the backend.
UTPS_EXPORT int UTPS_DevSrv_GetPinStatus(
    int index, int* pinStatus, unsigned char* b1, unsigned char* b2, unsigned char* b3)
{
    return SdkBackend::ops().getPinStatus(index, pinStatus, b1, b2, b3);
}

UTPS_EXPORT int UTPS_DevSrv_GetRFSwitch(_UTPS_ST_RFSWITCH* rfSwitch)
{
    return SdkBackend::ops().getRfSwitch(rfSwitch);
}

UTPS_EXPORT int UTPS_DevSrv_GetImsiInfo(char* buffer)
{
    return SdkBackend::ops().getImsiInfo(buffer);
}

UTPS_EXPORT int UTPS_DevSrv_GetCustomizeName(char* buffer)
{
    return SdkBackend::ops().getCustomizeName(buffer);
}

UTPS_EXPORT int UTPS_NetSrv_GetSrvStatus(int* status)
{
    return SdkBackend::ops().getSrvStatus(status);
}

UTPS_EXPORT int UTPS_Statistics_GetReport(int kind, _UTPS_ST_STATISTICSREPORT* report, int reserved)
{
    return SdkBackend::ops().getStatisticsReport(kind, report, reserved);
}

UTPS_EXPORT int UTPS_GetUserDataDirectory(UTPS_WCHAR** path)
{
    return SdkBackend::ops().getUserDataDirectory(path);
}

} // extern "C"
