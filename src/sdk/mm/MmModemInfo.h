#ifndef MMMODEMINFO_H
#define MMMODEMINFO_H

// ModemManager's word on signal quality, operator, access technology and SIM lock, for both
// daemon backends (directly, or through a NetworkManager device's Udi), and the PIN sent to
// the modem's SIM. The backend's worker hands in the Modem and Modem3gpp properties it gets;
// what they say about the modem in use is published to ModemInfo. Internal to the sdk.

#include <QDBusConnection>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

#include "ModemInfo.h"
#include "SimUnlock.h"

class QObject;

namespace Mm {

struct ModemInfoUpdate {
    std::optional<int> signalPercent;
    std::optional<QString> operatorName;
    std::optional<uint> accessTechnologies;
    std::optional<uint> unlockRequired;
    std::optional<QMap<uint, uint>> unlockRetries; // lock -> tries left
    std::optional<QString> simPath;
    std::optional<uint> registration; // Modem3gpp RegistrationState
};
// Values of a wrong signature are left out (logged once); other interfaces say nothing.
ModemInfoUpdate parseModemInfo(const QString& iface, const QVariantMap& props);

// "LTE", "HSPA+", "UMTS", "EDGE", "GSM", ... for the most capable technology in the bit set of
// AccessTechnologies; empty for none known.
QString accessTechnologyName(uint bits);

namespace ModemInfoStore {

// The worker whose thread and bus connection serve SendPin; enableAfterUnlock when ModemManager
// is driven directly (nobody else brings an unlocked modem up). Called on the worker thread.
// unlocked (optional, on the worker's thread): the SIM took the PIN. The daemon answers first
// and says the modem is unlocked a moment later; a Connect in between must not meet a lock.
void attach(QObject* worker, const QDBusConnection& bus, bool enableAfterUnlock,
    std::function<void(const QString& modemPath)> unlocked = {});
void detach();
// Properties of modem path (any interface; only what concerns us is kept).
void update(const QString& path, const QString& iface, const QVariantMap& props);
void remove(const QString& path);
void clear();
// The modem the SDK addresses now (the one of the last dial); else the first by path.
void prefer(const QString& path);
void sendPin(const QString& pin, std::function<void(const SimUnlock::Result&)> done);

} // namespace ModemInfoStore

} // namespace Mm

#endif // MMMODEMINFO_H
