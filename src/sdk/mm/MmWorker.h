#ifndef MMWORKER_H
#define MMWORKER_H

// The ModemManager backend's worker. One thread owns the bus connection and its event loop.
// It keeps the cache of MmBackend.h up to date from the daemon's signals (MmWorker.cpp: the
// D-Bus objects it follows), runs the dial state machine (MmWorkerLink.cpp) and calls the
// registered callback; it is the SDK's callback thread.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <vector>

#include "DaemonBackend.h"
#include "MmBackend.h"
#include "MmParse.h"

class QDBusPendingCallWatcher;
class QTimer;

namespace Mm {

class MmWorker : public DaemonWorker {
    Q_OBJECT

public:
    MmWorker();
    ~MmWorker() override;

    // All below run on the worker thread.
    void start() override;
    void shutdown() override;
    void dial(int type, const QString& name, const QVariantMap& properties);
    void hangUp(const QString& name, int type);
    // done(rc) runs once the cancel has been answered (at once when nothing is dialling).
    void cancel(Done done) override;

private slots:
    void onInterfacesAdded(const QDBusMessage& message);
    void onInterfacesRemoved(const QDBusMessage& message);
    void onPropertiesChanged(const QDBusMessage& message);
    void onStateChanged(const QDBusMessage& message);
    void onNameOwnerChanged(const QDBusMessage& message);
    void onBusDisconnected();

private:
    // The daemon's signals the worker follows while it runs.
    static const std::vector<Daemon::Subscription>& subscriptions();
    // Reads the daemon's objects anew, without waiting: a read that gets no answer in time is
    // sent again while the same daemon owns its name. The first answer (or a daemon that does
    // not run) completes the backend's first look.
    void resync();
    void onManagedObjects(const QString& owner, QDBusPendingCallWatcher* watcher);
    // From the ModemManager that owns its name now.
    bool fromMm(const QDBusMessage& message) const;
    void addModem(const QString& path, const InterfaceMap& interfaces);
    void enableModem(const QString& path);
    void removeModem(const QString& path);
    void applyModemProperties(const QString& path, const QString& iface, const QVariantMap& props);
    void applyBearerProperties(const QString& path, const QVariantMap& props);
    void fetchSim(const QString& simPath);
    void fetchBearer(const QString& bearerPath, const QString& modemPath);
    // Blocking read of an object's properties; false when the daemon did not answer well.
    bool getAll(const QString& path, const QString& iface, QVariantMap* props);
    void onConnectReply(quint64 generation, QDBusPendingCallWatcher* watcher);
    void onDisconnectReply(quint64 generation, QDBusPendingCallWatcher* watcher);
    void bearerConnectedChanged(const QString& path, bool connected);
    void linkConnected();
    // The line's bytes from the kernel where the daemon cannot count them (MmWorkerCounters).
    void watchCounters();
    void readCounters();
    DaemonLink& link() override;
    void endLink(int state) override;
    void serviceGone(SdkText::Words why);
    void setEnabling(const QString& path, bool enabling);
    // Sends the waiting dial's Simple.Connect once nothing of an earlier dial is still going on
    // at the daemon and the modem is ready; fails it when the modem cannot become ready.
    void tryPendingDial();
    void sendConnect();
    // An attempt not connected within the host's bound fails (the modem did not answer).
    void attemptTimedOut(quint64 generation);
    // A call of an earlier attempt still going on at the daemon (its Connect, or the Disconnect
    // that takes it down): the next dial waits for them.
    void backgroundCall(QDBusPendingCallWatcher* watcher, const char* what);
    bool backgroundBusy() const;
    // Publishes backgroundBusy() for the C functions.
    void noteBackground();
    QDBusPendingCallWatcher* callSimple(const QString& modemPath, const QString& method, const QVariant& arg);

    QDBusConnection m_bus;
    QString m_owner; // unique name of ModemManager; empty while it does not run
    bool m_started = false; // the first look is done
    // Attempts given up while their Simple.Connect is still pending at the daemon: should one
    // connect after all, its bearer is taken down.
    QSet<quint64> m_cancelledGenerations;
    int m_backgroundCalls = 0;
    QVariantMap m_dialProperties; // of the dial waiting to be sent
    struct Counters {
        quint64 generation = 0; // of the link they count
        QString interfaceName;
        quint64 rxStart = 0;
        quint64 txStart = 0;
    };
    Counters m_counters;
    QTimer* m_pCountersTimer = nullptr;
};

} // namespace Mm

#endif // MMWORKER_H
