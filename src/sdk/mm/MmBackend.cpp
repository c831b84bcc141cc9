// The SDK backend over ModemManager: the C functions, answered from the worker's cache under
// the backend's mutex (connect, disconnect and cancel go to the worker thread), and the rules
// that read the cache.

#include "MmBackend.h"
#include "MmWorker.h"

#include "MmModemInfo.h"
#include "SdkBackendOps.h"
#include "SdkText.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <mutex>

Q_LOGGING_CATEGORY(lcMm, "dialup.sdk.modemmanager")

namespace {

using Mm::Cache;
using Mm::Phase;
using Mm::Runtime;
using Mm::runtime;

// A cancel waits for the daemon's answer to its Disconnect.
constexpr int kCancelWaitMs = DaemonBackend::kLongCallTimeoutMs + 5000;

// Takes no argument, so it reaches the backend through runtime(); the Runtime constructor hands it
// to DaemonBackend.
void stopAtExit()
{
    runtime().stop();
}

DaemonWorker* createWorker()
{
    return new Mm::MmWorker;
}

int mmRegisterNetConnectEvent(UTPS_NETCONNECT_CALLBACK callback)
{
    return runtime().registerCallback(callback);
}

int mmUnRegisterNetConnectEvent(UTPS_NETCONNECT_CALLBACK callback)
{
    return runtime().unregisterCallback(callback);
}

int mmIsReady(_UTPS_EN_CONNECT_TYPE type)
{
    if (!Daemon::isDataType(type) || !runtime().ensureStarted())
        return 1;
    Runtime& b = runtime();
    std::lock_guard<std::mutex> lock(b.mutex);
    const Mm::ModemInfo* modem = Mm::currentModem(b.cache);
    // The daemon announces the modem's state and its registration in separate signals; ready
    // waits for both, so that the service status asked next agrees.
    const bool ready = modem && modem->state >= Mm::StateRegistered && modem->unlockRequired == Mm::LockNone
        && modem->has(Mm::kSimpleIface) && Mm::serviceStatusOf(*modem) != Mm::ServiceNone;
    // A modem still coming up takes the Connect, which waits for it (with a message); one the
    // network denied takes it to fail it with that reason.
    return ready || (modem && (Mm::comingUp(*modem) || Mm::registrationDenied(*modem))) ? 0 : 1;
}

int mmGetConnectionStatus(_UTPS_ST_CONNECTSTATUS** list, int* count)
{
    if (!list || !count || !runtime().ensureStarted())
        return 1;
    Runtime& b = runtime();
    std::lock_guard<std::mutex> lock(b.mutex);
    const Mm::ModemInfo* modem = Mm::currentModem(b.cache);
    // Pointers into the cache, valid because the mutex stays held until the array is filled.
    QVector<const Mm::BearerInfo*> connected;
    if (modem) {
        for (const QString& path : modem->bearers) {
            const auto it = b.cache.bearers.constFind(path);
            if (it != b.cache.bearers.constEnd() && it->connected)
                connected << &*it;
        }
    }
    const int n = connected.size();
    // With no connection up n is 0 and the call still succeeds. The caller gives the array back
    // through mmReleaseConnectionStatus().
    _UTPS_ST_CONNECTSTATUS* array = b.newStatusArray(n);
    for (int i = 0; i < n; ++i) {
        const Mm::BearerInfo& bearer = *connected.at(i);
        // Our own connection is listed under the name and type kept in link, a foreign one under
        // its APN and the type bearerType() works out. The phase is tested too, because bearerPath
        // outlives a disconnect.
        const bool ours = bearer.path == b.link.bearerPath && b.link.phase != Phase::Idle;
        SdkText::copyName(array[i].szName, ours ? b.link.name : bearer.apn);
        array[i].enState = ours && b.link.phase == Phase::Disconnecting ? CONNECT_STATE_DISCONNECTING
                                                                        : CONNECT_STATE_CONNECTED;
        array[i].enType = ours ? b.link.type : Mm::bearerType(bearer, modem);
    }
    *list = array;
    *count = n;
    return 0;
}

int mmReleaseConnectionStatus(_UTPS_ST_CONNECTSTATUS* list)
{
    return runtime().releaseStatusArray(list);
}

int mmConnect(_UTPS_EN_CONNECT_TYPE type, const _UTPS_ST_DIALUPPROFILE& profile)
{
    if (!Daemon::isDataType(type) || !runtime().ensureStarted())
        return 1;
    // A text that fills its field has no terminator, so each limit must match the array size in
    // _UTPS_ST_DIALUPPROFILE. The copies also outlive profile, which ends with the SDK call.
    const QString name = SdkText::textOf(profile.szProfileName, 256);
    const QString apn = SdkText::textOf(profile.szAPN, 128);
    const QString user = SdkText::textOf(profile.szUserName, 256);
    const QString password = SdkText::textOf(profile.szPassword, 256);
    const uint auth = Mm::allowedAuthOf(SdkText::textOf(profile.szAuthProtocol, 32));
    {
        Runtime& b = runtime();
        // The lock ends with this block, before the job is posted, so these checks see a snapshot
        // that may have changed by the time the worker dials.
        std::lock_guard<std::mutex> lock(b.mutex);
        const Mm::ModemInfo* modem = Mm::currentModem(b.cache);
        if (!modem || !modem->has(Mm::kSimpleIface)) {
            qCWarning(lcMm) << "Connect: no modem with a connection interface";
            return 1;
        }
        if (b.link.phase == Phase::Dialing || b.link.phase == Phase::Disconnecting) {
            qCWarning(lcMm) << "Connect: another attempt is still going on";
            return 1;
        }
    }
    QVariantMap properties;
    // Empty values are left out rather than sent as empty strings, so that ModemManager sees them
    // as not given.
    if (!apn.isEmpty())
        properties.insert(QStringLiteral("apn"), apn);
    if (!user.isEmpty())
        properties.insert(QStringLiteral("user"), user);
    if (!password.isEmpty())
        properties.insert(QStringLiteral("password"), password);
    // 0 means that the profile named no known method; the key is then absent and the choice is
    // left to ModemManager.
    if (auth)
        properties.insert(QStringLiteral("allowed-auth"), auth);
    // The password itself is never logged.
    qCDebug(lcMm) << "Connect: profile" << name << "type" << int(type) << "apn" << apn << "user given"
                  << !user.isEmpty() << "password given" << !password.isEmpty() << "allowed-auth" << auth;
    // The job captures by value because it may run after this function has returned. The result
    // reports the hand-over to the worker, not whether the dial succeeds.
    const bool posted
        = runtime().post<Mm::MmWorker>([=](Mm::MmWorker& worker) { worker.dial(type, name, properties); });
    return posted ? 0 : 1;
}

int mmDisconnect(const UTPS_WCHAR* name, _UTPS_EN_CONNECT_TYPE type)
{
    if (!name || !Daemon::isDataType(type) || !runtime().ensureStarted())
        return 1;
    const QString text = SdkText::textOf(name, UTPS_CONNECT_NAME_CHARS * 4);
    {
        Runtime& b = runtime();
        std::lock_guard<std::mutex> lock(b.mutex);
        // Without a modem in the cache there is nothing to hang up, and the caller learns it at
        // once.
        if (!Mm::currentModem(b.cache) && !b.cache.modems.contains(b.link.modemPath))
            return 1;
    }
    const bool posted
        = runtime().post<Mm::MmWorker>([=](Mm::MmWorker& worker) { worker.hangUp(text, type); });
    return posted ? 0 : 1;
}

int mmCancelConnect()
{
    return runtime().cancelConnect();
}

// Runs f on the current modem under the mutex; 1 when there is none.
template <typename F> int withModem(F f)
{
    Runtime& b = runtime();
    // What f returns becomes the SDK's return code, so f answers 0 once its output is written. The
    // modem it gets lives in the cache and must not be kept after f ends.
    return b.withCache([&] {
        const Mm::ModemInfo* modem = Mm::currentModem(b.cache);
        return modem ? f(*modem, b.cache) : 1;
    });
}

int mmDSGetDialMode(int* mode)
{
    if (!mode)
        return 1;
    return withModem([&](const Mm::ModemInfo& modem, const Cache&) {
        *mode = modem.netPort ? 1 : 0;
        return 0;
    });
}

int mmGetSimStatus(int* status)
{
    if (!status)
        return 1;
    return withModem([&](const Mm::ModemInfo& modem, const Cache&) {
        // ModemManager gives the object path "/" when there is no SIM, so it counts as absent just
        // as an empty path does.
        const bool present = !modem.simPath.isEmpty() && modem.simPath != QLatin1String("/");
        *status = present ? 1 : Mm::kSimAbsent;
        return 0;
    });
}

int mmGetPinStatus(int /*index*/, int* pinStatus, unsigned char*, unsigned char*, unsigned char*)
{
    if (!pinStatus)
        return 1;
    return withModem([&](const Mm::ModemInfo& modem, const Cache&) {
        *pinStatus = Mm::pinStatusOf(modem.unlockRequired);
        return 0;
    });
}

int mmGetRFSwitch(_UTPS_ST_RFSWITCH* rfSwitch)
{
    if (!rfSwitch)
        return 1;
    return withModem([&](const Mm::ModemInfo& modem, const Cache&) {
        // Low power is the radio switched off; an unknown power state is not known to be off.
        rfSwitch->iHardwareSwitch
            = modem.powerState == Mm::PowerLow || modem.powerState == Mm::PowerOff ? 0 : 1;
        // Relies on the order of the modem states: searching, registered and connected come after
        // StateEnabled and count as on too.
        rfSwitch->iSoftwareSwitch = modem.state >= Mm::StateEnabled ? 1 : 0;
        return 0;
    });
}

int mmGetImsiInfo(char* buffer)
{
    if (!buffer)
        return 1;
    return withModem([&](const Mm::ModemInfo& modem, const Cache& cache) {
        // A SIM path that is not in the map yields an empty string, so an unknown IMSI fails and
        // leaves buffer untouched.
        const QString imsi = cache.simImsi.value(modem.simPath);
        if (imsi.isEmpty())
            return 1;
        SdkText::copyAscii(buffer, UTPS_IMSI_BUFFER_SIZE, imsi);
        return 0;
    });
}

int mmGetCustomizeName(char* buffer)
{
    if (!buffer)
        return 1;
    return withModem([&](const Mm::ModemInfo& modem, const Cache&) {
        SdkText::copyAscii(buffer, UTPS_CUSTOMIZE_NAME_BUFFER_SIZE, modem.model);
        return 0;
    });
}

int mmGetSrvStatus(int* status)
{
    if (!status)
        return 1;
    return withModem([&](const Mm::ModemInfo& modem, const Cache&) {
        *status = Mm::serviceStatusOf(modem);
        return 0;
    });
}

int mmGetStatisticsReport(int kind, _UTPS_ST_STATISTICSREPORT* report, int /*reserved*/)
{
    if (!report || kind != UTPS_STATISTICS_KIND_TOTAL || !runtime().ensureStarted())
        return 1;
    Runtime& b = runtime();
    std::lock_guard<std::mutex> lock(b.mutex);
    // The bearer of our connection keeps its last counters after a disconnect.
    const Mm::BearerInfo* bearer = nullptr;
    const auto ours = b.cache.bearers.constFind(b.link.bearerPath);
    if (ours != b.cache.bearers.constEnd()) {
        bearer = &*ours;
    } else if (const Mm::ModemInfo* modem = Mm::currentModem(b.cache)) {
        // The last connected bearer wins, else the first one cached. With A down, B up and C down,
        // A is taken because nothing is chosen yet, B replaces it and C does not.
        for (const QString& path : modem->bearers) {
            const auto it = b.cache.bearers.constFind(path);
            if (it != b.cache.bearers.constEnd() && (!bearer || it->connected))
                bearer = &*it;
        }
    }
    if (!bearer)
        return 1;
    // Only these three fields are written; the rest of the report stays as the caller passed it.
    report->ulBytesReceived = bearer->rxBytes;
    report->ulBytesSent = bearer->txBytes;
    report->llConnectedSeconds = bearer->duration;
    return 0;
}

SdkBackend::Reason mmNoModemReason()
{
    Runtime& b = runtime();
    return b.noModemReason([&] { return b.cache.serviceUp; });
}

QString mmConnectionNotice()
{
    Runtime& b = runtime();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (b.link.phase == Phase::Connected && b.link.unconfigured)
        return SdkText::key(SdkText::Words::NothingConfigures);
    // After a cancel, where the user looks: the dialog has closed with the idle state.
    if (b.link.phase == Phase::Idle && b.cache.finishingInBackground)
        return SdkText::key(SdkText::Words::StillFinishing);
    return QString();
}

} // namespace

