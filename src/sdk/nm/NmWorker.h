#ifndef NMWORKER_H
#define NMWORKER_H

// The NetworkManager backend's worker. One thread owns the bus connection and its event loop.
// It keeps NetworkManager's modem devices and active connections, and ModemManager's view of
// those modems (reached through each device's Udi), up to date from their signals, in a state
// of its own that it parses without any lock and then publishes as a snapshot. Every call it
// makes is asynchronous, so a daemon that hangs delays only its own answer. It runs the dial
// (NmWorkerLink.cpp) and calls the registered callback: it is the SDK's callback thread.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>

#include "DaemonBackend.h"
#include "NmBackend.h"
#include "StallWatch.h"

class QDBusPendingCallWatcher;
class QTimer;

namespace Nm {

class NmWorker : public DaemonWorker {
    Q_OBJECT

public:
    // A property read or a deactivation; an activation gets the long timeout.
    static constexpr int kQueryTimeoutMs = 25 * 1000;

    NmWorker();
    ~NmWorker() override;

    // All below run on the worker thread.
    void start() override;
    void shutdown() override;
    void dial(int type, const QString& name, const NmSettings& settings);
    void hangUp(const QString& name, int type);
    // done(rc) runs once the cancel has been handed to the daemon (at once when nothing dials).
    void cancel(Done done) override;

private slots:
    void onNmPropertiesChanged(const QDBusMessage& message);
    void onDeviceStateChanged(const QDBusMessage& message);
    void onActiveStateChanged(const QDBusMessage& message);
    void onDeviceAdded(const QDBusMessage& message);
    void onDeviceRemoved(const QDBusMessage& message);
    void onMmPropertiesChanged(const QDBusMessage& message);
    void onNameOwnerChanged(const QDBusMessage& message);

private:
    // Property reading with the signature checked first; a mismatch is logged once per name.
    bool typed(const QString& iface, const QVariantMap& props, const char* key, const char* signature,
        QVariant* value);
    bool argumentsMatch(const QDBusMessage& message, const char* signature);
    void warnOnce(const QString& what, const QString& actual, const QString& expected);

    // Reads an object's properties; a read that got no answer in time is sent again while the
    // same daemon owns its name, so that a daemon frozen for minutes is still read once it
    // answers. Until NetworkManager's own reads are answered the backend is not synced.
    void fetch(const QString& service, const QString& path, const QString& iface,
        std::function<void(const QVariantMap&)> apply, std::function<void()> failed = {});
    // The daemon that service names owns it now (newOwner) or no longer (empty).
    void nmOwnerChanged(const QString& newOwner);
    void mmOwnerChanged(const QString& newOwner);
    // From the NetworkManager or the ModemManager that owns its name now.
    bool fromNm(const QDBusMessage& message) const;
    bool fromMm(const QDBusMessage& message) const;
    QDBusPendingCallWatcher* call(const QDBusMessage& message, int timeoutMs);
    // attempt: how often the manager's read has failed for this owner so far.
    void resyncNm(int attempt = 0);
    void resyncMm();
    void applyManager(const QVariantMap& props);
    void fetchDevice(const QString& path);
    void applyDevice(const QString& path, const QString& iface, const QVariantMap& props);
    void fetchActive(const QString& path);
    void applyActive(const QString& path, const QVariantMap& props);
    void deviceStateChanged(const QString& path, uint state, uint reason);
    void activeChanged(const QString& path);
    void adopt(const QString& path);
    bool disconnectAsked(const ActiveInfo& active) const;
    void activeGone(const QString& path);
    void removeDevice(const QString& path);
    // A dial that has not sent its activation yet: it outlives the device and the daemon.
    bool waitingForTheModem() const;
    void fetchMmModem(const QString& modemPath);
    void applyMmModem(const QString& path, const QString& iface, const QVariantMap& props);
    void bearerChanged(const QString& path, const QVariantMap& props);
    void nmGone();
    // Right after the daemon took our line down (or while it is up), a modem ModemManager still
    // has in service is kept as let go while NetworkManager drops it or is away, for a while,
    // so that the redial waits for its return.
    bool redialDue() const;
    bool keepModemForTheRedial(const QString& path);
    void dropKeptModems();
    void setRefreshRate(const QString& devicePath, uint ms);
    void deactivate(const QString& activePath, std::function<void(const QDBusError&)> done);

    void onActivateReply(quint64 generation, QDBusPendingCallWatcher* watcher);
    // Sends the waiting dial's activation once nothing of an earlier attempt is still going on
    // at the daemon (an activation not answered yet, a deactivation in the background).
    void tryPendingDial();
    void sendActivation();
    void attemptTimedOut(quint64 generation);
    // Takes an attempt's activation down in the background; the next dial waits for it.
    void deactivateInBackground(const QString& activePath);
    bool backgroundBusy() const;
    void linkConnected();
    // The connected link is watched for passing no data (NmWorkerStall.cpp); one that does is
    // taken down as a lost line.
    void startWatch();
    void judgeLink(const QString& devicePath);
    DaemonLink& link() override;
    void endLink(int state) override;
    void publish();
    void markSynced();

    QDBusConnection m_bus;
    QString m_nmOwner; // unique names; empty while the daemon does not run
    QString m_mmOwner;
    Cache m_state; // the worker's own copy; published after each change
    QSet<QString> m_otherDevices; // devices that are not modems
    QSet<QString> m_warned;
    QSet<quint64> m_abandoned; // attempts whose activation is to be taken down when it arrives
    QSet<QString> m_leaving; // activations being taken down in the background: never adopted
    int m_backgroundCalls = 0;
    NmSettings m_dialSettings; // of the dial waiting to be sent
    StallWatch m_stallWatch;
    // Judges also while the counters stand still: the daemon tells only of changes.
    QTimer* m_pStallTimer = nullptr;
    int m_pendingSync = 0;
    bool m_synced = false;
    qint64 m_lineLostAtMs = -1; // when the daemon last took our line down unasked
    quint64 m_keptGeneration = 0; // of the modems kept while the daemon is away
};

} // namespace Nm

#endif // NMWORKER_H
