/*
 * Finds out which modem daemon runs by asking the system bus over a short-lived connection of its
 * own. runningDaemon first asks the bus whether a name has an owner and only then talks to
 * NetworkManager itself, through managesModem. Errors, timeouts and replies of an unexpected type
 * count as no, so the search moves on to the next candidate.
 */
#include "BackendProbe.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

const QString kNmService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kMmService = QStringLiteral("org.freedesktop.ModemManager1");
const QString kProbeBus = QStringLiteral("dialup-sdk-probe");
constexpr uint kDeviceTypeModem = 8;

bool hasOwner(const QDBusConnection& bus, const QString& service, int timeoutMs)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("NameHasOwner"));
    call << service;
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    // The signature is checked before constFirst(), which must not be called on an empty list.
    return reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String("b")
        && reply.arguments().constFirst().toBool();
}

// Makes one call for the list and up to one for each device, each with its own timeout: 3 devices
// at 500 ms can take 4 x 500 = 2000 ms.
bool managesModem(const QDBusConnection& bus, int timeoutMs)
{
    const QDBusMessage devices = bus.call(
        QDBusMessage::createMethodCall(kNmService, QStringLiteral("/org/freedesktop/NetworkManager"),
            QStringLiteral("org.freedesktop.NetworkManager"), QStringLiteral("GetDevices")),
        QDBus::Block, timeoutMs);
    if (devices.type() != QDBusMessage::ReplyMessage || devices.signature() != QLatin1String("ao"))
        return false;
    const QList<QDBusObjectPath> paths = qdbus_cast<QList<QDBusObjectPath>>(devices.arguments().constFirst());
    for (const QDBusObjectPath& path : paths) {
        QDBusMessage get = QDBusMessage::createMethodCall(kNmService, path.path(),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.freedesktop.NetworkManager.Device") << QStringLiteral("DeviceType");
        const QDBusMessage reply = bus.call(get, QDBus::Block, timeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("v"))
            continue;
        const QVariant type = reply.arguments().constFirst().value<QDBusVariant>().variant();
        if (type.userType() == QMetaType::UInt && type.toUInt() == kDeviceTypeModem)
            return true;
    }
    return false;
}

} // namespace

namespace BackendProbe {

QString runningDaemon(int timeoutMs)
{
    QString found;
    {
        // The inner scope ends the life of bus before disconnectFromBus, since a connection stays
        // open while a QDBusConnection object still refers to it.
        const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, kProbeBus);
        if (bus.isConnected()) {
            // A running NetworkManager without a modem device does not end the search;
            // ModemManager is asked next.
            if (hasOwner(bus, kNmService, timeoutMs) && managesModem(bus, timeoutMs))
                found = QStringLiteral("networkmanager");
            else if (hasOwner(bus, kMmService, timeoutMs))
                found = QStringLiteral("modemmanager");
        }
    }
    QDBusConnection::disconnectFromBus(kProbeBus);
    return found;
}

} // namespace BackendProbe
