// The SDK backend over NetworkManager. The C functions answer queries from the worker's
// published snapshot under one mutex and hand connect, disconnect and cancel to the worker
// thread, which talks to the daemons and calls the registered callback without the mutex.

#include "NmBackend.h"
#include "NmWorker.h"

#include "SdkBackendOps.h"

#include <QCoreApplication>
#include <QDBusMetaType>
#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

Q_LOGGING_CATEGORY(lcNm, "dialup.sdk.networkmanager")

namespace {

using Nm::Cache;
using Nm::Link;
using Nm::Phase;

constexpr int kQueryTimeoutMs = 25 * 1000;
constexpr int kStartWaitMs = 5000;
constexpr int kStopWaitMs = 2000;

enum class Run { NotStarted, Starting, Running, Stopped };

struct Backend {
    std::mutex mutex;
    std::condition_variable cv;
    Run run = Run::NotStarted;
    bool synced = false; // the first look at the daemons is done
    bool busConnected = false;
    QThread* thread = nullptr;
    Nm::NmWorker* worker = nullptr;
    Cache cache;
    UTPS_NETCONNECT_CALLBACK callback = nullptr;
    bool delivering = false;
    std::set<const void*> statusArrays;
};

// Never deleted: a late call from another library's exit code may still come.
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

// Ends the worker, its pending calls and its bus connection, in that order, before static
// destruction; the thread is then left to finish on its own.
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
    Nm::NmWorker* worker = std::exchange(b.worker, nullptr);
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
    // A callback that never returns must not hang the exit.
    thread->wait(kStopWaitMs);
}

bool ensureStarted()
{
    Backend& b = backend();
    std::unique_lock<std::mutex> lock(b.mutex);
    if (b.run == Run::NotStarted) {
        b.run = Run::Starting;
        lock.unlock();
        qDBusRegisterMetaType<NmSettings>();
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("sdk-networkmanager"));
        auto* worker = new Nm::NmWorker;
        worker->moveToThread(thread);
        QObject::connect(thread, &QThread::started, worker, [worker] { worker->start(); });
        lock.lock();
        b.thread = thread;
        b.worker = worker;
        b.run = Run::Running;
        lock.unlock();
        thread->start();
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
        ascii.append(c.unicode() >= 0x20 && c.unicode() < 0x7f ? char(c.unicode()) : '?');
    const int n = std::min(size - 1, int(ascii.size()));
    std::memcpy(buffer, ascii.constData(), size_t(n));
    buffer[n] = '\0';
}

bool isDataType(int type)
{
    return type == CONNECT_TYPE_DIALUP || type == CONNECT_TYPE_NDIS;
}

// ---- backend table ----

int nmRegisterNetConnectEvent(UTPS_NETCONNECT_CALLBACK callback)
{
    if (!callback || !ensureStarted())
        return 1;
    Backend& b = backend();
    std::lock_guard<std::mutex> lock(b.mutex);
    b.callback = callback;
    return 0;
}

int nmUnRegisterNetConnectEvent(UTPS_NETCONNECT_CALLBACK callback)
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

// Runs f on the current modem device under the mutex; 1 when there is none.
template <typename F> int withDevice(F f)
{
    if (!ensureStarted())
        return 1;
    Backend& b = backend();
    std::lock_guard<std::mutex> lock(b.mutex);
    const Nm::DeviceInfo* device = Nm::currentDevice(b.cache);
    if (!device)
        return 1;
    return f(*device, b.cache);
}

int nmIsReady(_UTPS_EN_CONNECT_TYPE type)
{
    if (!isDataType(type))
        return 1;
    return withDevice([](const Nm::DeviceInfo& device, const Cache& cache) {
        return Nm::deviceReady(cache, device) ? 0 : 1;
    });
}

int nmGetConnectionStatus(_UTPS_ST_CONNECTSTATUS** list, int* count)
{
    if (!list || !count || !ensureStarted())
        return 1;
    Backend& b = backend();
    std::lock_guard<std::mutex> lock(b.mutex);
    const Cache& cache = b.cache;
    QVector<const Nm::ActiveInfo*> up;
    for (const Nm::ActiveInfo& active : cache.actives) {
        if (active.state != Nm::ActiveActivated && active.state != Nm::ActiveDeactivating)
            continue;
        for (const QString& device : active.devices) {
            if (cache.devices.contains(device)) {
                up << &active;
                break;
            }
        }
    }
    const int n = up.size();
    auto* array = new _UTPS_ST_CONNECTSTATUS[size_t(n)];
    std::memset(static_cast<void*>(array), 0, sizeof(_UTPS_ST_CONNECTSTATUS) * size_t(n));
    for (int i = 0; i < n; ++i) {
        const Nm::ActiveInfo& active = *up.at(i);
        const bool ours = active.path == cache.link.activePath && cache.link.phase != Phase::Idle;
        copyName(array[i].szName, ours ? cache.link.name : active.id);
        const bool leaving
            = active.state == Nm::ActiveDeactivating || (ours && cache.link.phase == Phase::Disconnecting);
        array[i].enState = leaving ? CONNECT_STATE_DISCONNECTING : CONNECT_STATE_CONNECTED;
        array[i].enType = ours ? cache.link.type : CONNECT_TYPE_NDIS;
    }
    b.statusArrays.insert(array);
    *list = array;
    *count = n;
    return 0;
}

int nmReleaseConnectionStatus(_UTPS_ST_CONNECTSTATUS* list)
{
    Backend& b = backend();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (b.statusArrays.erase(list) == 0)
        return 1;
    delete[] list;
    return 0;
}

