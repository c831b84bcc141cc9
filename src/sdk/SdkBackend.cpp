// Forwards the SDK's C functions to the backend chosen at the first call.

#include "SdkBackend.h"
#include "AutoBackend.h"
#include "SdkBackendOps.h"
#include "SdkSim.h"
#include "SimNetwork.h"

#include <QtGlobal>

#include <algorithm>
#include <mutex>

namespace {

struct Choice {
    const char* name;
    const SdkBackendOps& (*ops)();
};

const Choice kChoices[] = {
    { "sim", &simBackendOps },
    { "modemmanager", &mmBackendOps },
    { "networkmanager", &nmBackendOps },
    { "auto", &AutoBackend::ops },
};
const Choice* const kSim = &kChoices[0];
const Choice* const kAuto = &kChoices[3];

std::mutex g_mutex;
const Choice* g_requested = nullptr;
const Choice* g_chosen = nullptr; // fixed for the process once set
QString g_userDataDirectory; // named by the host; under g_mutex
int g_dialTimeoutS = 0; // set by the host; 0: not set. Under g_mutex

const Choice* find(const QString& name)
{
    for (const Choice& choice : kChoices) {
        if (name == QLatin1String(choice.name))
            return &choice;
    }
    return nullptr;
}

const Choice* chosen()
{
    std::unique_lock<std::mutex> lock(g_mutex);
    if (!g_chosen) {
        g_chosen = g_requested;
        if (!g_chosen) {
            const QString env = qEnvironmentVariable("DIALUP_MODEM").trimmed().toLower();
            g_chosen = env.isEmpty() ? kSim : find(env);
            if (!g_chosen) {
                qWarning("sdk: unknown DIALUP_MODEM value \"%s\", using the simulator", qPrintable(env));
                g_chosen = kSim;
            }
        }
        const Choice* choice = g_chosen;
        lock.unlock();
        // The daemon backends publish what their modem says; the simulator has it at once.
        // Not under the lock: whoever hears of it may ask which backend runs.
        if (choice == kSim)
            SdkSim::publishModemInfo();
        return choice;
    }
    return g_chosen;
}

const SdkBackendOps& ops()
{
    return chosen()->ops();
}

} // namespace

namespace SdkBackend {

QStringList names()
{
    QStringList list;
    for (const Choice& choice : kChoices)
        list << QLatin1String(choice.name);
    return list;
}

bool select(const QString& name)
{
    const Choice* choice = find(name.trimmed().toLower());
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!choice)
        return false;
    if (!g_chosen) {
        g_requested = choice;
        return true;
    }
    // "auto" in use answers to "auto" and, once it has found one, to the daemon it uses.
    if (g_chosen == kAuto && choice != kAuto)
        return AutoBackend::chosen() == QLatin1String(choice->name);
    return g_chosen == choice;
}

QString current()
{
    const Choice* choice = chosen();
    if (choice == kAuto) {
        const QString found = AutoBackend::chosen();
        return found.isEmpty() ? QLatin1String(kAuto->name) : found;
    }
    return QLatin1String(choice->name);
}

Reason noModemReason()
{
    return ops().noModemReason();
}

QString connectionNotice()
{
    const SdkBackendOps& table = ops();
    return table.connectionNotice ? table.connectionNotice() : QString();
}

void setUserDataDirectory(const QString& path)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_userDataDirectory = path;
    }
    if (!path.isEmpty())
        SdkSim::setUserDataDirectory(path);
}

QString userDataDirectory()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_userDataDirectory;
}

void setDialTimeout(int seconds)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_dialTimeoutS = seconds > 0 ? seconds : 0;
}

int dialTimeoutMs()
{
    // A day at most: the bound is a timer's milliseconds.
    constexpr int kMaxS = 24 * 3600;
    int seconds = 0;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        seconds = g_dialTimeoutS;
    }
    if (seconds <= 0) {
        bool ok = false;
        const int env = qEnvironmentVariableIntValue("DIALUP_DIAL_TIMEOUT", &ok);
        seconds = ok && env > 0 ? env : kDefaultDialTimeoutS;
    }
    return std::min(seconds, kMaxS) * 1000;
}

} // namespace SdkBackend

extern "C" {

int UTPS_NetConnectSrv_RegisterNetConnectEvent(UTPS_NETCONNECT_CALLBACK callback)
{
    return ops().registerNetConnectEvent(callback);
}

int UTPS_NetConnectSrv_UnRegisterNetConnectEvent(UTPS_NETCONNECT_CALLBACK callback)
{
    return ops().unRegisterNetConnectEvent(callback);
}

int UTPS_NetConnectSrv_IsReady(_UTPS_EN_CONNECT_TYPE type)
{
    return ops().isReady(type);
}

int UTPS_NetConnectSrv_GetConnectionStatus(_UTPS_ST_CONNECTSTATUS** list, int* count)
{
    return ops().getConnectionStatus(list, count);
}

int UTPS_NetConnectSrv_ReleaseConnectionStatus(_UTPS_ST_CONNECTSTATUS* list)
{
    return ops().releaseConnectionStatus(list);
}

int UTPS_NetConnectSrv_Connect(_UTPS_EN_CONNECT_TYPE type, _UTPS_ST_DIALUPPROFILE profile)
{
    return ops().connect(type, profile);
}

int UTPS_NetConnectSrv_Disconnect(const UTPS_WCHAR* name, _UTPS_EN_CONNECT_TYPE type)
{
    return ops().disconnect(name, type);
}

int UTPS_NetConnectSrv_CancelConnect(void)
{
    return ops().cancelConnect();
}

int UTPS_NetConnectSrv_DSGetDialMode(int* mode)
{
    return ops().dsGetDialMode(mode);
}

int UTPS_DevSrv_GetSimStatus(int* status)
{
    return ops().getSimStatus(status);
}

int UTPS_DevSrv_GetPinStatus(
    int index, int* pinStatus, unsigned char* b1, unsigned char* b2, unsigned char* b3)
{
    return ops().getPinStatus(index, pinStatus, b1, b2, b3);
}

int UTPS_DevSrv_GetRFSwitch(_UTPS_ST_RFSWITCH* rfSwitch)
{
    return ops().getRfSwitch(rfSwitch);
}

int UTPS_DevSrv_GetImsiInfo(char* buffer)
{
    return ops().getImsiInfo(buffer);
}

int UTPS_DevSrv_GetCustomizeName(char* buffer)
{
    return ops().getCustomizeName(buffer);
}

int UTPS_NetSrv_GetSrvStatus(int* status)
{
    return ops().getSrvStatus(status);
}

int UTPS_Statistics_GetReport(int kind, _UTPS_ST_STATISTICSREPORT* report, int reserved)
{
    return ops().getStatisticsReport(kind, report, reserved);
}

int UTPS_GetUserDataDirectory(UTPS_WCHAR** path)
{
    return ops().getUserDataDirectory(path);
}

} // extern "C"
