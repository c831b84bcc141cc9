/*
 * Runs a modem daemon's D-Bus work on a thread of its own and gives the C functions a thread-safe
 * way to it. Calls start the worker on first use and are posted to its event loop; states and
 * messages come back through deliver(), which runs the registered callback on the thread that
 * reports them. The mutex guards the run state, the bus flags, the callback and the list of status
 * arrays handed out. The run state ends at Stopped, after which requests are refused. The Daemon
 * helpers at the end cover bus subscriptions, service owners and error kinds.
 */
#include "DaemonBackend.h"
#include "SdkText.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>

namespace {

constexpr int kStopWaitMs = 2000;

} // namespace

DaemonWorker::DaemonWorker(DaemonBackend& backend, const QLoggingCategory& category)
    : m_backend(backend)
    , m_category(category)
{
}

// lastState is set before delivery, so code reached from the callback already finds the new state.
void DaemonWorker::report(int state)
{
    DaemonLink& l = link();
    l.lastState = state;
    qCDebug(m_category) << "state" << state << "type" << l.type << "name" << l.name;
    m_backend.deliverStatus(state, l.type, l.name);
}

// The callback gets the key of the words; the English text and what the daemon said go to the
// debug log only.
void DaemonWorker::message(SdkText::Words words, const QString& daemonText)
{
    if (daemonText.isEmpty())
        qCDebug(m_category).noquote() << "message" << SdkText::key(words) << SdkText::english(words);
    else
        qCDebug(m_category).noquote() << "message" << SdkText::key(words) << SdkText::english(words)
                                      << "- the daemon said:" << SdkText::cut(daemonText);
    m_backend.deliverMessage(SdkText::key(words));
}

// Ends the link as its phase demands: a dial fails with a message, an established or closing link
// goes down without one, and an idle link reports nothing.
void DaemonWorker::linkGone(SdkText::Words whyDialing)
{
    switch (link().phase) {
    case LinkPhase::Dialing:
        message(whyDialing);
        endLink(CONNECT_STATE_CONNECT_FAILED);
        break;
    case LinkPhase::Connected:
    case LinkPhase::Disconnecting:
        endLink(CONNECT_STATE_DISCONNECTED);
        break;
    case LinkPhase::Idle:
        break;
    }
}

void DaemonWorker::linkGone(SdkText::Words whyDialing, SdkText::Words whyConnected)
{
    // Said before the state, so that it is on screen when the state is shown.
    switch (link().phase) {
    case LinkPhase::Dialing:
        message(whyDialing);
        endLink(CONNECT_STATE_CONNECT_FAILED);
        break;
    case LinkPhase::Connected:
    case LinkPhase::Disconnecting:
        message(whyConnected);
        endLink(CONNECT_STATE_DISCONNECTED);
        break;
    case LinkPhase::Idle:
        break;
    }
}

// Parks the callback of a cancel until its answer arrives; the id finds it again. takeCancel()
// removes the entry, so a second answer for the same id gets a default-constructed Done.
quint64 DaemonWorker::keepCancel(Done done)
{
    const quint64 id = ++m_nextCancel;
    m_pendingCancels.insert(id, std::move(done));
    return id;
}

DaemonWorker::Done DaemonWorker::takeCancel(quint64 id)
{
    return m_pendingCancels.take(id);
}

// Hands the open callbacks to the backend instead of destroying them here: destroying the last
// copy of one made by cancelConnect() would answer its caller with 1.
void DaemonWorker::abandonCancels()
{
    for (auto& done : m_pendingCancels)
        m_backend.abandon(std::move(done));
    m_pendingCancels.clear();
}

DaemonBackend::DaemonBackend(const Setup& setup)
    : m_setup(setup)
{
}

// Takes no lock, so it can be called with the mutex held, as unregisterCallback() does.
bool DaemonBackend::onWorkerThread() const
{
    return m_pThread && QThread::currentThread() == m_pThread;
}

// Does not wait for the worker: the result stays false until markStarted() has reported a
// connected bus, so an early call may get false and a later one true.
bool DaemonBackend::ensureStarted()
{
    startOnce();
    std::lock_guard<std::mutex> lock(mutex);
    return m_run == Run::Running && m_synced && m_busConnected;
}

