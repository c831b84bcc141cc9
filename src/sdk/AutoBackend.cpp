#include "AutoBackend.h"
#include "BackendProbe.h"
#include "DaemonBackend.h"
#include "ModemInfo.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace {

using BackendProbe::Found;

// Each call of a look; a NetworkManager that does not answer is asked again at once. Short, as
// the exit waits for a look under way.
constexpr int kLookTimeoutMs = 500;
// While neither daemon runs (or there is no bus), how often to look again.
constexpr int kLookAgainMs = 2000;
// At exit: a look under way ends within its own timeout.
constexpr int kStopWaitMs = kLookTimeoutMs + 200;
const char kProbeBus[] = "dialup-sdk-probe";

struct State {
    std::mutex mutex;
    std::condition_variable cv;
    bool started = false;
    bool stopping = false;
    Found last = Found::Undecided;
    const SdkBackendOps* chosen = nullptr;
    QString name;
    UTPS_NETCONNECT_CALLBACK callback = nullptr;
    QThread* thread = nullptr;
    // Held while the callback is handed over, so that a registration and the choice do not
    // cross (an unregistered callback must not be handed over late).
    std::mutex handover;
};

// Never deleted: a late call from another library's exit code may still come.
State& state()
{
    static State* s = new State;
    return *s;
}

void handOver(const SdkBackendOps* ops, const QString& name)
{
    State& s = state();
    {
        std::lock_guard<std::mutex> handover(s.handover);
        UTPS_NETCONNECT_CALLBACK callback = nullptr;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (s.stopping)
                return;
            s.chosen = ops;
            s.name = name;
            callback = s.callback;
        }
        if (callback)
            ops->registerNetConnectEvent(callback);
    }
    qInfo("sdk: auto: using %s", qPrintable(name));
    // Starts the backend now; its first look follows in the background.
    ops->noModemReason();
    // Whoever shows the modem looks again.
    emit ModemInfo::instance()->changed();
}

void choose(Found found)
{
    const SdkBackendOps* ops = found == Found::NetworkManager ? &nmBackendOps() : &mmBackendOps();
    const QString name = BackendProbe::nameOf(found);
    // The backend starts on the application's thread, where it registers its end at exit, as
    // when it is chosen by name; this thread ends right after.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [ops, name] { handOver(ops, name); }, Qt::QueuedConnection);
    else
        handOver(ops, name);
}

void lookUntilFound()
{
    State& s = state();
    const QString connection = QLatin1String(kProbeBus);
    for (;;) {
        Found found = Found::NoBus;
        {
            const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, connection);
            found = BackendProbe::look(bus, kLookTimeoutMs);
        }
        if (found == Found::NoBus)
            QDBusConnection::disconnectFromBus(connection); // a bus may come up later
        if (found == Found::NetworkManager || found == Found::ModemManager) {
            choose(found);
            break;
        }
        std::unique_lock<std::mutex> lock(s.mutex);
        const bool changed = s.last != found;
        s.last = found;
        if (changed) {
            lock.unlock();
            emit ModemInfo::instance()->changed();
            lock.lock();
        }
        const int againMs = found == Found::Undecided ? 0 : kLookAgainMs;
        if (s.cv.wait_for(lock, std::chrono::milliseconds(againMs), [&] { return s.stopping; }))
            break;
    }
    QDBusConnection::disconnectFromBus(connection);
}

void stopAtExit()
{
    State& s = state();
    QThread* thread = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.stopping)
            return;
        s.stopping = true;
        thread = s.thread;
        s.cv.notify_all();
    }
    // A look under way ends within its timeout; one that does not is left behind.
    if (thread && thread->wait(kStopWaitMs))
        delete thread;
}

const SdkBackendOps* chosenOps()
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!s.started && !s.stopping) {
        s.started = true;
        s.thread = QThread::create(&lookUntilFound);
        s.thread->setObjectName(QStringLiteral("sdk-auto"));
        s.thread->start();
        lock.unlock();
        if (QCoreApplication::instance())
            qAddPostRoutine(&stopAtExit);
        std::atexit(&stopAtExit);
        lock.lock();
    }
    return s.chosen;
}

