#ifndef UTPSSDK_H
#define UTPSSDK_H

/* The device SDK's connection service, device queries, statistics and user data
 * directory. Every function returns 0 on success and another value on failure.
 * Text crosses as NUL-terminated UTF-16 (UTPS_WCHAR) or, for the IMSI and the
 * product name, as NUL-terminated ASCII in caller-owned buffers. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint16_t UTPS_WCHAR;

typedef enum _UTPS_EN_CONNECT_STATE {
    CONNECT_STATE_DISCONNECTED = 0,
    CONNECT_STATE_CONNECTED = 1,
    CONNECT_STATE_CONNECTING = 3,
    CONNECT_STATE_DISCONNECTING = 4,
    CONNECT_STATE_CONNECT_FAILED = 5,
    CONNECT_STATE_DISCONNECT_FAILED = 6,
    CONNECT_STATE_CONNECT_SUCCESS = 8,
    CONNECT_STATE_CANCEL_SUCCESS = 9,
    CONNECT_STATE_WIFI_SEARCHING = 10,
    CONNECT_STATE_FORCE_32BIT = 0x7fffffff
} _UTPS_EN_CONNECT_STATE;

typedef enum _UTPS_EN_CONNECT_TYPE {
    CONNECT_TYPE_DIALUP = 0,
    CONNECT_TYPE_WIFI = 1,
    CONNECT_TYPE_NDIS = 2,
    CONNECT_TYPE_NONE = 5,
    CONNECT_TYPE_FORCE_32BIT = 0x7fffffff
} _UTPS_EN_CONNECT_TYPE;

/* Callback events. */
enum {
    EVENT_NETCONNECT_NETSTATUS = 0, /* payload: one _UTPS_ST_CONNECTSTATUS */
    EVENT_NETCONNECT_ONCONNECTMESSAGE = 1 /* payload: NUL-terminated UTF-16 text */
};

#define UTPS_CONNECT_NAME_CHARS 512
#define UTPS_IMSI_BUFFER_SIZE 24
#define UTPS_CUSTOMIZE_NAME_BUFFER_SIZE 129
#define UTPS_STATISTICS_KIND_TOTAL 2

/* One connection, 1036 bytes. */
typedef struct _UTPS_ST_CONNECTSTATUS {
    UTPS_WCHAR szName[UTPS_CONNECT_NAME_CHARS]; /* 0: NUL-terminated */
    int32_t enState; /* 1024: _UTPS_EN_CONNECT_STATE */
    int32_t enType; /* 1028: _UTPS_EN_CONNECT_TYPE */
    int32_t iReserved; /* 1032 */
} _UTPS_ST_CONNECTSTATUS;

/* The profile record of a connect, 2788 bytes. Texts are UTF-16 without terminator in a
 * zeroed record; the numbers in comments are the DialupProfile fields they come from. */
typedef struct _UTPS_ST_DIALUPPROFILE {
    UTPS_WCHAR szProfileName[256]; /* 0, field 0 */
    UTPS_WCHAR szDialNumber[16]; /* 512, field 1 */
    UTPS_WCHAR szConnectionName[256]; /* 544, field 3 */
    UTPS_WCHAR szUserName[256]; /* 1056, field 4 */
    UTPS_WCHAR szPassword[256]; /* 1568, field 5 */
    UTPS_WCHAR szAuthProtocol[32]; /* 2080, field 6 */
    UTPS_WCHAR szAPN[128]; /* 2144, field 8 */
    UTPS_WCHAR szIPAddress[32]; /* 2400, field 11 */
    UTPS_WCHAR szPrimaryDNS[32]; /* 2464, field 12 */
    UTPS_WCHAR szSecondaryDNS[32]; /* 2528, field 13 */
    UTPS_WCHAR szPrimaryWINS[32]; /* 2592, field 14 */
    UTPS_WCHAR szSecondaryWINS[32]; /* 2656, field 15 */
    UTPS_WCHAR szReserved[32]; /* 2720 */
    uint8_t bStaticIP; /* 2784, field 7 */
    uint8_t bStaticDNS; /* 2785, field 9 */
    uint8_t bStaticWINS; /* 2786, field 10 */
    uint8_t bReserved; /* 2787 */
} _UTPS_ST_DIALUPPROFILE;

typedef struct _UTPS_ST_RFSWITCH {
    int32_t iHardwareSwitch;
    int32_t iSoftwareSwitch;
} _UTPS_ST_RFSWITCH;

#pragma pack(push, 4)
/* Statistics report, 576 bytes. */
typedef struct _UTPS_ST_STATISTICSREPORT {
    uint8_t aReserved0[524];
    uint64_t ulBytesReceived; /* 524 */
    uint64_t ulBytesSent; /* 532 */
    uint8_t aReserved1[16]; /* 540 */
    int64_t llConnectedSeconds; /* 556 */
    uint8_t aReserved2[12]; /* 564 */
} _UTPS_ST_STATISTICSREPORT;
#pragma pack(pop)

/* int callback(int event, void* payload): 0 for a null payload, else 1. */
typedef int (*UTPS_NETCONNECT_CALLBACK)(int event, void* payload);

