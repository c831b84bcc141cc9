// The SDK backend over ModemManager. The C functions answer queries from the worker's cache
// under one mutex and hand connect, disconnect and cancel to the worker thread, which talks to
// the daemon and calls the registered callback without holding the mutex.

#include "MmBackend.h"
#include "MmModemInfo.h"
#include "MmParse.h"

#include "SdkBackendOps.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcMm, "dialup.sdk.modemmanager")

namespace {

using Mm::Cache;
using Mm::Link;
using Mm::Phase;

// Connect and disconnect may take the network minutes; a short D-Bus timeout would turn a slow
// dial into a false failure.
constexpr int kLongCallTimeoutMs = 240 * 1000;
constexpr int kQueryTimeoutMs = 5000;
constexpr int kStartWaitMs = 5000;
constexpr int kStopWaitMs = 2000;
const QString kBusName = QStringLiteral("dialup-sdk-modemmanager");
const QString kLocalPath = QStringLiteral("/org/freedesktop/DBus/Local");
const QString kLocalIface = QStringLiteral("org.freedesktop.DBus.Local");

enum class Run { NotStarted, Starting, Running, Stopped };

struct Backend {
    std::mutex mutex;
    std::condition_variable cv;
    Run run = Run::NotStarted;
    bool synced = false; // the first look at the daemon is done
    bool busConnected = false;
    QThread* thread = nullptr;
    Mm::MmWorker* worker = nullptr;
    Cache cache;
    Link link;
    UTPS_NETCONNECT_CALLBACK callback = nullptr;
    bool delivering = false;
    std::set<const void*> statusArrays;
    std::vector<std::function<void(int)>> abandonedCancels; // see MmWorker::shutdown
};

// Never deleted, like the simulator: a late call from another library's exit code may come.
Backend& backend()
{
    static Backend* instance = new Backend;
    return *instance;
}

bool onWorkerThread()
{
    const Backend& b = backend();
    return b.thread && QThread::currentThread() == b.thread;
}

void stopBackend()
{
    Backend& b = backend();
    std::unique_lock<std::mutex> lock(b.mutex);
    if (b.run != Run::Running) {
        b.run = Run::Stopped;
        b.cv.notify_all();
        return;
    }
    b.run = Run::Stopped;
    b.callback = nullptr;
    Mm::MmWorker* worker = std::exchange(b.worker, nullptr);
    QThread* thread = b.thread;
    b.cv.notify_all();
    lock.unlock();
    if (QThread::currentThread() == thread) {
        worker->shutdown();
        delete worker;
        thread->quit();
        return;
    }
    QMetaObject::invokeMethod(worker, [worker] {
        worker->shutdown();
        delete worker;
        QThread::currentThread()->quit();
    });
    // A callback that never returns must not hang the exit: the thread is then left behind.
    thread->wait(kStopWaitMs);
}

// Starts the worker on the first call and waits (bounded) for its first look at the daemon,
// so that the first query already answers from a filled cache. False once stopped.
bool ensureStarted()
{
    Backend& b = backend();
    std::unique_lock<std::mutex> lock(b.mutex);
    if (b.run == Run::NotStarted) {
        b.run = Run::Starting;
        lock.unlock();
        qDBusRegisterMetaType<QMap<QString, QVariantMap>>();
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("sdk-modemmanager"));
        auto* worker = new Mm::MmWorker;
        worker->moveToThread(thread);
        QObject::connect(thread, &QThread::started, worker, [worker] { worker->start(); });
        lock.lock();
        b.thread = thread;
        b.worker = worker;
        b.run = Run::Running;
        lock.unlock();
        thread->start();
        // Stop while the application object and the bus still exist; atexit covers a
        // process without one.
        if (QCoreApplication::instance())
            qAddPostRoutine(stopBackend);
        std::atexit(stopBackend);
        lock.lock();
    }
    if (!onWorkerThread()) {
        b.cv.wait_for(
            lock, std::chrono::milliseconds(kStartWaitMs), [&] { return b.synced || b.run == Run::Stopped; });
    }
    return b.run == Run::Running && b.busConnected;
}

// Runs f on the worker thread; false when the backend does not run.
template <typename F> bool post(F f)
{
    Backend& b = backend();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (b.run != Run::Running || !b.worker)
        return false;
    QMetaObject::invokeMethod(b.worker, std::move(f));
    return true;
}

void deliver(int event, void* payload)
{
    Backend& b = backend();
    std::unique_lock<std::mutex> lock(b.mutex);
    const UTPS_NETCONNECT_CALLBACK cb = b.callback;
    if (!cb)
        return;
    b.delivering = true;
    lock.unlock();
    cb(event, payload);
    lock.lock();
    b.delivering = false;
    b.cv.notify_all();
}

void copyName(UTPS_WCHAR* target, const QString& name)
{
    const int n = std::min<int>(name.size(), UTPS_CONNECT_NAME_CHARS - 1);
    std::memcpy(target, name.utf16(), size_t(n) * sizeof(UTPS_WCHAR));
}

QString textOf(const UTPS_WCHAR* units, int max)
{
    int n = 0;
    while (n < max && units[n])
        ++n;
    return QString(reinterpret_cast<const QChar*>(units), n);
}