void DaemonBackend::startOnce()
{
    std::unique_lock<std::mutex> lock(mutex);
    if (m_run == Run::NotStarted) {
        // Claims the start under the lock; another caller arriving meanwhile sees Starting and
        // returns without making a second worker.
        m_run = Run::Starting;
        lock.unlock();
        // Connection settings and managed objects alike: a{sa{sv}}.
        qDBusRegisterMetaType<QMap<QString, QVariantMap>>();
        auto* thread = new QThread;
        thread->setObjectName(QLatin1String(m_setup.threadName));
        DaemonWorker* worker = m_setup.createWorker();
        worker->moveToThread(thread);
        QObject::connect(thread, &QThread::started, worker, [worker] { worker->start(); });
        lock.lock();
        // Published before the thread starts, so requests can be queued already. QThread emits
        // started before it enters its event loop, so worker->start() begins ahead of them.
        m_pThread = thread;
        m_pWorker = worker;
        m_run = Run::Running;
        lock.unlock();
        thread->start();
        // Stop while the application object and the bus still exist; atexit covers a
        // process without one.
        if (QCoreApplication::instance())
            qAddPostRoutine(m_setup.stopAtExit);
        // Both hooks may fire in one process; a second stop() finds Stopped and returns.
        std::atexit(m_setup.stopAtExit);
    }
}

// Also valid before any start: the state becomes Stopped, and a later startOnce() does nothing.
// While running, it takes the callback and the worker pointer away under the lock, so requests
// still queued find no worker and are dropped.
void DaemonBackend::stop()
{
    std::unique_lock<std::mutex> lock(mutex);
    if (m_run != Run::Running) {
        m_run = Run::Stopped;
        m_cv.notify_all();
        return;
    }
    m_run = Run::Stopped;
    m_callback = nullptr;
    DaemonWorker* worker = std::exchange(m_pWorker, nullptr);
    QThread* thread = m_pThread;
    m_cv.notify_all();
    lock.unlock();
    // On the worker's own thread, waiting for the thread to end would never finish, so the
    // shutdown runs directly.
    if (QThread::currentThread() == thread) {
        worker->shutdown();
        delete worker;
        thread->quit();
        return;
    }
    // The worker is shut down and deleted on the thread it lives on, behind whatever was queued
    // earlier. The wait below is limited to 2000 ms so that a stuck worker cannot hold up the
    // exit.
    QMetaObject::invokeMethod(worker, [worker] {
        worker->shutdown();
        delete worker;
        QThread::currentThread()->quit();
    });
    thread->wait(kStopWaitMs);
}

// True means queued, not done: f is dropped if stop() comes first. Holding the lock while posting
// keeps stop() from taking the worker in between. Call it from other threads only, since on the
// worker's thread invokeMethod would run the lambda at once and lock the held mutex again.
bool DaemonBackend::postToWorker(std::function<void(DaemonWorker&)> f)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (m_run != Run::Running || !m_pWorker)
        return false;
    QMetaObject::invokeMethod(m_pWorker, [this, f = std::move(f)] {
        DaemonWorker* worker = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex);
            worker = m_pWorker;
        }
        if (worker)
            f(*worker);
    });
    return true;
}

// Sets both flags under one lock, so no reader sees a finished start with an outdated bus flag.
void DaemonBackend::markStarted(bool busConnected)
{
    std::lock_guard<std::mutex> lock(mutex);
    m_busConnected = busConnected;
    m_synced = true;
    m_cv.notify_all();
}

void DaemonBackend::setBusConnected(bool connected)
{
    std::lock_guard<std::mutex> lock(mutex);
    m_busConnected = connected;
}

// Calls the callback without the lock, so that it may call back into this class. m_delivering
// marks the time in between for unregisterCallback(). Without a callback the event is dropped, not
// kept for later. The callers free the payload on return, so the callback must copy what it wants
// to keep.
void DaemonBackend::deliver(int event, void* payload)
{
    std::unique_lock<std::mutex> lock(mutex);
    const UTPS_NETCONNECT_CALLBACK cb = m_callback;
    if (!cb)
        return;
    m_delivering = true;
    lock.unlock();
    cb(event, payload);
    lock.lock();
    m_delivering = false;
    m_cv.notify_all();
}