/* Connection service. Connect, Disconnect and CancelConnect may block. */
int UTPS_NetConnectSrv_RegisterNetConnectEvent(UTPS_NETCONNECT_CALLBACK callback);
int UTPS_NetConnectSrv_UnRegisterNetConnectEvent(UTPS_NETCONNECT_CALLBACK callback);
int UTPS_NetConnectSrv_IsReady(_UTPS_EN_CONNECT_TYPE type);
/* *list is SDK-owned until ReleaseConnectionStatus. */
int UTPS_NetConnectSrv_GetConnectionStatus(_UTPS_ST_CONNECTSTATUS** list, int* count);
int UTPS_NetConnectSrv_ReleaseConnectionStatus(_UTPS_ST_CONNECTSTATUS* list);
int UTPS_NetConnectSrv_Connect(_UTPS_EN_CONNECT_TYPE type, _UTPS_ST_DIALUPPROFILE profile);
int UTPS_NetConnectSrv_Disconnect(const UTPS_WCHAR* name, _UTPS_EN_CONNECT_TYPE type);
int UTPS_NetConnectSrv_CancelConnect(void);
int UTPS_NetConnectSrv_DSGetDialMode(int* mode);

/* Device and service queries. */
int UTPS_DevSrv_GetSimStatus(int* status);
int UTPS_DevSrv_GetPinStatus(
    int index, int* pinStatus, unsigned char* b1, unsigned char* b2, unsigned char* b3);
int UTPS_DevSrv_GetRFSwitch(_UTPS_ST_RFSWITCH* rfSwitch);
/* buffer holds UTPS_IMSI_BUFFER_SIZE bytes. */
int UTPS_DevSrv_GetImsiInfo(char* buffer);
/* buffer holds UTPS_CUSTOMIZE_NAME_BUFFER_SIZE bytes. */
int UTPS_DevSrv_GetCustomizeName(char* buffer);
int UTPS_NetSrv_GetSrvStatus(int* status);
int UTPS_Statistics_GetReport(int kind, _UTPS_ST_STATISTICSREPORT* report, int reserved);
/* *path is allocated with new[]; the caller releases it with delete[]. */
int UTPS_GetUserDataDirectory(UTPS_WCHAR** path);

#ifdef __cplusplus
}

static_assert(sizeof(_UTPS_ST_CONNECTSTATUS) == 1036, "connect status record");
static_assert(offsetof(_UTPS_ST_CONNECTSTATUS, enState) == 1024, "state offset");
static_assert(offsetof(_UTPS_ST_CONNECTSTATUS, enType) == 1028, "type offset");
static_assert(sizeof(_UTPS_ST_DIALUPPROFILE) == 2788, "profile record");
static_assert(offsetof(_UTPS_ST_DIALUPPROFILE, szDialNumber) == 512, "field 1");
static_assert(offsetof(_UTPS_ST_DIALUPPROFILE, szConnectionName) == 544, "field 3");
static_assert(offsetof(_UTPS_ST_DIALUPPROFILE, szUserName) == 1056, "field 4");
static_assert(offsetof(_UTPS_ST_DIALUPPROFILE, szPassword) == 1568, "field 5");
static_assert(offsetof(_UTPS_ST_DIALUPPROFILE, szAuthProtocol) == 2080, "field 6");
static_assert(offsetof(_UTPS_ST_DIALUPPROFILE, szAPN) == 2144, "field 8");
static_assert(offsetof(_UTPS_ST_DIALUPPROFILE, szIPAddress) == 2400, "field 11");
static_assert(offsetof(_UTPS_ST_DIALUPPROFILE, szPrimaryDNS) == 2464, "field 12");
static_assert(offsetof(_UTPS_ST_DIALUPPROFILE, szSecondaryDNS) == 2528, "field 13");
static_assert(offsetof(_UTPS_ST_DIALUPPROFILE, szPrimaryWINS) == 2592, "field 14");
static_assert(offsetof(_UTPS_ST_DIALUPPROFILE, szSecondaryWINS) == 2656, "field 15");
static_assert(offsetof(_UTPS_ST_DIALUPPROFILE, szReserved) == 2720, "reserved area");
static_assert(offsetof(_UTPS_ST_DIALUPPROFILE, bStaticIP) == 2784, "flag 7");
static_assert(offsetof(_UTPS_ST_DIALUPPROFILE, bStaticDNS) == 2785, "flag 9");
static_assert(offsetof(_UTPS_ST_DIALUPPROFILE, bStaticWINS) == 2786, "flag 10");
static_assert(sizeof(_UTPS_ST_STATISTICSREPORT) == 576, "statistics report");
static_assert(offsetof(_UTPS_ST_STATISTICSREPORT, ulBytesReceived) == 524, "received");
static_assert(offsetof(_UTPS_ST_STATISTICSREPORT, ulBytesSent) == 532, "sent");
static_assert(offsetof(_UTPS_ST_STATISTICSREPORT, llConnectedSeconds) == 556, "seconds");
static_assert(sizeof(_UTPS_ST_RFSWITCH) == 8, "rf switch");
static_assert(sizeof(_UTPS_EN_CONNECT_STATE) == 4 && sizeof(_UTPS_EN_CONNECT_TYPE) == 4, "32-bit enums");
#endif

#endif /* UTPSSDK_H */