void copyAscii(char* buffer, int size, const QString& text)
{
    QByteArray ascii;
    for (const QChar c : text)
        ascii.append(c.unicode() < 0x80 ? char(c.unicode()) : '?');
    const int n = std::min(size - 1, int(ascii.size()));
    std::memcpy(buffer, ascii.constData(), size_t(n));
    buffer[n] = '\0';
}

QString errorText(const QDBusError& error)
{
    return error.message().isEmpty() ? error.name() : error.message();
}

// ---- backend table ----

int mmRegisterNetConnectEvent(UTPS_NETCONNECT_CALLBACK callback)
{
    if (!callback || !ensureStarted())
        return 1;
    Backend& b = backend();
    std::lock_guard<std::mutex> lock(b.mutex);
    b.callback = callback;
    return 0;
}

int mmUnRegisterNetConnectEvent(UTPS_NETCONNECT_CALLBACK callback)
{
    Backend& b = backend();
    std::unique_lock<std::mutex> lock(b.mutex);
    if (!callback || callback != b.callback)
        return 1;
    b.callback = nullptr;
    // "No further events" includes one being delivered right now, unless that is our caller.
    if (!(b.thread && QThread::currentThread() == b.thread))
        b.cv.wait(lock, [&] { return !b.delivering; });
    return 0;
}

bool isDataType(int type)
{
    return type == CONNECT_TYPE_DIALUP || type == CONNECT_TYPE_NDIS;
}

int mmIsReady(_UTPS_EN_CONNECT_TYPE type)
{
    if (!isDataType(type) || !ensureStarted())
        return 1;
    Backend& b = backend();
    std::lock_guard<std::mutex> lock(b.mutex);
    const Mm::ModemInfo* modem = Mm::currentModem(b.cache);
    // The daemon announces the modem's state and its registration in separate signals; ready
    // waits for both, so that the service status asked next agrees.
    const bool ready = modem && modem->state >= Mm::StateRegistered && modem->unlockRequired == Mm::LockNone
        && modem->has(Mm::kSimpleIface) && Mm::serviceStatusOf(*modem) != Mm::ServiceNone;
    return ready ? 0 : 1;
}

int mmGetConnectionStatus(_UTPS_ST_CONNECTSTATUS** list, int* count)
{
    if (!list || !count || !ensureStarted())
        return 1;
    Backend& b = backend();
    std::lock_guard<std::mutex> lock(b.mutex);
    const Mm::ModemInfo* modem = Mm::currentModem(b.cache);
    QVector<const Mm::BearerInfo*> connected;
    if (modem) {
        for (const QString& path : modem->bearers) {
            const auto it = b.cache.bearers.constFind(path);
            if (it != b.cache.bearers.constEnd() && it->connected)
                connected << &*it;
        }
    }
    const int n = connected.size();
    auto* array = new _UTPS_ST_CONNECTSTATUS[size_t(n)];
    std::memset(static_cast<void*>(array), 0, sizeof(_UTPS_ST_CONNECTSTATUS) * size_t(n));
    for (int i = 0; i < n; ++i) {
        const Mm::BearerInfo& bearer = *connected.at(i);
        const bool ours = bearer.path == b.link.bearerPath && b.link.phase != Phase::Idle;
        copyName(array[i].szName, ours ? b.link.name : bearer.apn);
        array[i].enState = ours && b.link.phase == Phase::Disconnecting ? CONNECT_STATE_DISCONNECTING
                                                                        : CONNECT_STATE_CONNECTED;
        array[i].enType = ours ? b.link.type : Mm::bearerType(bearer, modem);
    }
    b.statusArrays.insert(array);
    *list = array;
    *count = n;
    return 0;
}

int mmReleaseConnectionStatus(_UTPS_ST_CONNECTSTATUS* list)
{
    Backend& b = backend();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (b.statusArrays.erase(list) == 0)
        return 1;
    delete[] list;
    return 0;
}

