#ifndef NMBACKEND_H
#define NMBACKEND_H

// The SDK backend over NetworkManager's D-Bus API. Internal to the sdk library: the C functions
// reach it through nmBackendOps() (SdkBackendOps.h).
//
// The worker (NmWorker.h) keeps what the daemons say; the C functions read its published
// snapshot, declared here, under the backend's mutex.

#include <QLoggingCategory>
#include <QMap>
#include <QString>
#include <QStringList>

#include "DaemonBackend.h"
#include "NmValues.h"
#include "UtpsSdk.h"
#include "mm/MmBackend.h"

Q_DECLARE_LOGGING_CATEGORY(lcNm)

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
    bool capabilitiesKnown = false; // the Modem interface has been read
    quint64 rxBytes = 0;
    quint64 txBytes = 0;
    uint refreshRateMs = 0;
    uint ip4Connectivity = 0; // NMConnectivityState; 0: unknown (no check)
};

struct ActiveInfo {
    QString path;
    uint state = ActiveUnknown;
    uint reason = ActiveReasonUnknown;
    QString id;
    QString type;
    QStringList devices;
};

using Phase = LinkPhase;

struct Link : DaemonLink {
    QString devicePath;
    QString activePath;
    uint deviceReason = ReasonNone; // why the device failed during this attempt
    QString mmError; // ModemManager's error on the modem's bearer during this attempt
    bool activationSent = false; // before that the dial waits for an earlier one to end
    bool toldWaiting = false;
    bool toldWaitingReady = false;
    uint lastProgress = DeviceUnknown;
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
// Not ready yet, but ModemManager is still enabling or registering the modem behind it, or
// NetworkManager has not yet taken up the modem ModemManager has in service: a Connect then
// waits for it.
bool deviceComingUp(const Cache& cache, const DeviceInfo& device);

// The backend's shared state: the worker's last published snapshot, read under the mutex.
struct Runtime : DaemonBackend {
    Runtime();
    Cache cache;
};
Runtime& runtime();

qint64 monotonicMs();

} // namespace Nm

#endif // NMBACKEND_H
