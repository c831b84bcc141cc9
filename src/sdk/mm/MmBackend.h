#ifndef MMBACKEND_H
#define MMBACKEND_H

// The SDK backend over ModemManager's D-Bus API. Internal to the sdk library: the C functions
// reach it through mmBackendOps() (SdkBackendOps.h).
//
// One worker thread owns the bus connection and its event loop. It keeps a cache of the
// modems, their SIMs and bearers (read by the C functions under the backend's mutex, so that
// queries never wait for the bus), follows the daemon's signals, runs the dial state machine
// and calls the registered callback; it is the SDK's callback thread.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

#include "MmParse.h"
#include "UtpsSdk.h"

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace Mm {

// Names and numbers of ModemManager's D-Bus API used here.
inline const QString kService = QStringLiteral("org.freedesktop.ModemManager1");
inline const QString kManagerPath = QStringLiteral("/org/freedesktop/ModemManager1");
inline const QString kObjectManagerIface = QStringLiteral("org.freedesktop.DBus.ObjectManager");
inline const QString kPropertiesIface = QStringLiteral("org.freedesktop.DBus.Properties");
inline const QString kModemIface = QStringLiteral("org.freedesktop.ModemManager1.Modem");
inline const QString kSimpleIface = QStringLiteral("org.freedesktop.ModemManager1.Modem.Simple");
inline const QString k3gppIface = QStringLiteral("org.freedesktop.ModemManager1.Modem.Modem3gpp");
inline const QString kBearerIface = QStringLiteral("org.freedesktop.ModemManager1.Bearer");
inline const QString kSimIface = QStringLiteral("org.freedesktop.ModemManager1.Sim");
inline const QString kCancelledError = QStringLiteral("org.freedesktop.ModemManager1.Error.Core.Cancelled");

enum ModemState {
    StateFailed = -1,
    StateDisabled = 3,
    StateEnabling = 5,
    StateEnabled = 6,
    StateSearching = 7,
    StateRegistered = 8,
    StateDisconnecting = 9,
    StateConnecting = 10
};
enum : uint { LockUnknown = 0, LockNone = 1, LockSimPin = 2, LockSimPuk = 4 };
enum : uint { PowerUnknown = 0, PowerOff = 1, PowerLow = 2, PowerOn = 3 };
enum : uint {
    RegIdle = 0,
    RegHome = 1,
    RegSearching = 2,
    RegDenied = 3,
    RegUnknown = 4,
    RegRoaming = 5,
    RegHomeSmsOnly = 6,
    RegRoamingSmsOnly = 7,
    RegEmergencyOnly = 8,
    RegHomeCsfbNotPreferred = 9,
    RegRoamingCsfbNotPreferred = 10
};
enum : uint { IpMethodUnknown = 0, IpMethodPpp = 1, IpMethodStatic = 2, IpMethodDhcp = 3 };
enum : uint { PortNet = 2 };
enum : uint {
    AuthNone = 1u << 0,
    AuthPap = 1u << 1,
    AuthChap = 1u << 2,
    AuthMschap = 1u << 3,
    AuthMschapV2 = 1u << 4,
    AuthEap = 1u << 5
};

// Our own service status numbers: 2 is service (what the redial waits for).
enum : int { ServiceNone = 0, ServiceLimited = 1, ServiceValid = 2 };
// SIM status when the modem has no SIM object (any status outside 1..254 means unusable).
constexpr int kSimAbsent = 255;
// PIN status numbers: 8 is a SIM that needs no code.
enum : int { PinUnknown = 0, PinRequired = 1, PukRequired = 2, PinReady = 8 };

struct ModemInfo {
    QString path;
    QString equipmentId;
    QStringList interfaces;
    int state = 0;
    uint unlockRequired = LockUnknown;
    uint powerState = PowerUnknown;
    QString model;
    QString simPath;
    bool netPort = false;
    uint registration = RegUnknown;
    QStringList bearers;
    bool has(const QString& iface) const { return interfaces.contains(iface); }
};

struct BearerInfo {
    QString path;
    QString modemPath;
    bool connected = false;
    QString interfaceName;
    uint ipMethod = IpMethodUnknown;
    QString apn;
    quint64 rxBytes = 0;
    quint64 txBytes = 0;
    qint64 duration = 0;
};

// What the C functions read. Guarded by the backend's mutex; written by the worker only.
struct Cache {
    bool serviceUp = false;
    QMap<QString, ModemInfo> modems; // by object path
    QMap<QString, BearerInfo> bearers;
    QMap<QString, QString> simImsi; // SIM path -> IMSI
    QString preferredEquipmentId; // the modem of the last dial
};

// Phase of the one data connection the backend follows.
enum class Phase { Idle, Dialing, Connected, Disconnecting };

struct Link {
    Phase phase = Phase::Idle;
    quint64 generation = 0; // replies of an older generation are stale
    QString name;
    int type = CONNECT_TYPE_DIALUP;
    QString modemPath;
    QString bearerPath;
    bool cancelRequested = false;
    int lastState = -1;
};

// Modem the C functions address: the one of the last dial (by equipment identifier), else
// the first one by object path. Caller holds the mutex.
const ModemInfo* currentModem(const Cache& cache);
// Connect type of a bearer: NDIS on a network interface, dial-up for PPP.
int bearerType(const BearerInfo& bearer, const ModemInfo* modem);
// "allowed-auth" bits for a profile's authentication text; 0 when the text names none.
uint allowedAuthOf(const QString& text);
// Service status of a modem.
int serviceStatusOf(const ModemInfo& modem);

class MmWorker : public QObject {
    Q_OBJECT

public:
    MmWorker();
    ~MmWorker() override;

    // All below run on the worker thread.
    void start();
    void shutdown();
    void dial(int type, const QString& name, const QVariantMap& properties);
    void hangUp(const QString& name, int type);
    // done(rc) runs once the cancel has been answered (at once when nothing is dialling).
    void cancel(std::function<void(int)> done);

private slots:
    void onInterfacesAdded(const QDBusMessage& message);
    void onInterfacesRemoved(const QDBusMessage& message);
    void onPropertiesChanged(const QDBusMessage& message);
    void onStateChanged(const QDBusMessage& message);
    void onServiceRegistered();
    void onServiceUnregistered();
    void onBusDisconnected();

private:
    void resync();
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
    void endLink(int state);
    void serviceGone(const QString& why);
    void report(int state);
    void message(const QString& text);
    QDBusPendingCallWatcher* callSimple(const QString& modemPath, const QString& method, const QVariant& arg);

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_pWatcher = nullptr;
    QSet<quint64> m_cancelledGenerations;
    // Cancels waiting for the daemon's answer, by a number of their own.
    QMap<quint64, std::function<void(int)>> m_pendingCancels;
    quint64 m_nextCancel = 0;
};

} // namespace Mm

#endif // MMBACKEND_H