const SdkBackendOps& mmBackendOps()
{
    static const SdkBackendOps ops = {
        &mmRegisterNetConnectEvent,
        &mmUnRegisterNetConnectEvent,
        &mmIsReady,
        &mmGetConnectionStatus,
        &mmReleaseConnectionStatus,
        &mmConnect,
        &mmDisconnect,
        &mmCancelConnect,
        &mmDSGetDialMode,
        &mmGetSimStatus,
        &mmGetPinStatus,
        &mmGetRFSwitch,
        &mmGetImsiInfo,
        &mmGetCustomizeName,
        &mmGetSrvStatus,
        &mmGetStatisticsReport,
        &Daemon::userDataDirectory,
        &mmNoModemReason,
        &mmConnectionNotice,
        // Through ModemManager; its worker publishes ModemInfo as it hears.
        &Mm::ModemInfoStore::sendPin,
        nullptr,
    };
    return ops;
}

namespace Mm {

Runtime::Runtime()
    : DaemonBackend({ "sdk-modemmanager", &createWorker, &stopAtExit, kCancelWaitMs })
{
}

// Never deleted, like the simulator: a late call from another library's exit code may come.
Runtime& runtime()
{
    // The language runs this initialisation once, even when several threads make the first call
    // together.
    static Runtime* instance = new Runtime;
    return *instance;
}

// Takes the modem with the preferred equipment id, else the first in the cache; null only when the
// cache has none. The result points into the cache, so hold the backend's mutex for as long as it
// is used.
const ModemInfo* currentModem(const Cache& cache)
{
    if (!cache.preferredEquipmentId.isEmpty()) {
        for (const ModemInfo& modem : cache.modems) {
            if (modem.equipmentId == cache.preferredEquipmentId)
                return &modem;
        }
    }
    return cache.modems.isEmpty() ? nullptr : &cache.modems.first();
}

int bearerType(const BearerInfo& bearer, const ModemInfo* modem)
{
    switch (bearer.ipMethod) {
    case IpMethodPpp:
        return CONNECT_TYPE_DIALUP;
    case IpMethodStatic:
    case IpMethodDhcp:
        return CONNECT_TYPE_NDIS;
    default:
        // With no known IP method the interface name decides: "ttyUSB0" is dial-up, while "wwan0"
        // is NDIS if the modem has a network port and dial-up if it has none or modem is null.
        if (bearer.interfaceName.startsWith(QLatin1String("tty")))
            return CONNECT_TYPE_DIALUP;
        return modem && modem->netPort ? CONNECT_TYPE_NDIS : CONNECT_TYPE_DIALUP;
    }
}

// Collects one bit for each known method name, whatever its case or separators: "pap/chap" gives
// AuthPap | AuthChap. Whole words are compared, so "MSCHAPv2" sets AuthMschapV2 without AuthChap.
// Unknown words are skipped, and a text without a known one gives 0.
uint allowedAuthOf(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[^A-Z0-9]+"));
    uint bits = 0;
    const QStringList words = text.toUpper().split(separators, Qt::SkipEmptyParts);
    for (const QString& word : words) {
        if (word == QLatin1String("PAP"))
            bits |= AuthPap;
        else if (word == QLatin1String("CHAP"))
            bits |= AuthChap;
        else if (word == QLatin1String("MSCHAP"))
            bits |= AuthMschap;
        else if (word == QLatin1String("MSCHAPV2"))
            bits |= AuthMschapV2;
        else if (word == QLatin1String("EAP"))
            bits |= AuthEap;
        else if (word == QLatin1String("NONE"))
            bits |= AuthNone;
    }
    return bits;
}

int pinStatusOf(uint unlockRequired)
{
    switch (unlockRequired) {
    case LockNone:
        return PinReady;
    case LockSimPin:
        return PinRequired;
    case LockSimPuk:
        return PukRequired;
    // Other locks, for instance SIM PIN2, have no status of their own here and are reported as
    // unknown.
    default:
        return PinUnknown;
    }
}

bool readyToDial(const ModemInfo& modem)
{
    return modem.unlockRequired == LockNone && modem.state >= StateRegistered
        && serviceStatusOf(modem) == ServiceValid;
}

bool comingUp(const ModemInfo& modem, bool withSimple)
{
    const bool simPresent = !modem.simPath.isEmpty() && modem.simPath != QLatin1String("/");
    const bool radioOff = modem.powerState == PowerLow || modem.powerState == PowerOff;
    if (modem.unlockRequired != LockNone || (withSimple && !modem.has(kSimpleIface)) || !simPresent
        || radioOff)
        return false;
    if (modem.state == StateEnabling || (modem.state == StateDisabled && (modem.enabling || !withSimple)))
        return true;
    // Unlocked, but not out of the lock yet (the daemon tells the lock and the state apart).
    if (modem.state == StateInitializing || modem.state == StateLocked)
        return true;
    if (modem.state < StateEnabled)
        return false;
    // Registering, until the network has said no; and registered, until the modem's state says
    // so too: the daemon tells the state and the registration in separate signals, either first.
    if (!modem.has(k3gppIface))
        return modem.state < StateRegistered;
    switch (modem.registration) {
    case RegIdle:
    case RegSearching:
    case RegUnknown:
        return true;
    case RegHome:
    case RegRoaming:
    case RegHomeSmsOnly:
    case RegRoamingSmsOnly:
    case RegHomeCsfbNotPreferred:
    case RegRoamingCsfbNotPreferred:
        return modem.state < StateRegistered;
    default:
        return false;
    }
}

bool registrationDenied(const ModemInfo& modem)
{
    return modem.unlockRequired == LockNone && modem.has(k3gppIface) && modem.registration == RegDenied;
}

int serviceStatusOf(const ModemInfo& modem)
{
    // A modem without the 3GPP interface has no 3GPP registration to read, so its general state
    // has to answer, and such a modem is never reported as limited.
    if (!modem.has(k3gppIface))
        return modem.state >= StateRegistered ? ServiceValid : ServiceNone;
    switch (modem.registration) {
    case RegHome:
    case RegRoaming:
    case RegHomeCsfbNotPreferred:
    case RegRoamingCsfbNotPreferred:
        return ServiceValid;
    // Registered for SMS or emergency calls only, or denied: a network is there but gives no
    // normal service, which is more than the ServiceNone of the remaining values.
    case RegHomeSmsOnly:
    case RegRoamingSmsOnly:
    case RegEmergencyOnly:
    case RegDenied:
        return ServiceLimited;
    default:
        return ServiceNone;
    }
}
} // namespace Mm