int mmConnect(_UTPS_EN_CONNECT_TYPE type, const _UTPS_ST_DIALUPPROFILE& profile)
{
    if (!isDataType(type) || !ensureStarted())
        return 1;
    const QString name = textOf(profile.szProfileName, 256);
    const QString apn = textOf(profile.szAPN, 128);
    const QString user = textOf(profile.szUserName, 256);
    const QString password = textOf(profile.szPassword, 256);
    const uint auth = Mm::allowedAuthOf(textOf(profile.szAuthProtocol, 32));
    {
        Backend& b = backend();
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
    if (!apn.isEmpty())
        properties.insert(QStringLiteral("apn"), apn);
    if (!user.isEmpty())
        properties.insert(QStringLiteral("user"), user);
    if (!password.isEmpty())
        properties.insert(QStringLiteral("password"), password);
    if (auth)
        properties.insert(QStringLiteral("allowed-auth"), auth);
    // The password itself is never logged.
    qCDebug(lcMm) << "Connect: profile" << name << "type" << int(type) << "apn" << apn << "user given"
                  << !user.isEmpty() << "password given" << !password.isEmpty() << "allowed-auth" << auth;
    const bool posted = post([=] {
        if (Mm::MmWorker* worker = backend().worker)
            worker->dial(type, name, properties);
    });
    return posted ? 0 : 1;
}

int mmDisconnect(const UTPS_WCHAR* name, _UTPS_EN_CONNECT_TYPE type)
{
    if (!name || !isDataType(type) || !ensureStarted())
        return 1;
    const QString text = textOf(name, UTPS_CONNECT_NAME_CHARS * 4);
    {
        Backend& b = backend();
        std::lock_guard<std::mutex> lock(b.mutex);
        if (!Mm::currentModem(b.cache) && !b.cache.modems.contains(b.link.modemPath))
            return 1;
    }
    const bool posted = post([=] {
        if (Mm::MmWorker* worker = backend().worker)
            worker->hangUp(text, type);
    });
    return posted ? 0 : 1;
}

int mmCancelConnect()
{
    if (!ensureStarted())
        return 1;
    if (onWorkerThread()) {
        // Called from the callback: the answer comes on this very thread, so do not wait.
        backend().worker->cancel([](int) {});
        return 0;
    }
    // Answers 1 when the worker drops the request unanswered (it stopped meanwhile).
    struct Answer {
        std::promise<int> promise;
        bool given = false;
        void give(int rc)
        {
            if (!std::exchange(given, true))
                promise.set_value(rc);
        }
        ~Answer() { give(1); }
    };
    auto answer = std::make_shared<Answer>();
    std::future<int> result = answer->promise.get_future();
    const bool posted = post([answer]() mutable {
        Mm::MmWorker* worker = backend().worker;
        if (!worker) {
            answer->give(1);
            return;
        }
        worker->cancel([answer](int rc) { answer->give(rc); });
    });
    answer.reset();
    if (!posted)
        return 1;
    if (result.wait_for(std::chrono::milliseconds(kLongCallTimeoutMs + 5000)) != std::future_status::ready)
        return 1;
    return result.get();
}

// Runs f on the current modem under the mutex; 1 when there is none.
template <typename F> int withModem(F f)
{
    if (!ensureStarted())
        return 1;
    Backend& b = backend();
    std::lock_guard<std::mutex> lock(b.mutex);
    const Mm::ModemInfo* modem = Mm::currentModem(b.cache);
    if (!modem)
        return 1;
    return f(*modem, b.cache);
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
        switch (modem.unlockRequired) {
        case Mm::LockNone:
            *pinStatus = Mm::PinReady;
            break;
        case Mm::LockSimPin:
            *pinStatus = Mm::PinRequired;
            break;
        case Mm::LockSimPuk:
            *pinStatus = Mm::PukRequired;
            break;
        default:
            *pinStatus = Mm::PinUnknown;
            break;
        }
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
        rfSwitch->iSoftwareSwitch = modem.state >= Mm::StateEnabled ? 1 : 0;
        return 0;
    });
}

int mmGetImsiInfo(char* buffer)
{
    if (!buffer)
        return 1;
    return withModem([&](const Mm::ModemInfo& modem, const Cache& cache) {
        const QString imsi = cache.simImsi.value(modem.simPath);
        if (imsi.isEmpty())
            return 1;
        copyAscii(buffer, UTPS_IMSI_BUFFER_SIZE, imsi);
        return 0;
    });
}

int mmGetCustomizeName(char* buffer)
{
    if (!buffer)
        return 1;
    return withModem([&](const Mm::ModemInfo& modem, const Cache&) {
        copyAscii(buffer, UTPS_CUSTOMIZE_NAME_BUFFER_SIZE, modem.model);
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
    if (!report || kind != UTPS_STATISTICS_KIND_TOTAL || !ensureStarted())
        return 1;
    Backend& b = backend();
    std::lock_guard<std::mutex> lock(b.mutex);
    // The bearer of our connection keeps its last counters after a disconnect.
    const Mm::BearerInfo* bearer = nullptr;
    const auto ours = b.cache.bearers.constFind(b.link.bearerPath);
    if (ours != b.cache.bearers.constEnd()) {
        bearer = &*ours;
    } else if (const Mm::ModemInfo* modem = Mm::currentModem(b.cache)) {
        for (const QString& path : modem->bearers) {
            const auto it = b.cache.bearers.constFind(path);
            if (it != b.cache.bearers.constEnd() && (!bearer || it->connected))
                bearer = &*it;
        }
    }
    if (!bearer)
        return 1;
    report->ulBytesReceived = bearer->rxBytes;
    report->ulBytesSent = bearer->txBytes;
    report->llConnectedSeconds = bearer->duration;
    return 0;
}

int mmGetUserDataDirectory(UTPS_WCHAR** path)
{
    if (!path)
        return 1;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return 1;
    const QString dir = base + QStringLiteral("/dialup");
    if (!QDir().mkpath(dir))
        return 1;
    const int n = dir.size();
    auto* copy = new UTPS_WCHAR[size_t(n) + 1];
    std::memcpy(copy, dir.utf16(), size_t(n) * sizeof(UTPS_WCHAR));
    copy[n] = 0;
    *path = copy;
    return 0;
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
        &mmGetUserDataDirectory,
    };
    return ops;
}

namespace Mm {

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
        if (bearer.interfaceName.startsWith(QLatin1String("tty")))
            return CONNECT_TYPE_DIALUP;
        return modem && modem->netPort ? CONNECT_TYPE_NDIS : CONNECT_TYPE_DIALUP;
    }
}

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

