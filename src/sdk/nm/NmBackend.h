#ifndef NMBACKEND_H
#define NMBACKEND_H

// The SDK backend over NetworkManager's D-Bus API. Internal to the sdk library: the C functions
// reach it through nmBackendOps() (SdkBackendOps.h).
//
// One worker thread owns the bus connection and its event loop. It keeps NetworkManager's modem
// devices and active connections, and ModemManager's view of those modems (reached through each
// device's Udi), up to date from their signals, in a state of its own that it parses without any
// lock and then publishes as a snapshot that the C functions read under the backend's mutex.
// Every call the worker makes is asynchronous, so a daemon that hangs delays only its own answer.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

#include "NmValues.h"
#include "UtpsSdk.h"
#include "mm/MmBackend.h"

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace Nm {

struct DeviceInfo {
    QString path;
    QString udi;
    QString interfaceName;
    QString ipInterface;
    uint state = DeviceUnknown;
    uint stateReason = ReasonNone;
    QString activeConnection;
    uint capabilities = 0;
    quint64 rxBytes = 0;
    quint64 txBytes = 0;
    uint refreshRateMs = 0;
};

struct ActiveInfo {
    QString path;
    uint state = ActiveUnknown;
    uint reason = ActiveReasonUnknown;
    QString id;
    QString type;
    QStringList devices;
};

// Phase of the one data connection the backend follows.
enum class Phase { Idle, Dialing, Connected, Disconnecting };

struct Link {
    Phase phase = Phase::Idle;
    quint64 generation = 0; // replies of an older generation are stale
    QString name;
    int type = CONNECT_TYPE_DIALUP;
    QString devicePath;
    QString activePath;
    bool cancelRequested = false;
    uint deviceReason = ReasonNone; // why the device failed during this attempt
    uint lastProgress = DeviceUnknown;
    int lastState = -1;
    qint64 connectedAtMs = -1; // monotonic clock; -1 while not connected
    qint64 lastDurationS = 0; // of the connection that ended last
};

// What the C functions read: a snapshot published by the worker, guarded by the mutex.
struct Cache {
    bool serviceUp = false;
    bool wwanEnabled = true;
    bool wwanHardwareEnabled = true;
    QMap<QString, DeviceInfo> devices; // modem devices by object path
    QMap<QString, ActiveInfo> actives;
    QMap<QString, Mm::ModemInfo> mmModems; // by ModemManager object path (the devices' Udi)
    QMap<QString, QString> simImsi; // SIM path -> IMSI
    QString preferredDevice; // the device of the last dial
    Link link;
};

// Modem device the C functions address: the one of the last dial, else the first by path.
const DeviceInfo* currentDevice(const Cache& cache);
// ModemManager's view of a device; null when ModemManager has not told us about it.
const Mm::ModemInfo* mmModemOf(const Cache& cache, const DeviceInfo& device);
// Ready to dial: NetworkManager can use the device, and ModemManager, when it tells, has it
// unlocked and registered.
bool deviceReady(const Cache& cache, const DeviceInfo& device);

class NmWorker : public QObject {
    Q_OBJECT

public:
    NmWorker();
    ~NmWorker() override;

    // All below run on the worker thread.
    void start();
    void shutdown();
    void dial(int type, const QString& name, const NmSettings& settings);
    void hangUp(const QString& name, int type);
    // done(rc) runs once the cancel has been handed to the daemon (at once when nothing dials).
    void cancel(std::function<void(int)> done);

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
    void endLink(int state);
    void report(int state);
    void message(const QString& text);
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
    bool m_stopping = false;
};

} // namespace Nm

#endif // NMBACKEND_H
