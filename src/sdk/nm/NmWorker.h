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

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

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
    void onNmRegistered();
    void onNmUnregistered();
    void onMmRegistered();
    void onMmUnregistered();

private:
    // Property reading with the signature checked first; a mismatch is logged once per name.
    bool typed(const QString& iface, const QVariantMap& props, const char* key, const char* signature,
        QVariant* value);
    bool argumentsMatch(const QDBusMessage& message, const char* signature);
    void warnOnce(const QString& what, const QString& actual, const QString& expected);

    void fetch(const QString& service, const QString& path, const QString& iface,
        std::function<void(const QVariantMap&)> apply, std::function<void()> failed = {});
    QDBusPendingCallWatcher* call(const QDBusMessage& message, int timeoutMs);
    void resyncNm();
    void resyncMm();
    void applyManager(const QVariantMap& props);
    void fetchDevice(const QString& path);
    void applyDevice(const QString& path, const QString& iface, const QVariantMap& props);
    void fetchActive(const QString& path);
    void applyActive(const QString& path, const QVariantMap& props);
    void deviceStateChanged(const QString& path, uint state, uint reason);
    void activeChanged(const QString& path);
    void adopt(const QString& path);
    void activeGone(const QString& path);
    void removeDevice(const QString& path);
    void fetchMmModem(const QString& modemPath);
    void applyMmModem(const QString& path, const QString& iface, const QVariantMap& props);
    void nmGone();
    void setRefreshRate(const QString& devicePath, uint ms);
    void deactivate(const QString& activePath, std::function<void(const QDBusError&)> done);

    void onActivateReply(quint64 generation, QDBusPendingCallWatcher* watcher);
    void linkConnected();
    DaemonLink& link() override;
    void endLink(int state) override;
    void publish();
    void markSynced();

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_pNmWatcher = nullptr;
    QDBusServiceWatcher* m_pMmWatcher = nullptr;
    Cache m_state; // the worker's own copy; published after each change
    QSet<QString> m_otherDevices; // devices that are not modems
    QSet<QString> m_warned;
    QSet<quint64> m_abandoned; // attempts whose activation is to be taken down when it arrives
    int m_pendingSync = 0;
    bool m_synced = false;
};

} // namespace Nm

#endif // NMWORKER_H
