// The simulated modem's answers to the SDK's C functions: each call is logged, may be held
// or refused as the control API says, and then answers from the simulated state.

#include "SdkBackendOps.h"
#include "SdkText.h"
#include "SimModem.h"
#include "SimNetwork.h"

#include <QByteArray>
#include <QDir>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

using namespace SimInternal;

// The bytes the control API set, as they are: tests feed odd ones on purpose.
void copyBytes(char* buffer, int size, const QByteArray& text)
{
    // One byte is kept for the terminator, so size must be at least 1. With size 8 and a text of
    // 10 bytes, n is 7: seven bytes are copied and buffer[7] becomes the NUL.
    const int n = std::min(size - 1, int(text.size()));
    std::memcpy(buffer, text.constData(), size_t(n));
    buffer[n] = '\0';
}

int simNetConnectSrvRegisterNetConnectEvent(UTPS_NETCONNECT_CALLBACK callback)
{
    SimModem& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    // The same order holds in the calls below: enter() logs the call and may refuse it before the
    // arguments are checked, so a call with a null pointer is still logged, and a result set by
    // the control API wins over the 1 for a bad argument.
    if (const int rc = enter(lock, Fn::RegisterNetConnectEvent))
        return rc;
    if (!callback)
        return 1;
    // There is a single slot, so a second registration replaces the first. Events that came due
    // before this point were dropped and are not replayed.
    s.callback = callback;
    s.ensureThread();
    return 0;
}

// Only the callback now registered can be removed; null or a different pointer answers 1 and
// changes nothing.
int simNetConnectSrvUnRegisterNetConnectEvent(UTPS_NETCONNECT_CALLBACK callback)
{
    SimModem& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::UnRegisterNetConnectEvent))
        return rc;
    if (!callback || callback != s.callback)
        return 1;
    // Cleared before the wait, so the event thread cannot start another call while this one waits.
    // On return the old callback is no longer running, except when it is the caller itself, for
    // which waitForDelivery() returns at once.
    s.callback = nullptr;
    s.waitForDelivery(lock);
    return 0;
}

int simNetConnectSrvIsReady(_UTPS_EN_CONNECT_TYPE type)
{
    std::unique_lock<std::mutex> lock(sim().mutex);
    // The controlled result is the whole answer; the type is logged but does not influence it.
    return enter(lock, Fn::IsReady, type);
}

// Hands out a snapshot: later changes to the connection list do not reach it. The caller gives it
// back through the release function, which accepts only pointers recorded here.
int simNetConnectSrvGetConnectionStatus(_UTPS_ST_CONNECTSTATUS** list, int* count)
{
    SimModem& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::GetConnectionStatus))
        return rc;
    if (!list || !count)
        return 1;
    const int n = s.connections.size();
    // With no connections this is still a distinct non-null pointer, as new[] guarantees for size
    // 0. It is recorded like any other array and has to be released as well.
    auto* array = new _UTPS_ST_CONNECTSTATUS[size_t(n)];
    std::memset(static_cast<void*>(array), 0, sizeof(_UTPS_ST_CONNECTSTATUS) * size_t(n));
    for (int i = 0; i < n; ++i) {
        const SdkSim::ConnectionEntry& entry = s.connections.at(i);
        SdkText::copyName(array[i].szName, entry.name);
        array[i].enState = entry.state;
        array[i].enType = entry.type;
    }
    s.statusArrays.insert(array);
    *list = array;
    *count = n;
    return 0;
}

int simNetConnectSrvReleaseConnectionStatus(_UTPS_ST_CONNECTSTATUS* list)
{
    SimModem& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::ReleaseConnectionStatus))
        return rc;
    // Erasing from the set first makes null, foreign and already released pointers answer 1
    // instead of reaching delete[]. If enter() refuses the call, the array stays outstanding and
    // the caller may try again.
    if (s.statusArrays.erase(list) == 0)
        return 1;
    delete[] list;
    return 0;
}

int simNetConnectSrvConnect(_UTPS_EN_CONNECT_TYPE type, const _UTPS_ST_DIALUPPROFILE& profile)
{
    SimModem& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    SdkSim::CallRecord record;
    record.fn = Fn::Connect;
    record.intArg = type;
    // The record is prepared before enter(), which stores it in the log at once; the password must
    // be blanked by then. The real profile is passed on only to scheduleDial().
    record.profile = SdkSim::withoutPassword(profile);
    record.passwordDigest = SdkSim::passwordDigest(profile);
    if (const int rc = enter(lock, std::move(record)))
        return rc;
    // Only queues the script and returns, so success here means that the dial has started; how it
    // ends is reported through events.
    s.scheduleDial(type, profile);
    return 0;
}

// The match is by type alone: the name is logged and repeated in the events but selects no
// connection. The two events are queued even if the list holds nothing of that type.
int simNetConnectSrvDisconnect(const UTPS_WCHAR* name, _UTPS_EN_CONNECT_TYPE type)
{
    SimModem& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    SdkSim::CallRecord record;
    record.fn = Fn::Disconnect;
    record.intArg = type;
    if (name)
        record.textArg = SdkText::textOf(name, INT_MAX);
    if (const int rc = enter(lock, record))
        return rc;
    if (!name)
        return 1;
    // A disconnect ends a dial of the same type that is still going on.
    if (s.activeScript && s.dialType == type)
        s.cancelDial();
    s.enqueue(statusEvent(CONNECT_STATE_DISCONNECTING, type, record.textArg));
    Event done = statusEvent(CONNECT_STATE_DISCONNECTED, type, record.textArg);
    // The entries leave the list when this event comes due, one step delay after the call (150 ms
    // by default). Until then GetConnectionStatus still lists them.
    done.effect = Effect::RemoveType;
    s.enqueue(done, s.stepDelayMs);
    return 0;
}