void DaemonBackend::deliverStatus(int state, int type, const QString& name)
{
    // On the heap, sized exactly, so that a reader going past the record is caught.
    auto* status = new _UTPS_ST_CONNECTSTATUS;
    std::memset(status, 0, sizeof(*status));
    SdkText::copyName(status->szName, name);
    status->enState = state;
    status->enType = type;
    deliver(EVENT_NETCONNECT_NETSTATUS, status);
    delete status;
}

void DaemonBackend::deliverMessage(const QString& text)
{
    UTPS_WCHAR* units = SdkText::newUnits(text);
    deliver(EVENT_NETCONNECT_ONCONNECTMESSAGE, units);
    delete[] units;
}

// There is one slot: a new callback replaces the earlier one. 0 means it was stored, not that the
// bus or the daemon is there.
int DaemonBackend::registerCallback(UTPS_NETCONNECT_CALLBACK callback)
{
    if (!callback)
        return 1;
    startOnce();
    std::lock_guard<std::mutex> lock(mutex);
    if (m_run != Run::Running)
        return 1;
    m_callback = callback;
    return 0;
}

// Only the callback now registered can be removed; null or another one gives 1. The worker thread
// must not wait here, as m_delivering is cleared only after the callback returns.
int DaemonBackend::unregisterCallback(UTPS_NETCONNECT_CALLBACK callback)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (!callback || callback != m_callback)
        return 1;
    m_callback = nullptr;
    // "No further events" includes one being delivered right now, unless that is our caller.
    if (!onWorkerThread())
        m_cv.wait(lock, [&] { return !m_delivering; });
    return 0;
}

// Takes no lock, so the caller must hold the mutex that guards m_statusArrays. The array goes back
// through releaseStatusArray().
_UTPS_ST_CONNECTSTATUS* DaemonBackend::newStatusArray(int n)
{
    auto* array = new _UTPS_ST_CONNECTSTATUS[size_t(n)];
    std::memset(static_cast<void*>(array), 0, sizeof(_UTPS_ST_CONNECTSTATUS) * size_t(n));
    m_statusArrays.insert(array);
    return array;
}

int DaemonBackend::releaseStatusArray(_UTPS_ST_CONNECTSTATUS* list)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A null pointer, a foreign one or one already released is not in the set, so it gives 1 and
    // is not deleted.
    if (m_statusArrays.erase(list) == 0)
        return 1;
    delete[] list;
    return 0;
}

// Blocks for at most cancelWaitMs for the worker's answer, and gives 1 on a timeout. On the worker
// thread, 0 only means that the cancel was asked for.
int DaemonBackend::cancelConnect()
{
    startOnce();
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (m_synced && !m_busConnected)
            return 1;
    }
    if (onWorkerThread()) {
        // Called from the callback: the answer comes on this very thread, so do not wait.
        if (m_pWorker)
            m_pWorker->cancel([](int) {});
        return 0;
    }
    // Answers 1 when the worker drops the request unanswered (it stopped meanwhile).
    struct Answer {
        std::promise<int> promise;
        bool given = false;
        void give(int rc)
        {
            // A promise can be set only once; the flag lets the destructor follow a real answer
            // without harm.
            if (!std::exchange(given, true))
                promise.set_value(rc);
        }
        ~Answer() { give(1); }
    };
    auto answer = std::make_shared<Answer>();
    std::future<int> result = answer->promise.get_future();
    const bool posted = postToWorker(
        [answer](DaemonWorker& worker) mutable { worker.cancel([answer](int rc) { answer->give(rc); }); });
    // Drops this function's own reference. Otherwise a request dropped by the worker could not
    // destroy the Answer, and the caller would sit out the whole wait instead of getting 1 at
    // once.
    answer.reset();
    if (!posted)
        return 1;
    if (result.wait_for(std::chrono::milliseconds(m_setup.cancelWaitMs)) != std::future_status::ready)
        return 1;
    return result.get();
}