int serviceStatusOf(const ModemInfo& modem)
{
    if (!modem.has(k3gppIface))
        return modem.state >= StateRegistered ? ServiceValid : ServiceNone;
    switch (modem.registration) {
    case RegHome:
    case RegRoaming:
    case RegHomeCsfbNotPreferred:
    case RegRoamingCsfbNotPreferred:
        return ServiceValid;
    case RegHomeSmsOnly:
    case RegRoamingSmsOnly:
    case RegEmergencyOnly:
    case RegDenied:
        return ServiceLimited;
    default:
        return ServiceNone;
    }
}

MmWorker::MmWorker()
    : m_bus(kBusName)
{
}

MmWorker::~MmWorker() = default;

void MmWorker::start()
{
    m_bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, kBusName);
    Backend& b = backend();
    if (!m_bus.isConnected()) {
        qCWarning(lcMm) << "no system bus:" << m_bus.lastError().message();
    } else {
        m_pWatcher = new QDBusServiceWatcher(kService, m_bus,
            QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
        connect(m_pWatcher, &QDBusServiceWatcher::serviceRegistered, this, &MmWorker::onServiceRegistered);
        connect(
            m_pWatcher, &QDBusServiceWatcher::serviceUnregistered, this, &MmWorker::onServiceUnregistered);
        m_bus.connect(kService, kManagerPath, kObjectManagerIface, QStringLiteral("InterfacesAdded"), this,
            SLOT(onInterfacesAdded(QDBusMessage)));
        m_bus.connect(kService, kManagerPath, kObjectManagerIface, QStringLiteral("InterfacesRemoved"), this,
            SLOT(onInterfacesRemoved(QDBusMessage)));
        // SIM and bearer objects live outside the object manager: follow every path.
        m_bus.connect(kService, QString(), kPropertiesIface, QStringLiteral("PropertiesChanged"), this,
            SLOT(onPropertiesChanged(QDBusMessage)));
        m_bus.connect(kService, QString(), kModemIface, QStringLiteral("StateChanged"), this,
            SLOT(onStateChanged(QDBusMessage)));
        // libdbus tells a lost bus with a local signal; nothing else reports it.
        m_bus.connect(QString(), kLocalPath, kLocalIface, QStringLiteral("Disconnected"), this,
            SLOT(onBusDisconnected()));
        ModemInfoStore::attach(this, m_bus, true);
        resync();
    }
    std::lock_guard<std::mutex> lock(b.mutex);
    b.busConnected = m_bus.isConnected();
    b.synced = true;
    b.cv.notify_all();
}

void MmWorker::shutdown()
{
    ModemInfoStore::detach();
    // A cancel still waiting for the daemon stays unanswered: waking its caller now would run
    // the caller's code while the application is being torn down. Kept (never destroyed) so
    // that no broken promise wakes it either; the process ends with it waiting.
    {
        Backend& b = backend();
        std::lock_guard<std::mutex> lock(b.mutex);
        for (auto& done : m_pendingCancels)
            b.abandonedCancels.push_back(std::move(done));
    }
    m_pendingCancels.clear();
    // Pending calls keep a bare pointer to the connection: they must be gone before it is.
    // Deleting their watchers cancels them while the connection still exists.
    const QList<QObject*> owned = children();
    for (QObject* child : owned)
        delete child;
    m_pWatcher = nullptr;
    if (m_bus.isConnected()) {
        m_bus.disconnect(kService, kManagerPath, kObjectManagerIface, QStringLiteral("InterfacesAdded"), this,
            SLOT(onInterfacesAdded(QDBusMessage)));
        m_bus.disconnect(kService, kManagerPath, kObjectManagerIface, QStringLiteral("InterfacesRemoved"),
            this, SLOT(onInterfacesRemoved(QDBusMessage)));
        m_bus.disconnect(kService, QString(), kPropertiesIface, QStringLiteral("PropertiesChanged"), this,
            SLOT(onPropertiesChanged(QDBusMessage)));
        m_bus.disconnect(kService, QString(), kModemIface, QStringLiteral("StateChanged"), this,
            SLOT(onStateChanged(QDBusMessage)));
        m_bus.disconnect(QString(), kLocalPath, kLocalIface, QStringLiteral("Disconnected"), this,
            SLOT(onBusDisconnected()));
    }
    m_bus = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(kBusName);
}

bool MmWorker::getAll(const QString& path, const QString& iface, QVariantMap* props)
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(kService, path, kPropertiesIface, QStringLiteral("GetAll"));
    call << iface;
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kQueryTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && parseProperties(reply, props))
        return true;
    qCWarning(lcMm) << "GetAll" << iface << path << "failed:" << reply.errorMessage();
    props->clear();
    return false;
}

void MmWorker::resync()
{
    Backend& b = backend();
    const bool up = m_bus.interface() && m_bus.interface()->isServiceRegistered(kService);
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        b.cache.serviceUp = up;
    }
    if (!up)
        return;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kManagerPath, kObjectManagerIface, QStringLiteral("GetManagedObjects"));
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kQueryTimeoutMs);
    ObjectMap objects;
    if (reply.type() != QDBusMessage::ReplyMessage || !parseManagedObjects(reply, &objects)) {
        qCWarning(lcMm) << "GetManagedObjects failed:" << reply.errorMessage();
        return;
    }
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        if (it->contains(kModemIface))
            addModem(it.key(), *it);
    }
}