int simNetConnectSrvCancelConnect()
{
    SimModem& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::CancelConnect))
        return rc;
    // 0 means an attempt was cancelled; without one there is nothing to answer 0 for.
    if (!s.activeScript)
        return 1;
    // cancelDial() clears activeScript but leaves dialType and dialName, which the next line needs
    // for the report. That event has script 0, so a new dial started right away does not drop it.
    s.cancelDial();
    s.enqueue(statusEvent(CONNECT_STATE_CANCEL_SUCCESS, s.dialType, s.dialName));
    return 0;
}

int simNetConnectSrvDSGetDialMode(int* mode)
{
    SimModem& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::DSGetDialMode))
        return rc;
    if (!mode)
        return 1;
    *mode = s.dialMode;
    return 0;
}

int simDevSrvGetSimStatus(int* status)
{
    SimModem& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::GetSimStatus))
        return rc;
    if (!status)
        return 1;
    *status = s.simStatus;
    return 0;
}

// The index is only logged; the same status is answered for each one. The status pointer is
// required, while each of the three byte pointers may be null and is then skipped.
int simDevSrvGetPinStatus(int index, int* pinStatus, unsigned char* b1, unsigned char* b2, unsigned char* b3)
{
    SimModem& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::GetPinStatus, index))
        return rc;
    if (!pinStatus)
        return 1;
    *pinStatus = s.pinStatus;
    if (b1)
        *b1 = SdkSim::kPinBytes[0];
    if (b2)
        *b2 = SdkSim::kPinBytes[1];
    if (b3)
        *b3 = SdkSim::kPinBytes[2];
    return 0;
}

int simDevSrvGetRFSwitch(_UTPS_ST_RFSWITCH* rfSwitch)
{
    SimModem& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::GetRFSwitch))
        return rc;
    if (!rfSwitch)
        return 1;
    rfSwitch->iHardwareSwitch = s.rfHardware;
    rfSwitch->iSoftwareSwitch = s.rfSoftware;
    return 0;
}

int simDevSrvGetImsiInfo(char* buffer)
{
    SimModem& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::GetImsiInfo))
        return rc;
    if (!buffer)
        return 1;
    copyBytes(buffer, UTPS_IMSI_BUFFER_SIZE, s.imsi);
    return 0;
}

int simDevSrvGetCustomizeName(char* buffer)
{
    SimModem& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::GetCustomizeName))
        return rc;
    if (!buffer)
        return 1;
    copyBytes(buffer, UTPS_CUSTOMIZE_NAME_BUFFER_SIZE, s.customizeName);
    return 0;
}

int simNetSrvGetSrvStatus(int* status)
{
    SimModem& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::GetSrvStatus))
        return rc;
    if (!status)
        return 1;
    *status = s.serviceStatus;
    return 0;
}

int simStatisticsGetReport(int kind, _UTPS_ST_STATISTICSREPORT* report, int /*reserved*/)
{
    SimModem& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::GetStatisticsReport, kind))
        return rc;
    // Kinds other than the total are refused, and the report is left unwritten.
    if (!report || kind != UTPS_STATISTICS_KIND_TOTAL)
        return 1;
    report->ulBytesReceived = s.bytesReceived;
    report->ulBytesSent = s.bytesSent;
    report->llConnectedSeconds = s.connectedSeconds;
    return 0;
}

int simGetUserDataDirectory(UTPS_WCHAR** path)
{
    SimModem& s = sim();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (const int rc = enter(lock, Fn::GetUserDataDirectory))
        return rc;
    if (!path || s.userDataDirectory.isEmpty())
        return 1;
    // The built-in default must exist like a real user's directory; a path set by the
    // host is handed out as it is.
    if (s.userDataDirectoryIsDefault)
        QDir().mkpath(s.userDataDirectory);
    const int n = s.userDataDirectory.size();
    // The terminator needs one unit more than the text: a path of 20 UTF-16 units takes 21, with
    // the zero at index 20. The caller gets a buffer of its own, so a later change of the path
    // does not affect it.
    auto* copy = new UTPS_WCHAR[size_t(n) + 1];
    std::memcpy(copy, s.userDataDirectory.utf16(), size_t(n) * sizeof(UTPS_WCHAR));
    copy[n] = 0;
    *path = copy;
    return 0;
}

// The simulator knows no more than whether its modem is plugged in.
SdkBackend::Reason simNoModemReason()
{
    return SdkBackend::Reason::None;
}

} // namespace

const SdkBackendOps& simBackendOps()
{
    static const SdkBackendOps ops = {
        &simNetConnectSrvRegisterNetConnectEvent,
        &simNetConnectSrvUnRegisterNetConnectEvent,
        &simNetConnectSrvIsReady,
        &simNetConnectSrvGetConnectionStatus,
        &simNetConnectSrvReleaseConnectionStatus,
        &simNetConnectSrvConnect,
        &simNetConnectSrvDisconnect,
        &simNetConnectSrvCancelConnect,
        &simNetConnectSrvDSGetDialMode,
        &simDevSrvGetSimStatus,
        &simDevSrvGetPinStatus,
        &simDevSrvGetRFSwitch,
        &simDevSrvGetImsiInfo,
        &simDevSrvGetCustomizeName,
        &simNetSrvGetSrvStatus,
        &simStatisticsGetReport,
        &simGetUserDataDirectory,
        &simNoModemReason,
        nullptr,
        [](const QString& pin, std::function<void(const SimUnlock::Result&)> done) {
            done(SdkSim::enterPin(pin));
        },
        // The simulated modem's state is known at once; a daemon's only once it is asked.
        &SdkSim::publishModemInfo,
    };
    return ops;
}
