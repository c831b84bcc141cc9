#ifndef DAEMONBACKEND_H
#define DAEMONBACKEND_H

// What the backends over a system daemon (ModemManager, NetworkManager) share. Internal to the
// sdk library.
//
// Each runs one worker on a thread of its own, started at the first SDK call, which owns the
// bus connection and its event loop, follows the daemon and calls the registered callback: it
// is the SDK's callback thread. The C functions answer from the backend's cache under one
// mutex and hand connect, disconnect and cancel to the worker; none of them waits for the
// daemon, not even the first: until the worker's first look is done (the daemon may take
// minutes to answer) queries answer 1, "not ready yet", and noModemReason() says Waiting. The
// worker is ended at exit, while the application object and the bus still exist.

#include <QMap>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "SdkBackend.h"
#include "SdkText.h"
#include "UtpsSdk.h"

class DaemonBackend;
class QDBusConnection;
class QDBusError;
class QDBusMessage;
class QLoggingCategory;
class QThread;

// Phase of the one data connection a backend follows.
enum class LinkPhase { Idle, Dialing, Connected, Disconnecting };

// What every daemon backend knows of that connection; each adds the daemon's objects.
struct DaemonLink {
    LinkPhase phase = LinkPhase::Idle;
    quint64 generation = 0; // replies of an older generation are stale
    QString name;
    int type = CONNECT_TYPE_DIALUP;
    bool cancelRequested = false;
    int lastState = -1; // reported last
};

// The part of a backend that lives on its thread. Every member runs on that thread.
class DaemonWorker : public QObject {
public:
    using Done = std::function<void(int)>;

    DaemonWorker(DaemonBackend& backend, const QLoggingCategory& category);

    // Connects to the bus and takes the first look at the daemon; says so with
    // DaemonBackend::markStarted, at once or once the daemon has answered.
    virtual void start() = 0;
    // Ends pending calls and the bus connection; the worker is deleted right after.
    virtual void shutdown() = 0;
    // done(rc) runs once the cancel has been answered.
    virtual void cancel(Done done) = 0;

protected:
    virtual DaemonLink& link() = 0;
    // The link is over: idle again, its pending replies stale; state is reported.
    virtual void endLink(int state) = 0;
    // Tells the callback the link's state, under the link's name and type.
    void report(int state);
    // Tells the callback words for the user (progress, or why an attempt failed); the daemon's
    // own text, when given, goes to the log only.
    void message(SdkText::Words words, const QString& daemonText = QString());
    // The modem or the daemon is gone under the link: a dial fails, saying whyDialing first;
    // a connection is lost, saying whyConnected first when given.
    void linkGone(SdkText::Words whyDialing);
    void linkGone(SdkText::Words whyDialing, SdkText::Words whyConnected);

    // A cancel waiting for the daemon's answer is kept by a number of its own until taken
    // (empty when taken already). What shutdown finds still kept stays unanswered
    // (DaemonBackend::abandon), so that no caller wakes while the application is torn down.
    quint64 keepCancel(Done done);
    Done takeCancel(quint64 id);
    void abandonCancels();

private:
    DaemonBackend& m_backend;
    const QLoggingCategory& m_category;
    QMap<quint64, Done> m_pendingCancels;
    quint64 m_nextCancel = 0;
};

class DaemonBackend {
public:
    // Connect and disconnect may take the network minutes; a short D-Bus timeout would turn a
    // slow dial into a false failure.
    static constexpr int kLongCallTimeoutMs = 240 * 1000;

    struct Setup {
        const char* threadName;
        DaemonWorker* (*createWorker)(); // called on the first SDK call's thread
        void (*stopAtExit)(); // calls stop() of this backend; registered at the start
        int cancelWaitMs; // how long CancelConnect waits for the worker's answer
    };

    explicit DaemonBackend(const Setup& setup);
    DaemonBackend(const DaemonBackend&) = delete;
    DaemonBackend& operator=(const DaemonBackend&) = delete;

    // Guards this object and the cache of the backend built on it.
    std::mutex mutex;

    // Starts the worker on the first call, without waiting for it. True once the worker's
    // first look at the daemon is done and the bus is there; false before (not ready yet),
    // once stopped or without a bus. Not with the mutex held.
    bool ensureStarted();
    // Ends the worker: at once on its own thread, else waiting a little (a callback that never
    // returns must not hang the exit; the thread is then left behind).
    void stop();
    bool onWorkerThread() const;

