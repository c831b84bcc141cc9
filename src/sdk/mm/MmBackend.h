#ifndef MMBACKEND_H
#define MMBACKEND_H

// The SDK backend over ModemManager's D-Bus API. Internal to the sdk library: the C functions
// reach it through mmBackendOps() (SdkBackendOps.h).
//
// Its worker (MmWorker.h) keeps a cache of the modems, their SIMs and bearers, declared here,
// which the C functions read under the backend's mutex, so that queries never wait for the bus.

#include <QLoggingCategory>
#include <QMap>
#include <QString>
#include <QStringList>

#include "DaemonBackend.h"
#include "UtpsSdk.h"

Q_DECLARE_LOGGING_CATEGORY(lcMm)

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
    StateInitializing = 1,
    StateLocked = 2,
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
    uint stateFailedReason = 0;
    bool enabling = false; // our Enable call is still pending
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
    // The daemon reads the modem's counters (ReloadStatsSupported); without, rx-bytes and
    // tx-bytes stay 0 and the line's bytes come from the kernel.
    bool statsReported = true;
    QString connectionError; // D-Bus error name of its last attempt, as the daemon keeps it
};

// What the C functions read. Guarded by the backend's mutex; written by the worker only.
struct Cache {
    bool serviceUp = false;
    QMap<QString, ModemInfo> modems; // by object path
    QMap<QString, BearerInfo> bearers;
    QMap<QString, QString> simImsi; // SIM path -> IMSI
    QString preferredEquipmentId; // the modem of the last dial
    bool finishingInBackground = false; // an ended attempt the modem is still working on
};

using Phase = LinkPhase;

struct Link : DaemonLink {
    QString modemPath;
    QString bearerPath;
    bool connectSent = false; // Simple.Connect went out; before that the dial waits
    bool toldWaiting = false;
    bool unconfigured = false; // up, but nothing gives the interface an address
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
// Ready for Simple.Connect: unlocked, enabled and registered.
bool readyToDial(const ModemInfo& modem);
// Not ready yet, but on its way: ModemManager is enabling it or it is looking for a network,
// or its SIM has just taken its PIN and it is still coming out of the lock. A Connect then
// waits for it instead of being refused. withSimple: the modem must offer the Simple
// interface (we dial through it); NetworkManager's view leaves that to the daemon, which also
// enables a disabled modem it manages itself.
bool comingUp(const ModemInfo& modem, bool withSimple = true);
// Unlocked, but the network denied its registration: a Connect is taken and fails with that
// reason, so that the user learns it instead of "not registered yet".
bool registrationDenied(const ModemInfo& modem);
// PIN status number for what the SIM asks for (UnlockRequired).
int pinStatusOf(uint unlockRequired);

// The backend's shared state: the C functions read the cache and the link under the mutex;
// the worker alone writes them (under the mutex) and reads them without it.
struct Runtime : DaemonBackend {
    Runtime();
    Cache cache;
    Link link;
};
Runtime& runtime();

} // namespace Mm

#endif // MMBACKEND_H