int autoRegister(UTPS_NETCONNECT_CALLBACK callback)
{
    if (!callback)
        return 1;
    chosenOps();
    State& s = state();
    std::lock_guard<std::mutex> handover(s.handover);
    const SdkBackendOps* ops = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.callback = callback;
        ops = s.chosen;
    }
    return ops ? ops->registerNetConnectEvent(callback) : 0;
}

int autoUnregister(UTPS_NETCONNECT_CALLBACK callback)
{
    State& s = state();
    std::lock_guard<std::mutex> handover(s.handover);
    const SdkBackendOps* ops = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!callback || callback != s.callback)
            return 1;
        s.callback = nullptr;
        ops = s.chosen;
    }
    return ops ? ops->unRegisterNetConnectEvent(callback) : 0;
}

// Forwards to the chosen backend; 1 (not ready yet) before one is found.
template <typename F> int forward(F f)
{
    const SdkBackendOps* ops = chosenOps();
    return ops ? f(*ops) : 1;
}

SdkBackend::Reason autoNoModemReason()
{
    const SdkBackendOps* ops = chosenOps();
    if (ops)
        return ops->noModemReason();
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    switch (s.last) {
    case Found::NoBus:
        return SdkBackend::Reason::NoSystemBus;
    case Found::None:
        return SdkBackend::Reason::NoDaemon;
    default:
        return SdkBackend::Reason::Waiting;
    }
}

void autoSendPin(const QString& pin, std::function<void(const SimUnlock::Result&)> done)
{
    if (const SdkBackendOps* ops = chosenOps()) {
        ops->sendPin(pin, std::move(done));
        return;
    }
    SimUnlock::Result result;
    result.message = QStringLiteral("No modem service (NetworkManager or ModemManager) has been found yet");
    done(result);
}

} // namespace

namespace AutoBackend {

QString chosen()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.name;
}

const SdkBackendOps& ops()
{
    static const SdkBackendOps table = {
        &autoRegister,
        &autoUnregister,
        [](_UTPS_EN_CONNECT_TYPE type) {
            return forward([&](const SdkBackendOps& o) { return o.isReady(type); });
        },
        [](_UTPS_ST_CONNECTSTATUS** list, int* count) {
            return forward([&](const SdkBackendOps& o) { return o.getConnectionStatus(list, count); });
        },
        [](_UTPS_ST_CONNECTSTATUS* list) {
            return forward([&](const SdkBackendOps& o) { return o.releaseConnectionStatus(list); });
        },
        [](_UTPS_EN_CONNECT_TYPE type, const _UTPS_ST_DIALUPPROFILE& profile) {
            return forward([&](const SdkBackendOps& o) { return o.connect(type, profile); });
        },
        [](const UTPS_WCHAR* name, _UTPS_EN_CONNECT_TYPE type) {
            return forward([&](const SdkBackendOps& o) { return o.disconnect(name, type); });
        },
        [] { return forward([](const SdkBackendOps& o) { return o.cancelConnect(); }); },
        [](int* mode) { return forward([&](const SdkBackendOps& o) { return o.dsGetDialMode(mode); }); },
        [](int* status) { return forward([&](const SdkBackendOps& o) { return o.getSimStatus(status); }); },
        [](int index, int* pin, unsigned char* b1, unsigned char* b2, unsigned char* b3) {
            return forward([&](const SdkBackendOps& o) { return o.getPinStatus(index, pin, b1, b2, b3); });
        },
        [](_UTPS_ST_RFSWITCH* rf) {
            return forward([&](const SdkBackendOps& o) { return o.getRfSwitch(rf); });
        },
        [](char* buffer) { return forward([&](const SdkBackendOps& o) { return o.getImsiInfo(buffer); }); },
        [](char* buffer) {
            return forward([&](const SdkBackendOps& o) { return o.getCustomizeName(buffer); });
        },
        [](int* status) { return forward([&](const SdkBackendOps& o) { return o.getSrvStatus(status); }); },
        [](int kind, _UTPS_ST_STATISTICSREPORT* report, int reserved) {
            return forward(
                [&](const SdkBackendOps& o) { return o.getStatisticsReport(kind, report, reserved); });
        },
        // Not the daemon's: answered alike by both.
        &Daemon::userDataDirectory,
        &autoNoModemReason,
        [] {
            const SdkBackendOps* o = chosenOps();
            return o && o->connectionNotice ? o->connectionNotice() : QString();
        },
        &autoSendPin,
        nullptr,
    };
    return table;
}

} // namespace AutoBackend