namespace {

struct ModemChanges {
    QString newSim;
    QStringList addedBearers;
    QStringList removedBearers;
};

// Caller holds the mutex; the update was parsed before taking it.
void applyToModem(ModemInfo& modem, const ModemUpdate& update, ModemChanges& changes)
{
    if (update.registration)
        modem.registration = *update.registration;
    if (update.state)
        modem.state = *update.state;
    if (update.unlockRequired)
        modem.unlockRequired = *update.unlockRequired;
    if (update.powerState)
        modem.powerState = *update.powerState;
    if (update.model)
        modem.model = *update.model;
    if (update.equipmentId)
        modem.equipmentId = *update.equipmentId;
    if (update.netPort)
        modem.netPort = *update.netPort;
    if (update.simPath) {
        modem.simPath = *update.simPath;
        changes.newSim = modem.simPath;
    }
    if (update.bearers) {
        const QStringList& now = *update.bearers;
        for (const QString& p : now) {
            if (!modem.bearers.contains(p))
                changes.addedBearers << p;
        }
        for (const QString& p : qAsConst(modem.bearers)) {
            if (!now.contains(p))
                changes.removedBearers << p;
        }
        modem.bearers = now;
    }
}

} // namespace

void MmWorker::addModem(const QString& path, const InterfaceMap& interfaces)
{
    Backend& b = backend();
    qCDebug(lcMm) << "modem" << path << "interfaces" << interfaces.keys();
    bool known = false;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        known = b.cache.modems.contains(path);
    }
    if (known) {
        {
            std::lock_guard<std::mutex> lock(b.mutex);
            ModemInfo& modem = b.cache.modems[path];
            for (auto it = interfaces.cbegin(); it != interfaces.cend(); ++it) {
                if (!modem.interfaces.contains(it.key()))
                    modem.interfaces << it.key();
            }
        }
        for (auto it = interfaces.cbegin(); it != interfaces.cend(); ++it)
            applyModemProperties(path, it.key(), *it);
        return;
    }
    for (auto it = interfaces.cbegin(); it != interfaces.cend(); ++it)
        ModemInfoStore::update(path, it.key(), *it);
    // A new modem becomes visible complete, with its SIM and bearers already read.
    ModemInfo modem;
    modem.path = path;
    modem.interfaces = interfaces.keys();
    ModemChanges changes;
    for (auto it = interfaces.cbegin(); it != interfaces.cend(); ++it)
        applyToModem(modem, parseModemProperties(it.key(), *it), changes);
    if (!modem.simPath.isEmpty() && modem.simPath != QLatin1String("/"))
        fetchSim(modem.simPath);
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        b.cache.modems.insert(path, modem);
    }
    for (const QString& bearer : qAsConst(modem.bearers))
        fetchBearer(bearer, path);
    // ModemManager leaves a modem it finds disabled until a connection manager brings it up;
    // without this it never registers and never counts as ready.
    if (Mm::StateDisabled == modem.state)
        enableModem(path);
}

void MmWorker::enableModem(const QString& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kModemIface, QStringLiteral("Enable"));
    call << true;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kLongCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [path](QDBusPendingCallWatcher* w) {
        if (w->isError())
            qCDebug(lcMm) << "cannot enable modem" << path << w->error().message();
        w->deleteLater();
    });
}

void MmWorker::applyModemProperties(const QString& path, const QString& iface, const QVariantMap& props)
{
    Backend& b = backend();
    const ModemUpdate update = parseModemProperties(iface, props);
    ModemChanges changes;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        const auto found = b.cache.modems.find(path);
        if (found == b.cache.modems.end())
            return;
        applyToModem(*found, update, changes);
        for (const QString& p : qAsConst(changes.removedBearers))
            b.cache.bearers.remove(p);
    }
    ModemInfoStore::update(path, iface, props);
    if (!changes.newSim.isEmpty() && changes.newSim != QLatin1String("/"))
        fetchSim(changes.newSim);
    for (const QString& p : qAsConst(changes.addedBearers))
        fetchBearer(p, path);
    if (changes.removedBearers.contains(b.link.bearerPath) && b.link.phase == Phase::Connected)
        endLink(CONNECT_STATE_DISCONNECTED);
}

void MmWorker::fetchSim(const QString& simPath)
{
    QVariantMap props;
    const bool answered = getAll(simPath, kSimIface, &props);
    const std::optional<QString> imsi = parseSimImsi(props);
    Backend& b = backend();
    std::lock_guard<std::mutex> lock(b.mutex);
    // A daemon that did not answer in time leaves what is known as it was.
    if (answered || !b.cache.simImsi.contains(simPath))
        b.cache.simImsi.insert(simPath, imsi.value_or(QString()));
}

void MmWorker::fetchBearer(const QString& bearerPath, const QString& modemPath)
{
    QVariantMap props;
    getAll(bearerPath, kBearerIface, &props);
    {
        Backend& b = backend();
        std::lock_guard<std::mutex> lock(b.mutex);
        if (!b.cache.modems.contains(modemPath))
            return;
        BearerInfo& bearer = b.cache.bearers[bearerPath];
        bearer.path = bearerPath;
        bearer.modemPath = modemPath;
    }
    applyBearerProperties(bearerPath, props);
}

