// The SDK backend over NetworkManager: the C functions, answered from the worker's published
// snapshot under the backend's mutex (connect, disconnect and cancel go to the worker
// thread), and the rules that read the snapshot.

#include "NmBackend.h"
#include "LinkPolicy.h"
#include "NmWorker.h"

#include "SdkBackendOps.h"
#include "SdkText.h"
#include "mm/MmModemInfo.h"

#include <QLoggingCategory>
#include <QUuid>

#include <chrono>
#include <mutex>

// Fills a table of C-style functions that check their arguments and then either read the runtime's
// cache or post a job to the worker thread. Questions about the modem go through withDevice(),
// which picks the device and runs a lambda on it under the mutex. Where the cache holds
// ModemManager's ModemInfo for the device, that usually decides the answer; otherwise the device's
// NetworkManager state stands in where it can. Functions returning int give 0 for success and 1
// for failure, and a 0 from connect or disconnect means only that the job was posted.
Q_LOGGING_CATEGORY(lcNm, "dialup.sdk.networkmanager")

namespace {

using Nm::Cache;
using Nm::Link;
using Nm::Phase;
using Nm::Runtime;
using Nm::runtime;

// A cancel waits for the daemon's answer to its DeactivateConnection.
constexpr int kCancelWaitMs = 30 * 1000;

void stopAtExit()
{
    runtime().stop();
}

// Handed to DaemonBackend as a plain pointer, so the shared base can make this backend's worker
// without knowing its type.
DaemonWorker* createWorker()
{
    return new Nm::NmWorker;
}

int nmRegisterNetConnectEvent(UTPS_NETCONNECT_CALLBACK callback)
{
    return runtime().registerCallback(callback);
}

int nmUnRegisterNetConnectEvent(UTPS_NETCONNECT_CALLBACK callback)
{
    return runtime().unregisterCallback(callback);
}

// Runs f on the current modem device under the mutex; 1 when there is none.
template <typename F> int withDevice(F f)
{
    // f runs with the mutex held: it must not lock it again, nor keep the references it is given,
    // which point into the cache.
    Runtime& b = runtime();
    return b.withCache([&] {
        const Nm::DeviceInfo* device = Nm::currentDevice(b.cache);
        return device ? f(*device, b.cache) : 1;
    });
}

// 0 means that a dial may be tried, not that it will succeed: a device still coming up counts as
// ready, and so does a modem whose registration was denied.
int nmIsReady(_UTPS_EN_CONNECT_TYPE type)
{
    if (!Daemon::isDataType(type))
        return 1;
    return withDevice([](const Nm::DeviceInfo& device, const Cache& cache) {
        const Mm::ModemInfo* modem = Nm::mmModemOf(cache, device);
        const bool denied = modem && Mm::registrationDenied(*modem);
        return Nm::deviceReady(cache, device) || Nm::deviceComingUp(cache, device) || denied ? 0 : 1;
    });
}

// Lists connections that are activated or deactivating on a device the cache knows. The array
// comes from the runtime and goes back through nmReleaseConnectionStatus().
int nmGetConnectionStatus(_UTPS_ST_CONNECTSTATUS** list, int* count)
{
    if (!list || !count || !runtime().ensureStarted())
        return 1;
    Runtime& b = runtime();
    std::lock_guard<std::mutex> lock(b.mutex);
    const Cache& cache = b.cache;
    // Collected first because the array is made to size. The pointers into the cache hold because
    // the mutex is kept until the return.
    QVector<const Nm::ActiveInfo*> up;
    for (const Nm::ActiveInfo& active : cache.actives) {
        if (active.state != Nm::ActiveActivated && active.state != Nm::ActiveDeactivating)
            continue;
        // One known device is enough; the break keeps a connection over two of them from being
        // listed twice.
        for (const QString& device : active.devices) {
            if (cache.devices.contains(device)) {
                up << &active;
                break;
            }
        }
    }
    const int n = up.size();
    _UTPS_ST_CONNECTSTATUS* array = b.newStatusArray(n);
    for (int i = 0; i < n; ++i) {
        const Nm::ActiveInfo& active = *up.at(i);
        // The followed link shows the name and type it was dialed with; another connection shows
        // NetworkManager's id and counts as NDIS.
        const bool ours = active.path == cache.link.activePath && cache.link.phase != Phase::Idle;
        SdkText::copyName(array[i].szName, ours ? cache.link.name : active.id);
        // The link's phase covers the gap between our hang-up and the daemon's own change of
        // state: still ActiveActivated but already Phase::Disconnecting is listed as
        // DISCONNECTING.
        const bool leaving
            = active.state == Nm::ActiveDeactivating || (ours && cache.link.phase == Phase::Disconnecting);
        array[i].enState = leaving ? CONNECT_STATE_DISCONNECTING : CONNECT_STATE_CONNECTED;
        array[i].enType = ours ? cache.link.type : CONNECT_TYPE_NDIS;
    }
    *list = array;
    *count = n;
    return 0;
}

int nmReleaseConnectionStatus(_UTPS_ST_CONNECTSTATUS* list)
{
    return runtime().releaseStatusArray(list);
}

// Refuses at once what the cache already rules out, then leaves the dial to the worker. A link in
// Phase::Connected is no reason to refuse.
int nmConnect(_UTPS_EN_CONNECT_TYPE type, const _UTPS_ST_DIALUPPROFILE& profile)
{
    if (!Daemon::isDataType(type) || !runtime().ensureStarted())
        return 1;
    // Name and settings are turned into values on this thread: the lambda copies them and may run
    // after the caller's profile has gone.
    const QString name = SdkText::textOf(profile.szProfileName, 256);
    {
        Runtime& b = runtime();
        std::lock_guard<std::mutex> lock(b.mutex);
        if (!Nm::currentDevice(b.cache)) {
            qCWarning(lcNm) << "Connect: NetworkManager manages no modem";
            return 1;
        }
        if (b.cache.link.phase == Phase::Dialing || b.cache.link.phase == Phase::Disconnecting) {
            qCWarning(lcNm) << "Connect: another attempt is still going on";
            return 1;
        }
    }
    // Each dial gets a new random UUID, so its settings do not share an identity with those of an
    // earlier one.
    NmSettings settings = Nm::settingsFor(profile, QUuid::createUuid().toString(QUuid::WithoutBraces));
    Nm::setMetered(settings, SdkBackend::profileMetered(name));
    const QVariantMap gsm = settings.value(QStringLiteral("gsm"));
    // The password itself is never logged.
    qCDebug(lcNm) << "Connect: profile" << name << "type" << int(type) << "apn"
                  << gsm.value(QStringLiteral("apn")).toString() << "user given"
                  << gsm.contains(QStringLiteral("username")) << "password given"
                  << gsm.contains(QStringLiteral("password"));
    const bool posted
        = runtime().post<Nm::NmWorker>([=](Nm::NmWorker& worker) { worker.dial(type, name, settings); });
    return posted ? 0 : 1;
}

int nmDisconnect(const UTPS_WCHAR* name, _UTPS_EN_CONNECT_TYPE type)
{
    if (!name || !Daemon::isDataType(type) || !runtime().ensureStarted())
        return 1;
    const QString text = SdkText::textOf(name, UTPS_CONNECT_NAME_CHARS);
    {
        Runtime& b = runtime();
        std::lock_guard<std::mutex> lock(b.mutex);
        // Refused only when both are missing: a line still being followed can be hung up even
        // though its device has left the cache.
        if (!Nm::currentDevice(b.cache) && b.cache.link.phase == Phase::Idle)
            return 1;
    }
    const bool posted
        = runtime().post<Nm::NmWorker>([=](Nm::NmWorker& worker) { worker.hangUp(text, type); });
    return posted ? 0 : 1;
}

int nmCancelConnect()
{
    return runtime().cancelConnect();
}

// Mode 1 needs a ModemInfo that has a net port; a modem ModemManager has not described gets 0, and
// the call still succeeds.
int nmDSGetDialMode(int* mode)
{
    if (!mode)
        return 1;
    return withDevice([&](const Nm::DeviceInfo& device, const Cache& cache) {
        const Mm::ModemInfo* modem = Nm::mmModemOf(cache, device);
        *mode = modem && modem->netPort ? 1 : 0;
        return 0;
    });
}

// Without a ModemInfo the only sign is the device's state reason, so the SIM counts as present
// unless NetworkManager names it as not inserted.
int nmGetSimStatus(int* status)
{
    if (!status)
        return 1;
    return withDevice([&](const Nm::DeviceInfo& device, const Cache& cache) {
        if (const Mm::ModemInfo* modem = Nm::mmModemOf(cache, device))
            *status = Nm::isObjectPath(modem->simPath) ? 1 : Mm::kSimAbsent;
        else
            *status = device.stateReason == Nm::ReasonSimNotInserted ? Mm::kSimAbsent : 1;
        return 0;
    });
}

int nmGetPinStatus(int /*index*/, int* pinStatus, unsigned char*, unsigned char*, unsigned char*)
{
    if (!pinStatus)
        return 1;
    return withDevice([&](const Nm::DeviceInfo& device, const Cache& cache) {
        // Stays unknown unless something speaks for a value. Without a ModemInfo a PIN or PUK
        // reason names the lock, and a device at DeviceDisconnected or above counts as unlocked,
        // since NetworkManager already holds it available.
        uint lock = Mm::LockUnknown;
        if (const Mm::ModemInfo* modem = Nm::mmModemOf(cache, device))
            lock = modem->unlockRequired;
        else if (device.stateReason == Nm::ReasonSimPinRequired)
            lock = Mm::LockSimPin;
        else if (device.stateReason == Nm::ReasonSimPukRequired)
            lock = Mm::LockSimPuk;
        else if (device.state >= Nm::DeviceDisconnected)
            lock = Mm::LockNone;
        *pinStatus = Mm::pinStatusOf(lock);
        return 0;
    });
}

// Both switches are NetworkManager's for all mobile devices, not this one's; withDevice() is used
// so that the call fails when there is no modem.
int nmGetRFSwitch(_UTPS_ST_RFSWITCH* rfSwitch)
{
    if (!rfSwitch)
        return 1;
    return withDevice([&](const Nm::DeviceInfo&, const Cache& cache) {
        rfSwitch->iHardwareSwitch = cache.wwanHardwareEnabled ? 1 : 0;
        rfSwitch->iSoftwareSwitch = cache.wwanEnabled ? 1 : 0;
        return 0;
    });
}

int nmGetImsiInfo(char* buffer)
{
    if (!buffer)
        return 1;
    return withDevice([&](const Nm::DeviceInfo& device, const Cache& cache) {
        const Mm::ModemInfo* modem = Nm::mmModemOf(cache, device);
        const QString imsi = modem ? cache.simImsi.value(modem->simPath) : QString();
        // Fails with the buffer untouched while the IMSI is unknown, be it for want of a ModemInfo
        // or of an entry under its SIM path.
        if (imsi.isEmpty())
            return 1;
        SdkText::copyAscii(buffer, UTPS_IMSI_BUFFER_SIZE, imsi);
        return 0;
    });
}

// Unlike the IMSI, a missing model is no failure: an empty text is copied and the call returns 0.
int nmGetCustomizeName(char* buffer)
{
    if (!buffer)
        return 1;
    return withDevice([&](const Nm::DeviceInfo& device, const Cache& cache) {
        const Mm::ModemInfo* modem = Nm::mmModemOf(cache, device);
        SdkText::copyAscii(buffer, UTPS_CUSTOMIZE_NAME_BUFFER_SIZE, modem ? modem->model : QString());
        return 0;
    });
}

int nmGetSrvStatus(int* status)
{
    if (!status)
        return 1;
    return withDevice([&](const Nm::DeviceInfo& device, const Cache& cache) {
        if (const Mm::ModemInfo* modem = Nm::mmModemOf(cache, device))
            *status = Mm::serviceStatusOf(*modem);
        else
            *status = device.state >= Nm::DeviceDisconnected ? Mm::ServiceValid : Mm::ServiceNone;
        return 0;
    });
}

int nmGetStatisticsReport(int kind, _UTPS_ST_STATISTICSREPORT* report, int /*reserved*/)
{
    if (!report || kind != UTPS_STATISTICS_KIND_TOTAL)
        return 1;
    return withDevice([&](const Nm::DeviceInfo& device, const Cache& cache) {
        report->ulBytesReceived = device.rxBytes;
        report->ulBytesSent = device.txBytes;
        const Link& link = cache.link;
        // A negative connectedAtMs means that no line is being timed, and the last duration is
        // given instead. Otherwise whole seconds, rounded down: connected at 5000 and asked at
        // 12900 gives 7900 / 1000 = 7.
        report->llConnectedSeconds
            = link.connectedAtMs >= 0 ? (Nm::monotonicMs() - link.connectedAtMs) / 1000 : link.lastDurationS;
        return 0;
    });
}

SdkBackend::Reason nmNoModemReason()
{
    Runtime& b = runtime();
    return b.noModemReason([&] { return b.cache.serviceUp; });
}

} // namespace