    // Runs f(worker) on the worker thread; false when the backend does not run.
    template <typename W, typename F> bool post(F f)
    {
        return postToWorker([f = std::move(f)](DaemonWorker& worker) { f(static_cast<W&>(worker)); });
    }

    // From the worker: the first look is done (see ensureStarted): the daemon has answered,
    // or it does not run, or there is no bus.
    void markStarted(bool busConnected);
    void setBusConnected(bool connected);

    // Calls the registered callback, if any, without holding the mutex. Worker thread.
    void deliver(int event, void* payload);
    void deliverStatus(int state, int type, const QString& name);
    void deliverMessage(const QString& text);

    // The SDK functions every daemon backend answers alike. Registering never depends on the
    // daemon: the callback is kept and hears everything from the first look on.
    int registerCallback(UTPS_NETCONNECT_CALLBACK callback);
    int unregisterCallback(UTPS_NETCONNECT_CALLBACK callback);
    // An array of n zeroed entries, remembered until released. Caller holds the mutex.
    _UTPS_ST_CONNECTSTATUS* newStatusArray(int n);
    int releaseStatusArray(_UTPS_ST_CONNECTSTATUS* list);
    int cancelConnect();
    // Why there is no modem to use beyond none being plugged in; daemonUp() runs under the
    // mutex and says whether the daemon owns its name on the bus. Waiting until the first look
    // is done.
    SdkBackend::Reason noModemReason(const std::function<bool()>& daemonUp);

    // Runs f() under the mutex once the first look is done; 1 before, and when the backend does
    // not run.
    template <typename F> int withCache(F f)
    {
        if (!ensureStarted())
            return 1;
        std::lock_guard<std::mutex> lock(mutex);
        return f();
    }

    // Keeps a cancel's answer that shutdown must leave unanswered: waking its caller then
    // would run the caller's code while the application is being torn down. Never destroyed,
    // so that no broken promise wakes it either.
    void abandon(DaemonWorker::Done done);

private:
    enum class Run { NotStarted, Starting, Running, Stopped };

    bool postToWorker(std::function<void(DaemonWorker&)> f);
    // Starts the worker when nobody has yet. Not with the mutex held.
    void startOnce();

    const Setup m_setup;
    std::condition_variable m_cv;
    Run m_run = Run::NotStarted;
    bool m_synced = false;
    bool m_busConnected = false;
    QThread* m_pThread = nullptr;
    DaemonWorker* m_pWorker = nullptr;
    UTPS_NETCONNECT_CALLBACK m_callback = nullptr;
    bool m_delivering = false;
    std::set<const void*> m_statusArrays;
    std::vector<DaemonWorker::Done> m_abandoned;
};

namespace Daemon {

// Dial-up and NDIS: the only types a daemon backend connects.
bool isDataType(int type);
// An error for the log: its name and message, cut.
QString errorText(const QDBusError& error);
// UTPS_GetUserDataDirectory: the folder the host named (SdkBackend::setUserDataDirectory),
// else a "dialup" folder in the user's data folder, made when missing.
int userDataDirectory(UTPS_WCHAR** path);

// A signal a worker follows: its sender's service and object path (empty: any), interface
// and name, and the worker's slot (SLOT(...)).
struct Subscription {
    QString service;
    QString path;
    QString iface;
    QString name;
    const char* slot;
};
// Connects (on) or disconnects receiver to every one of subscriptions on bus.
void follow(QDBusConnection& bus, QObject* receiver, const std::vector<Subscription>& subscriptions, bool on);

// A daemon's signals are followed from any sender and taken only from the unique name that
// owns the daemon's well-known name, as last told by NameOwnerChanged. QtDBus's own filter by
// well-known name learns of a new owner late and drops what a restarted daemon says right
// after taking its name (its first devices among them).
//
// Connects (on) or disconnects receiver's slot to NameOwnerChanged of service.
void followOwner(QDBusConnection& bus, QObject* receiver, const QString& service, const char* slot, bool on);
// The unique name owning service now, or empty; asks the bus daemon (blocking: worker only).
QString ownerOf(QDBusConnection& bus, const QString& service);
// A NameOwnerChanged signal: the name, its old and its new owner; false when malformed.
bool ownerChange(const QDBusMessage& message, QString* name, QString* oldOwner, QString* newOwner);
// A reply that did not come in time: a daemon that is slow or stopped, not one that refused.
bool isNoAnswer(const QDBusError& error);

} // namespace Daemon

#endif // DAEMONBACKEND_H