void MmWorker::applyBearerProperties(const QString& path, const QVariantMap& props)
{
    Backend& b = backend();
    const BearerUpdate update = parseBearerProperties(props);
    bool was = false;
    bool now = false;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        const auto found = b.cache.bearers.find(path);
        if (found == b.cache.bearers.end())
            return;
        BearerInfo& bearer = *found;
        was = bearer.connected;
        bearer.connected = update.connected.value_or(bearer.connected);
        bearer.interfaceName = update.interfaceName.value_or(bearer.interfaceName);
        bearer.ipMethod = update.ipMethod.value_or(bearer.ipMethod);
        bearer.apn = update.apn.value_or(bearer.apn);
        bearer.rxBytes = update.rxBytes.value_or(bearer.rxBytes);
        bearer.txBytes = update.txBytes.value_or(bearer.txBytes);
        bearer.duration = update.duration.value_or(bearer.duration);
        now = bearer.connected;
    }
    if (was != now)
        bearerConnectedChanged(path, now);
}

void MmWorker::bearerConnectedChanged(const QString& path, bool connected)
{
    Backend& b = backend();
    if (connected) {
        if (b.link.phase == Phase::Dialing && path == b.link.bearerPath) {
            linkConnected();
            return;
        }
        if (b.link.phase != Phase::Idle)
            return;
        // A connection made by someone else on our modem: report it so that it can be followed.
        {
            std::lock_guard<std::mutex> lock(b.mutex);
            const BearerInfo bearer = b.cache.bearers.value(path);
            const ModemInfo* modem = currentModem(b.cache);
            if (!modem || bearer.modemPath != modem->path)
                return;
            b.link.phase = Phase::Connected;
            ++b.link.generation;
            b.link.name = bearer.apn;
            b.link.type = bearerType(bearer, modem);
            b.link.modemPath = modem->path;
            b.link.bearerPath = path;
            b.link.cancelRequested = false;
        }
        report(CONNECT_STATE_CONNECTED);
        return;
    }
    if (b.link.phase == Phase::Connected && path == b.link.bearerPath)
        endLink(CONNECT_STATE_DISCONNECTED);
}

void MmWorker::removeModem(const QString& path)
{
    Backend& b = backend();
    if (b.link.phase != Phase::Idle && b.link.modemPath == path) {
        if (b.link.phase == Phase::Dialing) {
            message(QStringLiteral("The modem was removed"));
            endLink(CONNECT_STATE_CONNECT_FAILED);
        } else {
            endLink(CONNECT_STATE_DISCONNECTED);
        }
    }
    ModemInfoStore::remove(path);
    std::lock_guard<std::mutex> lock(b.mutex);
    const ModemInfo modem = b.cache.modems.take(path);
    for (const QString& bearer : modem.bearers)
        b.cache.bearers.remove(bearer);
    b.cache.simImsi.remove(modem.simPath);
}

void MmWorker::onInterfacesAdded(const QDBusMessage& message)
{
    QString path;
    InterfaceMap interfaces;
    if (!parseInterfacesAdded(message, &path, &interfaces))
        return;
    Backend& b = backend();
    bool known = false;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        known = b.cache.modems.contains(path);
    }
    if (interfaces.contains(kModemIface) || known)
        addModem(path, interfaces);
}

void MmWorker::onInterfacesRemoved(const QDBusMessage& message)
{
    QString path;
    QStringList interfaces;
    if (!parseInterfacesRemoved(message, &path, &interfaces))
        return;
    Backend& b = backend();
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        if (!b.cache.modems.contains(path))
            return;
        if (!interfaces.contains(kModemIface)) {
            ModemInfo& modem = b.cache.modems[path];
            for (const QString& iface : qAsConst(interfaces))
                modem.interfaces.removeAll(iface);
            return;
        }
    }
    qCDebug(lcMm) << "modem" << path << "removed";
    removeModem(path);
}

void MmWorker::onPropertiesChanged(const QDBusMessage& message)
{
    QString iface;
    QVariantMap changed;
    if (!parsePropertiesChanged(message, &iface, &changed))
        return;
    const QString path = message.path();
    Backend& b = backend();
    if (iface == kModemIface || iface == k3gppIface) {
        applyModemProperties(path, iface, changed);
    } else if (iface == kBearerIface) {
        applyBearerProperties(path, changed);
    } else if (iface == kSimIface) {
        const std::optional<QString> imsi = parseSimImsi(changed);
        if (!imsi)
            return;
        std::lock_guard<std::mutex> lock(b.mutex);
        if (b.cache.simImsi.contains(path))
            b.cache.simImsi.insert(path, *imsi);
    }
}

void MmWorker::onStateChanged(const QDBusMessage& msg)
{
    int from = 0;
    int to = 0;
    if (!parseStateChanged(msg, &from, &to))
        return;
    Backend& b = backend();
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        const auto found = b.cache.modems.find(msg.path());
        if (found == b.cache.modems.end())
            return;
        found->state = to;
    }
    if (msg.path() != b.link.modemPath)
        return;
    if (b.link.phase == Phase::Dialing) {
        if (to == StateEnabling)
            message(QStringLiteral("Enabling the modem"));
        else if (to == StateSearching)
            message(QStringLiteral("Searching for a network"));
        else if (to == StateRegistered && from < StateRegistered)
            message(QStringLiteral("Registered on the network"));
        else if (to == StateConnecting && b.link.lastState != CONNECT_STATE_CONNECTING)
            report(CONNECT_STATE_CONNECTING);
    } else if (b.link.phase == Phase::Connected && to == StateDisconnecting
        && b.link.lastState != CONNECT_STATE_DISCONNECTING) {
        report(CONNECT_STATE_DISCONNECTING);
    }
}