const SdkBackendOps& nmBackendOps()
{
    // The entries go by position, so their order must follow the members of SdkBackendOps; nullptr
    // marks an operation this backend does not supply. Being static, the table outlives the
    // references handed out.
    static const SdkBackendOps ops = {
        &nmRegisterNetConnectEvent,
        &nmUnRegisterNetConnectEvent,
        &nmIsReady,
        &nmGetConnectionStatus,
        &nmReleaseConnectionStatus,
        &nmConnect,
        &nmDisconnect,
        &nmCancelConnect,
        &nmDSGetDialMode,
        &nmGetSimStatus,
        &nmGetPinStatus,
        &nmGetRFSwitch,
        &nmGetImsiInfo,
        &nmGetCustomizeName,
        &nmGetSrvStatus,
        &nmGetStatisticsReport,
        &Daemon::userDataDirectory,
        &nmNoModemReason,
        nullptr,
        // Through ModemManager too: it reaches the modem by the device's Udi; its worker publishes ModemInfo
        // as it hears.
        &Mm::ModemInfoStore::sendPin,
        nullptr,
    };
    return ops;
}

namespace Nm {

Runtime::Runtime()
    : DaemonBackend({ "sdk-networkmanager", &createWorker, &stopAtExit, kCancelWaitMs })
{
}

// Never deleted: a late call from another library's exit code may still come.
Runtime& runtime()
{
    // The language runs this initialisation once, even when two threads make the first call
    // together.
    static Runtime* instance = new Runtime;
    return *instance;
}

// The preferred device if it is still there, else the first one, or null with none. The pointer
// leads into the cache, so the caller must hold the mutex for as long as it is used.
const DeviceInfo* currentDevice(const Cache& cache)
{
    const auto preferred = cache.devices.constFind(cache.preferredDevice);
    if (preferred != cache.devices.constEnd())
        return &*preferred;
    return cache.devices.isEmpty() ? nullptr : &cache.devices.first();
}

// The device's udi is the key that joins the two daemons' views. Null is an ordinary answer, and
// callers must have a fallback for it.
const Mm::ModemInfo* mmModemOf(const Cache& cache, const DeviceInfo& device)
{
    const auto it = cache.mmModems.constFind(device.udi);
    return it == cache.mmModems.constEnd() ? nullptr : &*it;
}

// Needs an available device with a GSM capability. Without a ModemInfo NetworkManager's word is
// enough; with one, the SIM must be unlocked and the service valid too, so a device at
// DeviceDisconnected behind a SIM PIN is not ready.
bool deviceReady(const Cache& cache, const DeviceInfo& device)
{
    if (device.state < DeviceDisconnected || (device.capabilities & kGsmCapabilities) == 0)
        return false;
    const Mm::ModemInfo* modem = mmModemOf(cache, device);
    return !modem
        || (modem->unlockRequired == Mm::LockNone && Mm::serviceStatusOf(*modem) == Mm::ServiceValid);
}

// Tells a passing delay from a lasting one. That takes the ModemInfo, so without one the answer is
// no.
bool deviceComingUp(const Cache& cache, const DeviceInfo& device)
{
    const Mm::ModemInfo* modem = mmModemOf(cache, device);
    // Capabilities not read yet: a device the daemon has only just announced.
    if (!modem || (device.capabilitiesKnown && (device.capabilities & kGsmCapabilities) == 0))
        return false;
    // NetworkManager that quits lets go of the modem ModemManager still has in service
    // (unmanaged, "removed"), and once back holds it unavailable for a moment: the redial of the
    // line lost to the restart comes just then, and waits for it.
    const bool inService = cache.wwanEnabled && cache.wwanHardwareEnabled
        && modem->unlockRequired == Mm::LockNone && Mm::serviceStatusOf(*modem) == Mm::ServiceValid;
    // Has to come before the test below: NetworkManager numbers unmanaged 10 and unavailable 20,
    // so that test would turn this case away.
    if (device.state == DeviceUnmanaged)
        return inService && device.stateReason == ReasonRemoved;
    if (device.state < DeviceUnavailable)
        return false;
    // Either the modem is in service and NetworkManager has yet to catch up, or the modem itself
    // is still on its way.
    return (inService && device.state == DeviceUnavailable) || Mm::comingUp(*modem, false);
}

// From the steady clock, so setting the computer's time does not distort a duration. The values
// mean something only when subtracted from each other.
qint64 monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace Nm
