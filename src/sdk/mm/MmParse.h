#ifndef MMPARSE_H
#define MMPARSE_H

// Reading what ModemManager sends. The daemon (or whoever owns its name) is outside our
// control: every message and every value is checked against the signature we expect before it
// is read, and whatever does not match is left out (logged once per kind). These functions
// touch no shared state but that log, so the worker calls them without holding any lock.

#include <QDBusMessage>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

#include "SdkText.h"

namespace Mm {

using InterfaceMap = QMap<QString, QVariantMap>; // interface -> properties
using ObjectMap = QMap<QString, InterfaceMap>; // object path -> interfaces

// D-Bus signature of a value taken from a variant ("i", "ao", "a{sv}", ...); empty when the
// value is nothing D-Bus could have sent.
QString signatureOf(const QVariant& value);
// Readers of a value whose signature was checked: the paths of an "ao", and whether a port
// list "a(su)" has a network port.
QStringList pathsOf(const QVariant& value);
bool hasNetPort(const QVariant& value);

// What a set of Modem or Modem3gpp properties says; unset members were absent or malformed.
struct ModemUpdate {
    std::optional<int> state;
    std::optional<uint> unlockRequired;
    std::optional<uint> powerState;
    std::optional<QString> model;
    std::optional<QString> equipmentId;
    std::optional<bool> netPort;
    std::optional<QString> simPath;
    std::optional<QStringList> bearers;
    std::optional<uint> registration;
    std::optional<uint> stateFailedReason;
};
ModemUpdate parseModemProperties(const QString& iface, const QVariantMap& props);

struct BearerUpdate {
    std::optional<bool> connected;
    std::optional<QString> interfaceName;
    std::optional<uint> ipMethod; // the first known method of Ip4Config, else Ip6Config
    std::optional<QString> apn;
    std::optional<quint64> rxBytes;
    std::optional<quint64> txBytes;
    std::optional<qint64> duration;
    std::optional<bool> statsReported; // ReloadStatsSupported
    std::optional<QString> connectionError; // the D-Bus error name of the last attempt or drop
};
BearerUpdate parseBearerProperties(const QVariantMap& props);

std::optional<QString> parseSimImsi(const QVariantMap& props);

// The words for a ModemManager error (its D-Bus name, as a reply or a bearer's
// ConnectionError carries it); errors of the bus itself say the daemon did not answer.
SdkText::Words wordsOfError(const QString& errorName);
// The words for a modem in the failed state (StateFailedReason); empty for no reason.
std::optional<SdkText::Words> wordsOfFailedReason(uint reason);

// Whole messages: false when the message's signature is not the expected one.
bool parsePropertiesChanged(const QDBusMessage& message, QString* iface, QVariantMap* changed);
bool parseInterfacesAdded(const QDBusMessage& message, QString* path, InterfaceMap* interfaces);
bool parseInterfacesRemoved(const QDBusMessage& message, QString* path, QStringList* interfaces);
bool parseStateChanged(const QDBusMessage& message, int* from, int* to);
// Replies of GetManagedObjects, GetAll and Simple.Connect.
bool parseManagedObjects(const QDBusMessage& reply, ObjectMap* objects);
bool parseProperties(const QDBusMessage& reply, QVariantMap* props);
bool parseObjectPath(const QDBusMessage& reply, QString* path);

} // namespace Mm

#endif // MMPARSE_H