void MmWorker::onServiceRegistered()
{
    qCDebug(lcMm) << "service appeared";
    resync();
}

void MmWorker::onServiceUnregistered()
{
    qCDebug(lcMm) << "service went away";
    serviceGone(QStringLiteral("The modem service (ModemManager) stopped"));
}

void MmWorker::onBusDisconnected()
{
    qCWarning(lcMm) << "the system bus connection was lost";
    {
        Backend& b = backend();
        std::lock_guard<std::mutex> lock(b.mutex);
        b.busConnected = false;
    }
    serviceGone(QStringLiteral("The connection to the system bus was lost"));
}

void MmWorker::serviceGone(const QString& why)
{
    Backend& b = backend();
    // Said before the state, so that it is on screen when the state is shown.
    if (b.link.phase == Phase::Dialing) {
        message(why);
        endLink(CONNECT_STATE_CONNECT_FAILED);
    } else if (b.link.phase != Phase::Idle) {
        message(why);
        endLink(CONNECT_STATE_DISCONNECTED);
    }
    ModemInfoStore::clear();
    std::lock_guard<std::mutex> lock(b.mutex);
    b.cache.serviceUp = false;
    b.cache.modems.clear();
    b.cache.bearers.clear();
    b.cache.simImsi.clear();
}

QDBusPendingCallWatcher* MmWorker::callSimple(
    const QString& modemPath, const QString& method, const QVariant& arg)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, modemPath, kSimpleIface, method);
    call << arg;
    return new QDBusPendingCallWatcher(m_bus.asyncCall(call, kLongCallTimeoutMs), this);
}

void MmWorker::dial(int type, const QString& name, const QVariantMap& properties)
{
    Backend& b = backend();
    QString modemPath;
    quint64 generation = 0;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        const ModemInfo* modem = currentModem(b.cache);
        const bool usable = modem && modem->has(kSimpleIface);
        generation = b.link.generation + 1;
        b.link = Link();
        b.link.phase = Phase::Dialing;
        b.link.generation = generation;
        b.link.name = name;
        b.link.type = type;
        if (usable) {
            modemPath = modem->path;
            b.link.modemPath = modemPath;
            b.cache.preferredEquipmentId = modem->equipmentId;
        }
    }
    if (!modemPath.isEmpty())
        ModemInfoStore::prefer(modemPath);
    report(CONNECT_STATE_CONNECTING);
    if (modemPath.isEmpty()) {
        message(QStringLiteral("No modem is available"));
        endLink(CONNECT_STATE_CONNECT_FAILED);
        return;
    }
    QDBusPendingCallWatcher* watcher = callSimple(modemPath, QStringLiteral("Connect"), properties);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, generation](QDBusPendingCallWatcher* w) { onConnectReply(generation, w); });
}

void MmWorker::onConnectReply(quint64 generation, QDBusPendingCallWatcher* watcher)
{
    watcher->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    Backend& b = backend();
    if (generation != b.link.generation || b.link.phase != Phase::Dialing) {
        // A dial that was cancelled or disconnected but connected after all is taken down.
        if (m_cancelledGenerations.remove(generation) && !reply.isError())
            callSimple(b.link.modemPath, QStringLiteral("Disconnect"), QVariant::fromValue(reply.value()))
                ->deleteLater();
        return;
    }
    if (reply.isError()) {
        const QDBusError error = reply.error();
        qCDebug(lcMm) << "Connect failed:" << error.name() << error.message();
        if (b.link.cancelRequested) {
            endLink(CONNECT_STATE_CANCEL_SUCCESS);
            return;
        }
        message(errorText(error));
        endLink(CONNECT_STATE_CONNECT_FAILED);
        return;
    }
    const QString bearerPath = reply.value().path();
    if (b.link.cancelRequested) {
        callSimple(b.link.modemPath, QStringLiteral("Disconnect"), QVariant::fromValue(reply.value()))
            ->deleteLater();
        endLink(CONNECT_STATE_CANCEL_SUCCESS);
        return;
    }
    bool known = false;
    bool connected = false;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        b.link.bearerPath = bearerPath;
        const auto it = b.cache.bearers.constFind(bearerPath);
        known = it != b.cache.bearers.constEnd();
        connected = known && it->connected;
        if (!known && b.cache.modems.contains(b.link.modemPath)) {
            ModemInfo& modem = b.cache.modems[b.link.modemPath];
            if (!modem.bearers.contains(bearerPath))
                modem.bearers << bearerPath;
        }
    }
    if (!known)
        fetchBearer(bearerPath, b.link.modemPath); // reports the connection when it is up
    else if (connected)
        linkConnected();
    // Otherwise the bearer's Connected property turning true completes the dial.
}

void MmWorker::linkConnected()
{
    Backend& b = backend();
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        b.link.phase = Phase::Connected;
    }
    report(CONNECT_STATE_CONNECT_SUCCESS);
    report(CONNECT_STATE_CONNECTED);
}