int nmConnect(_UTPS_EN_CONNECT_TYPE type, const _UTPS_ST_DIALUPPROFILE& profile)
{
    if (!isDataType(type) || !ensureStarted())
        return 1;
    const QString name = textOf(profile.szProfileName, 256);
    {
        Backend& b = backend();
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
    const NmSettings settings = Nm::settingsFor(profile, QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QVariantMap gsm = settings.value(QStringLiteral("gsm"));
    // The password itself is never logged.
    qCDebug(lcNm) << "Connect: profile" << name << "type" << int(type) << "apn"
                  << gsm.value(QStringLiteral("apn")).toString() << "user given"
                  << gsm.contains(QStringLiteral("username")) << "password given"
                  << gsm.contains(QStringLiteral("password"));
    const bool posted = post([=] {
        if (Nm::NmWorker* worker = backend().worker)
            worker->dial(type, name, settings);
    });
    return posted ? 0 : 1;
}

int nmDisconnect(const UTPS_WCHAR* name, _UTPS_EN_CONNECT_TYPE type)
{
    if (!name || !isDataType(type) || !ensureStarted())
        return 1;
    const QString text = textOf(name, UTPS_CONNECT_NAME_CHARS);
    {
        Backend& b = backend();
        std::lock_guard<std::mutex> lock(b.mutex);
        if (!Nm::currentDevice(b.cache) && b.cache.link.phase == Phase::Idle)
            return 1;
    }
    const bool posted = post([=] {
        if (Nm::NmWorker* worker = backend().worker)
            worker->hangUp(text, type);
    });
    return posted ? 0 : 1;
}

int nmCancelConnect()
{
    if (!ensureStarted())
        return 1;
    if (onWorkerThread()) {
        // Called from the callback: the answer comes on this very thread, so do not wait.
        backend().worker->cancel([](int) {});
        return 0;
    }
    auto promise = std::make_shared<std::promise<int>>();
    std::future<int> result = promise->get_future();
    const bool posted = post([promise] {
        Nm::NmWorker* worker = backend().worker;
        if (!worker) {
            promise->set_value(1);
            return;
        }
        worker->cancel([promise](int rc) { promise->set_value(rc); });
    });
    if (!posted)
        return 1;
    if (result.wait_for(std::chrono::milliseconds(kQueryTimeoutMs + 5000)) != std::future_status::ready)
        return 1;
    return result.get();
}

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
        uint lock = Mm::LockUnknown;
        if (const Mm::ModemInfo* modem = Nm::mmModemOf(cache, device))
            lock = modem->unlockRequired;
        else if (device.stateReason == Nm::ReasonSimPinRequired)
            lock = Mm::LockSimPin;
        else if (device.stateReason == Nm::ReasonSimPukRequired)
            lock = Mm::LockSimPuk;
        else if (device.state >= Nm::DeviceDisconnected)
            lock = Mm::LockNone;
        switch (lock) {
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
        if (imsi.isEmpty())
            return 1;
        copyAscii(buffer, UTPS_IMSI_BUFFER_SIZE, imsi);
        return 0;
    });
}

int nmGetCustomizeName(char* buffer)
{
    if (!buffer)
        return 1;
    return withDevice([&](const Nm::DeviceInfo& device, const Cache& cache) {
        const Mm::ModemInfo* modem = Nm::mmModemOf(cache, device);
        copyAscii(buffer, UTPS_CUSTOMIZE_NAME_BUFFER_SIZE, modem ? modem->model : QString());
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
        report->llConnectedSeconds
            = link.connectedAtMs >= 0 ? (Nm::monotonicMs() - link.connectedAtMs) / 1000 : link.lastDurationS;
        return 0;
    });
}

int nmGetUserDataDirectory(UTPS_WCHAR** path)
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

const SdkBackendOps& nmBackendOps()
{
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
        &nmGetUserDataDirectory,
    };
    return ops;
}

namespace Nm {

const DeviceInfo* currentDevice(const Cache& cache)
{
    const auto preferred = cache.devices.constFind(cache.preferredDevice);
    if (preferred != cache.devices.constEnd())
        return &*preferred;
    return cache.devices.isEmpty() ? nullptr : &cache.devices.first();
}

const Mm::ModemInfo* mmModemOf(const Cache& cache, const DeviceInfo& device)
{
    const auto it = cache.mmModems.constFind(device.udi);
    return it == cache.mmModems.constEnd() ? nullptr : &*it;
}

bool deviceReady(const Cache& cache, const DeviceInfo& device)
{
    if (device.state < DeviceDisconnected || (device.capabilities & kGsmCapabilities) == 0)
        return false;
    const Mm::ModemInfo* modem = mmModemOf(cache, device);
    return !modem
        || (modem->unlockRequired == Mm::LockNone && Mm::serviceStatusOf(*modem) == Mm::ServiceValid);
}

void publishSnapshot(const Cache& cache)
{
    Backend& b = backend();
    std::lock_guard<std::mutex> lock(b.mutex);
    b.cache = cache; // implicitly shared: a cheap copy
}

void markStarted(bool busConnected)
{
    Backend& b = backend();
    std::lock_guard<std::mutex> lock(b.mutex);
    b.busConnected = busConnected;
    b.synced = true;
    b.cv.notify_all();
}

void deliverEvent(int event, void* payload)
{
    deliver(event, payload);
}

qint64 monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace Nm