// daemonUp runs with the mutex held, so it must not lock it again. The bus flag is looked at only
// after the first sync, as it says nothing before.
SdkBackend::Reason DaemonBackend::noModemReason(const std::function<bool()>& daemonUp)
{
    startOnce();
    std::lock_guard<std::mutex> lock(mutex);
    if (m_run != Run::Running)
        return SdkBackend::Reason::None;
    if (!m_synced)
        return SdkBackend::Reason::Waiting;
    if (!m_busConnected)
        return SdkBackend::Reason::NoSystemBus;
    return daemonUp() ? SdkBackend::Reason::None : SdkBackend::Reason::DaemonNotRunning;
}

void DaemonBackend::abandon(DaemonWorker::Done done)
{
    std::lock_guard<std::mutex> lock(mutex);
    m_abandoned.push_back(std::move(done));
}

namespace Daemon {

bool isDataType(int type)
{
    return type == CONNECT_TYPE_DIALUP || type == CONNECT_TYPE_NDIS;
}

QString errorText(const QDBusError& error)
{
    return SdkText::cut(error.name() + QStringLiteral(": ") + error.message());
}

// On 0 the caller owns the new array in *path; on 1 *path is left untouched. A directory named
// through SdkBackend is returned as it is, while the default one is created if needed.
int userDataDirectory(UTPS_WCHAR** path)
{
    if (!path)
        return 1;
    const QString named = SdkBackend::userDataDirectory();
    if (!named.isEmpty()) {
        *path = SdkText::newUnits(named);
        return 0;
    }
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return 1;
    const QString dir = base + QStringLiteral("/dialup");
    if (!QDir().mkpath(dir))
        return 1;
    *path = SdkText::newUnits(dir);
    return 0;
}

// A subscription that fails is logged and the rest still go ahead. Leaving needs the same list and
// receiver as following did.
void follow(QDBusConnection& bus, QObject* receiver, const std::vector<Subscription>& subscriptions, bool on)
{
    for (const Subscription& s : subscriptions) {
        const bool done = on ? bus.connect(s.service, s.path, s.iface, s.name, receiver, s.slot)
                             : bus.disconnect(s.service, s.path, s.iface, s.name, receiver, s.slot);
        if (!done)
            qWarning(
                "sdk: cannot %s %s.%s", on ? "follow" : "leave", qPrintable(s.iface), qPrintable(s.name));
    }
}

void followOwner(QDBusConnection& bus, QObject* receiver, const QString& service, const char* slot, bool on)
{
    const QString bus0 = QStringLiteral("org.freedesktop.DBus");
    const QString path = QStringLiteral("/org/freedesktop/DBus");
    const QString name = QStringLiteral("NameOwnerChanged");
    // Matches the signal's first argument, so owner changes of other bus names are not delivered.
    const QStringList match { service };
    const bool done = on ? bus.connect(bus0, path, bus0, name, match, QString(), receiver, slot)
                         : bus.disconnect(bus0, path, bus0, name, match, QString(), receiver, slot);
    if (!done)
        qWarning("sdk: cannot %s the owner of %s", on ? "follow" : "leave", qPrintable(service));
}

// Empty when the bus is not connected, when the service has no owner or when the call fails.
QString ownerOf(QDBusConnection& bus, const QString& service)
{
    QDBusConnectionInterface* iface = bus.interface();
    if (!iface)
        return QString();
    const QDBusReply<QString> reply = iface->serviceOwner(service);
    return reply.isValid() ? reply.value() : QString();
}

// Fills the three outputs only when it returns true; none may be null. An empty old owner means
// the service appeared, an empty new owner that it left.
bool ownerChange(const QDBusMessage& message, QString* name, QString* oldOwner, QString* newOwner)
{
    if (message.signature() != QLatin1String("sss"))
        return false;
    const QList<QVariant> args = message.arguments();
    *name = args.at(0).toString();
    *oldOwner = args.at(1).toString();
    *newOwner = args.at(2).toString();
    return true;
}

// Tells a silent daemon from one that replied with an error: a timeout makes BackendProbe look
// again, while an access error counts as an answer.
bool isNoAnswer(const QDBusError& error)
{
    return error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout
        || error.type() == QDBusError::TimedOut;
}

} // namespace Daemon