void MmWorker::hangUp(const QString& name, int type)
{
    Backend& b = backend();
    QString modemPath;
    QString target = QStringLiteral("/");
    quint64 generation = 0;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        const ModemInfo* modem = b.cache.modems.contains(b.link.modemPath) ? &b.cache.modems[b.link.modemPath]
                                                                           : currentModem(b.cache);
        if (!modem)
            return;
        modemPath = modem->path;
        if (b.link.phase == Phase::Connected && !b.link.bearerPath.isEmpty()) {
            target = b.link.bearerPath;
        } else if (b.link.phase == Phase::Dialing) {
            // "/" also ends the attempt; should it connect regardless, it is taken down.
            m_cancelledGenerations.insert(b.link.generation);
        } else if (b.link.phase == Phase::Idle) {
            for (const QString& path : modem->bearers) {
                if (b.cache.bearers.value(path).connected) {
                    target = path;
                    break;
                }
            }
        }
        generation = b.link.generation + 1;
        b.link.phase = Phase::Disconnecting;
        b.link.generation = generation;
        b.link.name = name;
        b.link.type = type;
        b.link.modemPath = modemPath;
        b.link.bearerPath = target == QLatin1String("/") ? QString() : target;
        b.link.cancelRequested = false;
    }
    report(CONNECT_STATE_DISCONNECTING);
    QDBusPendingCallWatcher* watcher
        = callSimple(modemPath, QStringLiteral("Disconnect"), QVariant::fromValue(QDBusObjectPath(target)));
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, generation](QDBusPendingCallWatcher* w) { onDisconnectReply(generation, w); });
}

void MmWorker::onDisconnectReply(quint64 generation, QDBusPendingCallWatcher* watcher)
{
    watcher->deleteLater();
    const QDBusPendingReply<> reply = *watcher;
    Backend& b = backend();
    if (generation != b.link.generation || b.link.phase != Phase::Disconnecting)
        return;
    if (!reply.isError()) {
        // The daemon's word that the bearer is down may come after its answer; the connection
        // list must not name the line after the disconnected report.
        {
            std::lock_guard<std::mutex> lock(b.mutex);
            const auto it = b.cache.bearers.find(b.link.bearerPath);
            if (it != b.cache.bearers.end())
                it->connected = false;
        }
        endLink(CONNECT_STATE_DISCONNECTED);
        return;
    }
    qCDebug(lcMm) << "Disconnect failed:" << reply.error().name() << reply.error().message();
    message(errorText(reply.error()));
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        const bool stillUp = b.cache.bearers.value(b.link.bearerPath).connected;
        b.link.phase = stillUp ? Phase::Connected : Phase::Idle;
    }
    report(CONNECT_STATE_DISCONNECT_FAILED);
}

void MmWorker::cancel(std::function<void(int)> done)
{
    Backend& b = backend();
    if (b.link.phase != Phase::Dialing || b.link.modemPath.isEmpty()) {
        done(0);
        return;
    }
    const quint64 generation = b.link.generation;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        b.link.cancelRequested = true;
    }
    // Disconnecting "/" makes the daemon abort the pending Connect (it fails as cancelled).
    QDBusPendingCallWatcher* watcher = callSimple(b.link.modemPath, QStringLiteral("Disconnect"),
        QVariant::fromValue(QDBusObjectPath(QStringLiteral("/"))));
    const quint64 id = ++m_nextCancel;
    m_pendingCancels.insert(id, std::move(done));
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, generation, id](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const std::function<void(int)> done = m_pendingCancels.take(id);
            if (!done)
                return;
            const QDBusPendingReply<> reply = *w;
            Backend& b = backend();
            const bool pending = b.link.generation == generation && b.link.phase == Phase::Dialing;
            if (reply.isError()) {
                qCDebug(lcMm) << "cancel failed:" << reply.error().name() << reply.error().message();
                // The attempt may have ended meanwhile; then there is nothing left to cancel.
                done(pending ? 1 : 0);
                return;
            }
            if (pending) {
                // The daemon took everything down but has not answered the Connect yet.
                m_cancelledGenerations.insert(generation);
                endLink(CONNECT_STATE_CANCEL_SUCCESS);
            }
            done(0);
        });
}

void MmWorker::endLink(int state)
{
    Backend& b = backend();
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        b.link.phase = Phase::Idle;
        ++b.link.generation;
        b.link.cancelRequested = false;
    }
    report(state);
}

void MmWorker::report(int state)
{
    Backend& b = backend();
    b.link.lastState = state;
    qCDebug(lcMm) << "state" << state << "type" << b.link.type << "name" << b.link.name;
    auto* status = new _UTPS_ST_CONNECTSTATUS;
    std::memset(status, 0, sizeof(*status));
    copyName(status->szName, b.link.name);
    status->enState = state;
    status->enType = b.link.type;
    deliver(EVENT_NETCONNECT_NETSTATUS, status);
    delete status;
}

void MmWorker::message(const QString& text)
{
    qCDebug(lcMm) << "message" << text;
    const int n = text.size();
    auto* units = new UTPS_WCHAR[size_t(n) + 1];
    std::memcpy(units, text.utf16(), size_t(n) * sizeof(UTPS_WCHAR));
    units[n] = 0;
    deliver(EVENT_NETCONNECT_ONCONNECTMESSAGE, units);
    delete[] units;
}

} // namespace Mm
